/*
 * Checks how an up-down control and its line edit keep each other in step, whether the number
 * comes from typing, the arrow buttons or the wheel. Typed text is read as a whole number and
 * limited to the range, while text that can't be read leaves the position alone. Two tests take
 * their rows from the function of the same name ending in _data. One calls the text reader
 * directly with a locale, and the others go through real widgets.
 */
#include "updown.h"
#include "updownposition.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

class TestUpDown : public QObject
{
    Q_OBJECT

private slots:
    void readsTypedText_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("shown");
        // Ranges as in the settings column: "Smoothing" 0..100, "Clean noise" and "Simplify" 1..100.
        QTest::newRow("above the range") << 0 << 0 << "150" << 100 << "100";
        QTest::newRow("below the range") << 1 << 3 << "-5" << 1 << "1";
        QTest::newRow("spaces around") << 1 << 3 << " 42 " << 42 << "42";
        // Reading must not stop at the comma: that would give 1, and refusing the text would leave
        // 3. Only 1000 limited to the maximum gives 100.
        QTest::newRow("thousands separator") << 1 << 3 << "1,000" << 100 << "100";
        QTest::newRow("plus sign") << 1 << 3 << "+7" << 7 << "7";
        // Too long for an integer, yet still a number, so it goes to the end of the range its sign
        // points to instead of being refused.
        QTest::newRow("beyond any integer") << 0 << 3 << "99999999999999999999" << 100 << "100";
        QTest::newRow("below any integer") << 0 << 3 << "-99999999999999999999" << 0 << "0";
        // From here on the rows hold text that is refused: the position stays at the start value 3
        // and the text stays as typed.
        QTest::newRow("letters") << 1 << 3 << "abc" << 3 << "abc";
        QTest::newRow("empty") << 1 << 3 << "" << 3 << "";
        QTest::newRow("fraction") << 1 << 3 << "4.5" << 3 << "4.5";
        QTest::newRow("number with a unit") << 1 << 3 << "12px" << 3 << "12px";
    }

    void readsTypedText()
    {
        QFETCH(int, minimum);
        QFETCH(int, start);
        QFETCH(QString, typed);
        QFETCH(int, position);
        QFETCH(QString, shown);
        QLineEdit edit;
        // Declared after the edit, so it is destroyed first and its associate outlives it.
        UpDown upDown;
        upDown.setMinimum(minimum);
        upDown.setMaximum(100);
        upDown.setPosition(start);
        upDown.setAssociate(&edit);
        QCOMPARE(edit.text(), QString::number(start));

        edit.setText(typed);
        QCOMPARE(upDown.position(), position);
        QCOMPARE(edit.text(), shown);
    }

    void thousandsSeparatorOfTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<int>>("position");
        QTest::newRow("English comma") << QLocale(QLocale::English) << "1,000" << std::optional<int>(1000);
        QTest::newRow("German full stop") << QLocale(QLocale::German) << "1.000" << std::optional<int>(1000);
        // The empty optional means refused, which a plain 0 could not tell from a valid position.
        QTest::newRow("German comma is no separator") << QLocale(QLocale::German) << "1,000" << std::optional<int>();
    }

    void thousandsSeparatorOfTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        QFETCH(std::optional<int>, position);
        QCOMPARE(Morvide::upDownPositionFromText(typed, 0, 5000, locale), position);
    }

    void buttonsStepFromTypedTextWithinRange()
    {
        QLineEdit edit;
        UpDown upDown;
        upDown.setMinimum(1);
        upDown.setMaximum(100);
        upDown.setAssociate(&edit);
        const auto buttons = upDown.findChildren<QToolButton *>();
        QCOMPARE(buttons.size(), 2);
        // Told apart by arrow, so the order of the children doesn't matter.
        QToolButton *up = buttons[0]->arrowType() == Qt::UpArrow ? buttons[0] : buttons[1];
        QToolButton *down = up == buttons[0] ? buttons[1] : buttons[0];

        edit.setText(QStringLiteral("99"));
        up->click();
        // The first click reaches 100 and this one must stay there.
        up->click();
        QCOMPARE(edit.text(), QStringLiteral("100"));
        edit.setText(QStringLiteral("2"));
        down->click();
        down->click();
        QCOMPARE(upDown.position(), 1);
        QCOMPARE(edit.text(), QStringLiteral("1"));
    }

    // A notch of the wheel over the edit box steps once; a touchpad's small deltas step once they make a notch.
    void wheelStepsTheEditBox()
    {
        QLineEdit edit;
        UpDown upDown;
        upDown.setMaximum(100);
        upDown.setAssociate(&edit);
        upDown.setPosition(50);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        const auto turn = [&](int delta) {
            // The angle delta counts eighths of a degree, so 120 is one notch of 15 degrees.
            QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
            QApplication::sendEvent(&edit, &wheel);
        };
        turn(120);
        QCOMPARE(edit.text(), QStringLiteral("51"));
        turn(-240);
        QCOMPARE(edit.text(), QStringLiteral("49"));
        // 40 + 40 = 80 falls short of 120, so the remainder must be kept between events until the
        // third 40 completes the notch.
        turn(40);
        turn(40);
        QCOMPARE(edit.text(), QStringLiteral("49"));
        turn(40);
        QCOMPARE(edit.text(), QStringLiteral("50"));
    }
};

QTEST_MAIN(TestUpDown)
#include "tst_updown.moc"

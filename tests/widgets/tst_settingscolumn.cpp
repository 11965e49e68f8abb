#include "windowtesting.h"

#include "settingtable.h"
#include "updown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWheelEvent>

using Morvide::Setting;
using Morvide::SettingGroup;
using Morvide::SettingKind;

namespace {

// A drawing with ink, as the pictures here give: an empty one would be said so in the first panel.
const QByteArray Drawing
    = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"><path d=\"M0 0h40v30H0z\"/></svg>";

// The settings with controls in the main window, in the table's order.
QList<const Setting *> windowSettings()
{
    QList<const Setting *> settings;
    for (const Setting &setting : Morvide::settingTable()) {
        if (setting.group != SettingGroup::OptionsDialog && setting.group != SettingGroup::CommandLineOnly)
            settings << &setting;
    }
    return settings;
}

// A value of the setting's other than its default, as its control can show it.
QString otherValue(const Setting &setting)
{
    const QString start = setting.defaultValue();
    switch (setting.kind) {
    case SettingKind::WholeNumber:
        return QString::number(start == QString::number(setting.maximum) ? setting.minimum : setting.maximum);
    case SettingKind::Flag:
        return start == u"on" ? QStringLiteral("off") : QStringLiteral("on");
    case SettingKind::ColourList:
        return QStringLiteral("#d70a53");
    default:
        for (const Morvide::SettingChoice &choice : setting.choices) {
            if (choice.word != start)
                return choice.word;
        }
        return start;
    }
}

} // namespace

// The settings' controls as the table of settings describes them: their names, ranges, defaults, and the one rule of
// when a setting applies.
class TestSettingsColumn : public QObject, private WindowDriver
{
    Q_OBJECT

private slots:
    // A picture with transparency, for which every setting of the window may apply.
    void init()
    {
        setUpTest(Drawing);
        QImage picture(60, 40, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        QPainter(&picture).fillRect(QRect(10, 10, 40, 20), Qt::black);
        const QString path = temporaryFolder->filePath(QStringLiteral("shape.png"));
        QVERIFY(picture.save(path));
        showWindow(fakeFolder->path(), { path });
    }

    void cleanup() { tearDownTest(); }

    // Found by their names, spoken by the setting's label, limited and started as the table says; those of the stored
    // layout above the column, the others in it. Read back, they give the default settings.
    void controlsFollowTheTable()
    {
        const auto *column = child<QScrollArea>("SettingsScroll");
        for (const Setting *setting : windowSettings()) {
            const QByteArray option = setting->option.toUtf8();
            QList<QWidget *> controls;
            for (const QString &name : setting->controls) {
                auto *control = window->findChild<QWidget *>(name);
                QVERIFY2(control, qPrintable(name));
                QVERIFY2(column->isAncestorOf(control) == (setting->group != SettingGroup::Layout), qPrintable(name));
                controls << control;
            }
            QWidget *spoken = controls.value(1, controls.constFirst());
            QCOMPARE(spoken->accessibleName(), setting->label);
            QVERIFY2(!spoken->toolTip().isEmpty(), option);
            if (auto *label = qobject_cast<QLabel *>(controls.constFirst()))
                QCOMPARE(label->buddy(), spoken);
            switch (setting->kind) {
            case SettingKind::WholeNumber: {
                auto *upDown = qobject_cast<UpDown *>(controls[2]);
                QVERIFY2(upDown, option);
                QCOMPARE(upDown->minimum(), setting->minimum);
                QCOMPARE(upDown->maximum(), setting->maximum);
                QCOMPARE(qobject_cast<QLineEdit *>(controls[1])->text(), setting->defaultValue());
                QCOMPARE(QString::number(upDown->position()), setting->defaultValue());
                break;
            }
            case SettingKind::Flag:
                QCOMPARE(qobject_cast<QCheckBox *>(controls[0])->isChecked(), setting->defaultValue() == u"on");
                break;
            case SettingKind::Choice:
            case SettingKind::ChoiceOrColour: {
                auto *box = qobject_cast<QComboBox *>(controls[1]);
                QCOMPARE(box->currentData().toString(), setting->defaultValue());
                for (const Morvide::SettingChoice &choice : setting->choices)
                    QVERIFY2(box->findData(choice.word) >= 0, qPrintable(choice.word));
                break;
            }
            case SettingKind::ColourList:
                QCOMPARE(qobject_cast<QListWidget *>(controls[1])->count(), 0);
                break;
            case SettingKind::Size:
                QFAIL("no size in the main window");
            }
        }
        QVERIFY(window->settingsFromControls() == Morvide::TraceSettings());
    }

    void eachControlFeedsItsSetting_data()
    {
        QTest::addColumn<QString>("option");
        for (const Setting *setting : windowSettings())
            QTest::newRow(qPrintable(setting->option)) << setting->option;
    }

    // Changed through its control, a setting alone takes the value shown, and the window sees the change.
    void eachControlFeedsItsSetting()
    {
        QFETCH(QString, option);
        const Setting &changed = Morvide::settingOf(option);
        QVERIFY(runTrace());
        const QString value = otherValue(changed);
        show(changed, value);

        const Morvide::TraceSettings read = window->settingsFromControls();
        for (const Setting *setting : windowSettings()) {
            QCOMPARE(setting->value(read), setting == &changed ? value : setting->defaultValue());
        }
        QCOMPARE(child<QLabel>("StatusBar1Panel0")->text(), QStringLiteral("Settings changed: press Start! to apply"));
    }

    void enabledWhereItApplies_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("resting");
        const QStringList strokes { "colours", "background", "palette", "cut-out", "outline" };
        QTest::newRow("one colour") << QStringList {} << QStringList { "background", "cut-out" };
        QTest::newRow("four colours") << QStringList { "colours 4" }
                                      << QStringList { "threshold", "invert", "flatten", "ink-colour" };
        QTest::newRow("a palette") << QStringList { "palette #d70a53" }
                                   << QStringList { "threshold", "invert", "flatten", "ink-colour", "colours" };
        QTest::newRow("centreline") << QStringList { "centreline on" } << strokes;
        QTest::newRow("centreline over four colours") << QStringList { "colours 4", "centreline on" } << strokes;
        QTest::newRow("centreline over a palette") << QStringList { "palette #d70a53", "centreline on" } << strokes;
        QTest::newRow("four colours, cut out") << QStringList { "colours 4", "cut-out on", "outline on" }
                                               << QStringList { "threshold", "invert", "flatten", "ink-colour" };
    }

    // A setting's controls, labels included, are enabled exactly where it applies to the settings shown.
    void enabledWhereItApplies()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, resting);
        for (const QString &step : steps)
            show(Morvide::settingOf(step.section(u' ', 0, 0)), step.section(u' ', 1));

        const Morvide::TraceSettings shown = window->settingsFromControls();
        for (const Setting *setting : windowSettings()) {
            const bool applies = setting->appliesTo(shown);
            QCOMPARE(applies, !resting.contains(setting->option));
            for (const QString &name : setting->controls) {
                // − also waits for a colour to be selected.
                if (name != u"RemoveColourButton")
                    QVERIFY2(child<QWidget>(qPrintable(name))->isEnabled() == applies, qPrintable(name));
            }
        }
    }

    // A fold's title hides its settings and shows them again, by the mouse or the keyboard; the other folds stay.
    void foldsHideAndShowTheirSettings()
    {
        auto *ink = button("InkFold");
        QVERIFY(child<QWidget>("Edit6")->isVisible());
        QTest::mouseClick(ink, Qt::LeftButton);
        QVERIFY(!child<QWidget>("Edit6")->isVisible());
        QVERIFY(!child<QWidget>("InkColourBox")->isVisible());
        QVERIFY(child<QWidget>("Edit7")->isVisible());
        QVERIFY(ink->isVisible());
        ink->setFocus();
        QTest::keyClick(ink, Qt::Key_Space);
        QVERIFY(child<QWidget>("Edit6")->isVisible());
    }

    void wheelScrollsPastSettings_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("number") << QStringLiteral("Edit6");
        QTest::newRow("choice") << QStringLiteral("InkColourBox");
    }

    // The wheel over a setting scrolls the column on and changes nothing; over the setting with the focus it changes
    // that setting.
    void wheelScrollsPastSettings()
    {
        QFETCH(QString, control);
        QWidget *passed = child<QWidget>(qPrintable(control));
        QScrollBar *scrollBar = child<QScrollArea>("SettingsScroll")->verticalScrollBar();
        QCOMPARE(scrollBar->value(), 0);
        const auto turn = [passed](int delta) {
            const QPointF centre = passed->rect().center();
            QWheelEvent wheel(centre, passed->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(passed, &wheel);
        };
        turn(-120);
        QVERIFY(scrollBar->value() > 0);
        QVERIFY(window->settingsFromControls() == Morvide::TraceSettings());

        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        passed->setFocus();
        turn(-120);
        QVERIFY(window->settingsFromControls() != Morvide::TraceSettings());
    }

    // At the window's first size every label and check box of the column is read whole, in as many lines as it
    // takes.
    void columnTextsAreReadWhole()
    {
        const QWidget *column = child<QScrollArea>("SettingsScroll")->widget();
        for (const QCheckBox *box : column->findChildren<QCheckBox *>()) {
            QStyleOptionButton option;
            option.initFrom(box);
            const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
            const QRect text = box->fontMetrics().boundingRect(room, Qt::AlignLeft | Qt::AlignVCenter, box->text());
            QVERIFY2(room.contains(text), qPrintable(box->text()));
            QCOMPARE(box->text().replace(u'\n', u' '), box->accessibleName());
        }
        for (const QLabel *label : column->findChildren<QLabel *>()) {
            const QRect room = label->contentsRect();
            const QRect text = label->fontMetrics().boundingRect(room, Qt::TextWordWrap, label->text());
            QVERIFY2(room.contains(text), qPrintable(label->text()));
        }
    }

private:
    // Shows the value in the setting's control as a person would give it; a colour list's colour is added.
    void show(const Setting &setting, const QString &value)
    {
        QWidget *control = child<QWidget>(qPrintable(setting.controls.value(1, setting.controls.constFirst())));
        switch (setting.kind) {
        case SettingKind::WholeNumber:
            qobject_cast<QLineEdit *>(control)->setText(value);
            break;
        case SettingKind::Flag:
            qobject_cast<QCheckBox *>(control)->setChecked(value == u"on");
            break;
        case SettingKind::ColourList:
            boxes->colourAnswers << QColor(value);
            QTest::mouseClick(button(qPrintable(setting.controls[2])), Qt::LeftButton);
            break;
        default: {
            auto *box = qobject_cast<QComboBox *>(control);
            box->setCurrentIndex(box->findData(value));
            break;
        }
        }
    }
};

QTEST_MAIN(TestSettingsColumn)

#include "tst_settingscolumn.moc"

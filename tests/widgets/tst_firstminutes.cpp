#include "windowtesting.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace {

const QByteArray Drawing = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"></svg>";

// The contrast ratio of two colours as accessibility guidelines define it: 4.5 or more reads well.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &colour) {
        const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    const auto [darker, lighter] = std::minmax({ luminance(a), luminance(b) });
    return (lighter + 0.05) / (darker + 0.05);
}

// A dark theme as a user sets one: the usual colour roles, the others left as they were.
QPalette darkPalette()
{
    QPalette dark = QApplication::palette();
    for (const auto role : { QPalette::Window, QPalette::Base, QPalette::Button })
        dark.setColor(role, QColor(53, 53, 53));
    for (const auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        dark.setColor(role, Qt::white);
    return dark;
}

// The name a screen reader says: on Linux a list box's own name is its current text, and its label names it
// through the buddy relation.
QString spokenName(QAccessibleInterface *accessible)
{
    if (!qobject_cast<QComboBox *>(accessible->object()))
        return accessible->text(QAccessible::Name);
    const auto labels = accessible->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.constFirst().first->text(QAccessible::Name);
}

} // namespace

// What a new user trips over in the first minutes.
class TestFirstMinutes : public QObject, private WindowDriver
{
    Q_OBJECT

private slots:
    void init() { setUpTest(Drawing); }
    void cleanup() { tearDownTest(); }

    // Opened, traced and quick-saved, a hand-made SVG would be replaced by its own trace.
    void quickSaveKeepsAnSvgSource()
    {
        const QString logo = temporaryFolder->filePath(QStringLiteral("logo.svg"));
        QFile file(logo);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray handMade = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><rect "
                                    "width=\"4\" height=\"4\"/></svg>";
        file.write(handMade);
        file.close();
        showWindow(fakeFolder->path(), { logo });
        QCOMPARE(window->sourceFileName(), logo);
        QVERIFY(runTrace());
        button("SpeedButton3")->click();
        QCOMPARE(boxes->messages, QStringList { QStringLiteral("Could not save") });
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), handMade);
    }

    // The second click of a double click on "Start!" lands on "Stop", which has just appeared there.
    void doubleClickOnStartKeepsTheRun()
    {
        showWindow(fakeFolder->path(), { fixture(QStringLiteral("rectangle.bmp")) });
        qputenv("FAKE_ENGINE_SLEEP", "60");
        QTest::qWait(QApplication::doubleClickInterval() + 10); // the opening's Stop has just gone
        QTest::mouseClick(button("SpeedButton7"), Qt::LeftButton);
        QToolButton *stop = button("SpeedButton8");
        QVERIFY(stop->isVisible());
        QTest::mouseClick(stop, Qt::LeftButton);
        QVERIFY2(stop->isVisible(), "the run goes on");

        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(stop, Qt::LeftButton);
        QVERIFY2(!stop->isVisible(), "from then on Stop stops");
    }

    // When Stop goes, Start! moves into its place: a click meant for Stop that comes just after starts nothing.
    void lateClickOnStopStartsNothing()
    {
        showWindow(fakeFolder->path(), { fixture(QStringLiteral("rectangle.bmp")) });
        qputenv("FAKE_ENGINE_SLEEP", "60");
        QToolButton *start = button("SpeedButton7");
        QToolButton *stop = button("SpeedButton8");
        start->click();
        QVERIFY(stop->isVisible());
        const QRect stopPlace = stop->geometry();
        QTest::keyClick(stop, Qt::Key_Space);
        QVERIFY(!stop->isVisible());
        QTRY_COMPARE(start->geometry(), stopPlace);
        QTest::mouseClick(start, Qt::LeftButton);
        QVERIFY2(!stop->isVisible(), "no run started");

        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(start, Qt::LeftButton);
        QVERIFY2(stop->isVisible(), "from then on Start! starts");
        stop->click();
    }

    void stopByKeyboardWorksAtOnce()
    {
        showWindow(fakeFolder->path(), { fixture(QStringLiteral("rectangle.bmp")) });
        qputenv("FAKE_ENGINE_SLEEP", "60");
        button("SpeedButton7")->click();
        QToolButton *stop = button("SpeedButton8");
        QTest::keyClick(stop, Qt::Key_Space);
        QVERIFY(!stop->isVisible());
    }

    // Typing a value and pressing F5 can be repeated: the focus is back in the box after each run.
    void focusReturnsAfterARun()
    {
        showWindow(fakeFolder->path(), { fixture(QStringLiteral("rectangle.bmp")) });
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QLineEdit *cleanNoise = child<QLineEdit>("Edit3");
        cleanNoise->setFocus();
        for (const char *value : { "5", "6" }) {
            cleanNoise->setText(QString::fromLatin1(value));
            QTest::keyClick(cleanNoise, Qt::Key_F5);
            QTRY_VERIFY(button("SpeedButton7")->isEnabled());
            QCOMPARE(QApplication::focusWidget(), cleanNoise);
        }
    }

    // A drag source that offers to move the file is told it was copied.
    void dropsAreCopies()
    {
        showWindow(fakeFolder->path(), {});
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(fixture(QStringLiteral("rectangle.bmp"))) });
        const QPoint centre = window->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDropEvent dropped(centre, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &dropped);
        QCOMPARE(dropped.dropAction(), Qt::CopyAction);
        waitUntilOpened(window.get());
        QCOMPARE(window->sourceFileName(), fixture(QStringLiteral("rectangle.bmp")));

        QDragEnterEvent moveOnly(centre, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &moveOnly);
        QVERIFY(!moveOnly.isAccepted());
    }

    // A screen reader names every control: edit boxes by their labels, buttons by their captions, the settings'
    // folds by their titles; Tab reads the window from left to right and top to bottom.
    void controlsAreNamedAndReachedInReadingOrder()
    {
        showWindow(fakeFolder->path(), { fixture(QStringLiteral("rectangle.bmp")) });
        QVERIFY(runTrace());
        const QList<std::pair<const char *, QString>> controls = { { "SpeedButton2", "Open" },
            { "SpeedButton3", "Quick save" }, { "SpeedButton5", "Save as" }, { "SpeedButton6", "Options" },
            { "SpeedButton4", "About" }, { "SpeedButton7", "Start!" }, { "Edit3", "Clean noise" },
            { "Edit2", "Smoothing" }, { "Edit5", "Simplify" }, { "InkFold", "Ink" }, { "Edit6", "Threshold" },
            { "CheckBox1", "Invert" }, { "Edit8", "Flatten" }, { "InkColourBox", "Ink colour" },
            { "ColourFold", "Colour" }, { "Edit7", "Colours" }, { "AddColourButton", "Add a colour to the palette" },
            { "PaletteList", "Palette" }, { "StrokesFold", "Strokes" }, { "CentrelineBox", "Centreline" },
            { "CuttingFold", "Cutting" }, { "OutlinesBox", "Outlines" }, { "CheckBox3", "Live" } };
        QStringList expectedOrder;
        for (const auto &[name, accessibleName] : controls) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(child<QWidget>(name));
            QVERIFY2(accessible, name);
            QCOMPARE(spokenName(accessible), accessibleName);
            expectedOrder << QString::fromLatin1(name);
        }

        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        button("SpeedButton2")->setFocus();
        QStringList reached { QApplication::focusWidget()->objectName() };
        while (reached.size() < expectedOrder.size()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(reached, expectedOrder);
    }

    // A refused file changes nothing, as before, but the first panel says why.
    void refusedFileIsNamedInTheStatusBar()
    {
        showWindow(fakeFolder->path(), { fixture(QStringLiteral("rectangle.bmp")) });
        drop(window.get(), { fixture(QStringLiteral("text-named.png")) });
        QCOMPARE(window->sourceFileName(), fixture(QStringLiteral("rectangle.bmp")));
        QLabel *panel = child<QLabel>("StatusBar1Panel0");
        QCOMPARE(panel->text(), QStringLiteral("Could not open text-named.png: not an image that can be read"));
        QTRY_VERIFY2(panel->width() >= panel->sizeHint().width(), "the message is shown whole");
        QVERIFY(boxes->messages.isEmpty() && boxes->errorTexts.isEmpty());
    }

    // The pane titles take their colours from the palette: a light theme keeps the window border's grey behind
    // black text, a dark one gets a dark bar with light text, and both read well.
    void paneTitlesFollowTheTheme_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<bool>("darkBar");
        QTest::newRow("light") << QApplication::palette() << false;
        QTest::newRow("dark") << darkPalette() << true;
    }

    void paneTitlesFollowTheTheme()
    {
        QFETCH(QPalette, palette);
        QFETCH(bool, darkBar);
        const QPalette before = QApplication::palette();
        QApplication::setPalette(palette);
        showWindow(fakeFolder->path(), {});
        for (const char *name : { "Panel6", "Panel7" }) {
            const QImage shot = child<QLabel>(name)->grab().toImage();
            const QColor bar = shot.pixelColor(1, 1);
            QColor text = bar;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (contrast(shot.pixelColor(x, y), bar) > contrast(text, bar))
                        text = shot.pixelColor(x, y);
            QCOMPARE(bar.lightness() < 128, darkBar);
            QVERIFY2(contrast(text, bar) >= 4.5, qPrintable(QStringLiteral("%1 on %2").arg(text.name(), bar.name())));
            QVERIFY(bar != palette.color(QPalette::Window));
        }
        QApplication::setPalette(before);
    }
};

QTEST_MAIN(TestFirstMinutes)

#include "tst_firstminutes.moc"

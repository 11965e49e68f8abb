/*
 * Works the window's colour controls as a user would and checks the trace settings they give,
 * which controls are enabled and how a change is reported. The cases list their steps as short
 * strings, which take() turns into clicks, keys or text. Answers queued in boxes feed the colour
 * dialog, so an answer has to come before the step that opens it. Engine runs are counted through
 * a log file whose path is handed over in the environment.
 */
#include "windowtesting.h"

#include "colourchoice.h"
#include "settingswatch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

// A drawing with ink, as the pictures here give: an empty one would be said so in the first panel.
const QByteArray Drawing
    = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"><path d=\"M0 0h40v30H0z\"/></svg>";

// The colour settings, as the command line would give them.
QString described(const Morvide::TraceSettings &settings)
{
    // The arg() call with several strings fills all places in one pass, so a value is never
    // searched for places itself. An empty palette leaves nothing before its comma: "palette , ink
    // black".
    return QStringLiteral("colours %1, background %2, palette %3, ink %4")
        .arg(QString::number(settings.colours), Morvide::backgroundName(settings.background),
            Morvide::paletteName(settings.palette),
            settings.inkColour == Morvide::InkColour::Picture ? QStringLiteral("picture") : QStringLiteral("black"));
}

} // namespace

// Background, Palette and Ink colour: what they give the trace, when they apply, and that a change is noticed.
class TestColourSettings : public QObject, private WindowDriver
{
    Q_OBJECT

private slots:
    // Runs before each data row too, so no step carries over from one row to the next.
    void init()
    {
        setUpTest(Drawing);
        // Child processes inherit the environment, so the path is set before anything can start
        // the engine; runs() reads the same file.
        qputenv("FAKE_ENGINE_RUNS", runsLog().toLocal8Bit());
        showWindow(fakeFolder->path(), { fixture(QStringLiteral("rectangle.bmp")) });
    }

    void cleanup() { tearDownTest(); }

    void controlsFeedTheSettings_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("settings");
        const QString start = QStringLiteral("colours 1, background auto, palette , ink black");
        QTest::newRow("as they start") << QStringList {} << start;
        QTest::newRow("no background") << QStringList { "Colours 4", "Background None" }
                                       << "colours 4, background none, palette , ink black";
        QTest::newRow("white background")
            << QStringList { "Colours 2", "Background White" } << "colours 2, background white, palette , ink black";
        QTest::newRow("a colour picked") << QStringList { "Colours 3", "Answer #f0f0e8", "Background Colour..." }
                                         << "colours 3, background #f0f0e8, palette , ink black";
        QTest::newRow("another colour picked") << QStringList { "Colours 3", "Answer #f0f0e8", "Background Colour...",
            "Answer #101820", "Background Colour..." }
                                               << "colours 3, background #101820, palette , ink black";
        // No answer is queued, so the dialog returns nothing and the earlier "None" has to stay in
        // force.
        QTest::newRow("picking cancelled") << QStringList { "Colours 3", "Background None", "Background Colour..." }
                                           << "colours 3, background none, palette , ink black";
        QTest::newRow("back to automatic after a colour")
            << QStringList { "Colours 3", "Answer #f0f0e8", "Background Colour...", "Background Automatic" }
            << "colours 3, background auto, palette , ink black";
        QTest::newRow("palette") << QStringList { "Answer #d70a53", "Add", "Answer #000000", "Add" }
                                 << "colours 1, background auto, palette #d70a53,#000000, ink black";
        QTest::newRow("a colour twice is one ink") << QStringList { "Answer #d70a53", "Add", "Answer #d70a53", "Add" }
                                                   << "colours 1, background auto, palette #d70a53, ink black";
        QTest::newRow("adding cancelled") << QStringList { "Add" } << start;
        // Row 0 is the colour added first, so the black one added after it remains.
        QTest::newRow("the selected colour removed") << QStringList { "Answer #d70a53", "Add", "Answer #000000", "Add",
            "Select 0", "Remove" } << "colours 1, background auto, palette #000000, ink black";
        QTest::newRow("ink of the picture")
            << QStringList { "Ink Picture's own" } << "colours 1, background auto, palette , ink picture";
    }

    void controlsFeedTheSettings()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, settings);
        take(steps);
        QCOMPARE(described(window->settingsFromControls()), settings);
    }

    // The colour given shows in the list as its #rrggbb with a swatch, in place of the one given before.
    void pickedBackgroundShowsItsColour()
    {
        // Two picks in a row, to show that the second takes the place of the first instead of
        // joining it.
        take({ "Colours 3", "Answer #f0f0e8", "Background Colour...", "Answer #101820", "Background Colour..." });
        auto *background = child<QComboBox>("BackgroundBox");
        QCOMPARE(background->currentText(), QStringLiteral("#101820"));
        // The middle of the 14 by 14 swatch is sampled, where a border would not disturb the
        // colour.
        QCOMPARE(background->itemIcon(background->currentIndex()).pixmap(14, 14).toImage().pixelColor(7, 7),
            QColor(0x10, 0x18, 0x20));
        // Automatic, None, White, the picked colour and "Colour..." make five; had the first pick
        // stayed there would be six. "Colour..." has to remain last.
        QCOMPARE(background->count(), 5);
        QCOMPARE(background->itemText(background->count() - 1), QStringLiteral("Colour..."));
        QCOMPARE(boxes->colourTitles, QStringList(2, QStringLiteral("Background colour")));
    }

    void enablingRules_data()
    {
        // The names must stand in the order of the loop in enablingRules(), because the lists are
        // compared with their order.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("one colour") << QStringList {}
                                    << QStringList { "Edit7", "Edit6", "CheckBox1", "PaletteList", "AddColourButton",
                                           "InkColourBox" };
        QTest::newRow("four colours") << QStringList { "Colours 4" }
                                      << QStringList { "Edit7", "BackgroundBox", "PaletteList", "AddColourButton" };
        // The colour just added is selected, so removal is possible without a "Select" step. A
        // palette also switches off the number of colours in Edit7 and brings in the background.
        QTest::newRow("a palette, its colour selected") << QStringList { "Answer #d70a53",
            "Add" } << QStringList { "BackgroundBox", "PaletteList", "AddColourButton", "RemoveColourButton" };
        QTest::newRow("a palette, nothing selected") << QStringList { "Answer #d70a53", "Add",
            "Deselect" } << QStringList { "BackgroundBox", "PaletteList", "AddColourButton" };
        // Removing the last colour must bring back the same controls as in the first row.
        QTest::newRow("the palette emptied")
            << QStringList { "Answer #d70a53", "Add", "Remove" }
            << QStringList { "Edit7", "Edit6", "CheckBox1", "PaletteList", "AddColourButton", "InkColourBox" };
        // At MaxInks colours the Add button is off, while removal still works.
        QTest::newRow("a full palette") << QStringList { "Fill" }
                                        << QStringList { "BackgroundBox", "PaletteList", "RemoveColourButton" };
    }

    void enablingRules()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, enabled);
        take(steps);
        QStringList found;
        for (const char *name : { "Edit7", "Edit6", "CheckBox1", "BackgroundBox", "PaletteList", "AddColourButton",
                 "RemoveColourButton", "InkColourBox" }) {
            if (child<QWidget>(name)->isEnabled())
                found << QString::fromLatin1(name);
        }
        QCOMPARE(found, enabled);
    }

    // Each of the three is a setting as the others are: the status bar says when it moved away from the drawing,
    // and "Live" traces again.
    void changesAreNoticed()
    {
        // The trace gives the drawing that later settings are compared with; without it there is
        // nothing to have moved away from.
        QVERIFY(runTrace());
        take({ "Answer #d70a53", "Add" });
        QCOMPARE(firstPanelText(), QStringLiteral("Settings changed: press Start! to apply"));
        take({ "Remove" });
        // The panel goes by the settings themselves: once they are back to those of the drawing,
        // the notice goes, though the controls were touched.
        QCOMPARE(firstPanelText(), QString());
        take({ "Colours 4", "Background None" });
        QCOMPARE(firstPanelText(), QStringLiteral("Settings changed: press Start! to apply"));
        // The background goes back first, because its box is disabled at one colour and choose()
        // requires it enabled.
        take({ "Background Automatic", "Colours 1" });
        QCOMPARE(firstPanelText(), QString());

        child<QCheckBox>("CheckBox3")->setChecked(true);
        // Waits twice the pause to show that switching this on with unchanged settings starts no
        // run: the count stays at the one from runTrace().
        QTest::qWait(SettingsWatch::PauseMilliseconds * 2);
        QCOMPARE(runs(), 1);
        take({ "Ink Picture's own" });
        QCOMPARE(firstPanelText(), QStringLiteral("Settings changed: tracing again soon"));
        QTRY_COMPARE_WITH_TIMEOUT(runs(), 2, 5000);
        // The log can gain its line before the window is done with the result, so the panel is
        // read only after the button is enabled again.
        QTRY_VERIFY_WITH_TIMEOUT(button("SpeedButton7")->isEnabled(), 10000);
        QCOMPARE(firstPanelText(), QString());
        QVERIFY(boxes->errorTexts.isEmpty());
    }

private:
    QString runsLog() const { return temporaryFolder->filePath(QStringLiteral("runs")); }

    int runs() const
    {
        QFile file(runsLog());
        // One line is one run. A log that cannot be opened counts as none, as before the first
        // run.
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }

    QString firstPanelText() const { return child<QLabel>("StatusBar1Panel0")->text(); }

    // Does what a person does with the controls, one step a string: "Colours N", "Background CHOICE", "Answer
    // #rrggbb" (what the colour dialog answers next; unanswered, it is cancelled), "Add", "Select ROW", "Deselect",
    // "Remove", "Fill" (the palette to its most inks), "Ink CHOICE".
    void take(const QStringList &steps)
    {
        auto *background = child<QComboBox>("BackgroundBox");
        auto *palette = child<QListWidget>("PaletteList");
        for (const QString &step : steps) {
            // Only the first space splits, so "Ink Picture's own" gives the verb "Ink" and the
            // value "Picture's own".
            const QString verb = step.section(u' ', 0, 0);
            const QString value = step.section(u' ', 1);
            if (verb == u"Colours") {
                child<QLineEdit>("Edit7")->setText(value);
            } else if (verb == u"Background") {
                choose(background, value);
            } else if (verb == u"Answer") {
                boxes->colourAnswers << QColor(value);
            } else if (verb == u"Add") {
                QTest::mouseClick(button("AddColourButton"), Qt::LeftButton);
            } else if (verb == u"Select") {
                palette->setCurrentRow(value.toInt());
            } else if (verb == u"Deselect") {
                palette->clearSelection();
            } else if (verb == u"Remove") {
                QTest::mouseClick(button("RemoveColourButton"), Qt::LeftButton);
            } else if (verb == u"Fill") {
                for (int i = 0; i < Morvide::MaxInks; ++i) {
                    // The colours must differ, as a repeated one adds no ink: 0 gives (0, 0, 255),
                    // 1 gives (4, 0, 251). The channels stay within 255 as long as MaxInks is at
                    // most 64.
                    boxes->colourAnswers << QColor(i * 4, 0, 255 - i * 4);
                    QTest::mouseClick(button("AddColourButton"), Qt::LeftButton);
                }
            } else if (verb == u"Ink") {
                choose(child<QComboBox>("InkColourBox"), value);
            } else {
                // Marks the test as failed and returns from take() only, so the remaining steps
                // are not done but the caller goes on.
                QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
            }
        }
    }

    // As the keyboard chooses on a closed list: each item on the way is chosen in turn.
    static void choose(QComboBox *box, const QString &item)
    {
        const int wanted = box->findText(item);
        QVERIFY2(wanted >= 0, qPrintable(item));
        QVERIFY2(box->isEnabled(), qPrintable(box->objectName()));
        // Counted before the first key, since choosing an item may change the list. From row 1 to
        // row 3 this is 2, two presses of Down; from 3 to 0 it is -3, three of Up.
        const int steps = wanted - box->currentIndex();
        for (int i = 0; i < std::abs(steps); ++i)
            QTest::keyClick(box, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    }
};

// The test class is declared in a source file, so the moc output has to be included below it.
QTEST_MAIN(TestColourSettings)

#include "tst_coloursettings.moc"

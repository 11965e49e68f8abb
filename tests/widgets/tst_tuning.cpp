#include "windowtesting.h"

#include "../core/colourpictures.h"

#include "imagebox.h"
#include "settingswatch.h"
#include "unit_conf.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// A drawing with ink, as the pictures here give: an empty one would be said so in the first panel.
const QByteArray Drawing
    = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"><path d=\"M0 0h40v30H0z\"/></svg>";

QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The parent of a process, from /proc/PID/stat: the field after the state, which follows the name in brackets.
qint64 parentOf(const QString &process)
{
    QFile stat(process + QStringLiteral("/stat"));
    const QByteArray fields = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
    return fields.mid(fields.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
}

// Processes of this test's own running the stand-in engine: the tests that run beside it run theirs.
int runningFakeEngines()
{
    const QString engine
        = QFileInfo(QDir(builtProgramsFolder()).filePath(QStringLiteral("fake-engine"))).canonicalFilePath();
    int count = 0;
    QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        const QString process = processes.next();
        count += QFileInfo(process + QStringLiteral("/exe")).symLinkTarget() == engine
            && parentOf(process) == QCoreApplication::applicationPid();
    }
    return count;
}

} // namespace

class TestTuning : public QObject, private WindowDriver
{
    Q_OBJECT

private slots:
    void init()
    {
        setUpTest(Drawing);
        qputenv("FAKE_ENGINE_RUNS", runsLog().toLocal8Bit());
    }

    void cleanup() { tearDownTest(); }

    // Below "Simplify", in the settings' own style and in reading order; at their start values they change nothing.
    void newSettingsStartAtTodaysResult()
    {
        showWindow(fakeFolder->path(), { fixture(QStringLiteral("rectangle.bmp")) });
        QCOMPARE(child<QLineEdit>("Edit6")->text(), QStringLiteral("50"));
        for (const char *name : { "CheckBox1", "CheckBox2", "CheckBox3" })
            QVERIFY2(!child<QCheckBox>(name)->isChecked(), name);
        QVERIFY2(!child<QCheckBox>("CheckBox2")->isEnabled(), "no transparency in a BMP");
        QCOMPARE(child<QCheckBox>("CheckBox2")->accessibleName(), QStringLiteral("Shape from transparency"));

        QVERIFY(runTrace());
        QCOMPARE(readLines(runsLog()).constLast().section(u' ', 0, 9), QStringLiteral("-W 20 -t 3 -a 1 -b svg -o -"));
        QCOMPARE(firstPanelText(), QString());
    }

    // In the table's order, each fold's title before its settings; the column scrolls to show what Tab reaches.
    void tabReachesEverySettingInOrder()
    {
        showWindow(fakeFolder->path(), { transparentIcon() });
        QVERIFY(child<QCheckBox>("CheckBox2")->isEnabled());
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        child<QLineEdit>("Edit3")->setFocus();
        // A one-colour trace: the background, - without a colour to take out, and Cut-out are passed over.
        const QStringList expected { "Edit2", "Edit5", "InkFold", "Edit6", "CheckBox1", "Edit8", "CheckBox2",
            "InkColourBox", "ColourFold", "Edit7", "AddColourButton", "PaletteList", "StrokesFold", "CentrelineBox",
            "CuttingFold", "OutlinesBox", "CheckBox3" };
        QStringList reached;
        while (reached.size() < expected.size()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
            QVERIFY2(wholeInSight(QApplication::focusWidget()), qPrintable(reached.constLast()));
        }
        QCOMPARE(reached, expected);

        // Back from "Live" below the column into its end, scrolled away meanwhile.
        child<QScrollArea>("SettingsScroll")->verticalScrollBar()->setValue(0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("OutlinesBox"));
        QVERIFY(wholeInSight(QApplication::focusWidget()));
    }

    // The first panel says when the drawing on screen is older than the settings, until a run with them ends.
    void statusSaysWhenTheSettingsChanged()
    {
        showWindow(fakeFolder->path(), { fixture(QStringLiteral("rectangle.bmp")) });
        child<QLineEdit>("Edit3")->setText(QStringLiteral("7"));
        QCOMPARE(firstPanelText(), QString()); // no drawing yet

        QVERIFY(runTrace());
        QCOMPARE(firstPanelText(), QString());
        child<QLineEdit>("Edit6")->setText(QStringLiteral("30"));
        QCOMPARE(firstPanelText(), QStringLiteral("Settings changed: press Start! to apply"));
        child<QLineEdit>("Edit6")->setText(QStringLiteral("50"));
        QCOMPARE(firstPanelText(), QString());
        child<QLineEdit>("Edit8")->setText(QStringLiteral("20"));
        QCOMPARE(firstPanelText(), QStringLiteral("Settings changed: press Start! to apply"));
        QCOMPARE(window->settingsFromControls().ink.flatten, 20);
        child<QLineEdit>("Edit8")->setText(QStringLiteral("0"));
        QCOMPARE(firstPanelText(), QString());
        child<QCheckBox>("CheckBox1")->setChecked(true);
        QCOMPARE(firstPanelText(), QStringLiteral("Settings changed: press Start! to apply"));
        QVERIFY(runTrace());
        QCOMPARE(firstPanelText(), QString());
        QVERIFY(readLines(runsLog()).size() == 2);
    }

    // Three quick changes while "Live" is ticked: one new run, for the last value, and no engine left running.
    void liveTracesOnceForTheLastValue()
    {
        showWindow(fakeFolder->path(), { fixture(QStringLiteral("rectangle.bmp")) });
        QVERIFY(runTrace());
        child<QCheckBox>("CheckBox3")->setChecked(true);
        QTest::qWait(SettingsWatch::PauseMilliseconds * 2);
        QCOMPARE(readLines(runsLog()).size(), 1); // the drawing was up to date

        qputenv("FAKE_ENGINE_SLEEP", "1");
        QLineEdit *cleanNoise = child<QLineEdit>("Edit3");
        for (const char *value : { "4", "5", "6" }) {
            cleanNoise->setText(QString::fromLatin1(value));
            QTest::qWait(SettingsWatch::PauseMilliseconds / 3);
        }
        QCOMPARE(firstPanelText(), QStringLiteral("Settings changed: tracing again soon"));
        QTRY_COMPARE_WITH_TIMEOUT(readLines(runsLog()).size(), 2, 5000);
        QVERIFY(readLines(runsLog()).constLast().contains(QStringLiteral("-t 6 ")));

        // A change while that run goes on ends it; the settings stay open meanwhile.
        QVERIFY(cleanNoise->isEnabled());
        cleanNoise->setText(QStringLiteral("8"));
        QTRY_COMPARE_WITH_TIMEOUT(readLines(runsLog()).size(), 3, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(button("SpeedButton7")->isEnabled(), 10000);
        QVERIFY(readLines(runsLog()).constLast().contains(QStringLiteral("-t 8 ")));
        QCOMPARE(runningFakeEngines(), 0);
        QCOMPARE(firstPanelText(), QString());
        QVERIFY(boxes->errorTexts.isEmpty());
    }

    // Live keeps the zoom and place the drawing is judged at; a picture opened while it is ticked is traced.
    void liveKeepsTheViewAndTracesWhatOpens()
    {
        showWindow(fakeFolder->path(), { fixture(QStringLiteral("rectangle.bmp")) });
        QVERIFY(runTrace());
        child<QCheckBox>("CheckBox3")->setChecked(true);
        afterBox()->SetZoom(2000); // the small drawing then overflows the pane
        afterBox()->horizontalScrollBar()->setValue(afterBox()->horizontalScrollBar()->maximum());
        const int left = afterBox()->scrollLeft();
        QVERIFY(left > 0);

        child<QLineEdit>("Edit3")->setText(QStringLiteral("5"));
        QTRY_COMPARE_WITH_TIMEOUT(readLines(runsLog()).size(), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(button("SpeedButton7")->isEnabled() && firstPanelText().isEmpty(), 10000);
        QCOMPARE(afterBox()->zoom(), 2000);
        QCOMPARE(afterBox()->scrollLeft(), left);

        drop(window.get(), { fixture(QStringLiteral("all-black.png")) });
        QTRY_COMPARE_WITH_TIMEOUT(readLines(runsLog()).size(), 3, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(button("SpeedButton3")->isEnabled(), 10000);
        QVERIFY(!afterBox()->pictureSize().isEmpty());
    }

    // A white icon on a transparent background: its shape is traced when asked; the Before pane shows it over white.
    void shapeFromTransparencyWithTheRealEngine()
    {
        showWindow(builtProgramsFolder(), { transparentIcon() });
        QCOMPARE(window->sourceBitmap().pixel(0, 0), qRgb(255, 255, 255));
        QVERIFY(runTrace());
        QCOMPARE(shownColour(afterBox(), { 0.5, 0.5 }), QColor(Qt::white)); // nothing dark to trace

        child<QCheckBox>("CheckBox2")->setChecked(true);
        QVERIFY(runTrace());
        QCOMPARE(shownColour(afterBox(), { 0.5, 0.5 }), QColor(Qt::black));
        QCOMPARE(shownColour(afterBox(), { 0.05, 0.05 }), QColor(Qt::white));
        QVERIFY(boxes->errorTexts.isEmpty());

        // A picture without transparency clears and disables the box.
        drop(window.get(), { fixture(QStringLiteral("rectangle.bmp")) });
        QVERIFY(!child<QCheckBox>("CheckBox2")->isChecked());
        QVERIFY(!child<QCheckBox>("CheckBox2")->isEnabled());
    }

    // In colour the After pane shows the logo's own colours; the ink rule's settings rest meanwhile.
    void colourTraceWithTheRealEngine()
    {
        const QString logo = temporaryFolder->filePath(QStringLiteral("logo.png"));
        QVERIFY(colourLogo().save(logo));
        showWindow(builtProgramsFolder(), { logo });
        child<QLineEdit>("Edit7")->setText(QStringLiteral("4"));
        for (const char *name : { "Edit6", "CheckBox1", "Edit8" })
            QVERIFY2(!child<QWidget>(name)->isEnabled(), name);
        QVERIFY(runTrace());
        QVERIFY(boxes->errorTexts.isEmpty());
        const QImage picture = colourLogo();
        for (const QPoint inside : { QPoint(52, 42), QPoint(170, 45), QPoint(65, 130), QPoint(155, 120) }) {
            const QColor shown = shownColour(
                afterBox(), { (inside.x() + 0.5) / picture.width(), (inside.y() + 0.5) / picture.height() });
            const QColor source = picture.pixelColor(inside);
            QVERIFY2(std::abs(shown.red() - source.red()) + std::abs(shown.green() - source.green())
                        + std::abs(shown.blue() - source.blue())
                    < 30,
                qPrintable(shown.name() + QStringLiteral(" for ") + source.name()));
        }
        const int paths
            = Morvide::trace(Morvide::enginePathIn(builtProgramsFolder()), picture, window->settingsFromControls())
                  .paths;
        QVERIFY(paths >= 4);
        QCOMPARE(pathsText(), QStringLiteral("%1 paths").arg(paths));
        child<QLineEdit>("Edit7")->setText(QStringLiteral("1"));
        QVERIFY(child<QWidget>("Edit6")->isEnabled());
    }

    // The width chosen in the Options dialog holds while the program runs, and reaches the engine.
    void drawingWidthFromTheOptionsDialog()
    {
        showWindow(fakeFolder->path(), { fixture(QStringLiteral("rectangle.bmp")) });
        TConfigDlg options;
        window->setDialogs(&options, nullptr);
        QVERIFY(runTrace());
        options.outputSizeEdit()->setText(QStringLiteral("210mm"));
        QCOMPARE(firstPanelText(), QStringLiteral("Settings changed: press Start! to apply"));
        QVERIFY(runTrace());
        QVERIFY2(readLines(runsLog()).constLast().startsWith(QStringLiteral("-W 210mm -t 3 ")),
            qPrintable(readLines(runsLog()).constLast()));
        QCOMPARE(firstPanelText(), QString());
    }

private:
    QString runsLog() const { return temporaryFolder->filePath(QStringLiteral("runs")); }

    QString firstPanelText() const { return child<QLabel>("StatusBar1Panel0")->text(); }

    static bool wholeInSight(const QWidget *widget) { return widget->visibleRegion().boundingRect() == widget->rect(); }

    QString transparentIcon() const
    {
        QImage icon(200, 100, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
        QPainter(&icon).fillRect(QRect(40, 20, 120, 60), Qt::white);
        const QString path = temporaryFolder->filePath(QStringLiteral("icon.png"));
        icon.save(path);
        return path;
    }
};

QTEST_MAIN(TestTuning)

#include "tst_tuning.moc"

#include "recordingboxes.h"
#include "signalstop.h"
#include "terminationsignals.h"
#include "unit1.h"
#include "windowtesting.h"

#include "svgpreview.h"
#include "trace.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>

#include <csignal>

namespace {

enum class WayIn { Dialog, Drop, CommandLine };
enum class Ending { Stop, Close, Terminate };

// Made before the application object, as the program makes it.
const Morvide::TerminationSignals *terminationSignals = nullptr;

// A drawing of 40 x 30 pixels, all black, padded to a little over 3 kB.
QByteArray blackDrawing()
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"><rect width=\"40\" height=\"30\"/>"
           "<!--"
        + QByteArray(3100, 'x') + "--></svg>";
}

QStringList loggedArguments(const QString &log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    lines.removeLast();
    return lines;
}

bool processExists(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0;
}

} // namespace

class TestOpenTrace : public QObject, private WindowDriver
{
    Q_OBJECT

private slots:
    void init()
    {
        setUpTest(blackDrawing());
        qputenv("FAKE_ENGINE_LOG", fakeFolder->filePath(QStringLiteral("log")).toLocal8Bit());
    }

    void cleanup() { tearDownTest(); }

    void opening_data()
    {
        QTest::addColumn<WayIn>("way");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size"); // empty when the file must not open

        const QList<std::pair<const char *, WayIn>> ways { { "dialog", WayIn::Dialog }, { "drop", WayIn::Drop },
            { "command line", WayIn::CommandLine } };
        const QList<std::tuple<const char *, QString, QSize>> files {
            { "BMP", fixture(QStringLiteral("rectangle.bmp")), QSize(32, 24) },
            { "PNG named .jpg", fixture(QStringLiteral("png-named.jpg")), QSize(4, 2) },
            { "text named .png", fixture(QStringLiteral("text-named.png")), QSize() },
            { "empty file", fixture(QStringLiteral("empty.png")), QSize() },
            { "missing file", fixture(QStringLiteral("missing.png")), QSize() },
            { "absurd size in the header", fixture(QStringLiteral("absurd-size.png")), QSize() },
        };
        for (const auto &[wayName, way] : ways) {
            for (const auto &[fileName, file, size] : files) {
                // The open dialog lets no one choose a file that does not exist.
                if (way == WayIn::Dialog && !QFileInfo::exists(file))
                    continue;
                QTest::addRow("%s, %s", wayName, fileName) << way << file << size;
            }
        }
    }

    // Each way in opens a picture by its content into fresh boxes; a file that is no picture changes nothing.
    void opening()
    {
        QFETCH(WayIn, way);
        QFETCH(QString, file);
        QFETCH(QSize, size);
        const QString previous = fixture(QStringLiteral("all-black.png"));
        if (way == WayIn::CommandLine) {
            showWindow(builtProgramsFolder(), { file });
        } else {
            showWindow(builtProgramsFolder(), { previous });
            QCOMPARE(window->sourceFileName(), previous);
        }
        const QList<TBox *> boxesBefore = window->findChildren<TBox *>();
        const QList<QPointer<TBox>> oldBoxes(boxesBefore.cbegin(), boxesBefore.cend());

        if (way == WayIn::Dialog) {
            auto *dialog = window->findChild<QFileDialog *>(QStringLiteral("OpenDialog1"));
            answerDialog(dialog, [file](QFileDialog *shown) {
                shown->selectFile(file);
                static_cast<QDialog *>(shown)->accept(); // the dialog's own accept(), which QFileDialog hides
            });
            button("SpeedButton2")->click();
            waitUntilOpened(window.get());
        } else if (way == WayIn::Drop) {
            drop(window.get(), { file });
        }

        QVERIFY(boxes->messages.isEmpty());
        QVERIFY(boxes->errorTexts.isEmpty());
        if (size.isEmpty()) {
            const bool hadPicture = way != WayIn::CommandLine;
            QCOMPARE(window->sourceFileName(), hadPicture ? previous : QString());
            QCOMPARE(window->sourceBitmap().size(), hadPicture ? QSize(4, 4) : QImage().size());
            QCOMPARE(window->findChildren<TBox *>(), boxesBefore);
            QCOMPARE(button("SpeedButton7")->isEnabled(), hadPicture);
            return;
        }
        QCOMPARE(window->sourceFileName(), file);
        QCOMPARE(window->sourceBitmap().size(), size);
        QVERIFY(!window->sourceBitmap().hasAlphaChannel());
        const QList<TBox *> before = child<QWidget>("Panel4")->findChildren<TBox *>();
        const QList<TBox *> after = child<QWidget>("Panel5")->findChildren<TBox *>();
        QCOMPARE(before.size(), 1);
        QCOMPARE(after.size(), 1);
        QCOMPARE(before.constFirst()->pictureSize(), size);
        QVERIFY(after.constFirst()->pictureSize().isEmpty());
        if (way != WayIn::CommandLine) {
            for (const QPointer<TBox> &old : oldBoxes)
                QVERIFY(old.isNull());
        }
        // Fitted: the whole picture shows, and it fills the pane's width or its height.
        TBox *box = before.constFirst();
        const QSizeF shown = QSizeF(size) * box->zoom() / TBox::ZoomScale;
        QVERIFY(shown.width() <= box->width() - TBox::BarThickness);
        QVERIFY(shown.height() <= box->height() - TBox::BarThickness);
        QVERIFY(box->zoom() > 100);
        QVERIFY(button("SpeedButton7")->isEnabled());
    }

    void cancelledDialogChangesNothing()
    {
        showWindow(builtProgramsFolder(), {});
        auto *dialog = window->findChild<QFileDialog *>(QStringLiteral("OpenDialog1"));
        answerDialog(dialog, [](QFileDialog *shown) { shown->reject(); });
        button("SpeedButton2")->click();
        QCOMPARE(window->sourceFileName(), QString());
        QVERIFY(window->findChildren<TBox *>().isEmpty());
        QVERIFY(!button("SpeedButton7")->isEnabled());
    }

    // Transparent parts lie over white, never over the picture opened before.
    void transparencyLiesOverWhite()
    {
        showWindow(builtProgramsFolder(), { fixture(QStringLiteral("all-black.png")) });
        drop(window.get(), { fixture(QStringLiteral("transparent.png")) });
        const QImage &bitmap = window->sourceBitmap();
        QCOMPARE(bitmap.size(), QSize(2, 1));
        QCOMPARE(bitmap.pixelColor(0, 0), QColor(Qt::white));
        const QColor halfBlack = bitmap.pixelColor(1, 0);
        QVERIFY(qAbs(halfBlack.red() - 127) <= 1);
        QCOMPARE(halfBlack.red(), halfBlack.green());
    }

    // The real engine traces a black rectangle on white; the After pane shows it fitted, black inside, white
    // around it.
    void traceWithTheRealEngine()
    {
        const QString source = fixture(QStringLiteral("rectangle.bmp"));
        showWindow(builtProgramsFolder(), { source });
        QVERIFY(runTrace());
        QVERIFY(boxes->errorTexts.isEmpty());

        TBox *after = afterBox();
        QVERIFY(!after->pictureSize().isEmpty());
        QCOMPARE(shownColour(after, { 0.5, 0.5 }), QColor(Qt::black));
        QCOMPARE(shownColour(after, { 0.05, 0.05 }), QColor(Qt::white));
        QCOMPARE(shownColour(after, { 0.95, 0.95 }), QColor(Qt::white));
        const QSizeF shown = QSizeF(after->pictureSize()) * after->zoom() / TBox::ZoomScale;
        QVERIFY(shown.width() <= after->width() - TBox::BarThickness);
        QVERIFY(shown.height() <= after->height() - TBox::BarThickness);

        const Morvide::TraceResult expected
            = Morvide::trace(Morvide::enginePathIn(builtProgramsFolder()), window->sourceBitmap(), {});
        QCOMPARE(statusText(), Morvide::svgSizeText(expected.svgData.size()));
        QCOMPARE(pathsText(), QStringLiteral("1 path"));
        QVERIFY(QDir(temporaryFolder->path()).isEmpty());
        QVERIFY(button("SpeedButton3")->isEnabled());
        QVERIFY(button("SpeedButton5")->isEnabled());

        // Another picture: the After pane starts empty, the old result is not offered for saving and the status
        // bar no longer describes it.
        drop(window.get(), { fixture(QStringLiteral("all-black.png")) });
        QCOMPARE(child<QWidget>("Panel5")->findChildren<TBox *>().size(), 1);
        QVERIFY(afterBox()->pictureSize().isEmpty());
        QVERIFY(!button("SpeedButton3")->isEnabled());
        QVERIFY(!button("SpeedButton5")->isEnabled());
        QCOMPARE(statusText(), QString());
        QCOMPARE(pathsText(), QString());
    }

    // Typed values are taken when the run starts, limited to their ranges and shown so; other text is kept
    // as typed and the previous value is used.
    void settingsAreReadWhenTheRunStarts()
    {
        showWindow(fakeFolder->path(), { fixture(QStringLiteral("rectangle.bmp")) });
        child<QLineEdit>("Edit2")->setText(QStringLiteral(" 150 "));
        child<QLineEdit>("Edit3")->setText(QStringLiteral("-5"));
        child<QLineEdit>("Edit5")->setText(QStringLiteral("seven"));
        QVERIFY(runTrace());
        QCOMPARE(child<QLineEdit>("Edit2")->text(), QStringLiteral("100"));
        QCOMPARE(child<QLineEdit>("Edit3")->text(), QStringLiteral("1"));
        QCOMPARE(child<QLineEdit>("Edit5")->text(), QStringLiteral("seven"));
        const QStringList arguments = loggedArguments(fakeFolder->filePath(QStringLiteral("log"))).mid(1);
        // Squeezed to 100 x 100, the 32 x 24 picture is drawn 20 by 15 inches all the same.
        QCOMPARE(arguments.mid(0, 10), QStringList({ "-W", "20", "-H", "15", "-t", "1", "-a", "1", "-b", "svg" }));
        QCOMPARE(statusText(), QStringLiteral("SVG size: 3 kB"));
        QCOMPARE(afterBox()->pictureSize(), QSize(40, 30));
    }

    void endingARun_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::newRow("Stop") << Ending::Stop;
        QTest::newRow("closing the window") << Ending::Close;
        QTest::newRow("SIGTERM") << Ending::Terminate;
    }

    // While the engine runs the window stays responsive, shows that it is busy and refuses what would
    // interfere. Stop, closing the window or a termination signal ends the engine, removes its files and keeps
    // the previous result.
    void endingARun()
    {
        QFETCH(Ending, ending);
        showWindow(fakeFolder->path(), { fixture(QStringLiteral("rectangle.bmp")) });
        int endedBy = 0;
        const SignalStop signalStop(*terminationSignals, window.get(), [&](int signal) { endedBy = signal; });
        QVERIFY(runTrace());
        const QString previousStatus = statusText();
        QVERIFY(!button("SpeedButton8")->isVisible());

        const QString log = fakeFolder->filePath(QStringLiteral("log"));
        QFile::remove(log);
        qputenv("FAKE_ENGINE_SLEEP", "60");
        qputenv("FAKE_ENGINE_OUTPUT", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"5\" height=\"5\"></svg>");
        button("SpeedButton7")->click();
        QTRY_VERIFY(!loggedArguments(log).isEmpty());
        const qint64 engine = loggedArguments(log).constFirst().toLongLong();
        QVERIFY(processExists(engine));

        QVERIFY(button("SpeedButton8")->isVisible());
        for (const char *name : { "SpeedButton7", "SpeedButton2", "SpeedButton3", "SpeedButton5" })
            QVERIFY2(!button(name)->isEnabled(), name);
        for (const char *name : { "Edit2", "Edit3", "Edit5", "UpDown2", "UpDown3", "UpDown5" })
            QVERIFY2(!child<QWidget>(name)->isEnabled(), name);
        QVERIFY(button("SpeedButton6")->isEnabled());
        QVERIFY(button("SpeedButton4")->isEnabled());
        QCOMPARE(window->cursor().shape(), Qt::BusyCursor);
        drop(window.get(), { fixture(QStringLiteral("all-black.png")) });
        QCOMPARE(window->sourceFileName(), fixture(QStringLiteral("rectangle.bmp")));

        if (ending == Ending::Close) {
            QVERIFY(window->close());
            QVERIFY(!window->isVisible());
        } else if (ending == Ending::Terminate) {
            ::raise(SIGTERM);
            QTRY_COMPARE(endedBy, SIGTERM);
            QVERIFY(!window->isVisible());
        } else {
            button("SpeedButton8")->click();
            QVERIFY(!button("SpeedButton8")->isVisible());
            QVERIFY(button("SpeedButton7")->isEnabled());
            QVERIFY(button("SpeedButton3")->isEnabled());
            QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
        }
        QVERIFY(!processExists(engine));
        QVERIFY(QDir(temporaryFolder->path()).isEmpty());
        QTest::qWait(50); // a late notice of the ended run must change nothing
        QCOMPARE(statusText(), previousStatus);
        QCOMPARE(afterBox()->pictureSize(), QSize(40, 30));
        QVERIFY(boxes->errorTexts.isEmpty());
    }

    // A white icon on transparency, traced by brightness, gives an empty drawing: the status bar says so and names
    // the settings that would help. The Before pane shows a checkerboard where the icon is transparent, while the
    // trace still reads it laid over white; traced by its shape, the drawing has ink and the hint goes.
    void whiteIconOnTransparency()
    {
        QTemporaryDir pictures;
        const QString icon = pictures.filePath(QStringLiteral("white-icon.png"));
        QImage drawn(40, 40, QImage::Format_ARGB32);
        drawn.fill(Qt::transparent);
        QPainter(&drawn).fillRect(10, 10, 20, 20, Qt::white);
        QVERIFY(drawn.save(icon));
        showWindow(builtProgramsFolder(), { icon });
        QVERIFY(runTrace());
        QCOMPARE(pathsText(), QStringLiteral("0 paths"));
        QCOMPARE(child<QLabel>("StatusBar1Panel0")->text(),
            QStringLiteral("Empty drawing: no ink (see Threshold, Invert and Shape from transparency)"));

        TBox *before = child<QWidget>("Panel4")->findChild<TBox *>();
        QCOMPARE(window->sourceBitmap().pixelColor(2, 2), QColor(Qt::white));
        QSet<QRgb> corner;
        // Along a row of the transparent border, across several squares whatever the zoom (along the diagonal every
        // square is dark).
        for (int step = 1; step < 25; ++step)
            corner << shownColour(before, { step / 100.0, 0.1 }).rgb();
        QCOMPARE(corner, QSet<QRgb>({ qRgb(255, 255, 255), qRgb(204, 204, 204) }));
        QCOMPARE(shownColour(before, { 0.5, 0.5 }), QColor(Qt::white));

        child<QCheckBox>("CheckBox2")->setChecked(true);
        QVERIFY(runTrace());
        QCOMPARE(pathsText(), QStringLiteral("1 path"));
        QCOMPARE(child<QLabel>("StatusBar1Panel0")->text(), QString());
    }

    // Centreline: the ink as strokes, counted with their length in the status bar; strokes are drawn in one colour,
    // so Colours rests while it is ticked.
    void centrelineDrawsStrokes()
    {
        showWindow(builtProgramsFolder(), { fixture(QStringLiteral("rectangle.bmp")) });
        auto *centreline = child<QCheckBox>("CentrelineBox");
        centreline->setChecked(true);
        QVERIFY(!child<QLineEdit>("Edit7")->isEnabled());
        QVERIFY(runTrace());
        Morvide::TraceSettings settings;
        settings.centreline = true;
        const Morvide::TraceResult expected
            = Morvide::trace(Morvide::enginePathIn(builtProgramsFolder()), window->sourceBitmap(), settings);
        QVERIFY(expected.paths > 0);
        QCOMPARE(pathsText(), Morvide::strokeCountText(expected.paths, expected.strokeMetres));
        QCOMPARE(statusText(), Morvide::svgSizeText(expected.svgData.size()));
        centreline->setChecked(false);
        QVERIFY(child<QLineEdit>("Edit7")->isEnabled());
    }

    // Cut-out takes colours apart, so it waits for Colours above 1; Outlines has no shapes to draw with Centreline.
    // Ticked, the drawing on screen is the core's cut-out outlines.
    void cutOutAndOutlinesShapeTheDrawing()
    {
        showWindow(builtProgramsFolder(), { fixture(QStringLiteral("rectangle.bmp")) });
        auto *cutOut = child<QCheckBox>("CutOutBox");
        auto *outlines = child<QCheckBox>("OutlinesBox");
        QVERIFY(!cutOut->isEnabled());
        QVERIFY(outlines->isEnabled());
        child<QCheckBox>("CentrelineBox")->setChecked(true);
        QVERIFY(!outlines->isEnabled());
        child<QCheckBox>("CentrelineBox")->setChecked(false);
        child<QLineEdit>("Edit7")->setText(QStringLiteral("3"));
        QVERIFY(cutOut->isEnabled());
        cutOut->setChecked(true);
        outlines->setChecked(true);
        QVERIFY(runTrace());
        Morvide::TraceSettings settings;
        settings.colours = 3;
        settings.shapes = { true, true, false };
        const Morvide::TraceResult expected
            = Morvide::trace(Morvide::enginePathIn(builtProgramsFolder()), window->sourceBitmap(), settings);
        QVERIFY(expected.svgData.contains("fill=\"none\""));
        QCOMPARE(statusText(), Morvide::svgSizeText(expected.svgData.size()));
    }

    // A failing engine is reported with its own message, and the previous result stays whole.
    void failingEngineKeepsThePreviousResult()
    {
        showWindow(fakeFolder->path(), { fixture(QStringLiteral("rectangle.bmp")) });
        QVERIFY(runTrace());
        const QString previousStatus = statusText();

        qputenv("FAKE_ENGINE_EXIT", "1");
        qputenv("FAKE_ENGINE_STDERR", "potrace: out of paper");
        qputenv("FAKE_ENGINE_OUTPUT", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"5\" height=\"5\"></svg>");
        child<QLineEdit>("Edit3")->setText(QStringLiteral("9"));
        QVERIFY(runTrace());
        QCOMPARE(boxes->errorTexts.size(), 1);
        QVERIFY2(boxes->errorTexts.constFirst().contains(QStringLiteral("potrace: out of paper")),
            qPrintable(boxes->errorTexts.constFirst()));
        QCOMPARE(boxes->errorTitles.constFirst(), QStringLiteral("Morvide GUI for Potrace"));
        QCOMPARE(statusText(), previousStatus);
        QCOMPARE(afterBox()->pictureSize(), QSize(40, 30));
        QVERIFY(QDir(temporaryFolder->path()).isEmpty());
        QVERIFY(button("SpeedButton7")->isEnabled());
        QVERIFY(button("SpeedButton3")->isEnabled());
    }
};

int main(int argc, char *argv[])
{
    const Morvide::TerminationSignals signalsOfTheProgram;
    terminationSignals = &signalsOfTheProgram;
    QApplication::setApplicationName(QStringLiteral("Morvide GUI for Potrace"));
    // A plain application object: the window's handlers hand their failures to the error report themselves.
    QApplication app(argc, argv);
    TestOpenTrace test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_opentrace.moc"

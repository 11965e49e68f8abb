/*
 * Checks how the TForm1 window starts, lays itself out, opens files and shows its dialogs. One
 * program folder with a placeholder engine is prepared once and shared; init() gives each test a
 * fresh message recorder, and cleanup() discards the window and then the recorder. Tests build the
 * window through showWindow(), look up its widgets by object name and act through clicks, drags
 * and drops. engineCheck() instead makes its own folder and form, because it varies what lies at
 * the engine's path. No trace is run here, so an empty file is enough as the engine.
 */
#include "recordingboxes.h"
#include "unit1.h"
#include "unit_about.h"
#include "unit_conf.h"
#include "windowtesting.h"

#include "engineargs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

namespace {

enum class EngineSetUp { File, LinkToFile, Missing, Directory, LinkToNothing };

// A program folder of the test's own, with the engine placed there as asked.
void placeEngine(const QString &folder, EngineSetUp setUp)
{
    const QString engine = Morvide::enginePathIn(folder);
    const QString target = QDir(folder).filePath(QStringLiteral("potrace"));
    // Opening for writing creates the empty file that File copies and LinkToFile points to; the
    // temporary QFile closes it again at the end of the statement.
    QFile(target).open(QIODevice::WriteOnly);
    switch (setUp) {
    case EngineSetUp::File:
        QVERIFY(QFile::copy(target, engine));
        break;
    case EngineSetUp::LinkToFile:
        QVERIFY(QFile::link(target, engine));
        break;
    case EngineSetUp::Missing:
        break;
    case EngineSetUp::Directory:
        QVERIFY(QDir().mkdir(engine));
        break;
    case EngineSetUp::LinkToNothing:
        // "gone" is never created, so the link itself exists but resolves to nothing.
        QVERIFY(QFile::link(QDir(folder).filePath(QStringLiteral("gone")), engine));
        break;
    }
}

// Runs the event loop until the program ends by itself, or gives up after a while; returns the exit code.
int runEventLoop()
{
    QTimer giveUp;
    giveUp.setSingleShot(true);
    // Exit code 42 marks a loop that had to be stopped, which keeps it apart from the 0 of a
    // program that quit by itself.
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(42); });
    giveUp.start(1000);
    return QApplication::exec();
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(programFolder.isValid());
        placeEngine(programFolder.path(), EngineSetUp::File);
    }

    void init() { boxes = std::make_unique<RecordingBoxes>(); }

    // The window goes first, so that the recorder still exists while the window is being
    // destroyed.
    void cleanup()
    {
        window.reset();
        boxes.reset();
    }

    // Something with the right name is not enough: a directory or a dangling link counts as
    // missing, while a link that leads to a file is accepted.
    void engineCheck_data()
    {
        QTest::addColumn<EngineSetUp>("setUp");
        QTest::addColumn<bool>("reported");
        QTest::newRow("engine file") << EngineSetUp::File << false;
        QTest::newRow("link to a file") << EngineSetUp::LinkToFile << false;
        QTest::newRow("missing") << EngineSetUp::Missing << true;
        QTest::newRow("directory in its place") << EngineSetUp::Directory << true;
        QTest::newRow("link to nothing") << EngineSetUp::LinkToNothing << true;
    }

    // The message is compared before show(), so the engine check must already happen in the
    // constructor. With no usable engine the program then ends by itself with 0; otherwise the
    // loop runs its full second and returns 42.
    void engineCheck()
    {
        QFETCH(EngineSetUp, setUp);
        QFETCH(bool, reported);
        QTemporaryDir folder;
        placeEngine(folder.path(), setUp);

        TForm1 form(folder.path(), { fixture(QStringLiteral("rectangle.bmp")) });
        QCOMPARE(boxes->messages,
            reported ? QStringList { QStringLiteral("RevodurEvozivi.exe not found") } : QStringList {});
        form.show();
        // The window still shows once; with the engine in place it opens the command line's file.
        QCOMPARE(runEventLoop(), reported ? 0 : 42);
        // The opening runs on a worker, which a sanitizer build on a busy machine slows down.
        if (!reported)
            QTRY_COMPARE_WITH_TIMEOUT(form.sourceFileName(), fixture(QStringLiteral("rectangle.bmp")), 60000);
    }

    void designedLayout()
    {
        showWindow({});
        QCOMPARE(window->windowTitle(), QStringLiteral("Morvide GUI for Potrace"));
        QCOMPARE(window->size(), QSize(797, 490));
        QCOMPARE(child<QLineEdit>("Edit3")->text(), QStringLiteral("3"));
        QCOMPARE(child<QLineEdit>("Edit2")->text(), QStringLiteral("0"));
        QCOMPARE(child<QLineEdit>("Edit5")->text(), QStringLiteral("1"));
        QVERIFY(child<QToolButton>("SpeedButton8")->isHidden());
        // "Start!" takes the place at the right edge that the hidden "Stop" leaves.
        const QWidget *toolbar = child<QWidget>("Panel1");
        QCOMPARE(child<QToolButton>("SpeedButton7")->geometry().right(), toolbar->contentsRect().right());
        // 490 - 64 - 23 leaves 403 pixels for the panes, and half of that, rounded down, is the
        // 201 expected of Panel4 in the next test.
        QCOMPARE(child<QWidget>("Panel3")->height(), 490 - 64 - 23);
    }

    // A dragged splitter position lasts only until the window is resized. Dragging by 60 pixels
    // takes the pane from 201 to 261; at a height of 600 it must be 513 / 2 = 256, not a scaled
    // share of 261.
    void beforePaneReturnsToHalfOnResize()
    {
        showWindow({});
        auto *beforePane = child<QWidget>("Panel4");
        QCOMPARE(beforePane->height(), 201);

        QWidget *handle = child<QSplitter>("Splitter1")->handle(1);
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseMove(handle, QPoint(2, 62));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(2, 62));
        QCOMPARE(beforePane->height(), 261);

        window->resize(797, 600);
        QTRY_COMPARE(beforePane->height(), (600 - 64 - 23) / 2);
        window->resize(797, 490);
        QTRY_COMPARE(beforePane->height(), 201);
    }

    void dropOpensOnlyTheFirstFile()
    {
        showWindow({});
        const QString first = fixture(QStringLiteral("rectangle.bmp"));
        drop(window.get(),
            { first, programFolder.filePath(QStringLiteral("second.png")),
                programFolder.filePath(QStringLiteral("third.png")) });
        QCOMPARE(window->sourceFileName(), first);
    }

    // Dropping another picture first makes a repeated opening visible: if the second show() read
    // the command line again, the name would return to rectangle.bmp. Waiting before the
    // comparison lets such an opening finish.
    void commandLineFileOpensOnFirstShowOnly()
    {
        const QString first = fixture(QStringLiteral("rectangle.bmp"));
        showWindow({ first, programFolder.filePath(QStringLiteral("second.png")) });
        QCOMPARE(window->sourceFileName(), first);

        const QString dropped = fixture(QStringLiteral("png-named.jpg"));
        drop(window.get(), { dropped });
        window->hide();
        window->show();
        waitUntilOpened(window.get());
        QCOMPARE(window->sourceFileName(), dropped);
    }

    void dialogsShowModelesslyOnce_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("about");
        QTest::newRow("Options") << QStringLiteral("SpeedButton6") << false;
        QTest::newRow("About") << QStringLiteral("SpeedButton4") << true;
    }

    void dialogsShowModelesslyOnce()
    {
        QFETCH(QString, button);
        QFETCH(bool, about);
        TConfigDlg configDlg;
        TAboutDlg aboutDlg;
        showWindow({});
        window->setDialogs(&configDlg, &aboutDlg);
        // The casts give both branches the common type QWidget *, as the two dialog classes are
        // unrelated to the conditional operator.
        QWidget *dialog = about ? static_cast<QWidget *>(&aboutDlg) : &configDlg;
        QWidget *other = about ? static_cast<QWidget *>(&configDlg) : &aboutDlg;

        auto *toolButton = window->findChild<QToolButton *>(button);
        QTest::mouseClick(toolButton, Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        // A second click must neither hide the open dialog nor bring up the other one.
        QTest::mouseClick(toolButton, Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        QVERIFY(!other->isVisible());
        QVERIFY(window->isEnabled());
    }

    void fileDialogs()
    {
        showWindow({});
        auto *open = window->findChild<QFileDialog *>(QStringLiteral("OpenDialog1"));
        // The classic four first, then every other picture the installed plugins read: TIFF and WebP here.
        const QString all = open->selectedNameFilter();
        QVERIFY2(
            all.startsWith(QStringLiteral("All supported (*.png *.bmp *.gif *.jpe *.jpeg *.jpg *.")), qPrintable(all));
        // The space after "*.tif" matters: without it the pattern would also match inside
        // "*.tiff".
        for (const char *pattern : { "*.tif ", "*.tiff", "*.webp" })
            QVERIFY2(all.contains(QLatin1String(pattern)), pattern);
        QVERIFY(!all.contains(QStringLiteral("*.svg")));
        QVERIFY(open->nameFilters().contains(QStringLiteral("TIFF image (*.tif *.tiff)")));
        QCOMPARE(open->fileMode(), QFileDialog::ExistingFile);
    }

private:
    // Needs boxes from init() and the engine from initTestCase(), since it ends by requiring that
    // nothing was reported. It returns only once an opening started by show() is over, so callers
    // can compare the source file at once.
    void showWindow(const QStringList &arguments)
    {
        window = std::make_unique<TForm1>(programFolder.path(), arguments);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        waitUntilOpened(window.get());
        QVERIFY(boxes->messages.isEmpty());
    }

    template <typename Widget> Widget *child(const char *name) const
    {
        auto *widget = window->findChild<Widget *>(QString::fromLatin1(name));
        // Ends the whole run on a wrong name, so callers can use the result without a null check.
        // QVERIFY would not compile here, because it returns without a value.
        if (!widget)
            qFatal("no child %s", name);
        return widget;
    }

    // Lives as long as the test object and is shared by the tests, which only read from it after
    // initTestCase().
    QTemporaryDir programFolder;
    std::unique_ptr<RecordingBoxes> boxes;
    std::unique_ptr<TForm1> window;
};

// Creates the application object before the test object, as widgets require. The moc output is
// included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

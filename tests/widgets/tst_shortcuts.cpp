/*
 * Drives the main window by keyboard and checks what reaches its buttons and the clipboard. A
 * table of keys and window states covers the button shortcuts by counting clicks, while separate
 * tests paste a picture or a file and copy a traced drawing. Each test begins with an empty
 * clipboard, then shows the window and makes it active before sending keys, because shortcuts go
 * to the active window.
 */
#include "windowtesting.h"

#include <QClipboard>
#include <QSignalSpy>

namespace {

// How far the window has got when the key arrives; all but NothingOpen start with a picture given
// as argument.
enum class State { NothingOpen, Opened, Traced, Running };

// Has no path in it, which is enough here: copying compares the bytes, and no test reads the
// status panel.
const QByteArray Drawing = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"></svg>";

// Closes whatever modal dialog a pressed button shows, once it shows.
void closeDialogWhenShown()
{
    // Must be called before the key is sent: a modal dialog runs its own event loop inside the key
    // press, and only a timer already queued can fire there and let the press return. With no
    // dialog it does nothing.
    QTimer::singleShot(0, [] {
        if (QWidget *dialog = QApplication::activeModalWidget())
            dialog->close();
    });
}

} // namespace

class TestShortcuts : public QObject, private WindowDriver
{
    Q_OBJECT

private slots:
    void init()
    {
        setUpTest(Drawing);
        QGuiApplication::clipboard()->clear();
    }

    void cleanup() { tearDownTest(); }

    void keysPressTheirButton_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("pressed");

        const QKeySequence open(Qt::CTRL | Qt::Key_O), quickSave(Qt::CTRL | Qt::Key_S),
            saveAs(Qt::CTRL | Qt::SHIFT | Qt::Key_S), f5(Qt::Key_F5), ctrlReturn(Qt::CTRL | Qt::Key_Return);
        // Each button has a row where its key must work and one where the button cannot be
        // pressed; Ctrl+Return is a second key for F5's button.
        QTest::newRow("Ctrl+O") << open << "SpeedButton2" << State::NothingOpen << true;
        QTest::newRow("Ctrl+O while running") << open << "SpeedButton2" << State::Running << false;
        QTest::newRow("Ctrl+S untraced") << quickSave << "SpeedButton3" << State::Opened << false;
        QTest::newRow("Ctrl+S traced") << quickSave << "SpeedButton3" << State::Traced << true;
        QTest::newRow("Ctrl+Shift+S untraced") << saveAs << "SpeedButton5" << State::Opened << false;
        QTest::newRow("Ctrl+Shift+S traced") << saveAs << "SpeedButton5" << State::Traced << true;
        QTest::newRow("F5 with nothing open") << f5 << "SpeedButton7" << State::NothingOpen << false;
        QTest::newRow("F5") << f5 << "SpeedButton7" << State::Opened << true;
        QTest::newRow("Ctrl+Return") << ctrlReturn << "SpeedButton7" << State::Opened << true;
        QTest::newRow("F5 while running") << f5 << "SpeedButton7" << State::Running << false;
    }

    // A key does what its button does, only while the button could be pressed, and the tooltip names it.
    void keysPressTheirButton()
    {
        QFETCH(QKeySequence, key);
        QFETCH(QString, buttonName);
        QFETCH(State, state);
        QFETCH(bool, pressed);
        showActiveWindow(state == State::NothingOpen ? QStringList() : QStringList { copyOfRectangle() });
        if (state == State::Traced)
            QVERIFY(runTrace());
        if (state == State::Running) {
            // Set before the click, since the engine process gets its environment when it starts;
            // the run must still be going when the key arrives.
            qputenv("FAKE_ENGINE_SLEEP", "60");
            button("SpeedButton7")->click();
        }
        QToolButton *target = button(qPrintable(buttonName));
        QVERIFY2(target->toolTip().contains(key.toString(QKeySequence::NativeText)), qPrintable(target->toolTip()));
        // Created after the click that starts a run: for "F5 while running" the target is that
        // same button, and an earlier spy would count 1 instead of 0.
        QSignalSpy clicks(target, &QToolButton::clicked);

        closeDialogWhenShown();
        QTest::keySequence(window.get(), key);
        QCOMPARE(clicks.size(), pressed ? 1 : 0);
        if (state == State::Running)
            button("SpeedButton8")->click();
        // Lets a run started by the key, or just stopped, finish before cleanup. With nothing open
        // the start button stays disabled, so the second condition ends the wait.
        QVERIFY(QTest::qWaitFor([this] { return button("SpeedButton7")->isEnabled() || !sourceOpen(); }));
    }

    void pasting_data()
    {
        QTest::addColumn<bool>("asImage");
        QTest::newRow("image") << true;
        QTest::newRow("file copied in a file manager") << false;
    }

    // Ctrl+V opens what was copied; a pasted image has no file to be quick-saved beside, but can be saved as.
    void pasting()
    {
        QFETCH(bool, asImage);
        showActiveWindow({});
        const QString file = copyOfRectangle();
        auto *data = new QMimeData;
        if (asImage) {
            // One black pixel on transparency: (0, 0) must stay black, and (1, 0) must come out
            // white once opened.
            QImage picture(3, 2, QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
            picture.setPixelColor(0, 0, Qt::black);
            data->setImageData(picture);
        } else {
            data->setUrls({ QUrl::fromLocalFile(file) });
        }
        // The clipboard takes ownership of the data, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);

        QTest::keySequence(window.get(), QKeySequence::Paste);
        waitUntilOpened(window.get());
        QCOMPARE(window->sourceFileName(), asImage ? QString() : file);
        const QImage &bitmap = window->sourceBitmap();
        QCOMPARE(bitmap.size(), asImage ? QSize(3, 2) : QSize(32, 24));
        QCOMPARE(child<QWidget>("Panel4")->findChild<TBox *>()->pictureSize(), bitmap.size());
        if (asImage) {
            QCOMPARE(bitmap.pixelColor(0, 0), QColor(Qt::black));
            QCOMPARE(bitmap.pixelColor(1, 0), QColor(Qt::white));
        }
        QVERIFY(runTrace());
        QCOMPARE(button("SpeedButton3")->isEnabled(), !asImage);
        QVERIFY(button("SpeedButton5")->isEnabled());
    }

    // Ctrl+C puts the drawing on the clipboard as SVG and as text, once there is one for the picture on screen.
    void copying()
    {
        showActiveWindow({ copyOfRectangle() });
        QTest::keySequence(window.get(), QKeySequence::Copy);
        // May be null on an empty clipboard, hence the check before asking for a format.
        const QMimeData *before = QGuiApplication::clipboard()->mimeData();
        QVERIFY(!before || !before->hasFormat(QStringLiteral("image/svg+xml")));

        QVERIFY(runTrace());
        QTest::keySequence(window.get(), QKeySequence::Copy);
        const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(copied->data(QStringLiteral("image/svg+xml")), Drawing);
        QCOMPARE(copied->text(), QString::fromUtf8(Drawing));
    }

private:
    // A failed check in here returns only from this helper; the calling test is marked failed but
    // runs on.
    void showActiveWindow(const QStringList &arguments)
    {
        showWindow(fakeFolder->path(), arguments);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    // In a folder of its own, so that a quick save lands there.
    QString copyOfRectangle() const
    {
        const QString copy = temporaryFolder->filePath(QStringLiteral("sources/rectangle.bmp"));
        // QFile::copy does not create missing folders.
        QDir().mkpath(QFileInfo(copy).path());
        QFile::copy(fixture(QStringLiteral("rectangle.bmp")), copy);
        return copy;
    }

    bool sourceOpen() const { return !window->sourceBitmap().isNull(); }
};

QTEST_MAIN(TestShortcuts)

#include "tst_shortcuts.moc"

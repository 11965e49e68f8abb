#pragma once

// Helpers for tests that drive the main window.

#include "recordingboxes.h"
#include "unit1.h"

#include "engineargs.h"
#include "imagebox.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <memory>

inline QString fixture(const QString &name)
{
    return QDir(QStringLiteral(MORVIDE_FIXTURES)).filePath(name);
}

// The folder of the built programs, where the real engine lies beside the tests.
inline QString builtProgramsFolder()
{
    return QCoreApplication::applicationDirPath();
}

// Makes folder a program folder whose engine is the stand-in engine.
inline void placeFakeEngine(const QString &folder)
{
    QVERIFY(QFile::link(
        QDir(builtProgramsFolder()).filePath(QStringLiteral("fake-engine")), Morvide::enginePathIn(folder)));
}

// A picture is opened in the background: waits until the window has taken it on, or given up on it.
inline void waitUntilOpened(const TForm1 *window)
{
    QTRY_VERIFY_WITH_TIMEOUT(!window->isOpening(), 60000);
}

// Drops files on the window as a file manager does; an opening it starts goes on in the background.
inline void dropWithoutWaiting(TForm1 *window, const QStringList &files)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &file : files)
        urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    const QPoint centre = window->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    if (!enter.isAccepted())
        return;
    QDropEvent dropped(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &dropped);
}

inline void drop(TForm1 *window, const QStringList &files)
{
    dropWithoutWaiting(window, files);
    waitUntilOpened(window);
}

// Answers the modal file dialog that the next action shows, once it runs.
inline void answerDialog(QFileDialog *dialog, std::function<void(QFileDialog *)> answer)
{
    QTimer::singleShot(0, dialog, [dialog, answer] {
        QTRY_VERIFY(dialog->isVisible());
        answer(dialog);
    });
}

// The colour that a box shows at a point of its picture, given as fractions of the picture's width and height.
inline QColor shownColour(TBox *box, QPointF where)
{
    const QImage shot = box->grab().toImage();
    const QSize area(box->width() - TBox::BarThickness, box->height() - TBox::BarThickness);
    const QSizeF shown = QSizeF(box->pictureSize()) * box->zoom() / TBox::ZoomScale;
    const QPointF origin((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2);
    return shot.pixelColor((origin + QPointF(where.x() * shown.width(), where.y() * shown.height())).toPoint());
}

// Drives one main window as a person would, with the program's boxes recorded instead of shown.
class WindowDriver
{
public:
    // For each test: the program's boxes recorded, a temporary folder of its own as TEMP, and a program folder
    // whose engine is the stand-in, answering with drawing.
    void setUpTest(const QByteArray &drawing)
    {
        boxes = std::make_unique<RecordingBoxes>();
        temporaryFolder = std::make_unique<QTemporaryDir>();
        fakeFolder = std::make_unique<QTemporaryDir>();
        placeFakeEngine(fakeFolder->path());
        qputenv("TEMP", temporaryFolder->path().toLocal8Bit());
        qputenv("FAKE_ENGINE_OUTPUT", drawing);
    }

    void tearDownTest()
    {
        window.reset();
        for (const char *name : { "TEMP", "FAKE_ENGINE_OUTPUT", "FAKE_ENGINE_LOG", "FAKE_ENGINE_EXIT",
                 "FAKE_ENGINE_STDERR", "FAKE_ENGINE_SLEEP" })
            qunsetenv(name);
        boxes.reset();
    }

    void showWindow(const QString &programFolder, const QStringList &arguments)
    {
        window = std::make_unique<TForm1>(programFolder, arguments);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        waitUntilOpened(window.get());
        QVERIFY(boxes->messages.isEmpty());
    }

    // Presses a button that starts a trace or an export, and waits until that has ended.
    bool pressAndWait(const char *name)
    {
        QToolButton *pressed = button(name);
        QToolButton *start = button("SpeedButton7");
        if (!pressed->isEnabled())
            return false;
        // A click on Start! just after Stop went (the opening has ended) is taken for a late click meant for Stop.
        if (pressed == start)
            QTest::qWait(QApplication::doubleClickInterval() + 10);
        // Through the event loop, as a person's click comes, so that what it throws reaches the error report.
        QTest::mouseClick(pressed, Qt::LeftButton);
        return QTest::qWaitFor([start] { return start->isEnabled(); }, 60000);
    }

    bool runTrace() { return pressAndWait("SpeedButton7"); }

    QToolButton *button(const char *name) const { return child<QToolButton>(name); }

    TBox *afterBox() const { return child<QWidget>("Panel5")->findChild<TBox *>(); }

    QString statusText() const { return child<QLabel>("StatusBar1Panel1")->text(); }
    QString pathsText() const { return child<QLabel>("PathsPanel")->text(); }

    template <typename Widget> Widget *child(const char *name) const
    {
        auto *widget = window->findChild<Widget *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no child %s", name);
        return widget;
    }

    std::unique_ptr<RecordingBoxes> boxes;
    std::unique_ptr<QTemporaryDir> temporaryFolder;
    std::unique_ptr<QTemporaryDir> fakeFolder;
    std::unique_ptr<TForm1> window;
};

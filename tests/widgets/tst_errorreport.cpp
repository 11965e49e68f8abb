/*
 * Checks what the user is told when an event handler fails, and what each answer does to the
 * program. A widget throws from its mouse handler inside Morvide::reportingErrors(), while a
 * RecordingBoxes object keeps the titles and texts of the error boxes and supplies the answer.
 * Carrying on after an error is tried in the test process itself. Aborting is tried by starting
 * this same executable again with an environment variable that sends main() to runAbortingChild().
 */
#include "errorreport.h"
#include "recordingboxes.h"

#include "error.h"

#include <QProcess>
#include <QWidget>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

enum class Thrown { MorvideError, StandardError, Other };

// Fails in its mouse handler, whose edge hands the error to the report, as the program's handlers do.
class FailingWidget : public QWidget
{
public:
    explicit FailingWidget(Thrown thrown)
        : thrown(thrown)
    { }

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        // The exception has to be caught in here: Qt does not support exceptions that leave an
        // event handler and cross its event loop.
        Morvide::reportingErrors([this] { fail(); });
    }

private:
    void fail() const
    {
        switch (thrown) {
        case Thrown::MorvideError:
            throw Morvide::Error(QStringLiteral("Could not read the picture"));
        case Thrown::StandardError:
            throw std::runtime_error("Disk full.");
        case Thrown::Other:
            // An int carries no message, so the report has to supply one; the test data expects
            // "Unknown error".
            throw 7;
        }
    }

    Thrown thrown;
};

} // namespace

class TestErrorReport : public QObject
{
    Q_OBJECT

private slots:
    void text_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        const QString choices
            = QStringLiteral("\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.");
        // The rows differ in the closing full stop: it is added where it is missing and not
        // doubled where the message already has one.
        QTest::newRow("full stop added") << "Could not read the picture"
                                         << "Could not read the picture." + choices;
        QTest::newRow("full stop kept") << "Disk full."
                                        << "Disk full." + choices;
    }

    void text()
    {
        QFETCH(QString, message);
        QFETCH(QString, text);
        QCOMPARE(Morvide::errorReportText(message), text);
    }

    void failedHandlerIsReported_data()
    {
        QTest::addColumn<Thrown>("thrown");
        QTest::addColumn<QString>("message");
        QTest::newRow("program error") << Thrown::MorvideError << "Could not read the picture";
        QTest::newRow("library error") << Thrown::StandardError << "Disk full.";
        QTest::newRow("not an error object") << Thrown::Other << "Unknown error";
    }

    void failedHandlerIsReported()
    {
        QFETCH(Thrown, thrown);
        QFETCH(QString, message);
        RecordingBoxes boxes;
        FailingWidget widget(thrown);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));

        QTest::mouseClick(&widget, Qt::LeftButton);
        // The title is the application name set in main(). Comparing whole lists also shows that
        // one click gave exactly one box.
        QCOMPARE(boxes.errorTitles, QStringList { QStringLiteral("Morvide GUI for Potrace") });
        QCOMPARE(boxes.errorTexts, QStringList { Morvide::errorReportText(message) });

        // OK goes back to the loop: the window keeps handling events, and the next failure is reported too.
        QTest::mouseClick(&widget, Qt::LeftButton);
        QCOMPARE(boxes.errorTexts.size(), 2);
    }

    // Abort must end the process there and then, so it is tried in a child.
    void abortEndsTheProgram()
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Added to a copy of the system environment, so the child keeps settings it needs, such as
        // the display.
        environment.insert(QStringLiteral("MORVIDE_ABORTING_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished());
        // A normal exit rules out a crash or a signal. The exit code then tells the cases apart: 0
        // means the child ran to its end, 2 that its window never appeared.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), EXIT_FAILURE);
        QVERIFY(!child.readAllStandardOutput().contains("went on"));
    }
};

// Answers Abort to an error in a real application object; it must never reach its last line.
int runAbortingChild(int argc, char *argv[])
{
    QApplication app(argc, argv);
    RecordingBoxes boxes;
    boxes.answer = MessageBoxes::ErrorChoice::Abort;
    FailingWidget widget(Thrown::MorvideError);
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget))
        return 2;
    QTest::mouseClick(&widget, Qt::LeftButton);
    std::fputs("went on\n", stdout);
    return 0;
}

int main(int argc, char *argv[])
{
    QApplication::setApplicationName(QStringLiteral("Morvide GUI for Potrace"));
    // Decided before the QApplication below is made, because a process can hold only one and
    // runAbortingChild() makes its own.
    if (qEnvironmentVariableIsSet("MORVIDE_ABORTING_CHILD"))
        return runAbortingChild(argc, argv);
    QApplication app(argc, argv);
    TestErrorReport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errorreport.moc"

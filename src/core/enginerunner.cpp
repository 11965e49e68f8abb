/*
 * Runs the engine once as a child process and turns its failures into Error. runEngine starts it,
 * waits in waitUntilFinished, then checks in turn for a crash, the exit status and the output
 * file, adding the engine's own first error line to these messages.
 */
#include "enginerunner.h"

#include "error.h"

#include <QFileInfo>
#include <QProcess>

namespace Morvide {

namespace {

constexpr int CancelPollMilliseconds = 20;

// Reading empties the process's buffer, so this is called once per run and the result kept.
QString firstErrorLine(QProcess &process)
{
    const QString text = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return text.section(u'\n', 0, 0).trimmed();
}

QString withEngineMessage(const QString &what, const QString &engineMessage)
{
    return engineMessage.isEmpty() ? what : QStringLiteral("%1: %2").arg(what, engineMessage);
}

void waitUntilFinished(QProcess &process, const std::atomic<bool> *cancel)
{
    if (!cancel) {
        process.waitForFinished(-1);
        return;
    }
    // waitForFinished also returns false for a process that has already ended; without the state
    // test the loop could go on for ever.
    while (!process.waitForFinished(CancelPollMilliseconds) && process.state() != QProcess::NotRunning) {
        if (cancel->load()) {
            process.kill();
            // Waits for the kill to take effect, so the engine is gone when the caller sees
            // Cancelled.
            process.waitForFinished(-1);
            throw Cancelled();
        }
    }
}

} // namespace

// outputPath is only checked, not passed on: arguments must already name it.
void runEngine(const QString &enginePath, const QStringList &arguments, const QString &outputPath,
               const std::atomic<bool> *cancel)
{
    QProcess process;
    process.setProgram(enginePath);
    process.setArguments(arguments);
    // Given no input file the engine reads standard input: it must see end-of-file at once.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1))
        throw Error(QStringLiteral("The tracing engine \"%1\" could not be started: %2")
                        .arg(enginePath, process.errorString()));

    waitUntilFinished(process, cancel);

    const QString engineMessage = firstErrorLine(process);
    // Comes first because exitCode means nothing after a crash.
    if (process.exitStatus() == QProcess::CrashExit)
        throw Error(withEngineMessage(QStringLiteral("The tracing engine stopped abnormally"), engineMessage));
    if (process.exitCode() != 0)
        throw Error(withEngineMessage(
            QStringLiteral("The tracing engine failed with exit status %1").arg(process.exitCode()), engineMessage));
    // Exit status 0 alone is not enough: a regular file with at least one byte must be there.
    const QFileInfo output(outputPath);
    if (!output.isFile() || output.size() == 0)
        throw Error(withEngineMessage(QStringLiteral("The tracing engine wrote nothing to \"%1\"").arg(outputPath),
                                     engineMessage));
}

} // namespace Morvide

#include "enginerunner.h"

#include "error.h"

#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtNumeric>

#include <cctype>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace Morvide {

namespace {

constexpr int CancelPollMilliseconds = 20;

QString firstErrorLine(QProcess &process)
{
    const QString text = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return text.section(u'\n', 0, 0).trimmed();
}

QString withEngineMessage(const QString &what, const QString &engineMessage)
{
    return engineMessage.isEmpty() ? what : QStringLiteral("%1: %2").arg(what, engineMessage);
}

void stopIfCancelled(const std::atomic<bool> *cancel)
{
    if (cancel && cancel->load())
        throw Cancelled();
}

void waitUntilFinished(QProcess &process, const std::atomic<bool> *cancel)
{
    while (!process.waitForFinished(CancelPollMilliseconds) && process.state() != QProcess::NotRunning) {
        if (cancel && cancel->load()) {
            process.kill();
            process.waitForFinished(-1);
            throw Cancelled();
        }
    }
    // An engine ended by the same interrupt that cancels the work is no failure of its own.
    stopIfCancelled(cancel);
}

// Runs in the child between fork and exec: only async-signal-safe calls.
void dieWithParent(pid_t parent)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) // the parent went before the request took hold
        ::_exit(127);
}

// Where the output of a whole file of each format ends, trailing white space aside.
bool endsWith(const QByteArray &output, QByteArrayView ending)
{
    qsizetype end = output.size();
    while (end > 0 && std::isspace(uchar(output[end - 1])))
        --end;
    return QByteArrayView(output).first(end).endsWith(ending);
}

// "P5 width height maxval" and one white-space byte, then width x height samples of one or two bytes.
bool wholePgm(const QByteArray &output)
{
    qsizetype at = 2;
    qint64 numbers[3] = {};
    for (qint64 &number : numbers) {
        // White space and comment lines before each number.
        while (at < output.size() && (std::isspace(uchar(output[at])) || output[at] == '#')) {
            if (output[at] == '#')
                at = output.indexOf('\n', at);
            if (at < 0)
                return false;
            ++at;
        }
        const qsizetype start = at;
        while (at < output.size() && std::isdigit(uchar(output[at])) && at - start < 10)
            number = number * 10 + (output[at++] - '0');
        if (at == start)
            return false;
    }
    const qint64 sampleBytes = numbers[2] > 255 ? 2 : 1;
    // The header's sizes are anything the output says: their product may not fit.
    qint64 samples = 0;
    if (qMulOverflow(numbers[0], numbers[1], &samples) || qMulOverflow(samples, sampleBytes, &samples))
        return false;
    return output.startsWith("P5") && output.size() - at - 1 == samples;
}

// The engine builds its paths from many small allocations, and each page of a fresh process's heap costs a fault: in
// huge pages, where the system gives them on request, a 2 MP page traces in a fifth less time, to the same drawing.
// A choice of the user's own about them stands. glibc 2.36 (Debian 12) compares the system's setting with a byte past
// what it read, so only some runs take the hint: the same picture's engine runs then differ by a fifth.
constexpr char Tunables[] = "GLIBC_TUNABLES";
constexpr char HugePages[] = "glibc.malloc.hugetlb";

QProcessEnvironment engineEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString tunables = environment.value(QLatin1String(Tunables));
    if (!tunables.contains(QLatin1String(HugePages))) {
        const QString hugePages = QLatin1String(HugePages) + QLatin1String("=1");
        environment.insert(
            QLatin1String(Tunables), tunables.isEmpty() ? hugePages : tunables + QLatin1Char(':') + hugePages);
    }
    return environment;
}

} // namespace

QByteArray runEngine(
    const QString &enginePath, const QStringList &arguments, const QString &backend, const std::atomic<bool> *cancel)
{
    QProcess process;
    process.setProgram(enginePath);
    process.setArguments(arguments);
    process.setProcessEnvironment(engineEnvironment());
    // Given no input file the engine reads standard input: it must see end-of-file at once.
    process.setStandardInputFile(QProcess::nullDevice());
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] { dieWithParent(parent); });
    process.start();
    if (!process.waitForStarted(-1))
        throw Error(QStringLiteral("The tracing engine \"%1\" could not be started: %2")
                        .arg(enginePath, process.errorString()));

    waitUntilFinished(process, cancel);

    const QString engineMessage = firstErrorLine(process);
    if (process.exitStatus() == QProcess::CrashExit)
        throw Error(withEngineMessage(QStringLiteral("The tracing engine stopped abnormally"), engineMessage));
    if (process.exitCode() != 0)
        throw Error(withEngineMessage(
            QStringLiteral("The tracing engine failed with exit status %1").arg(process.exitCode()), engineMessage));
    QByteArray output = process.readAllStandardOutput();
    if (output.isEmpty())
        throw Error(withEngineMessage(QStringLiteral("The tracing engine wrote nothing"), engineMessage));
    if (!engineOutputLooksWhole(backend, output))
        throw Error(QStringLiteral("The tracing engine's %1 output is cut off after %2 bytes")
                        .arg(backend.toUpper(), QString::number(output.size())));
    return output;
}

bool engineOutputLooksWhole(const QString &backend, const QByteArray &output)
{
    if (backend == u"svg" || backend == u"gimppath")
        return endsWith(output, "</svg>");
    if (backend == u"pdf" || backend == u"eps" || backend == u"ps")
        return endsWith(output, "%%EOF");
    if (backend == u"dxf")
        return endsWith(output, "EOF");
    if (backend == u"geojson") // nested objects end alike: only parsing tells
        return !QJsonDocument::fromJson(output).isNull();
    if (backend == u"xfig")
        return endsWith(output, "-6"); // the end of the compound object that holds the drawing
    if (backend == u"pgm")
        return wholePgm(output);
    return true;
}

} // namespace Morvide

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>

namespace Morvide {

// What "$1" is filled with: the engine writes its result to standard output, which is read whole through a
// pipe. A file written by the engine could be cut off on a full disk while it still exits 0.
inline constexpr auto EngineStandardOutput = "-";

// Runs the engine as one process with its argument list (never through a shell), its standard input closed,
// with no time limit, and returns what it wrote to standard output, checked to be a whole file of the backend's
// format. The engine dies with the thread that started it, should this program be killed. Throws Error when it
// cannot start, fails or writes nothing or a cut-off file, quoting the first line of its error output. When
// *cancel becomes true the engine is killed and reaped, and Cancelled is thrown.
QByteArray runEngine(const QString &enginePath, const QStringList &arguments, const QString &backend,
    const std::atomic<bool> *cancel = nullptr);

// Whether output is a whole file of the backend's format, judged by how each format the engine writes must
// end. Formats this program does not know are taken as whole.
bool engineOutputLooksWhole(const QString &backend, const QByteArray &output);

} // namespace Morvide

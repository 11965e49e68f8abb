#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

namespace Morvide {

// Runs the engine as one process with its argument list (never through a shell), its standard input
// closed and its output drained, with no time limit, and returns once it has written a non-empty file at
// outputPath. Throws Error when it cannot start, fails or writes nothing, quoting the first line of its
// error output. When *cancel becomes true the engine is killed and reaped, and Cancelled is thrown.
void runEngine(const QString &enginePath, const QStringList &arguments, const QString &outputPath,
               const std::atomic<bool> *cancel = nullptr);

} // namespace Morvide

#pragma once

#include "batch.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace Morvide {

// A command line that cannot be run; the message says why.
class UsageError : public std::runtime_error
{
public:
    explicit UsageError(const QString &message)
        : std::runtime_error(message.toStdString())
    { }
};

// What the command line asks for: a batch, and how to tell of it.
struct BatchOptions
{
    Batch batch;
    bool quiet = false;
    bool verbose = false; // Qt's own messages, such as its image plugins', reach standard error
    bool showHelp = false;
    bool showVersion = false;
    QString reportFile; // a line of JSON per file; "-" for standard output
    QStringList warnings; // what was mended in the command line, to tell before the batch
};

// Reads the arguments (without the program's name). Throws UsageError.
BatchOptions parseBatchOptions(const QStringList &arguments);

} // namespace Morvide

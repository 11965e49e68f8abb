#pragma once

#include "trace.h"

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

// The K-th of N shares of a batch's list, as several machines given the same list divide it.
struct Shard
{
    int index = 1; // K, from 1 to count
    int count = 1; // N

    // Whether the input at this position of the sorted list is this share's.
    bool holds(qsizetype position) const { return position % count == index - 1; }
};

struct BatchOptions
{
    TraceSettings settings;
    QString format = QStringLiteral("svg"); // an extension without its dot
    QString outputFile; // -o: for a single input
    QString outputFolder; // -d: for many
    int jobs = 1;
    bool quiet = false;
    bool showHelp = false;
    bool showVersion = false;
    bool skipExisting = false; // an input whose result is newer than it is left alone
    QString reportFile; // a line of JSON per file; "-" for standard output
    // The whole list, sorted when a share is taken: the results of all of it are kept apart, this run converts
    // the share's.
    QStringList inputs;
    Shard shard;

    // Where the result of one input goes: -o, else in -d, else beside the source.
    QString targetFor(const QString &input) const;
};

// The formats the engine and the program write, by their extension.
const QStringList &batchFormats();

// Reads the arguments (without the program's name). Throws UsageError.
BatchOptions parseBatchOptions(const QStringList &arguments);

QString batchHelpText();

} // namespace Morvide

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
    QStringList inputs;

    // Where the result of one input goes: -o, else in -d, else beside the source.
    QString targetFor(const QString &input) const;
};

// The formats the engine and the program write, by their extension.
const QStringList &batchFormats();

// Reads the arguments (without the program's name). Throws UsageError.
BatchOptions parseBatchOptions(const QStringList &arguments);

QString batchHelpText();

} // namespace Morvide

#pragma once

#include "batchinputs.h"
#include "batchoptions.h"
#include "settingtable.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Morvide {

// What the options of a command line have said so far, as they are read.
struct CommandLine
{
    BatchOptions options;
    QList<InputSource> sources;
    QList<const Setting *> settingsGiven;
    bool formatGiven = false;
    bool recursive = false;
    bool nulSeparated = false;
    bool shardGiven = false;
};

// How a shell completes an option's value.
enum class ValueCompletion {
    None,
    Words, // one of words
    Size, // a number followed by a unit, or one of words
    Drawing, // a file named as a result
    Folder,
    File,
};

// One option of morvide-trace, described once: it is parsed from here, and --help, the completions and the manual are
// written from here. A trace setting's option is made from its row of the setting table.
struct CommandLineOption
{
    QStringList names {}; // "-f", "--format"
    QString valueName {}; // empty for an option that takes no value
    QString help {}; // one line
    QString details {}; // more for the manual, in sentences
    QString range {}; // of a number: "1 to 100"
    QString defaultValue {}; // a word or a phrase; empty where there is nothing to say
    ValueCompletion completion = ValueCompletion::None;
    QStringList words {}; // the values offered
    QStringList excludes {}; // the options it cannot go with; "-" and "*" for every option and argument, as in zsh
    bool repeatable = false;
    const Setting *setting = nullptr; // the trace setting it gives, or null
    // What an option that is not a trace setting does with its value (empty for a flag). Throws UsageError.
    void (*apply)(CommandLine &, const QString &) = nullptr;

    bool takesValue() const { return !valueName.isEmpty(); }
    // "-f, --format EXT"
    QString synopsis() const;
    // The help line with its range and default: "suppress ..., 1 to 100 (default 3)".
    QString helpWithDefault() const;
};

// Every option, in the order --help shows them: the trace settings, then the batch's.
const QList<CommandLineOption> &commandLineOptions();
// The option of that name ("-f" or "--format"), or null.
const CommandLineOption *findOption(QStringView name);

QString batchHelpText();

} // namespace Morvide

#include "batchoptions.h"

#include "commandlineoptions.h"
#include "error.h"
#include "filenames.h"
#include "pictureopening.h"

#include <QFileInfo>
#include <QThread>

#include <algorithm>

namespace Morvide {

namespace {

// A setting given that the others leave without effect is a slip, told rather than passed over: the window disables
// it in the same state.
void refuseSettingsThatDoNotApply(const CommandLine &line)
{
    for (const Setting &setting : settingTable()) {
        if (!line.settingsGiven.contains(&setting))
            continue;
        const QString conflict = setting.conflictWith(line.options.batch.settings);
        if (!conflict.isEmpty())
            throw UsageError(conflict);
    }
}

void applyOption(CommandLine &line, const CommandLineOption &option, const QString &value)
{
    if (!option.setting) {
        option.apply(line, value);
        return;
    }
    try {
        option.setting->set(line.options.batch.settings, option.takesValue() ? value : QStringLiteral("on"));
    } catch (const Error &e) {
        throw UsageError(e.message());
    }
    line.settingsGiven << option.setting;
}

// The report replaces its file: a slip of the command line (--report scans/*.png) must not cost a picture, a
// list or a result, nor through another name of the same file (a hard link). Each name is resolved once.
void refuseReportOverBatchFiles(const BatchOptions &options, const QList<InputSource> &sources)
{
    const QString &report = options.reportFile;
    const QString suffix = asciiLower(fileExtension(report)).mid(1);
    if (pictureSuffixes().contains(suffix) || batchFormats().contains(suffix))
        throw UsageError(QStringLiteral("the report \"%1\" is named as a picture or a drawing; a report is JSON, "
                                        "name it .jsonl for example")
                             .arg(report));
    const QString resolved = resolvedPath(report);
    const std::optional<FileIdentity> identity = fileIdentity(report);
    const auto isReport = [&](const QString &name) {
        return resolvedPath(name) == resolved || (identity && fileIdentity(name) == identity);
    };
    for (const InputSource &source : sources) {
        if (source.isList && source.text != u"-" && isReport(source.text))
            throw UsageError(QStringLiteral("the report \"%1\" would replace the list it reads").arg(report));
    }
    for (const QString &input : options.batch.inputs) {
        if (isReport(input))
            throw UsageError(QStringLiteral("the report \"%1\" would replace the image %2").arg(report, input));
        if (isReport(options.batch.targetFor(input)))
            throw UsageError(
                QStringLiteral("the report \"%1\" would be replaced by the result of %2").arg(report, input));
    }
}

} // namespace

BatchOptions parseBatchOptions(const QStringList &arguments)
{
    CommandLine line;
    BatchOptions &options = line.options;
    options.batch.jobs = std::max(1, QThread::idealThreadCount());
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (optionsEnded || argument == u"-" || !argument.startsWith(u'-')) {
            line.sources.append({ argument });
            continue;
        }
        if (argument == u"--") {
            optionsEnded = true;
            continue;
        }
        // A long option's value may follow "=".
        const qsizetype equals = argument.startsWith(u"--") ? argument.indexOf(u'=') : -1;
        const QString name = equals > 0 ? argument.left(equals) : argument;
        const CommandLineOption *option = findOption(name);
        if (!option || (equals > 0 && !option->takesValue()))
            throw UsageError(QStringLiteral("unknown option \"%1\"").arg(argument));
        QString value;
        if (equals > 0)
            value = argument.mid(equals + 1);
        else if (option->takesValue()) {
            if (++i >= arguments.size())
                throw UsageError(QStringLiteral("%1 needs a value").arg(argument));
            value = arguments[i];
        }
        applyOption(line, *option, value);
        if (options.showHelp || options.showVersion)
            return options;
    }

    refuseSettingsThatDoNotApply(line);

    const bool folderGiven = std::any_of(line.sources.cbegin(), line.sources.cend(),
        [](const InputSource &source) { return !source.isList && QFileInfo(source.text).isDir(); });
    const bool listGiven = std::any_of(
        line.sources.cbegin(), line.sources.cend(), [](const InputSource &source) { return source.isList; });
    expandInputs(line.sources, line.nulSeparated, line.recursive, options.batch, options.warnings);
    // An empty list is a batch with nothing to do, as find may give; no list and no picture is a mistake.
    if (options.batch.inputs.isEmpty() && !listGiven)
        throw UsageError(
            folderGiven ? QStringLiteral("no picture in the folders given") : QStringLiteral("no image given"));
    // The same share on every machine, whatever order each one's list came in.
    if (line.shardGiven)
        options.batch.inputs.sort();
    if (!options.batch.outputFile.isEmpty() && !options.batch.outputFolder.isEmpty())
        throw UsageError(QStringLiteral("-o and -d cannot be used together"));
    if (!options.batch.outputFile.isEmpty()) {
        if (options.batch.inputs.size() > 1)
            throw UsageError(QStringLiteral("-o names the output of one image; use -d for several"));
        // As in Save as, the name's extension chooses the format.
        const QString extension = asciiLower(fileExtension(options.batch.outputFile)).mid(1);
        if (!batchFormats().contains(extension))
            throw UsageError(QStringLiteral("the output name \"%1\" must end in one of: .%2")
                                 .arg(options.batch.outputFile, batchFormats().join(", .")));
        if (line.formatGiven && extension != options.batch.format)
            throw UsageError(QStringLiteral("the output name \"%1\" does not end in .%2")
                                 .arg(options.batch.outputFile, options.batch.format));
        options.batch.format = extension;
    }
    if (!options.reportFile.isEmpty() && options.reportFile != u"-")
        refuseReportOverBatchFiles(options, line.sources);
    return options;
}

} // namespace Morvide

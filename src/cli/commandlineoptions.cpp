/*
 * Builds the table of options that arguments are parsed against, and the help text printed from
 * it. Its rows are either made from the setting table, pointing back to the setting they give, or
 * written out by hand with an apply function that stores the value in a CommandLine. The table is
 * made on first use and then shared, so pointers to its rows stay valid while the program runs. A
 * bad number, format or share throws UsageError as its option is applied; rules that involve
 * several options wait for parseBatchOptions, after the last argument is read.
 */
#include "commandlineoptions.h"

#include "filenames.h"
#include "outputsize.h"

#include <QThread>

#include <algorithm>

namespace Morvide {

namespace {

// Bounds the value of -j and also the range its help shows, so the two cannot disagree.
constexpr int MaxJobs = 256;
// A number's values are offered one by one when there are no more than these.
constexpr int MostNumbersOffered = 64;

// Both bounds are allowed, and spaces around the number are ignored: from 1 to 256, "256" passes,
// while "0", "257", "4x" and an empty text are refused.
int wholeNumber(const QString &option, const QString &text, int minimum, int maximum)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // toInt gives 0 for text that is no number or does not fit an int, so ok has to be tested too:
    // a range that holds 0 would let it through. The user's text is filled into the message last,
    // so that a "%1" in it is not taken for a place marker.
    if (!ok || value < minimum || value > maximum)
        throw UsageError(QStringLiteral("%1 takes a whole number from %2 to %3, not \"%4\"")
                             .arg(option)
                             .arg(minimum)
                             .arg(maximum)
                             .arg(text));
    return value;
}

// Brings what is typed to the spelling batchFormats() uses: " .SVG " becomes "svg".
// parseBatchOptions compares the result with the lower-case extension of the -o name, so it must
// carry neither dot nor capitals. One leading dot is dropped, no more, and the message quotes the
// text as typed.
QString normalisedFormat(const QString &text)
{
    QString format = asciiLower(text.trimmed());
    if (format.startsWith(u'.'))
        format.remove(0, 1);
    if (!batchFormats().contains(format))
        throw UsageError(
            QStringLiteral("unknown format \"%1\"; choose one of: %2").arg(text, batchFormats().join(", ")));
    return format;
}

// "2/3" gives index 2 and count 3; the index stays counted from 1. "0/3", "4/3", "2" and "1/2/3"
// are refused.
Shard shardOf(const QString &text)
{
    const QStringList parts = text.split(u'/');
    bool indexOk = false;
    bool countOk = false;
    // Unless there are exactly two parts, toInt is not called, both flags stay false and the test
    // below refuses the text.
    const Shard shard { parts.size() == 2 ? parts[0].toInt(&indexOk) : 0,
        parts.size() == 2 ? parts[1].toInt(&countOk) : 0 };
    if (!indexOk || !countOk || shard.count < 1 || shard.index < 1 || shard.index > shard.count)
        throw UsageError(
            QStringLiteral("--shard takes K/N, the K-th of N shares with K from 1 to N, not \"%1\"").arg(text));
    return shard;
}

// Three words give "a, b or c", two give "a or b", and one stands alone. An empty list gives an
// empty text, and must not reach last(), which needs an element.
QString listOf(const QStringList &words)
{
    return words.size() < 2
        ? words.join(QString())
        : words.mid(0, words.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + words.last();
}

// Both ends are included. The caller keeps the span small, as the list goes whole into the
// completions.
QStringList numbersFrom(int minimum, int maximum)
{
    QStringList numbers;
    for (int number = minimum; number <= maximum; ++number)
        numbers << QString::number(number);
    return numbers;
}

QStringList wordsOf(const QList<SettingChoice> &choices)
{
    QStringList words;
    for (const SettingChoice &choice : choices)
        words << choice.word;
    return words;
}

// A setting's option has no apply function: applyOption sees the setting pointer and calls its set
// instead, with "on" where no value is taken. The address of the argument is kept, and
// parseBatchOptions looks for the table's rows by address among the settings given, so this must
// be handed the row itself, never a copy.
CommandLineOption optionOf(const Setting &setting)
{
    CommandLineOption option { .names = { setting.optionName() },
        .valueName = setting.valueName,
        .help = setting.help,
        .details = setting.details,
        .setting = &setting };
    const QString defaultValue = setting.defaultValue();
    // helpWithDefault leaves out an empty default, so "none" is put in its place to have it shown.
    option.defaultValue = defaultValue.isEmpty() ? QStringLiteral("none") : defaultValue;
    switch (setting.kind) {
    case SettingKind::WholeNumber:
        option.range = QStringLiteral("%1 to %2").arg(setting.minimum).arg(setting.maximum);
        // The difference is one less than the count of values: 1 to 64 differ by 63 and are
        // offered one by one, 1 to 65 differ by 64 and are not. A longer range keeps the
        // completion None and is told by its range alone.
        if (setting.maximum - setting.minimum < MostNumbersOffered) {
            option.completion = ValueCompletion::Words;
            option.words = numbersFrom(setting.minimum, setting.maximum);
        }
        break;
    case SettingKind::Choice:
    case SettingKind::ChoiceOrColour:
        // The words are only offered, not enforced: a value outside them still reaches the
        // setting's set, which accepts or refuses it.
        option.completion = ValueCompletion::Words;
        option.words = wordsOf(setting.choices);
        break;
    case SettingKind::Size:
        option.range = QStringLiteral("units ") + listOf(OutputSize::units());
        option.completion = ValueCompletion::Size;
        option.words = setting.examples + wordsOf(setting.choices);
        break;
    // These have no words to offer and keep the completion None. With no default label, a compiler
    // that warns of unhandled enumerators points here when a kind is added.
    case SettingKind::Flag:
    case SettingKind::ColourList:
        break;
    }
    return option;
}

// The lambdas capture nothing, which is what lets them convert to the plain function pointer
// apply; what they change must come in through the CommandLine. The excludes lists enforce nothing
// while parsing: that -o and -d do not go together is checked again in parseBatchOptions.
QList<CommandLineOption> batchOptions()
{
    // clang-format off
    return {
        { .names = { QStringLiteral("-f"), QStringLiteral("--format") }, .valueName = QStringLiteral("EXT"),
          .help = QStringLiteral("the format of the results: ") + listOf(batchFormats()),
          .details = QStringLiteral("A dxf is written by morvide-trace itself, in millimetres at the drawing's size, "
                                    "each shape's edges closed polylines on a layer for each colour."),
          .defaultValue = QStringLiteral("svg"), .completion = ValueCompletion::Words, .words = batchFormats(),
          .apply = [](CommandLine &line, const QString &value) {
              line.options.batch.format = normalisedFormat(value);
              // Tells a format asked for from the default: "-f dxf -o a.svg" is refused, while "-o
              // a.svg" alone takes its format from the name.
              line.formatGiven = true;
          } },
        { .names = { QStringLiteral("-o") }, .valueName = QStringLiteral("FILE"),
          .help = QStringLiteral("the output file, for a single image; its extension chooses the format"),
          .defaultValue = QStringLiteral("the image's name with the format's extension, beside it"),
          .completion = ValueCompletion::Drawing, .excludes = { QStringLiteral("-d") },
          .apply = [](CommandLine &line, const QString &value) { line.options.batch.outputFile = value; } },
        { .names = { QStringLiteral("-d") }, .valueName = QStringLiteral("DIR"),
          .help = QStringLiteral("put the results in DIR (made if missing) instead of beside each image; the "
                                 "pictures of a FOLDER keep their subfolders under it"),
          .details = QStringLiteral("With -r -d out pictures, the result of pictures/icons/coffee.png goes to "
                                    "out/icons/coffee.svg, the subfolder made."),
          .defaultValue = QStringLiteral("beside each image, or as -o names it"),
          .completion = ValueCompletion::Folder, .excludes = { QStringLiteral("-o") },
          .apply = [](CommandLine &line, const QString &value) { line.options.batch.outputFolder = value; } },
        { .names = { QStringLiteral("-j") }, .valueName = QStringLiteral("N"),
          .help = QStringLiteral("run N engines at once: N images, or the colour layers of fewer; each image is "
                                 "prepared on its share of N threads"),
          .details = QStringLiteral("So -j 1 keeps to one core."),
          .range = QStringLiteral("1 to %1").arg(MaxJobs), .defaultValue = QStringLiteral("the number of cores"),
          .apply = [](CommandLine &line, const QString &value) {
              line.options.batch.jobs = wholeNumber(QStringLiteral("-j"), value, 1, MaxJobs);
          } },
        { .names = { QStringLiteral("-r"), QStringLiteral("--recursive") },
          .help = QStringLiteral("a FOLDER stands for its pictures and those of its subfolders"),
          .defaultValue = QStringLiteral("its own pictures only"),
          .apply = [](CommandLine &line, const QString &) { line.recursive = true; } },
        { .names = { QStringLiteral("--files-from") }, .valueName = QStringLiteral("LIST"),
          .help = QStringLiteral("convert the pictures LIST names too, one a line (\"-\" reads standard input)"),
          .details = QStringLiteral("Empty lines are passed over, and the carriage returns of Windows line ends taken "
                                    "off the names, with a warning; an empty list is a batch with nothing to do. May "
                                    "be given more than once."),
          .defaultValue = QStringLiteral("the pictures and folders of the command line alone"),
          .completion = ValueCompletion::File, .repeatable = true,
          .apply = [](CommandLine &line, const QString &value) { line.sources.append({ value, true }); } },
        { .names = { QStringLiteral("-0"), QStringLiteral("--null") },
          .help = QStringLiteral("the names in LIST are separated by NUL characters, as find -print0 gives them"),
          .defaultValue = QStringLiteral("one name a line"),
          .apply = [](CommandLine &line, const QString &) { line.nulSeparated = true; } },
        { .names = { QStringLiteral("--shard") }, .valueName = QStringLiteral("K/N"),
          .help = QStringLiteral("convert the K-th of N shares of the pictures (by their place in the sorted list), "
                                 "so that N runs given the same pictures and K = 1 to N convert each exactly once"),
          .defaultValue = QStringLiteral("all of them"),
          .apply = [](CommandLine &line, const QString &value) {
              line.options.batch.shard = shardOf(value);
              // Makes parseBatchOptions sort the inputs. Without that, runs whose lists came in
              // different orders would number the pictures differently, and their shares could
              // overlap or leave some out.
              line.shardGiven = true;
          } },
        { .names = { QStringLiteral("--skip-existing") },
          .help = QStringLiteral("leave a picture whose result exists and is newer than it (reported as skipped)"),
          .defaultValue = QStringLiteral("every result is made again"),
          .apply = [](CommandLine &line, const QString &) { line.options.batch.skipExisting = true; } },
        { .names = { QStringLiteral("--report") }, .valueName = QStringLiteral("FILE"),
          .help = QStringLiteral("write a line of JSON per picture as it ends (\"-\" for standard output): input, "
                                 "output, status (ok, failed or skipped), error, warning, bytes, paths, empty (true "
                                 "for a drawing without ink) and seconds"),
          .details = QStringLiteral("See REPORT below. The report may not name a picture, a list or a result of the "
                                    "batch."),
          .defaultValue = QStringLiteral("no report"), .completion = ValueCompletion::File,
          .apply = [](CommandLine &line, const QString &value) { line.options.reportFile = value; } },
        { .names = { QStringLiteral("-q"), QStringLiteral("--quiet") },
          .help = QStringLiteral("print nothing but errors"),
          .defaultValue = QStringLiteral("a progress bar on a terminal, and a summary of what failed or was skipped"),
          .apply = [](CommandLine &line, const QString &) { line.options.quiet = true; } },
        { .names = { QStringLiteral("--verbose") },
          .help = QStringLiteral("also print what Qt and its image plugins say as they read the pictures"),
          .details = QStringLiteral("Such as a remark of the TIFF plugin on a file it reads all the same."),
          .defaultValue = QStringLiteral("nothing of theirs reaches standard error"),
          .apply = [](CommandLine &line, const QString &) { line.options.verbose = true; } },
        { .names = { QStringLiteral("-h"), QStringLiteral("--help") }, .help = QStringLiteral("show this text"),
          .excludes = { QStringLiteral("-"), QStringLiteral("*") },
          .apply = [](CommandLine &line, const QString &) { line.options.showHelp = true; } },
        { .names = { QStringLiteral("--version") }, .help = QStringLiteral("show the version"),
          .excludes = { QStringLiteral("-"), QStringLiteral("*") },
          .apply = [](CommandLine &line, const QString &) { line.options.showVersion = true; } },
    };
    // clang-format on
}

// The order is that of the help, and findOption returns the first match, so a setting's option
// would hide a batch option of the same name.
QList<CommandLineOption> makeOptions()
{
    QList<CommandLineOption> options;
    for (const Setting &setting : settingTable())
        options << optionOf(setting);
    return options + batchOptions();
}

// Words of text in lines of at most width characters.
QStringList wrapped(const QString &text, int width)
{
    QStringList lines;
    QString line;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        // The 1 stands for the space before the word: at width 10, "trace the" (9) and "ink" (3)
        // make 13, so "ink" starts a new line. A word longer than the width is not cut but gets a
        // line to itself, and the test for an empty line keeps a blank one from going before it.
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // The loop stores a line only when the next word overflows it, so the last one is still to be
    // added. A text without words gives no lines.
    if (!line.isEmpty())
        lines << line;
    return lines;
}

} // namespace

QString CommandLineOption::synopsis() const
{
    return names.join(QStringLiteral(", ")) + (takesValue() ? u' ' + valueName : QString());
}

QString CommandLineOption::helpWithDefault() const
{
    QString text = help;
    if (!range.isEmpty())
        text += QStringLiteral(", ") + range;
    // A flag's default is left out here even when its row has one. A default of several words gets
    // a colon: "(default: the number of cores)" beside "(default svg)".
    if (takesValue() && !defaultValue.isEmpty())
        text += defaultValue.contains(u' ') ? QStringLiteral(" (default: %1)").arg(defaultValue)
                                            : QStringLiteral(" (default %1)").arg(defaultValue);
    return text;
}

const QList<CommandLineOption> &commandLineOptions()
{
    // Initialised once, even if threads make the first call together, and never changed after,
    // which findOption's pointers rely on.
    static const QList<CommandLineOption> options = makeOptions();
    return options;
}

// The name must match whole and in case, so "--form" does not find "--format". parseBatchOptions
// cuts off "=value" before it asks, and takes null for an unknown option.
const CommandLineOption *findOption(QStringView name)
{
    const QList<CommandLineOption> &options = commandLineOptions();
    const auto found = std::find_if(
        options.cbegin(), options.cend(), [&](const CommandLineOption &option) { return option.names.contains(name); });
    return found == options.cend() ? nullptr : &*found;
}

QString batchHelpText()
{
    constexpr int HelpColumn = 20;
    constexpr int LineWidth = 116;
    QString text = QStringLiteral(
        "Usage: morvide-trace [options] IMAGE|FOLDER...\n"
        "Traces raster images into vector drawings with the Potrace engine, as Morvide's window does.\n\n");
    for (const CommandLineOption &option : commandLineOptions()) {
        QString head = QStringLiteral("  ") + option.synopsis();
        const QStringList lines = wrapped(option.helpWithDefault(), LineWidth - HelpColumn);
        // The head counts its two leading spaces. "  -f, --format EXT" has 18 characters and
        // shares its line with the help; a head of 20 or more would touch the help column, so it
        // gets its own line.
        if (head.size() >= HelpColumn) {
            text += head + u'\n';
            head.clear();
        }
        for (const QString &line : lines) {
            text += head.leftJustified(HelpColumn, u' ') + line + u'\n';
            // The head goes before the first line only; once it is empty, leftJustified yields 20
            // spaces that indent the lines after it.
            head.clear();
        }
    }
    return text
        + QStringLiteral(
            "\n"
            "Each result is named after its image with the format's extension. Existing results are replaced;\n"
            "source images never are. Exit status: 0 when every image was converted or skipped, 1 when some failed,\n"
            "2 for a command line that cannot be run. Interrupted (Ctrl+C, SIGTERM, SIGHUP), it ends its engines,\n"
            "removes its unfinished files and ends by that signal, as shells report it (130, 143, 129).\n");
}

} // namespace Morvide

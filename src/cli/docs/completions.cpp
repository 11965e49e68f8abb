/*
 * Writes the bash and zsh completion scripts from the options and picture extensions it is given.
 * For bash, the options that take a value become branches of a case on the previous word; for zsh,
 * an option becomes a specification for _arguments. Both draw on the same completion kind and
 * words of an option, so a change to its row reaches both shells.
 */
#include "completions.h"

#include "batch.h"
#include "outputsize.h"

namespace Morvide {

namespace {

// Flags are left out because their completion is None as well: in the branch for typed values,
// they would stop the word after them from being completed.
QStringList namesOf(const QList<CommandLineOption> &options, ValueCompletion completion)
{
    QStringList names;
    for (const CommandLineOption &option : options) {
        if (option.takesValue() && option.completion == completion)
            names << option.names;
    }
    return names;
}

// The body brings its own indentation and line end; an empty one offers nothing. The return keeps
// a value from reaching the option and picture completion further down. There must be at least one
// name, as a branch needs a pattern.
QString bashCase(const QStringList &names, const QString &body)
{
    return QStringLiteral("        %1)\n%2            return\n            ;;\n")
        .arg(names.join(QStringLiteral(" | ")), body);
}

// compgen splits the list at spaces, and the script puts it in single quotes, so no word may
// contain either.
QString bashWords(const QStringList &words)
{
    return QStringLiteral("            COMPREPLY=($(compgen -W '%1' -- \"$cur\"))\n").arg(words.join(u' '));
}

// After a number such as 12 or 12.5, offers that number with each unit attached; for other text,
// an empty word included, offers the examples.
QString bashSize(const QStringList &examples)
{
    QStringList withUnits;
    // The braces end the variable's name, which would otherwise run on into the letters of the
    // unit.
    for (const QString &unit : OutputSize::units())
        withUnits << QStringLiteral("${cur}") + unit;
    return QStringLiteral("            if [[ $cur =~ ^[0-9]+(\\.[0-9]+)?$ ]]; then\n"
                          "                COMPREPLY=($(compgen -W \"%1\" -- \"$cur\"))\n"
                          "            else\n"
                          "    %2"
                          "            fi\n")
        .arg(withUnits.join(u' '), bashWords(examples));
}

// The cases of "case $prev in": what follows each option that takes a value.
QString bashValueCases(const QList<CommandLineOption> &options)
{
    QString cases;
    for (const CommandLineOption &option : options) {
        if (!option.takesValue())
            continue;
        switch (option.completion) {
        case ValueCompletion::Words:
            cases += bashCase(option.names, bashWords(option.words));
            break;
        case ValueCompletion::Size:
            cases += bashCase(option.names, bashSize(option.words));
            break;
        case ValueCompletion::Drawing:
            cases
                += bashCase(option.names, QStringLiteral("            _filedir '%1'\n").arg(batchFormats().join(u'|')));
            break;
        // Folder, File and None need the same body whatever the option, so each gets one shared
        // branch after the loop.
        default:
            break;
        }
    }
    cases += bashCase(namesOf(options, ValueCompletion::Folder), QStringLiteral("            _filedir -d\n"));
    cases += bashCase(namesOf(options, ValueCompletion::File), QStringLiteral("            _filedir\n"));
    // Values that are typed, not chosen: nothing is offered, not even files.
    cases += bashCase(namesOf(options, ValueCompletion::None), QString());
    return cases;
}

// Nothing can be escaped within single quotes, so a quote inside closes them, adds an escaped
// quote and opens them again: it's becomes 'it'\''s'.
QString zshQuoted(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

QString zshAction(const CommandLineOption &option)
{
    switch (option.completion) {
    case ValueCompletion::Words:
    case ValueCompletion::Size:
        return u'(' + option.words.join(u' ') + u')';
    case ValueCompletion::Drawing:
        return QStringLiteral("_files -g \"*.(%1)\"").arg(batchFormats().join(u'|'));
    case ValueCompletion::Folder:
        return QStringLiteral("_files -/");
    case ValueCompletion::File:
        return QStringLiteral("_files");
    case ValueCompletion::None:
        break;
    }
    return {};
}

// One of _arguments' specifications: "(exclusions)" names "[description]:message:action".
QString zshSpecification(const CommandLineOption &option)
{
    QStringList exclusions = option.excludes;
    // An option with two names excludes both, so that after -f, --format is no longer offered. A
    // single name without exclusions needs no list, as _arguments does not offer a used option
    // again unless a star marks it.
    if (option.names.size() > 1 || !exclusions.isEmpty())
        exclusions = option.names + exclusions;
    const QString prefix = (exclusions.isEmpty() ? QString() : u'(' + exclusions.join(u' ') + u')')
        + (option.repeatable ? QStringLiteral("*") : QString());
    QString description = option.helpWithDefault();
    // Backslashes go first; done later, those added before the brackets would be doubled too.
    description.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'[', QStringLiteral("\\["))
        .replace(u']', QStringLiteral("\\]"));
    QString message
        = option.valueName + (option.range.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(option.range));
    // Colons separate the fields of a specification.
    message.replace(u':', QStringLiteral("\\:"));
    const QString rest
        = u'[' + description + u']' + (option.takesValue() ? u':' + message + u':' + zshAction(option) : QString());
    QStringList names;
    // The "=" lets the value of a long option follow either in the same word or as the next one,
    // as parseBatchOptions reads it.
    for (const QString &name : option.names)
        names << name
                + (option.takesValue() && name.startsWith(QStringLiteral("--")) ? QStringLiteral("=") : QString());
    // The braces stay outside the quotes so that zsh expands them into one specification per name,
    // as in '(-f --format)'{-f,--format=}'[...]'.
    const QString spelled = names.size() > 1 ? u'{' + names.join(u',') + u'}' : names.first();
    return (prefix.isEmpty() ? QString() : zshQuoted(prefix)) + spelled + zshQuoted(rest);
}

} // namespace

QString bashCompletion(const QList<CommandLineOption> &options, const QStringList &pictures)
{
    QStringList names;
    for (const CommandLineOption &option : options)
        names << option.names;
    // The order of the script's tests matters: an option's value comes first, then the search for
    // "--", and only then the leading dash, since after "--" a word like -x is a picture.
    // _init_completion -s splits "--opt=value", so the same cases serve both spellings.
    return QStringLiteral(
        "# bash completion for morvide-trace                                    -*- shell-script -*-\n"
        "# Written from morvide-trace's own table of options as the program is built.\n"
        "\n"
        "_morvide_trace()\n"
        "{\n"
        "    local cur prev words cword split\n"
        "    _init_completion -s || return\n"
        "\n"
        "    # The pictures morvide-trace reads, as its folders are searched for them.\n"
        "    local pictures='%1'\n"
        "\n"
        "    case $prev in\n"
        "%2"
        "    esac\n"
        "    # \"--opt=\" with an option that takes no value.\n"
        "    $split && return\n"
        "\n"
        "    # After \"--\" every word is a picture, whatever it begins with.\n"
        "    local i\n"
        "    for ((i = 1; i < cword; i++)); do\n"
        "        if [[ ${words[i]} == -- ]]; then\n"
        "            _filedir \"$pictures\"\n"
        "            return\n"
        "        fi\n"
        "    done\n"
        "\n"
        "    if [[ $cur == -* ]]; then\n"
        "        COMPREPLY=($(compgen -W '%3' -- \"$cur\"))\n"
        "        return\n"
        "    fi\n"
        "\n"
        "    _filedir \"$pictures\"\n"
        "} &&\n"
        "    complete -F _morvide_trace morvide-trace\n"
        "\n"
        "# ex: filetype=sh\n")
        .arg(pictures.join(u'|'), bashValueCases(options), names.join(u' '));
}

QString zshCompletion(const QList<CommandLineOption> &options, const QStringList &pictures)
{
    QString text = QStringLiteral("#compdef morvide-trace\n"
                                  "# zsh completion for morvide-trace, written from its own table of options as the "
                                  "program is built.\n"
                                  "\n"
                                  "local pictures='*.(#i)(%1)'\n"
                                  "\n"
                                  "_arguments -s -S \\\n")
                       .arg(pictures.join(u'|'));
    // The backslash joins each line to the next, so the specification for pictures, which has
    // none, must stay last.
    for (const CommandLineOption &option : options)
        text += QStringLiteral("  ") + zshSpecification(option) + QStringLiteral(" \\\n");
    return text + QStringLiteral("  \"*:picture or folder:_files -g '${pictures}'\"\n");
}

} // namespace Morvide

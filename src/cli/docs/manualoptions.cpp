/*
 * Turns the option table into troff entries for the manual page. manualOptions first gathers the
 * words that stand for values, then appends one .TP entry an option. An entry's sentences are put
 * together as plain text, and marked sets their fonts and escapes them piece by piece. Text must
 * go through escaped exactly once, since a second pass would escape the backslashes of the first.
 */
#include "manualoptions.h"

#include <QRegularExpression>
#include <QSet>

namespace Morvide {

namespace {

QString escaped(QString text)
{
    // Backslashes go first: in the other order, the backslash put before each hyphen would itself
    // be turned into \e.
    return text.replace(u'\\', QStringLiteral("\\e")).replace(u'-', QStringLiteral("\\-"));
}

// Options in bold and values in italics, as manual pages set them; the rest plain.
QString marked(const QString &text, const QSet<QString> &valueNames)
{
    // The lookbehind keeps a hyphen inside a word from starting an option, so "black-and-white"
    // has no match.
    static const QRegularExpression word(QStringLiteral(R"((?<![\w-])(--?[A-Za-z0-9][A-Za-z0-9-]*|[A-Z][A-Z/]*\b))"));
    QString result;
    qsizetype done = 0;
    for (QRegularExpressionMatchIterator it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString found = match.captured(1);
        const bool option = found.startsWith(u'-');
        // done stays where it is, so the skipped word is copied as plain text with the next piece.
        if (!option && !valueNames.contains(found))
            continue;
        result += escaped(text.mid(done, match.capturedStart(1) - done));
        result += (option ? QStringLiteral("\\fB") : QStringLiteral("\\fI")) + escaped(found) + QStringLiteral("\\fR");
        done = match.capturedEnd(1);
    }
    return result + escaped(text.mid(done));
}

QString sentence(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString result = text.at(0).toUpper() + text.mid(1);
    return result.endsWith(u'.') ? result : result + u'.';
}

QString entry(const CommandLineOption &option, const QSet<QString> &valueNames)
{
    QStringList names;
    for (const QString &name : option.names)
        names << QStringLiteral("\\fB") + escaped(name) + QStringLiteral("\\fR");
    QString head = names.join(QStringLiteral(", "));
    if (option.takesValue())
        head += QStringLiteral(" \\fI") + escaped(option.valueName) + QStringLiteral("\\fR");
    QStringList text { sentence(
        option.help + (option.range.isEmpty() ? QString() : QStringLiteral(", ") + option.range)) };
    // A sentence a line, as troff wants them.
    static const QRegularExpression sentenceEnd(QStringLiteral(R"((?<=[.;]) (?=[A-Z0-9]))"));
    // The split takes out only the space: the full stop or semicolon before it stays with its
    // sentence.
    if (!option.details.isEmpty())
        text << option.details.split(sentenceEnd);
    if (!option.defaultValue.isEmpty())
        text << sentence(QStringLiteral("Default: ") + option.defaultValue);
    QString body;
    for (const QString &line : text)
        body += marked(line, valueNames) + u'\n';
    return QStringLiteral(".TP\n") + head + u'\n' + body;
}

} // namespace

QString manualOptions(const QList<CommandLineOption> &options)
{
    // These two are set in italics even when no option takes a value of that name.
    QSet<QString> valueNames { QStringLiteral("IMAGE"), QStringLiteral("FOLDER") };
    for (const CommandLineOption &option : options) {
        if (option.takesValue())
            valueNames << option.valueName;
        // The parts of "K/N".
        for (const QString &part : option.valueName.split(u'/'))
            valueNames << part;
    }
    QString text;
    for (const CommandLineOption &option : options)
        text += entry(option, valueNames);
    return text;
}

} // namespace Morvide

/*
 * Turns the trace settings into the engine's argument list. engineArgumentTemplate writes the
 * options as one string with placeholders, and fillEngineArguments splits that string before it
 * puts the values in. The order matters: blanks and quotes in a value put in first would be read
 * as separators.
 */
#include "engineargs.h"

#include <QDir>

namespace Morvide {

namespace {

QStringList splitTemplate(const QString &argumentTemplate)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (const QChar c : argumentTemplate) {
        if (c == u'"') {
            quoted = !quoted;
            // A quote opens an argument by itself, so "" gives an empty argument instead of none.
            inArgument = true;
        } else if (c.isSpace() && !quoted) {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // The last argument has no blank after it to end it.
    if (inArgument)
        arguments << current;
    return arguments;
}

QString fillPlaceholders(const QString &argument, const QString (&values)[3])
{
    QString filled;
    filled.reserve(argument.size());
    for (qsizetype i = 0; i < argument.size(); ++i) {
        // At the last character next is a null QChar, so a closing "$" is copied as it stands, as
        // is "$4".
        const QChar next = i + 1 < argument.size() ? argument[i + 1] : QChar();
        if (argument[i] == u'$' && next >= u'1' && next <= u'3') {
            // Appended and not scanned again: an output named "a$2" keeps its "$2".
            filled += values[next.unicode() - u'1'];
            ++i;
        } else {
            filled += argument[i];
        }
    }
    return filled;
}

} // namespace

QString enginePathIn(const QString &executableFolder)
{
    return QDir(executableFolder).filePath(QString::fromLatin1(EngineFileName));
}

QString engineArgumentTemplate(int cleanNoise, int simplify, const QString &sizeArguments)
{
    const QString size = sizeArguments.isEmpty() ? QString() : sizeArguments + u' ';
    return size
        + QStringLiteral("-t %1 -a %2 -b $3 -o \"$1\" \"$2\" ")
              .arg(QString::number(cleanNoise), QString::number(simplify));
}

QStringList fillEngineArguments(
    const QString &argumentTemplate, const QString &output, const QString &input, const QString &backend)
{
    const QString values[3] = { output, input, backend };
    QStringList arguments = splitTemplate(argumentTemplate);
    for (QString &argument : arguments)
        argument = fillPlaceholders(argument, values);
    return arguments;
}

} // namespace Morvide

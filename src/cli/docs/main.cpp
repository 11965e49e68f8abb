// morvide-trace-docs: writes morvide-trace's shell completions and its manual page's options from the options' own
// table, as the build makes them, so that none of them can drift from what the program takes.
// Usage: morvide-trace-docs bash|zsh OUTPUT, or morvide-trace-docs manual TEMPLATE OUTPUT
#include "commandlineoptions.h"
#include "completions.h"
#include "manualoptions.h"
#include "pictureopening.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

using namespace Morvide;

namespace {

// The line of the manual's template that the options replace.
const QByteArray OptionsMark = ".\\\" The options, written from morvide-trace's table as it is built.";

bool write(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    std::fprintf(
        stderr, "morvide-trace-docs: cannot write %s: %s\n", qPrintable(fileName), qPrintable(file.errorString()));
    return false;
}

int manual(const QString &templateName, const QString &output)
{
    QFile page(templateName);
    if (!page.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "morvide-trace-docs: cannot read %s\n", qPrintable(templateName));
        return 1;
    }
    QByteArray text = page.readAll();
    const qsizetype mark = text.indexOf(OptionsMark + '\n');
    if (mark < 0) {
        std::fprintf(
            stderr, "morvide-trace-docs: %s has no line \"%s\"\n", qPrintable(templateName), OptionsMark.constData());
        return 1;
    }
    text.replace(mark, OptionsMark.size() + 1, manualOptions(commandLineOptions()).toUtf8());
    return write(output, text) ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const QString mode = arguments.value(0);
    if (mode == u"bash" && arguments.size() == 2)
        return write(arguments[1], bashCompletion(commandLineOptions(), pictureSuffixes()).toUtf8()) ? 0 : 1;
    if (mode == u"zsh" && arguments.size() == 2)
        return write(arguments[1], zshCompletion(commandLineOptions(), pictureSuffixes()).toUtf8()) ? 0 : 1;
    if (mode == u"manual" && arguments.size() == 3)
        return manual(arguments[1], arguments[2]);
    std::fputs("Usage: morvide-trace-docs bash|zsh OUTPUT, or morvide-trace-docs manual TEMPLATE OUTPUT\n", stderr);
    return 2;
}

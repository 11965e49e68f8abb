#include "filemanagerentries.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace Morvide {

namespace {

const QString MenuText = QStringLiteral("Convert to SVG with Potrace");
const QByteArray Marker = QByteArrayLiteral("# Written by Morvide's \"Add\" button; its \"Remove\" button deletes it.");

// A Desktop Entry Exec argument: in double quotes, with ", `, $ and \ escaped; then the value's own
// escapes (a backslash doubled, line breaks written as \n and \r) and "%%" for a literal percent sign.
QString execArgument(const QString &text)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    return quoted.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\r', QStringLiteral("\\r"))
        .replace(u'%', QStringLiteral("%%"));
}

// A POSIX shell word: single quotes, with each single quote closed, escaped and reopened.
QString shellWord(const QString &text)
{
    QString word = text;
    word.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + word + u'\'';
}

void writeExecutable(const QString &path, const QString &content)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(content.toUtf8());
    if (!file.commit())
        return;
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

bool carriesMarker(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (int line = 0; line < 4 && !file.atEnd(); ++line) {
        if (file.readLine().trimmed() == Marker)
            return true;
    }
    return false;
}

} // namespace

FileManagerEntries::FileManagerEntries(QString dataHome)
    : m_dataHome(std::move(dataHome))
{ }

QString FileManagerEntries::defaultDataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString FileManagerEntries::serviceMenuPath() const
{
    return m_dataHome + QStringLiteral("/kio/servicemenus/morvide-convert-to-svg.desktop");
}

QString FileManagerEntries::nautilusScriptPath() const
{
    return m_dataHome + QStringLiteral("/nautilus/scripts/") + MenuText;
}

QString FileManagerEntries::nemoScriptPath() const
{
    return m_dataHome + QStringLiteral("/nemo/scripts/") + MenuText;
}

QString FileManagerEntries::serviceMenu(const QString &programPath)
{
    // The program is started through sh so that no character of its path is taken for a field code or
    // for a program that launchers look up before they expand "%%".
    const QString exec = QStringLiteral("/bin/sh -c %1 %2 %f")
                             .arg(execArgument(QStringLiteral("exec \"$0\" \"$1\"")), execArgument(programPath));
    return QStringLiteral("%1\n"
                          "[Desktop Entry]\n"
                          "Type=Service\n"
                          "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
                          "MimeType=image/bmp;image/gif;image/jpeg;image/png;\n"
                          "Actions=convertToSvg;\n"
                          "\n"
                          "[Desktop Action convertToSvg]\n"
                          "Name=%2\n"
                          "Icon=morvide\n"
                          "Exec=%3\n")
        .arg(QString::fromUtf8(Marker), MenuText, exec);
}

QString FileManagerEntries::script(const QString &programPath)
{
    // The file managers pass the selected files as arguments: each gets a window of its own.
    return QStringLiteral("#!/bin/sh\n"
                          "%1\n"
                          "for file in \"$@\"; do\n"
                          "    %2 \"$file\" &\n"
                          "done\n")
        .arg(QString::fromUtf8(Marker), shellWord(programPath));
}

void FileManagerEntries::add(const QString &programPath) const
{
    writeExecutable(serviceMenuPath(), serviceMenu(programPath));
    writeExecutable(nautilusScriptPath(), script(programPath));
    writeExecutable(nemoScriptPath(), script(programPath));
}

void FileManagerEntries::remove() const
{
    for (const QString &path : { serviceMenuPath(), nautilusScriptPath(), nemoScriptPath() }) {
        if (carriesMarker(path))
            QFile::remove(path);
    }
}

} // namespace Morvide

/*
 * Finds extensions in names and tells whether two names lead to one file. The extension functions
 * look at the text alone, through extensionStart. fileIdentity, resolvedPath and sameFile ask the
 * file system, so their answers can change as files are made, moved or linked.
 */
#include "filenames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace Morvide {

namespace {

// Index of the dot that starts the extension, or -1.
qsizetype extensionStart(const QString &fileName)
{
    // Searched from the end: "archive.tar.gz" gives 11, the dot of ".gz", while "v1.2/name" stops
    // at the slash and gives -1.
    for (qsizetype i = fileName.size() - 1; i >= 0; --i) {
        const QChar c = fileName[i];
        if (c == u'/' || c == u'\\' || c == u':')
            return -1;
        if (c == u'.') {
            const bool startsComponent
                = i == 0 || fileName[i - 1] == u'/' || fileName[i - 1] == u'\\' || fileName[i - 1] == u':';
            return startsComponent ? -1 : i;
        }
    }
    return -1;
}

} // namespace

QString fileExtension(const QString &fileName)
{
    const qsizetype start = extensionStart(fileName);
    return start < 0 ? QString() : fileName.mid(start);
}

QString changeFileExtension(const QString &fileName, const QString &newExtension)
{
    const qsizetype start = extensionStart(fileName);
    return (start < 0 ? fileName : fileName.left(start)) + newExtension;
}

std::optional<FileIdentity> fileIdentity(const QString &fileName)
{
    struct stat status;
    if (::stat(QFile::encodeName(fileName).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity { quint64(status.st_dev), quint64(status.st_ino) };
}

bool sameFile(const QString &a, const QString &b)
{
    // Paths are compared first because they also settle files not made yet, which have no
    // identity.
    if (a == b || resolvedPath(a) == resolvedPath(b))
        return true;
    const std::optional<FileIdentity> identity = fileIdentity(a);
    // Without the first test, two missing files would count as the same, since two empty optionals
    // are equal.
    return identity && identity == fileIdentity(b);
}

QString resolvedPath(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (const QString real = info.canonicalFilePath(); !real.isEmpty())
        return real;
    // With "out" a link to /data, "out/a.svg" not made yet gives "/data/a.svg".
    if (const QString folder = info.dir().canonicalPath(); !folder.isEmpty())
        return folder + u'/' + info.fileName();
    return info.absoluteFilePath();
}

QString asciiLower(const QString &text)
{
    QString lower = text;
    for (QChar &c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return lower;
}

} // namespace Morvide

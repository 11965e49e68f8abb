#include "batchinputs.h"

#include "batchoptions.h"
#include "filenames.h"
#include "pictureopening.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <filesystem>

namespace Morvide {

namespace {

// The paths a list file holds, one a line or NUL-separated; "-" reads standard input. Empty entries are passed
// over. The names are bytes in the system's encoding, as find prints them.
QStringList listedFiles(const QString &list, bool nulSeparated, QStringList &warnings)
{
    // Longer than any path the system takes: no list of names (a picture given as the list, say).
    constexpr qsizetype LongestName = 4096;
    QFile file;
    const bool opened = list == u"-" ? file.open(stdin, QIODevice::ReadOnly)
                                     : (file.setFileName(list), file.open(QIODevice::ReadOnly));
    const QByteArray bytes = opened ? file.readAll() : QByteArray();
    if (!opened || file.error() != QFileDevice::NoError)
        throw UsageError(QStringLiteral("cannot read the list \"%1\": %2").arg(list, file.errorString()));
    if (!nulSeparated && bytes.contains('\0'))
        throw UsageError(
            QStringLiteral("the list \"%1\" holds NUL characters: give -0 when they separate its names").arg(list));
    QStringList files;
    bool carriageReturns = false;
    for (QByteArray name : bytes.split(nulSeparated ? '\0' : '\n')) {
        // A list written on Windows: its names do not end in the carriage return that ends its lines.
        if (!nulSeparated && name.endsWith('\r')) {
            name.chop(1);
            carriageReturns = true;
        }
        if (name.size() > LongestName)
            throw UsageError(QStringLiteral("the list \"%1\" has a line of %2 bytes, longer than any file name: is it "
                                            "a list of names?")
                                 .arg(list)
                                 .arg(name.size()));
        if (!name.isEmpty())
            files << QFile::decodeName(name);
    }
    if (carriageReturns)
        warnings << QStringLiteral("the list \"%1\" has Windows line ends: the carriage returns were taken off its "
                                   "names")
                        .arg(list);
    return files;
}

// Pictures whose path is not valid UTF-8, which Qt's listing passes over: listed all the same, as Qt decodes them,
// so that each fails by its name rather than the folder seeming empty.
QStringList undecodablePicturesIn(const QString &folder, bool recursive)
{
    QStringList pictures;
    const auto visit = [&](const std::filesystem::directory_entry &entry) {
        const QByteArray bytes(entry.path().c_str());
        const QString name = QFile::decodeName(bytes);
        std::error_code error;
        if (QFile::encodeName(name) != bytes && entry.is_regular_file(error)
            && pictureSuffixes().contains(asciiLower(fileExtension(name)).mid(1)))
            pictures << name;
    };
    const std::filesystem::path path(QFile::encodeName(folder).toStdString());
    std::error_code error;
    if (recursive) {
        for (const auto &entry : std::filesystem::recursive_directory_iterator(path,
                 std::filesystem::directory_options::follow_directory_symlink
                     | std::filesystem::directory_options::skip_permission_denied,
                 error))
            visit(entry);
    } else {
        for (const auto &entry : std::filesystem::directory_iterator(path, error))
            visit(entry);
    }
    return pictures;
}

// A folder stands for the pictures in it, in name order, and with -r for those of its subfolders too.
QStringList picturesIn(const QString &folder, bool recursive)
{
    QStringList patterns;
    for (const QString &suffix : pictureSuffixes())
        patterns << QStringLiteral("*.") + suffix;
    QDirIterator found(folder, patterns, QDir::Files,
        recursive ? QDirIterator::Subdirectories | QDirIterator::FollowSymlinks : QDirIterator::NoIteratorFlags);
    QStringList pictures;
    while (found.hasNext())
        pictures << found.next();
    pictures << undecodablePicturesIn(folder, recursive);
    pictures.sort();
    return pictures;
}

} // namespace

void expandInputs(
    const QList<InputSource> &sources, bool nulSeparated, bool recursive, Batch &batch, QStringList &warnings)
{
    for (const InputSource &source : sources) {
        const QStringList inputs
            = source.isList ? listedFiles(source.text, nulSeparated, warnings) : QStringList { source.text };
        for (const QString &input : inputs) {
            if (!QFileInfo(input).isDir()) {
                batch.inputs << input;
                continue;
            }
            const QDir folder(QFileInfo(input).absoluteFilePath());
            for (const QString &picture : picturesIn(input, recursive)) {
                batch.inputs << picture;
                batch.namesInFolders.insert(picture, folder.relativeFilePath(QFileInfo(picture).absoluteFilePath()));
            }
        }
    }
}

} // namespace Morvide

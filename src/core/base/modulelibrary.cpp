#include "modulelibrary.h"

#include "error.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace Morvide {

QFunctionPointer ModuleLibrary::load(
    QLibrary &library, const QString &fileName, const char *entry, const QString &purpose)
{
    const QString path = pathOf(fileName);
    // QLibrary would go on to try other names and report the last.
    if (!QFileInfo::exists(path))
        throw Error(
            QStringLiteral("%1 could not be loaded: %2 is missing").arg(purpose, QDir::toNativeSeparators(path)));
    library.setFileName(path);
    if (!library.load())
        throw Error(QStringLiteral("%1 could not be loaded: %2").arg(purpose, library.errorString()));
    const QFunctionPointer function = library.resolve(entry);
    if (!function)
        throw Error(QStringLiteral("%1 could not be loaded: %2 is not this program's module: %3")
                        .arg(purpose, QDir::toNativeSeparators(library.fileName()), library.errorString()));
    return function;
}

QString ModuleLibrary::pathOf(const QString &fileName)
{
    // The executable's own folder, through any link to it (an installed program is started from a link in bin);
    // the program may have no QCoreApplication (the tests) to ask.
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QDir(QFileInfo(executable).path()).filePath(QStringLiteral("modules/") + fileName);
}

} // namespace Morvide

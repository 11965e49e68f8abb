#include "filterlibrary.h"

#include "error.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace Morvide {

namespace {

const FilterFunctions &load()
{
    const QString path = FilterLibrary::modulePath();
    // QLibrary would go on to try other names and report the last.
    if (!QFileInfo::exists(path))
        throw Error(QStringLiteral("The image filters could not be loaded: %1 is missing")
                        .arg(QDir::toNativeSeparators(path)));
    static QLibrary library;
    library.setFileName(path);
    if (!library.load())
        throw Error(QStringLiteral("The image filters could not be loaded: %1").arg(library.errorString()));
    const auto entry = reinterpret_cast<const FilterFunctions *(*)()>(library.resolve(FilterModuleEntry));
    if (!entry)
        throw Error(QStringLiteral("%1 is not this program's filter module: %2")
                        .arg(QDir::toNativeSeparators(library.fileName()), library.errorString()));
    return *entry();
}

} // namespace

const FilterFunctions &FilterLibrary::functions()
{
    // A failed load throws and is tried again on the next use.
    static const FilterFunctions &functions = load();
    return functions;
}

QString FilterLibrary::modulePath()
{
    // The executable's own folder, through any link to it (an installed program is started from a link in bin);
    // the program may have no QCoreApplication (the tests) to ask.
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QDir(QFileInfo(executable).path()).filePath(QStringLiteral("modules/morvide-filters.so"));
}

} // namespace Morvide

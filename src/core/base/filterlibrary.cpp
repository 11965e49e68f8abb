#include "filterlibrary.h"

#include "modulelibrary.h"

#include <QLibrary>

namespace Morvide {

const FilterFunctions &FilterLibrary::functions()
{
    static QLibrary library;
    // A failed load throws and is tried again on the next use.
    static const FilterFunctions &functions = *reinterpret_cast<const FilterFunctions *(*)()>(ModuleLibrary::load(
        library, QStringLiteral("morvide-filters.so"), FilterModuleEntry, QStringLiteral("The image filters")))();
    return functions;
}

} // namespace Morvide

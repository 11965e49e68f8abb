/*
 * Names the filter module, its entry and its purpose to ModuleLibrary, which loads it once.
 */
#include "filterlibrary.h"

#include "modulelibrary.h"

namespace Morvide {

const FilterFunctions &FilterLibrary::functions()
{
    return ModuleLibrary::functions<FilterFunctions>(
        QStringLiteral("morvide-filters.so"), FilterModuleEntry, QStringLiteral("The image filters"));
}

} // namespace Morvide

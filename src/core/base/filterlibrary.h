#pragma once

#include "filterfunctions.h"

namespace Morvide {

// The filter module of the program (modules/morvide-filters.so in the folder of the running executable), loaded on
// first use and never unloaded.
class FilterLibrary
{
public:
    // The module's functions. Throws Error naming the module when it cannot be loaded; the next call tries again.
    static const FilterFunctions &functions();
};

} // namespace Morvide

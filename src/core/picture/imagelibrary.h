#pragma once

#include "imagefunctions.h"

namespace Morvide {

// The picture module of the program (modules/morvide-pictures.so in the folder of the running executable), loaded on
// first use and never unloaded.
class ImageLibrary
{
public:
    // The module's functions. Throws Error naming the module when it cannot be loaded; the next call tries again.
    static const ImageFunctions &functions();
};

} // namespace Morvide

/*
 * Asks ModuleLibrary for the table of functions that the picture module exports under
 * ImageModuleEntry.
 */
#include "imagelibrary.h"

#include "modulelibrary.h"

namespace Morvide {

const ImageFunctions &ImageLibrary::functions()
{
    return ModuleLibrary::functions<ImageFunctions>(
        QStringLiteral("morvide-pictures.so"), ImageModuleEntry, QStringLiteral("The picture readers"));
}

} // namespace Morvide

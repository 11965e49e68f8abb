#include "imagelibrary.h"

#include "modulelibrary.h"

#include <QLibrary>

namespace Morvide {

const ImageFunctions &ImageLibrary::functions()
{
    static QLibrary library;
    // A failed load throws and is tried again on the next use.
    static const ImageFunctions &functions = *reinterpret_cast<const ImageFunctions *(*)()>(ModuleLibrary::load(
        library, QStringLiteral("morvide-pictures.so"), ImageModuleEntry, QStringLiteral("The picture readers")))();
    return functions;
}

} // namespace Morvide

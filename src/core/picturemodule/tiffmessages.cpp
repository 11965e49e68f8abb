#include "tiffmessages.h"

#include <QLibrary>
#include <QtGlobal>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace Morvide {

namespace {

// libtiff's own types, as tiffio.h gives them.
using TiffHandler = void (*)(const char *module, const char *format, va_list arguments);
using SetTiffHandler = TiffHandler (*)(TiffHandler);

constexpr int TiffMajorVersion = 6;

void tiffMessage(const char *module, const char *format, va_list arguments)
{
    char text[1024];
    std::vsnprintf(text, sizeof text, format, arguments);
    qWarning("%s: %s", module ? module : "libtiff", text);
}

} // namespace

void routeTiffMessages()
{
    static std::once_flag routed;
    std::call_once(routed, [] {
        // Never unloaded: the plugin uses the same library, loaded once in the process.
        static QLibrary library(QStringLiteral("tiff"), TiffMajorVersion);
        if (!library.load())
            return; // no libtiff, so no TIFF plugin either
        for (const char *setter : { "TIFFSetWarningHandler", "TIFFSetErrorHandler" })
            if (const auto set = reinterpret_cast<SetTiffHandler>(library.resolve(setter)))
                set(tiffMessage);
    });
}

} // namespace Morvide

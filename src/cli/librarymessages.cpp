#include "librarymessages.h"

#include <QtGlobal>

#include <cstdarg>
#include <cstdio>

#include <tiffio.h>

namespace Morvide {

namespace {

// libtiff prints its warnings and errors itself; Qt's TIFF plugin leaves it to. The library is the plugin's own,
// loaded once in the process, so its handlers are this program's too: they hand the text to Qt's messages.
void tiffMessage(const char *module, const char *format, va_list arguments)
{
    char text[1024];
    std::vsnprintf(text, sizeof text, format, arguments);
    qWarning("%s: %s", module ? module : "libtiff", text);
}

} // namespace

void routeLibraryMessages(bool verbose)
{
    TIFFSetWarningHandler(tiffMessage);
    TIFFSetErrorHandler(tiffMessage);
    if (!verbose)
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

} // namespace Morvide

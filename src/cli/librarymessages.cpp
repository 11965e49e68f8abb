/*
 * Silences Qt's messages for the whole process through a handler that drops them.
 */
#include "librarymessages.h"

#include <QtGlobal>

namespace Morvide {

void routeLibraryMessages(bool verbose)
{
    if (!verbose)
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

} // namespace Morvide

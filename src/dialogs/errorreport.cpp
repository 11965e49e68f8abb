#include "errorreport.h"

#include "messageboxes.h"

#include <QGuiApplication>

#include <cstdlib>

namespace Morvide {

QString errorReportText(const QString &message)
{
    QString text = message;
    if (!text.endsWith(u'.'))
        text += u'.';
    return text + QStringLiteral("\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.");
}

void reportError(const QString &message)
{
    const auto choice
        = MessageBoxes::current().showErrorReport(QGuiApplication::applicationDisplayName(), errorReportText(message));
    if (choice == MessageBoxes::ErrorChoice::Abort)
        std::_Exit(EXIT_FAILURE); // at once: nothing more of the failed handler runs
}

} // namespace Morvide

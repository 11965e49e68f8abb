/*
 * Words errors and refusals and shows them through MessageBoxes::current(), so a replacement set
 * there receives these texts too; reportError returns to its caller unless the answer is Abort.
 */
#include "errorreport.h"

#include "messageboxes.h"

#include <QGuiApplication>

#include <cstdlib>

namespace Morvide {

namespace {

// An empty message becomes a lone full stop, and "Failed!" becomes "Failed!."
QString sentence(const QString &message)
{
    return message.endsWith(u'.') ? message : message + u'.';
}

} // namespace

QString errorReportText(const QString &message)
{
    return sentence(message)
        + QStringLiteral("\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.");
}

void reportError(const QString &message)
{
    const auto choice
        = MessageBoxes::current().showErrorReport(QGuiApplication::applicationDisplayName(), errorReportText(message));
    if (choice == MessageBoxes::ErrorChoice::Abort)
        std::_Exit(EXIT_FAILURE); // at once: nothing more of the failed handler runs
}

void showRefusal(const QString &message)
{
    MessageBoxes::current().showWarning(sentence(message));
}

} // namespace Morvide

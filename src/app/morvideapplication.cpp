/*
 * Catches in notify() what event handlers throw, and asks the user through an error box whether to
 * go on or abort.
 */
#include "morvideapplication.h"

#include "messageboxes.h"

#include <cstdlib>
#include <exception>

namespace Morvide {

QString errorReportText(const QString &message)
{
    QString text = message;
    // "Disk full" becomes "Disk full."; an empty message becomes a lone full stop.
    if (!text.endsWith(u'.'))
        text += u'.';
    return text + QStringLiteral("\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.");
}

} // namespace Morvide

MorvideApplication::MorvideApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{ }

bool MorvideApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        reportError(QString::fromUtf8(error.what()));
    } catch (...) {
        reportError(QStringLiteral("Unknown error"));
    }
    // Reached when the program goes on after an error: the event counts as not handled.
    return false;
}

void MorvideApplication::abortProgram()
{
    // _Exit() runs no destructors and no atexit handlers.
    std::_Exit(EXIT_FAILURE);
}

void MorvideApplication::reportError(const QString &message)
{
    const auto choice
        = MessageBoxes::current().showErrorReport(applicationDisplayName(), Morvide::errorReportText(message));
    if (choice == MessageBoxes::ErrorChoice::Abort)
        abortProgram();
}

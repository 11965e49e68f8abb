#pragma once

#include <QColor>
#include <QString>

#include <optional>

// The program's modal boxes and dialogs. Tests put their own in place, so that no test ever waits on a box.
class MessageBoxes
{
public:
    enum class ErrorChoice { Ignore, Abort };

    virtual ~MessageBoxes() = default;

    // The simple message box: the text and an OK button.
    virtual void showMessage(const QString &text) = 0;
    // The warning box: a request declined, or a mistake, with what can be done instead; an OK button.
    virtual void showWarning(const QString &text) = 0;
    // The error report: OK ignores the error, Abort asks to end the program.
    virtual ErrorChoice showErrorReport(const QString &title, const QString &text) = 0;
    // The colour dialog, titled, starting at initial: the colour chosen, or nothing when it was cancelled.
    virtual std::optional<QColor> pickColour(const QString &title, const QColor &initial) = 0;

    static MessageBoxes &current();
    // Puts boxes in place of the real ones; nullptr brings the real ones back. The caller keeps ownership.
    static void replace(MessageBoxes *boxes);
};

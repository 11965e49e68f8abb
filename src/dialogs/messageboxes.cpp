/*
 * Shows the modal boxes with Qt's ready-made dialogs, behind one pointer shared by the whole
 * program. Callers go through current(), which reads that pointer on each call, so replace() takes
 * effect from the next call on.
 */
#include "messageboxes.h"

#include <QApplication>
#include <QColorDialog>
#include <QMessageBox>

namespace {

class ModalBoxes : public MessageBoxes
{
public:
    void showMessage(const QString &text) override
    {
        QMessageBox::information(nullptr, QApplication::applicationDisplayName(), text);
    }

    void showWarning(const QString &text) override
    {
        QMessageBox::warning(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
    }

    ErrorChoice showErrorReport(const QString &title, const QString &text) override
    {
        const auto button = QMessageBox::critical(nullptr, title, text, QMessageBox::Ok | QMessageBox::Abort);
        return button == QMessageBox::Abort ? ErrorChoice::Abort : ErrorChoice::Ignore;
    }

    std::optional<QColor> pickColour(const QString &title, const QColor &initial) override
    {
        const QColor chosen = QColorDialog::getColor(initial, QApplication::activeWindow(), title);
        // Qt reports a cancelled dialog as an invalid colour.
        return chosen.isValid() ? std::optional(chosen) : std::nullopt;
    }
};

ModalBoxes realBoxes;
// Not owned: a replacement must stay alive until replace() puts another in its place.
MessageBoxes *currentBoxes = &realBoxes;

} // namespace

MessageBoxes &MessageBoxes::current()
{
    return *currentBoxes;
}

void MessageBoxes::replace(MessageBoxes *boxes)
{
    currentBoxes = boxes ? boxes : &realBoxes;
}

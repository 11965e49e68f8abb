#include "messageboxes.h"

#include <QApplication>
#include <QMessageBox>

namespace {

class ModalBoxes : public MessageBoxes
{
public:
    void showMessage(const QString &text) override
    {
        QMessageBox::information(nullptr, QApplication::applicationDisplayName(), text);
    }

    ErrorChoice showErrorReport(const QString &title, const QString &text) override
    {
        const auto button = QMessageBox::critical(nullptr, title, text, QMessageBox::Ok | QMessageBox::Abort);
        return button == QMessageBox::Abort ? ErrorChoice::Abort : ErrorChoice::Ignore;
    }
};

ModalBoxes realBoxes;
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

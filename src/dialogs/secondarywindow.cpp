#include "secondarywindow.h"

#include <QWidget>

namespace Morvide {

void makeFixedSecondaryWindow(QWidget *dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::MSWindowsFixedSizeDialogHint);
    // Freezes the size the dialog has at this moment, so its contents must be laid out before the
    // call.
    dialog->setFixedSize(dialog->size());
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
}

} // namespace Morvide

#include "unit_about.h"

#include "ui_unit_about.h"

#include "credits.h"
#include "engineargs.h"
#include "error.h"
#include "secondarywindow.h"

#include <QCoreApplication>
#include <QScreen>

TAboutDlg::TAboutDlg(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TAboutDlg>())
{
    ui->setupUi(this);
    ui->Label4->setText(QStringLiteral("Version %1").arg(QStringLiteral(MORVIDE_VERSION)));
    Morvide::makeFixedSecondaryWindow(this);
    move(screen()->availableGeometry().center() - rect().center());
}

TAboutDlg::~TAboutDlg() = default;

void TAboutDlg::showEvent(QShowEvent *event)
{
    // The credits ask the engine for its version and load the libraries the program loads at run time: when the box
    // is first shown, not with the window, which would pay for them at every start.
    if (!credited) {
        credited = true;
        try {
            ui->Memo1->setPlainText(
                Morvide::credits(Morvide::enginePathIn(QCoreApplication::applicationDirPath())).join(u'\n'));
        } catch (const Morvide::Error &error) {
            ui->Memo1->setPlainText(error.message());
        }
    }
    QDialog::showEvent(event);
}

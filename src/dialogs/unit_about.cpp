#include "unit_about.h"

#include "ui_unit_about.h"

#include "credits.h"
#include "engineargs.h"
#include "secondarywindow.h"

#include <QCoreApplication>
#include <QScreen>

TAboutDlg::TAboutDlg(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TAboutDlg>())
{
    ui->setupUi(this);
    ui->Label4->setText(QStringLiteral("Version %1").arg(QStringLiteral(MORVIDE_VERSION)));
    ui->Memo1->setPlainText(
        Morvide::credits(Morvide::enginePathIn(QCoreApplication::applicationDirPath())).join(u'\n'));
    Morvide::makeFixedSecondaryWindow(this);
    move(screen()->availableGeometry().center() - rect().center());
}

TAboutDlg::~TAboutDlg() = default;

#include "unit_about.h"

#include "ui_unit_about.h"

#include "secondarywindow.h"

#include <QScreen>

TAboutDlg::TAboutDlg(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TAboutDlg>())
{
    ui->setupUi(this);
    Morvide::makeFixedSecondaryWindow(this);
    move(screen()->availableGeometry().center() - rect().center());
}

TAboutDlg::~TAboutDlg() = default;

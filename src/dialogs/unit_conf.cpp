#include "unit_conf.h"

#include "ui_unit_conf.h"

#include "secondarywindow.h"

TConfigDlg::TConfigDlg(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TConfigDlg>())
{
    ui->setupUi(this);
    Morvide::makeFixedSecondaryWindow(this);
    move(708, 413);
}

TConfigDlg::~TConfigDlg() = default;

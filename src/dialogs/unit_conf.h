#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TConfigDlg;
}

// The configuration dialog: adds this program's command to the file managers' context menus, or removes it.
class TConfigDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TConfigDlg(QWidget *parent = nullptr);
    ~TConfigDlg() override;

private slots:
    void Button1Click();
    void Button2Click();

private:
    std::unique_ptr<Ui::TConfigDlg> ui;
};

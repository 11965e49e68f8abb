#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TAboutDlg;
}

// The About box: the program's title, version, copyright, licence, disclaimer and credits.
class TAboutDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutDlg(QWidget *parent = nullptr);
    ~TAboutDlg() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TAboutDlg> ui;
    bool credited = false;
};

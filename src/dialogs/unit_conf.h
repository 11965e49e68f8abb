#pragma once

#include "outputsize.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TConfigDlg;
}

class QLineEdit;

// The configuration dialog: adds this program's command to the file managers' context menus, or removes it, and
// holds the width of drawings while the program runs.
class TConfigDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TConfigDlg(QWidget *parent = nullptr);
    ~TConfigDlg() override;

    // The width last chosen or typed in a form that can be read; text being typed does not count until it can.
    Morvide::OutputSize outputSize() const { return m_outputSize; }
    // Where the width is typed, for whoever follows its changes.
    QLineEdit *outputSizeEdit() const;

private slots:
    void Button1Click();
    void Button2Click();

private:
    void readOutputSize(const QString &text);

    std::unique_ptr<Ui::TConfigDlg> ui;
    Morvide::OutputSize m_outputSize;
};

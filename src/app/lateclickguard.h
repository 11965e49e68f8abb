#pragma once

#include <QElapsedTimer>
#include <QObject>

class QWidget;

// Takes away the mouse clicks that reach a button within the double-click interval after it appeared: they are
// the second click of a double click on what made it appear, not meant for it. The keyboard is not held back.
class LateClickGuard : public QObject
{
    Q_OBJECT

public:
    explicit LateClickGuard(QWidget *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QElapsedTimer m_shown;
};

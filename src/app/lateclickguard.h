#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>

class QWidget;

// Takes away the mouse clicks that reach a button within the double-click interval after something made it the
// button under the mouse: they are the second click of a double click, or a late click, meant for what was there
// before. The keyboard is not held back.
class LateClickGuard : public QObject
{
    Q_OBJECT

public:
    // The interval starts when the button appears.
    explicit LateClickGuard(QWidget *button);
    // The interval starts when cause receives an event of that type, such as the button beside it hiding, which
    // moves the button into its place.
    LateClickGuard(QWidget *button, QWidget *cause, QEvent::Type causeType);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QObject *m_button;
    QObject *m_cause;
    QEvent::Type m_causeType;
    QElapsedTimer m_since;
};

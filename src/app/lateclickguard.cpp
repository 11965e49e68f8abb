/*
 * Filters a button's events and drops mouse presses, releases and double clicks for a short time
 * after a chosen event, which restarts the timer whenever it arrives.
 */
#include "lateclickguard.h"

#include <QApplication>
#include <QWidget>

LateClickGuard::LateClickGuard(QWidget *button)
    : LateClickGuard(button, button, QEvent::Show)
{ }

LateClickGuard::LateClickGuard(QWidget *button, QWidget *cause, QEvent::Type causeType)
    : QObject(button)
    , m_button(button)
    , m_cause(cause)
    , m_causeType(causeType)
{
    button->installEventFilter(this);
    if (cause != button)
        cause->installEventFilter(this);
}

bool LateClickGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_cause && event->type() == m_causeType)
        m_since.start();
    if (watched != m_button)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // Until the first such event the timer is invalid and clicks pass. With an interval of 400
        // ms, a click at 399 is dropped.
        return m_since.isValid() && m_since.elapsed() < QApplication::doubleClickInterval();
    default:
        return false;
    }
}

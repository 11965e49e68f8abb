#include "lateclickguard.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

LateClickGuard::LateClickGuard(QWidget *button)
    : QObject(button)
{
    button->installEventFilter(this);
}

bool LateClickGuard::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        m_shown.start();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return m_shown.isValid() && m_shown.elapsed() < QApplication::doubleClickInterval();
    default:
        break;
    }
    return false;
}

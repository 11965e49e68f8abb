/*
 * Two arrow buttons, the Up and Down keys and the mouse wheel in the attached edit box all lead to
 * stepBy, which reads the box, adds the steps and writes the result back through setPosition. That
 * method clamps to the range and rewrites the box, so text typed but not yet read is lost when a
 * limit changes. The event filter must sit on the edit box for its keys and wheel to arrive here.
 */
#include "updown.h"

#include "updownposition.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

QToolButton *arrowButton(Qt::ArrowType arrow, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    // Clicking an arrow leaves the keyboard focus where it was, so typing in the edit box can go
    // on.
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    return button;
}

} // namespace

UpDown::UpDown(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *up = arrowButton(Qt::UpArrow, this);
    auto *down = arrowButton(Qt::DownArrow, this);
    layout->addWidget(up);
    layout->addWidget(down);
    connect(up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(down, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

void UpDown::setMinimum(int minimum)
{
    m_minimum = minimum;
    // Pulls the maximum along so that the range never inverts, which std::clamp requires: 120 on 0
    // to 100 gives 120 to 120.
    m_maximum = std::max(m_maximum, minimum);
    setPosition(m_position);
}

void UpDown::setMaximum(int maximum)
{
    m_maximum = maximum;
    m_minimum = std::min(m_minimum, maximum);
    setPosition(m_position);
}

void UpDown::setAssociate(QLineEdit *edit)
{
    if (m_associate)
        m_associate->removeEventFilter(this);
    m_associate = edit;
    if (!edit)
        return;
    edit->installEventFilter(this);
    setPosition(m_position);
}

int UpDown::position()
{
    if (const auto typed = typedText())
        setPosition(*typed);
    return m_position;
}

int UpDown::typedPosition() const
{
    return typedText().value_or(m_position);
}

std::optional<int> UpDown::typedText() const
{
    if (!m_associate)
        return {};
    return Morvide::upDownPositionFromText(m_associate->text(), m_minimum, m_maximum);
}

void UpDown::setPosition(int position)
{
    m_position = std::clamp(position, m_minimum, m_maximum);
    if (m_associate)
        m_associate->setText(QString::number(m_position));
}

bool UpDown::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: while the edit box is being destroyed its events must not reach the pointer comparison,
    // which casts to a QLineEdit that is no longer one.
    if (event->type() == QEvent::KeyPress && watched == m_associate) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepBy(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    // The wheel over an edit box steps it, a notch at a time; a touchpad's small deltas add up to a notch.
    if (event->type() == QEvent::Wheel && watched == m_associate && m_associate->isEnabled()) {
        m_wheelDelta += static_cast<QWheelEvent *>(event)->angleDelta().y();
        const int notches = m_wheelDelta / WheelNotch;
        // The remainder waits for the next event: three deltas of 50 make 150, one step with 30
        // left over.
        m_wheelDelta -= notches * WheelNotch;
        if (notches != 0)
            stepBy(notches);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void UpDown::stepBy(int steps)
{
    // Typed text counts first: with 5 stored and 42 typed, one step up gives 43.
    setPosition(position() + steps);
}

#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class QLineEdit;

// A small up-down button pair attached to an edit box. The edit box shows the position whenever the
// position changes; what the user types there is taken back as the position only when the position is read.
class UpDown : public QWidget
{
    Q_OBJECT

public:
    explicit UpDown(QWidget *parent = nullptr);

    void setMinimum(int minimum);
    void setMaximum(int maximum);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }

    // Attaches the edit box, which then shows the position and steps with the arrow keys.
    void setAssociate(QLineEdit *edit);

    // Reads the edit box's text back first: a whole number becomes the position, limited to the range, and
    // is shown; other text leaves the position as it was and stays as typed.
    int position();
    void setPosition(int position);
    // The position that reading would give now, changing nothing.
    int typedPosition() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stepBy(int steps);
    // The whole number in the edit box, limited to the range; nothing for other text.
    std::optional<int> typedText() const;

    int m_minimum = 0;
    int m_maximum = 100;
    int m_position = 0;
    static constexpr int WheelNotch = 120;
    int m_wheelDelta = 0;
    QPointer<QLineEdit> m_associate;
};

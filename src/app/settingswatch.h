#pragma once

#include <QObject>
#include <QTimer>

class QAbstractButton;
class QLineEdit;

// Watches the trace settings' controls: every change is told at once (changed), and while the "Live" box is
// ticked, once more when the settings have rested a moment (rested), so that typing or stepping through values
// starts one trace for the value the user stopped at, not one for each.
class SettingsWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int PauseMilliseconds = 250;

    SettingsWatch(QAbstractButton *live, QObject *parent);

    void watch(QLineEdit *edit);
    void watch(QAbstractButton *box);
    // Any other control, by the signal that tells of its change.
    template <typename Sender, typename Signal> void watch(const Sender *sender, Signal signal)
    {
        connect(sender, signal, this, &SettingsWatch::onChange);
    }

signals:
    void changed();
    void rested();

private:
    void onChange();

    QAbstractButton *m_live;
    QTimer m_pause;
};

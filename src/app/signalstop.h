#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QSocketNotifier;

namespace Morvide {
class TerminationSignals;
}

// On SIGINT, SIGTERM or SIGHUP the main window is closed, which ends its work as Stop does (engines ended,
// temporary and partial files removed); then the program ends as the signal would have ended it.
class SignalStop : public QObject
{
    Q_OBJECT

public:
    using Ending = std::function<void(int signal)>;

    SignalStop(const Morvide::TerminationSignals &termination, QWidget *mainWindow, Ending end);
    SignalStop(const Morvide::TerminationSignals &termination, QWidget *mainWindow);

private:
    void stop();

    int m_descriptor;
    QPointer<QWidget> m_mainWindow;
    Ending m_end;
};

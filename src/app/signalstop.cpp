/*
 * Turns a readable descriptor into an event-loop call, so that the window closes and the ending
 * runs as ordinary code.
 */
#include "signalstop.h"

#include "terminationsignals.h"

#include <QSocketNotifier>

#include <unistd.h>

SignalStop::SignalStop(const Morvide::TerminationSignals &termination, QWidget *mainWindow, Ending end)
    : m_descriptor(termination.descriptor())
    , m_mainWindow(mainWindow)
    , m_end(std::move(end))
{
    auto *notifier = new QSocketNotifier(termination.descriptor(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &SignalStop::stop);
}

SignalStop::SignalStop(const Morvide::TerminationSignals &termination, QWidget *mainWindow)
    : SignalStop(termination, mainWindow, &Morvide::TerminationSignals::endWith)
{ }

void SignalStop::stop()
{
    char wakeUps[64];
    // Empties the descriptor, which must be non-blocking: with nothing left, read has to fail
    // rather than wait.
    while (::read(m_descriptor, wakeUps, sizeof wakeUps) > 0) { }
    // Null once the window has been destroyed; the ending still runs.
    if (m_mainWindow)
        m_mainWindow->close();
    m_end(Morvide::TerminationSignals::received());
}

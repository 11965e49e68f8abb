/*
 * Catches the signals with a handler that notes the first one, raises a flag and writes a byte to
 * a pipe, so that polling loops and an event loop both learn of it. This state is global, since a
 * handler is given no object. endWith() then restores the default action and raises the signal
 * again.
 */
#include "terminationsignals.h"

#include "error.h"

#include <QString>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Morvide {

namespace {

constexpr int Signals[] = { SIGINT, SIGTERM, SIGHUP, SIGPIPE };

// Touched by the signal handler: lock-free atomics and a pipe's descriptors only.
std::atomic<bool> stopRequested = false;
std::atomic<int> firstSignal = 0;
int wakeRead = -1;
int wakeWrite = -1;
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

void onSignal(int signal)
{
    // The interrupted code may be about to read errno, which write() can change.
    const int savedErrno = errno;
    int none = 0;
    // Only a 0 is replaced: after SIGINT and then SIGTERM, received() still gives SIGINT.
    firstSignal.compare_exchange_strong(none, signal);
    stopRequested = true;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(wakeWrite, &byte, 1); // a full pipe already wakes the reader
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals()
{
    int ends[2];
    // Made before the handlers are installed, as they write to it; non-blocking, so that a full
    // pipe cannot hang them.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        throw Error(
            QStringLiteral("Could not watch for signals: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    wakeRead = ends[0];
    wakeWrite = ends[1];
    struct sigaction action = {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : Signals)
        ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // Handlers go before the pipe, or a later signal would write to a closed descriptor.
    for (const int signal : Signals)
        std::signal(signal, SIG_DFL);
    ::close(wakeRead);
    ::close(wakeWrite);
    wakeRead = wakeWrite = -1;
}

const std::atomic<bool> &TerminationSignals::requested()
{
    return stopRequested;
}

int TerminationSignals::received()
{
    return firstSignal;
}

int TerminationSignals::descriptor() const
{
    return wakeRead;
}

void TerminationSignals::endWith(int signal)
{
    std::signal(signal, SIG_DFL);
    // While blocked, the signal would only stay pending and raise() would return.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

} // namespace Morvide

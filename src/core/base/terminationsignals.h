#pragma once

#include <atomic>

namespace Morvide {

// Turns SIGINT, SIGTERM, SIGHUP and SIGPIPE (a reader of the output gone) into a request to stop, so that the program
// can end its work the way Stop does (engines ended, temporary and partial files removed) and then end with the
// signal's usual status. One object per program, made before any thread starts; its handlers stay until the program
// ends.
class TerminationSignals
{
public:
    TerminationSignals();
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // True from the first of the signals on: work that polls a cancel flag can poll this one.
    static const std::atomic<bool> &requested();
    // The signal that arrived first, or 0.
    static int received();
    // Becomes readable when a signal arrives, for an event loop to watch.
    int descriptor() const;

    // Ends the program as the signal would have ended it had it not been caught.
    [[noreturn]] static void endWith(int signal);
};

} // namespace Morvide

#pragma once

#include <functional>

namespace Morvide {

// Runs work on this thread and on up to count - 1 helper threads at once, as many as can be started (a process
// limit may refuse some), and returns when all have ended. The work shares itself out among them.
void runOnThreads(int count, const std::function<void()> &work);

} // namespace Morvide

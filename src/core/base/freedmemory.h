#pragma once

namespace Morvide {

// Hands the memory freed so far back to the system where the C library keeps it for reuse. glibc keeps what a
// thread frees in that thread's arena: after librsvg has read a large drawing, a fifth of the picture's size that a
// window, idle until its next trace, would hold for nothing.
void returnFreedMemory();

} // namespace Morvide

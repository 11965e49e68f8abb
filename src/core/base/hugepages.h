#pragma once

#include "picture.h"

namespace Morvide {

// For a large picture just made and about to be written: asks the system to back it with 2 MB pages where it gives
// them on request (Linux's transparent huge pages). Each 4 KB page of a fresh buffer costs a fault when it is first
// written: without most of them a 35 MP picture's black-and-white trace takes a fifth less time. Does nothing for a
// picture smaller than a huge page, nor where the system has no such pages.
void adviseHugePages(Picture &picture);

} // namespace Morvide

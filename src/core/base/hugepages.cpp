#include "hugepages.h"

#include <cstdint>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace Morvide {

void adviseHugePages([[maybe_unused]] Picture &picture)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;
    if (picture.isNull())
        return;
    // Only whole huge pages inside the buffer: the advice must not reach memory of others.
    const auto start = reinterpret_cast<std::uintptr_t>(picture.bits());
    const std::uintptr_t first = (start + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t last = (start + std::uintptr_t(picture.sizeInBytes())) & ~(HugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE); // a hint: its failure changes nothing
#endif
}

} // namespace Morvide

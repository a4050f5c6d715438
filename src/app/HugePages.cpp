#include "app/HugePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace dotshift {

void AdviseHugePages(void* begin, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    // Only whole huge pages inside the range: the advice must not reach memory around it.
    constexpr std::uintptr_t kHugePage = 2u << 20;
    const auto from = (reinterpret_cast<std::uintptr_t>(begin) + kHugePage - 1) & ~(kHugePage - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(kHugePage - 1);
    if (to > from) {
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    }
#else
    (void)begin;
    (void)bytes;
#endif
}

}  // namespace dotshift

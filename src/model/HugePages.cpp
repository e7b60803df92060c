#include "HugePages.h"

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {
constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;
}

std::size_t HugePageAlignment(std::size_t Size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (Size >= 2 * HugePage)
        return HugePage;
#else
    (void)Size;
#endif
    return alignof(std::max_align_t);
}

void AdviseHugePages(const void *Data, std::size_t Size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (Data == nullptr || Size < 2 * HugePage)
        return;
    const std::uintptr_t Start = (reinterpret_cast<std::uintptr_t>(Data) + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t End = (reinterpret_cast<std::uintptr_t>(Data) + Size) & ~(HugePage - 1);
    // Only advice: where the kernel has no huge pages to give, nothing changes.
    if (End > Start)
        madvise(reinterpret_cast<void *>(Start), End - Start, MADV_HUGEPAGE);
#else
    (void)Data;
    (void)Size;
#endif
}

void ReleasePages(const void *Data, std::size_t Size)
{
#if defined(__linux__)
    static const std::uintptr_t Page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    if (Data == nullptr || Page == 0 || (Page & (Page - 1)) != 0)
        return;
    const std::uintptr_t Start = (reinterpret_cast<std::uintptr_t>(Data) + Page - 1) & ~(Page - 1);
    const std::uintptr_t End = (reinterpret_cast<std::uintptr_t>(Data) + Size) & ~(Page - 1);
    if (End > Start)
        madvise(reinterpret_cast<void *>(Start), End - Start, MADV_DONTNEED);
#else
    (void)Data;
    (void)Size;
#endif
}

#include "HugePages.h"

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;

#if defined(__linux__)
// Gives Advice for the whole pages of Page bytes (a power of two) inside
// [Data, Data + Size): a part page at either end belongs to other data.
void AdviseWholePages(const void *Data, std::size_t Size, std::uintptr_t Page, int Advice)
{
    const std::uintptr_t Start = (reinterpret_cast<std::uintptr_t>(Data) + Page - 1) & ~(Page - 1);
    const std::uintptr_t End = (reinterpret_cast<std::uintptr_t>(Data) + Size) & ~(Page - 1);
    if (End > Start)
        madvise(reinterpret_cast<void *>(Start), End - Start, Advice);
}
#endif

} // namespace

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
    // Only advice: where the kernel has no huge pages to give, nothing changes.
    if (Data != nullptr && Size >= 2 * HugePage)
        AdviseWholePages(Data, Size, HugePage, MADV_HUGEPAGE);
#else
    (void)Data;
    (void)Size;
#endif
}

void ReleasePages(const void *Data, std::size_t Size)
{
#if defined(__linux__)
    static const std::uintptr_t Page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    if (Data != nullptr && Page != 0 && (Page & (Page - 1)) == 0)
        AdviseWholePages(Data, Size, Page, MADV_DONTNEED);
#else
    (void)Data;
    (void)Size;
#endif
}

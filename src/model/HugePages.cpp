#include "HugePages.h"

#include <QByteArray>
#include <QtGlobal>
#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;
constexpr std::size_t DefaultBudget = std::size_t(64) << 20;

std::size_t BudgetFromEnvironment()
{
    bool Valid = false;
    const qint64 MiB = qEnvironmentVariableIntValue("KORLANE_HUGE_PAGE_BUDGET", &Valid);
    return Valid && MiB >= 0 ? std::size_t(MiB) << 20 : DefaultBudget;
}

struct TBudget
{
    std::atomic<std::size_t> Limit{BudgetFromEnvironment()};
    std::atomic<std::size_t> Spent{0};
};

TBudget &Budget()
{
    static TBudget Instance;
    return Instance;
}

// Takes Size from the budget; once refused, a request spends it all, so
// advice never comes back for a later, smaller buffer of the same job.
bool Spend(std::size_t Size)
{
    TBudget &B = Budget();
    const std::size_t Before = B.Spent.fetch_add(Size);
    return Before + Size >= Before && Before + Size <= B.Limit.load();
}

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

bool AdviseHugePages(const void *Data, std::size_t Size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only advice: where the kernel has no huge pages to give, nothing changes.
    if (Data == nullptr || Size < 2 * HugePage || !Spend(Size))
        return false;
    AdviseWholePages(Data, Size, HugePage, MADV_HUGEPAGE);
    return true;
#else
    (void)Data;
    (void)Size;
    return false;
#endif
}

std::size_t HugePageBudget()
{
    return Budget().Limit.load();
}

void ResetHugePageBudget(std::size_t Bytes)
{
    Budget().Limit.store(Bytes);
    Budget().Spent.store(0);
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

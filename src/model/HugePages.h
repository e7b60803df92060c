// Large buffers filled right after they are made (a file read in one block,
// the store's text arena and item list) are backed by 2 MiB pages where the
// kernel offers them on request: a page fault costs as much as reading tens
// of kilobytes, and a 35 MB project otherwise takes some 9,000 of them per
// copy.
#pragma once

#include <cstddef>

// The alignment that puts a buffer of Size bytes on whole huge pages where
// it is large enough to get them, else that of any allocation. Aligned, a
// buffer has no small pages at its ends.
std::size_t HugePageAlignment(std::size_t Size);

// Asks for huge pages for the whole 2 MiB blocks inside [Data, Data + Size)
// that have not been touched yet; true when it did. Small buffers and other
// systems: nothing.
//
// Only the first HugePageBudget() bytes a process advises get the advice:
// below that a project loads faster with it, above it the kernel's work to
// find and clear whole huge pages costs more than the fewer page faults save
// (a 1,000,000-string project took 8-29 % more time with it). The budget is
// spent, never given back: a window that opened large projects before loses
// only the small gain on small ones.
bool AdviseHugePages(const void *Data, std::size_t Size);

// 64 MiB, or KORLANE_HUGE_PAGE_BUDGET MiB for a benchmark's comparison
// (read once, on the first advice).
std::size_t HugePageBudget();
// For tests: a new budget with nothing spent.
void ResetHugePageBudget(std::size_t Bytes);

// Gives the whole pages inside [Data, Data + Size) back to the system; they
// read as zeros if touched again. For room at the end of a buffer that
// will not be written, where a huge page would otherwise keep it.
void ReleasePages(const void *Data, std::size_t Size);

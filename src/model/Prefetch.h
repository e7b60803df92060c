// A hint to fetch memory that will be read soon, for walks whose next
// records lie scattered: while one is compared, those further on arrive.
#pragma once

inline void Prefetch(const void *Address)
{
#if defined(__GNUC__)
    __builtin_prefetch(Address);
#else
    (void)Address;
#endif
}

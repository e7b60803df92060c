// Packing the code units of a decoded block: the units a block's bytes gave,
// with those of continuation bytes left out. Processors with SSSE3 do it with
// two byte shuffles from a table; others one unit at a time. Which one runs
// is settled once; both give the same.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

namespace UnitShuffle {

// Writes the units of Low (lanes 0 to 7) and High (8 to 15) whose bit in
// Keep is set, in order, at Out, which has room for 16; returns how many.
int Pack(__m128i Low, __m128i High, unsigned Keep, char16_t *Out);
// The same, one unit at a time.
int PackOneByOne(__m128i Low, __m128i High, unsigned Keep, char16_t *Out);
// Whether Pack shuffles: on processors with SSSE3 and POPCNT, unless
// turned off (for tests of the other way).
bool Shuffles();
void SetShuffles(bool Allowed);

} // namespace UnitShuffle

#endif

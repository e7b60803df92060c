// The table holds, for each 8-bit mask of kept units, the byte shuffle that
// moves them to the front: 256 entries of 16 bytes. The shuffling function
// is compiled for SSSE3 alone and called only after the processor said it
// has it.
#include "UnitShuffle.h"

#if defined(__SSE2__)

#include <atomic>

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#include <tmmintrin.h>
#define KORLANE_UNIT_SHUFFLE 1
#endif

namespace UnitShuffle {

// Stores each unit before deciding whether it stays: Written advances only for a kept one, so a
// dropped unit is overwritten by the next. With Keep 0b101, unit 1 lands in Out[1] and unit 2
// replaces it. Written never exceeds I, so no store passes Out[15], but units behind the returned
// count are leftovers.
int PackOneByOne(__m128i Low, __m128i High, unsigned Keep, char16_t *Out)
{
    alignas(16) char16_t Units[16];
    _mm_store_si128(reinterpret_cast<__m128i *>(Units), Low);
    _mm_store_si128(reinterpret_cast<__m128i *>(Units + 8), High);
    int Written = 0;
    for (int I = 0; I < 16; ++I) {
        Out[Written] = Units[I];
        Written += int(Keep >> I) & 1;
    }
    return Written;
}

#if defined(KORLANE_UNIT_SHUFFLE)

namespace {

struct TShuffles
{
    // Rows of 16 bytes in a 16-aligned array keep every row aligned, which the aligned load in
    // PackByShuffle requires.
    alignas(16) unsigned char Of[256][16] = {};
    constexpr TShuffles()
    {
        for (int Keep = 0; Keep < 256; ++Keep) {
            int To = 0;
            for (int Unit = 0; Unit < 8; ++Unit) {
                if (Keep >> Unit & 1) {
                    // A unit is two bytes, so mask 0b101 gives 0, 1, 4, 5 and then 0x80 twelve
                    // times.
                    Of[Keep][To++] = (unsigned char)(2 * Unit);
                    Of[Keep][To++] = (unsigned char)(2 * Unit + 1);
                }
            }
            // The lanes behind the kept ones are zeroed.
            while (To < 16)
                Of[Keep][To++] = 0x80;
        }
    }
};
constexpr TShuffles Table;

__attribute__((target("ssse3,popcnt"))) int PackByShuffle(__m128i Low, __m128i High, unsigned Keep,
                                                          char16_t *Out)
{
    const unsigned First = Keep & 0xFF, Second = (Keep >> 8) & 0xFF;
    const auto Control = [](unsigned Mask) {
        return _mm_load_si128(reinterpret_cast<const __m128i *>(Table.Of[Mask]));
    };
    _mm_storeu_si128(reinterpret_cast<__m128i *>(Out), _mm_shuffle_epi8(Low, Control(First)));
    const int Front = __builtin_popcount(First);
    // Overwrites the zeroed lanes behind the first half's units. Front is at most 8, so this full
    // 16-byte store still ends within Out's 16 units.
    _mm_storeu_si128(reinterpret_cast<__m128i *>(Out + Front), _mm_shuffle_epi8(High, Control(Second)));
    return Front + __builtin_popcount(Second);
}

bool ProcessorShuffles()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
}

// Set during static initialization; a Pack call from an earlier initializer reads false and goes
// one by one.
const bool CanShuffle = ProcessorShuffles();
std::atomic<bool> Allowed{true};

} // namespace

int Pack(__m128i Low, __m128i High, unsigned Keep, char16_t *Out)
{
    // Relaxed is enough: the flag guards no other data, and both ways keep the same units.
    if (CanShuffle && Allowed.load(std::memory_order_relaxed))
        return PackByShuffle(Low, High, Keep, Out);
    return PackOneByOne(Low, High, Keep, Out);
}

bool Shuffles()
{
    return CanShuffle && Allowed.load();
}

void SetShuffles(bool Value)
{
    Allowed.store(Value);
}

#else

int Pack(__m128i Low, __m128i High, unsigned Keep, char16_t *Out)
{
    return PackOneByOne(Low, High, Keep, Out);
}

bool Shuffles()
{
    return false;
}

// Ignored here, as there is only one way to pack.
void SetShuffles(bool)
{
}

#endif

} // namespace UnitShuffle

#endif

#include "WordCount.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// From At on, with InWord telling whether the unit before At is part of a word.
qint64 CountPlainly(QStringView Text, qsizetype At, bool InWord)
{
    qint64 Words = 0;
    for (; At < Text.size(); ++At) {
        const bool Blank = Text[At].isSpace();
        Words += !Blank && !InWord ? 1 : 0;
        InWord = !Blank;
    }
    return Words;
}

} // namespace

qint64 WordsIn(QStringView Text)
{
    qint64 Words = 0;
    bool InWord = false;
    qsizetype At = 0;
#if defined(__SSE2__)
    // In ASCII, the blanks are the space and the tab to the carriage return.
    const auto *Units = reinterpret_cast<const char16_t *>(Text.utf16());
    for (; Text.size() - At >= 8; At += 8) {
        const __m128i Eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Units + At));
        // Anything from 0x80 on (signed: also from 0x8000 on) leaves this loop.
        const __m128i Wide = _mm_or_si128(_mm_cmpgt_epi16(Eight, _mm_set1_epi16(0x7F)),
                                          _mm_cmplt_epi16(Eight, _mm_setzero_si128()));
        if (_mm_movemask_epi8(Wide) != 0)
            break;
        const __m128i Blank = _mm_or_si128(_mm_cmpeq_epi16(Eight, _mm_set1_epi16(0x20)),
                                           _mm_and_si128(_mm_cmpgt_epi16(Eight, _mm_set1_epi16(0x08)),
                                                         _mm_cmplt_epi16(Eight, _mm_set1_epi16(0x0E))));
        // One bit a unit: the lanes packed to bytes first.
        const unsigned Blanks = unsigned(_mm_movemask_epi8(_mm_packs_epi16(Blank, _mm_setzero_si128())));
        const unsigned Before = ((Blanks << 1) | (InWord ? 0u : 1u)) & 0xFFu;
        Words += std::popcount(~Blanks & Before & 0xFFu);
        InWord = (Blanks & 0x80u) == 0;
    }
#endif
    return Words + CountPlainly(Text, At, InWord);
}

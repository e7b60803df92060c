// Searches and comparisons over the bytes of a file. Every byte of a project passes through
// here as its lines are split and its values checked; lines are short, so a
// memchr call per line and byte costs more than the search itself.
#pragma once

#include <QByteArrayView>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The first byte in [At, End) that is one of Bytes, or End; 16 bytes at a
// step where the processor allows.
template <char... Bytes> const char *FindAnyOf(const char *At, const char *End)
{
#if defined(__SSE2__)
    while (End - At >= 16) {
        const __m128i Block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(At));
        __m128i Hits = _mm_setzero_si128();
        ((Hits = _mm_or_si128(Hits, _mm_cmpeq_epi8(Block, _mm_set1_epi8(Bytes)))), ...);
        const unsigned Mask = unsigned(_mm_movemask_epi8(Hits));
        if (Mask != 0)
            return At + std::countr_zero(Mask);
        At += 16;
    }
#endif
    for (; At != End; ++At)
        if (((*At == Bytes) || ...))
            return At;
    return End;
}

// Where the line starting at At ends: its CR or LF, or End.
inline const char *FindLineEnd(const char *At, const char *End)
{
    return FindAnyOf<'\r', '\n'>(At, End);
}

// Names are a few bytes long: compared in place, without a call per name,
// eight bytes at a time, the last eight overlapping the ones before.
inline bool SameBytes(QByteArrayView A, QByteArrayView B)
{
    const qsizetype Size = A.size();
    if (Size != B.size())
        return false;
    const char *const P = A.data();
    const char *const Q = B.data();
    if (Size < 8) {
        for (qsizetype I = 0; I < Size; ++I)
            if (P[I] != Q[I])
                return false;
        return true;
    }
    const auto Word = [](const char *From) {
        quint64 Value;
        memcpy(&Value, From, sizeof Value);
        return Value;
    };
    quint64 Differs = Word(P + Size - 8) ^ Word(Q + Size - 8);
    for (qsizetype I = 0; I < Size - 8 && Differs == 0; I += 8)
        Differs = Word(P + I) ^ Word(Q + I);
    return Differs == 0;
}

#include "storage/UnitShuffle.h"
#include "storage/StoredText.h"

#include <gtest/gtest.h>

#if defined(__SSE2__)

namespace {

// Turns the shuffles off or on for a test and back on after it.
class TShufflesSetTo
{
public:
    explicit TShufflesSetTo(bool Allowed) { UnitShuffle::SetShuffles(Allowed); }
    ~TShufflesSetTo() { UnitShuffle::SetShuffles(true); }
};

// Every mask of kept units: both ways write the same units in the same order.
TEST(UnitShuffle, BothWaysPackEveryMaskAlike)
{
    alignas(16) char16_t Units[16];
    for (int I = 0; I < 16; ++I)
        Units[I] = char16_t(0x100 * (I + 1) + I);
    const __m128i Low = _mm_load_si128(reinterpret_cast<const __m128i *>(Units));
    const __m128i High = _mm_load_si128(reinterpret_cast<const __m128i *>(Units + 8));
    for (unsigned Keep = 0; Keep < 0x10000; ++Keep) {
        char16_t Expected[16] = {};
        int Count = 0;
        for (int I = 0; I < 16; ++I)
            if (Keep >> I & 1)
                Expected[Count++] = Units[I];
        char16_t Plain[16] = {}, Packed[16] = {};
        ASSERT_EQ(UnitShuffle::PackOneByOne(Low, High, Keep, Plain), Count) << Keep;
        ASSERT_EQ(UnitShuffle::Pack(Low, High, Keep, Packed), Count) << Keep;
        for (int I = 0; I < Count; ++I) {
            ASSERT_EQ(Plain[I], Expected[I]) << Keep << " unit " << I;
            ASSERT_EQ(Packed[I], Expected[I]) << Keep << " unit " << I;
        }
    }
}

// Decoding accented texts either way gives what Qt gives.
TEST(UnitShuffle, DecodingGivesTheSameEitherWay)
{
    const QByteArray Accented = "Ünäblé tö synchrönïzé thé dïctïönäry (Файл) Schließen ÄÖÜ ÿ ÀÁÂÃ";
    for (const bool Allowed : {false, true}) {
        const TShufflesSetTo Setting(Allowed);
        if (!Allowed) {
            EXPECT_FALSE(UnitShuffle::Shuffles());
        }
        for (qsizetype Pad = 0; Pad < 18; ++Pad) {
            const QByteArray Bytes = QByteArray(Pad, 'a') + Accented + QByteArray(Pad % 5, 'z');
            EXPECT_EQ(StoredText::Decode(Bytes), QString::fromUtf8(Bytes)) << Allowed << " " << Pad;
        }
    }
}

} // namespace

#endif

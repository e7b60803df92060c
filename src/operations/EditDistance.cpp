#include "EditDistance.h"

#include <algorithm>
#include <limits>

namespace {

constexpr uint64_t HighBit = uint64_t(1) << 63;

// One column step of one 64-row block: Pv/Mv hold the block's vertical
// deltas (+1/-1) and become the next column's; Hin is the horizontal delta
// entering at its top, and the one leaving at Top is returned.
int Advance(uint64_t &Pv, uint64_t &Mv, uint64_t Eq, int Hin, uint64_t Top)
{
    const uint64_t Xv = Eq | Mv;
    if (Hin < 0)
        Eq |= 1;
    const uint64_t Xh = (((Eq & Pv) + Pv) ^ Pv) | Eq;
    uint64_t Ph = Mv | ~(Xh | Pv);
    uint64_t Mh = Pv & Xh;
    const int Hout = (Ph & Top) != 0 ? 1 : (Mh & Top) != 0 ? -1 : 0;
    Ph <<= 1;
    Mh <<= 1;
    if (Hin < 0)
        Mh |= 1;
    else if (Hin > 0)
        Ph |= 1;
    Pv = Mh | ~(Xv | Ph);
    Mv = Ph & Xv;
    return Hout;
}

} // namespace

TEditDistancePattern::TEditDistancePattern(QStringView Pattern)
    : FSize(Pattern.size()), FBlocks((Pattern.size() + 63) / 64), FNone(size_t(FBlocks), 0),
      FLowMasks(size_t(LowChars * FBlocks), 0)
{
    // Latin-1 code units go straight into their table; only the others are
    // sorted and searched, and most texts have none.
    std::vector<char16_t> High;
    for (qsizetype I = 0; I < FSize; ++I) {
        const char16_t C = Pattern[I].unicode();
        if (C < LowChars)
            FLowMasks[size_t(C * FBlocks + I / 64)] |= uint64_t(1) << (I % 64);
        else
            High.push_back(C);
    }
    if (!High.empty())
        KeepHighMasks(Pattern, std::move(High));
}

void TEditDistancePattern::KeepHighMasks(QStringView Pattern, std::vector<char16_t> Chars)
{
    std::sort(Chars.begin(), Chars.end());
    Chars.erase(std::unique(Chars.begin(), Chars.end()), Chars.end());
    FMasks.assign(Chars.size() * size_t(FBlocks), 0);
    for (size_t I = 0; I < Chars.size(); ++I)
        FChars.push_back({Chars[I], qsizetype(I) * FBlocks});
    for (qsizetype I = 0; I < FSize; ++I) {
        if (Pattern[I].unicode() < LowChars)
            continue;
        const auto Found = std::lower_bound(FChars.begin(), FChars.end(), Pattern[I].unicode(),
                                            [](const TCharMask &Mask, char16_t C) { return Mask.Char < C; });
        FMasks[size_t(Found->First + I / 64)] |= uint64_t(1) << (I % 64);
    }
}

const uint64_t *TEditDistancePattern::HighMaskOf(char16_t Char) const
{
    const auto Found = std::lower_bound(FChars.begin(), FChars.end(), Char,
                                        [](const TCharMask &Mask, char16_t C) { return Mask.Char < C; });
    return Found != FChars.end() && Found->Char == Char ? FMasks.data() + Found->First : FNone.data();
}

int TEditDistancePattern::DistanceTo(QStringView Text) const
{
    return DistanceTo(Text, std::numeric_limits<int>::max());
}

// The distance at the last row falls by at most one a column, so it can no
// longer come down to Limit once it stands higher than Limit plus the
// columns left.
int TEditDistancePattern::DistanceTo(QStringView Text, int Limit) const
{
    if (FSize == 0)
        return int(Text.size());
    return FBlocks == 1 ? SingleBlockDistance(Text, Limit) : BlocksDistance(Text, Limit);
}

int TEditDistancePattern::SingleBlockDistance(QStringView Text, int Limit) const
{
    uint64_t Pv = ~uint64_t(0);
    uint64_t Mv = 0;
    const uint64_t Last = uint64_t(1) << ((FSize - 1) % 64);
    int Score = int(FSize);
    qsizetype Left = Text.size();
    for (const QChar C : Text) {
        Score += Advance(Pv, Mv, *MaskOf(C.unicode()), 1, Last);
        if (--Left < Score - qsizetype(Limit))
            return Limit + 1;
    }
    return Score;
}

// Column by column of the text; the distance at the pattern's last row
// starts at its length and follows the last block's bottom delta.
int TEditDistancePattern::BlocksDistance(QStringView Text, int Limit) const
{
    std::vector<uint64_t> Pv(size_t(FBlocks), ~uint64_t(0));
    std::vector<uint64_t> Mv(size_t(FBlocks), 0);
    const uint64_t Last = uint64_t(1) << ((FSize - 1) % 64);
    int Score = int(FSize);
    qsizetype Left = Text.size();
    for (const QChar C : Text) {
        const uint64_t *Eq = MaskOf(C.unicode());
        // The first row grows by one a column: a text against nothing.
        int Hin = 1;
        for (qsizetype B = 0; B < FBlocks; ++B)
            Hin = Advance(Pv[size_t(B)], Mv[size_t(B)], Eq[B], Hin, B + 1 == FBlocks ? Last : HighBit);
        Score += Hin;
        if (--Left < Score - qsizetype(Limit))
            return Limit + 1;
    }
    return Score;
}

int EditDistance(QStringView A, QStringView B)
{
    return TEditDistancePattern(A).DistanceTo(B);
}

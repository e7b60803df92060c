// The Levenshtein distance of two texts (insertions, deletions and
// substitutions of UTF-16 code units, each counting one), computed with the
// bit-parallel algorithm of Myers as Hyyrö formulated it for edit distance:
// 64 rows of the distance table per machine word, so comparing a query with
// many candidates costs about one word operation per character pair / 64.
// Texts longer than 64 code units take one word per 64 of them.
#pragma once

#include <QStringView>

#include <cstdint>
#include <vector>

// A query prepared once and compared with any number of texts.
class TEditDistancePattern
{
public:
    explicit TEditDistancePattern(QStringView Pattern);

    qsizetype Size() const { return FSize; }
    // The distance between the pattern and Text.
    int DistanceTo(QStringView Text) const;
    // The same when it is at most Limit; otherwise some number above Limit,
    // found as soon as the rest of Text could not bring it down far enough.
    int DistanceTo(QStringView Text, int Limit) const;

private:
    struct TCharMask
    {
        char16_t Char;
        // One bit per pattern position, Blocks words.
        qsizetype First;
    };
    const uint64_t *MaskOf(char16_t Char) const
    {
        return Char < LowChars ? FLowMasks.data() + Char * FBlocks : HighMaskOf(Char);
    }
    // The masks of the code units from LowChars on, sorted by them.
    void KeepHighMasks(QStringView Pattern, std::vector<char16_t> Chars);
    const uint64_t *HighMaskOf(char16_t Char) const;
    int SingleBlockDistance(QStringView Text, int Limit) const;
    int BlocksDistance(QStringView Text, int Limit) const;

    // The masks of the first code units (Latin-1) stand in a table of
    // their own, looked up directly.
    static constexpr char16_t LowChars = 256;

    qsizetype FSize = 0;
    qsizetype FBlocks = 0;
    // The code units from LowChars on, sorted; the masks of each stand at
    // First in FMasks.
    std::vector<TCharMask> FChars;
    std::vector<uint64_t> FMasks;
    std::vector<uint64_t> FNone;
    std::vector<uint64_t> FLowMasks;
};

int EditDistance(QStringView A, QStringView B);

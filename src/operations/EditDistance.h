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

private:
    struct TCharMask
    {
        char16_t Char;
        // One bit per pattern position, Blocks words.
        qsizetype First;
    };
    const uint64_t *MaskOf(char16_t Char) const;

    qsizetype FSize = 0;
    qsizetype FBlocks = 0;
    // Sorted by Char; the masks of each stand at First in FMasks.
    std::vector<TCharMask> FChars;
    std::vector<uint64_t> FMasks;
    std::vector<uint64_t> FNone;
};

int EditDistance(QStringView A, QStringView B);

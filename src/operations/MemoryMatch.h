// How alike two native texts are, for reusing a translation of one for the
// other: both normalised (accelerators removed, placeholders and numbers
// each masked as one character, case folded) and compared by edit distance.
// Identical texts are exact; texts that differ only in their numbers or
// placeholders are "100 % with substitutions"; the rest score by distance,
// lowered for numbers and placeholders that differ.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct TNormalText
{
    QString Text;
    // The masked numbers and placeholders, in text order.
    QStringList Numbers;
    QStringList Placeholders;
};

TNormalText NormalizeForMatch(QStringView Text);

enum class TMatchKind { Exact, Substituted, Fuzzy };

struct TMatchScore
{
    int Percent;
    TMatchKind Kind;
    bool operator==(const TMatchScore &) const = default;
};

// Raw texts decide exactness; the normal forms decide the rest.
TMatchScore ScoreMatch(QStringView Query, const TNormalText &NormalQuery, QStringView Candidate,
                       const TNormalText &NormalCandidate);
TMatchScore ScoreMatch(QStringView Query, QStringView Candidate);
// The same score for normal texts whose distance the caller measured itself,
// with a pattern prepared once for many candidates.
TMatchScore ScoreMatch(QStringView Query, const TNormalText &NormalQuery, QStringView Candidate,
                       const TNormalText &NormalCandidate, int Distance);

// Translation with each number and placeholder of From replaced by To's one
// at the same position (the k-th occurrence of a value in Translation taken
// for its k-th in From). None when the lists differ in length or a piece that
// changes does not occur in Translation.
std::optional<QString> SubstituteNumbers(QStringView Translation, const TNormalText &From,
                                         const TNormalText &To);

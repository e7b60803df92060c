// How alike two native texts are, for reusing a translation of one for the
// other: both normalised (accelerators removed, placeholders and numbers
// each masked as one character, case folded) and compared by edit distance.
// Identical texts are exact; texts that differ only in their numbers or
// placeholders are "100 % with substitutions"; the rest score by distance,
// lowered for numbers and placeholders that differ.
#pragma once

#include <QString>
#include <QStringList>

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

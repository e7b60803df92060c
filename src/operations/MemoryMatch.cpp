/*
 * Reduces a text to a masked, case-folded form with its numbers and placeholders set aside, scores
 * two such forms, and carries changed pieces over into a translation. NormalizeForMatch fills the
 * lists that ScoreMatch compares by position and SubstituteNumbers uses as a replacement table.
 * Both walks over a text cut it with the same PlaceholderLength and NumberLength, so a piece found
 * in a native text has the same shape when it is met in the translation.
 */
#include "MemoryMatch.h"

#include "EditDistance.h"

#include <algorithm>
#include <vector>

namespace {

// Characters no UI text holds (private use), one for each masked piece.
constexpr char16_t NumberMark = u'\uE000';
constexpr char16_t PlaceholderMark = u'\uE001';

// "%s", "%d", "%1$s", "%-10d", "%.2f", and Qt's "%1"; 0 when none starts at At.
qsizetype PlaceholderLength(QStringView Text, qsizetype At)
{
    // At must stand on the "%", which the callers test first. "%%" gives 0, as a second "%" is
    // neither a flag nor a letter, so it stays plain text.
    qsizetype I = At + 1;
    while (I < Text.size() && (Text[I].isDigit() || QStringView(u"$-+ #.'").contains(Text[I])))
        ++I;
    if (I < Text.size() && Text[I].unicode() < 0x80 && Text[I].isLetter())
        return I + 1 - At;
    // Reached without an ASCII letter to close the piece: "%1" at the end of a text gives 2, while
    // a bare "%" gives 0.
    return I > At + 1 && Text[At + 1].isDigit() ? I - At : 0;
}

qsizetype NumberLength(QStringView Text, qsizetype At)
{
    qsizetype I = At;
    while (I < Text.size() && Text[I].isDigit())
        ++I;
    return I - At;
}

// Each missing or different item of one list against the other.
int Differences(const QStringList &A, const QStringList &B)
{
    // Items are compared by position: {"3", "5"} against {"4"} costs 1 for the missing item and 1
    // for 3 against 4, so 2.
    int Count = int(std::max(A.size(), B.size()) - std::min(A.size(), B.size()));
    for (qsizetype I = 0; I < std::min(A.size(), B.size()); ++I)
        Count += A[I] != B[I];
    return Count;
}

// The first unused piece of From equal to Piece gets To's one.
QString ReplacedPiece(QStringView Piece, const QStringList &From, const QStringList &To,
                      std::vector<bool> &Used)
{
    // Used pairs repeated values in order: with From {"2", "2"} and To {"3", "4"}, the first "2"
    // becomes "3" and the second "4". A piece that From lacks is returned as it is.
    for (qsizetype I = 0; I < From.size(); ++I)
        if (!Used[size_t(I)] && From[I] == Piece) {
            Used[size_t(I)] = true;
            return To[I];
        }
    return Piece.toString();
}

bool ChangesAllUsed(const QStringList &From, const QStringList &To, const std::vector<bool> &Used)
{
    for (qsizetype I = 0; I < From.size(); ++I)
        if (From[I] != To[I] && !Used[size_t(I)])
            return false;
    return true;
}

// A differing number or placeholder costs this many points more than its
// one character of distance: "Delete 3 files" is not "Delete 5 files".
constexpr int PenaltyPerDifference = 2;

} // namespace

TNormalText NormalizeForMatch(QStringView Text)
{
    TNormalText Normal;
    Normal.Text.reserve(Text.size());
    for (qsizetype I = 0; I < Text.size();) {
        const QChar C = Text[I];
        if (C == u'&') {
            // "&&" is a literal ampersand, a lone "&" an accelerator mark.
            if (I + 1 < Text.size() && Text[I + 1] == u'&')
                Normal.Text += u'&';
            I += I + 1 < Text.size() && Text[I + 1] == u'&' ? 2 : 1;
        } else if (const qsizetype Length = C == u'%' ? PlaceholderLength(Text, I) : 0; Length > 0) {
            // Tested before digits, so the 1 of "%1" belongs to the placeholder and does not enter
            // Numbers as well.
            Normal.Placeholders << Text.sliced(I, Length).toString();
            Normal.Text += PlaceholderMark;
            I += Length;
        } else if (C.isDigit()) {
            const qsizetype Digits = NumberLength(Text, I);
            Normal.Numbers << Text.sliced(I, Digits).toString();
            Normal.Text += NumberMark;
            I += Digits;
        } else {
            Normal.Text += C;
            ++I;
        }
    }
    // Only the masked text is folded; the placeholder list keeps its case, so "%d" and "%D" still
    // count as different.
    Normal.Text = Normal.Text.toCaseFolded();
    return Normal;
}

TMatchScore ScoreMatch(QStringView Query, const TNormalText &NormalQuery, QStringView Candidate,
                       const TNormalText &NormalCandidate)
{
    return ScoreMatch(Query, NormalQuery, Candidate, NormalCandidate,
                      Query == Candidate ? 0 : EditDistance(NormalQuery.Text, NormalCandidate.Text));
}

TMatchScore ScoreMatch(QStringView Query, const TNormalText &NormalQuery, QStringView Candidate,
                       const TNormalText &NormalCandidate, int Distance)
{
    if (Query == Candidate)
        return {100, TMatchKind::Exact};
    // Both sides carry the same mark where a piece was, so a changed value adds nothing to
    // Distance and has to be counted here.
    const int Substitutions = Differences(NormalQuery.Numbers, NormalCandidate.Numbers) +
                              Differences(NormalQuery.Placeholders, NormalCandidate.Placeholders);
    if (Distance == 0 && Substitutions > 0)
        return {100, TMatchKind::Substituted};
    // Only case or accelerators differ: next to exact, never it.
    if (Distance == 0)
        return {99, TMatchKind::Fuzzy};
    const qsizetype Longest = std::max(NormalQuery.Text.size(), NormalCandidate.Text.size());
    // With Longest 20, Distance 2 and one differing number, this is 90 - 2 = 88. Longest is not
    // zero here, since two empty texts have distance 0 and have returned above.
    const int Percent = int(100 * (Longest - Distance) / Longest) - PenaltyPerDifference * Substitutions;
    return {std::clamp(Percent, 0, 99), TMatchKind::Fuzzy};
}

TMatchScore ScoreMatch(QStringView Query, QStringView Candidate)
{
    return ScoreMatch(Query, NormalizeForMatch(Query), Candidate, NormalizeForMatch(Candidate));
}

std::optional<QString> SubstituteNumbers(QStringView Translation, const TNormalText &From,
                                         const TNormalText &To)
{
    // The lists are paired by index, so ReplacedPiece could read past the end of To if the sizes
    // differed.
    if (From.Numbers.size() != To.Numbers.size() || From.Placeholders.size() != To.Placeholders.size())
        return std::nullopt;
    std::vector<bool> UsedNumbers(size_t(From.Numbers.size()));
    std::vector<bool> UsedPlaceholders(size_t(From.Placeholders.size()));
    QString Result;
    Result.reserve(Translation.size());
    for (qsizetype I = 0; I < Translation.size();) {
        const QChar C = Translation[I];
        if (const qsizetype Length = C == u'%' ? PlaceholderLength(Translation, I) : 0; Length > 0) {
            Result += ReplacedPiece(Translation.sliced(I, Length), From.Placeholders, To.Placeholders,
                                    UsedPlaceholders);
            I += Length;
        } else if (C.isDigit()) {
            const qsizetype Digits = NumberLength(Translation, I);
            Result += ReplacedPiece(Translation.sliced(I, Digits), From.Numbers, To.Numbers, UsedNumbers);
            I += Digits;
        } else {
            Result += C;
            ++I;
        }
    }
    // If 3 becomes 5 but the translation spells the number as a word, nothing was replaced and the
    // result would still state the old number, so none is given.
    if (!ChangesAllUsed(From.Numbers, To.Numbers, UsedNumbers) ||
        !ChangesAllUsed(From.Placeholders, To.Placeholders, UsedPlaceholders))
        return std::nullopt;
    return Result;
}

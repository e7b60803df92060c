#include "WordDiff.h"

#include <algorithm>

namespace {

// A word with the blanks after it; leading blanks stand alone.
std::vector<QStringView> Words(QStringView Text)
{
    std::vector<QStringView> Words;
    qsizetype Start = 0;
    while (Start < Text.size()) {
        qsizetype End = Start;
        while (End < Text.size() && !Text[End].isSpace())
            ++End;
        while (End < Text.size() && Text[End].isSpace())
            ++End;
        Words.push_back(Text.sliced(Start, End - Start));
        Start = End;
    }
    return Words;
}

// A token without the blanks after it.
QStringView CoreOf(QStringView Token)
{
    qsizetype End = Token.size();
    while (End > 0 && Token[End - 1].isSpace())
        --End;
    return Token.first(End);
}

// Words compare without the blanks after them.
bool SameWord(QStringView A, QStringView B)
{
    return CoreOf(A) == CoreOf(B);
}

// The longest common subsequence table, from the ends: UI texts are short.
std::vector<std::vector<int>> CommonLengths(const std::vector<QStringView> &A,
                                            const std::vector<QStringView> &B)
{
    std::vector<std::vector<int>> Lengths(A.size() + 1, std::vector<int>(B.size() + 1, 0));
    for (size_t I = A.size(); I-- > 0;)
        for (size_t J = B.size(); J-- > 0;)
            Lengths[I][J] = SameWord(A[I], B[J]) ? Lengths[I + 1][J + 1] + 1
                                                 : std::max(Lengths[I + 1][J], Lengths[I][J + 1]);
    return Lengths;
}

void Append(std::vector<TWordPiece> &Pieces, TWordPiece::TKind Kind, QStringView Text)
{
    if (Text.isEmpty())
        return;
    if (!Pieces.empty() && Pieces.back().Kind == Kind)
        Pieces.back().Text += Text;
    else
        Pieces.push_back({Kind, Text.toString()});
}

} // namespace

std::vector<TWordPiece> WordDiff(QStringView Old, QStringView New)
{
    const std::vector<QStringView> A = Words(Old);
    const std::vector<QStringView> B = Words(New);
    const std::vector<std::vector<int>> Lengths = CommonLengths(A, B);
    std::vector<TWordPiece> Pieces;
    size_t I = 0;
    size_t J = 0;
    while (I < A.size() || J < B.size()) {
        if (I < A.size() && J < B.size() && SameWord(A[I], B[J])) {
            // The same word; blanks after it that differ are a change of their own.
            const QStringView Core = CoreOf(B[J]);
            const QStringView BlanksA = A[I].sliced(Core.size());
            const QStringView BlanksB = B[J].sliced(Core.size());
            Append(Pieces, TWordPiece::Same, Core);
            if (BlanksA == BlanksB) {
                Append(Pieces, TWordPiece::Same, BlanksB);
            } else {
                Append(Pieces, TWordPiece::Removed, BlanksA);
                Append(Pieces, TWordPiece::Inserted, BlanksB);
            }
            ++I;
            ++J;
        } else if (I < A.size() && (J == B.size() || Lengths[I + 1][J] >= Lengths[I][J + 1])) {
            // What goes before what comes, as a reader compares them.
            Append(Pieces, TWordPiece::Removed, A[I++]);
        } else {
            Append(Pieces, TWordPiece::Inserted, B[J++]);
        }
    }
    return Pieces;
}

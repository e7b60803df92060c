#include "StringFilter.h"

#include <memory>

namespace {

// Qt's simple case folding of every 16-bit code unit, looked up in a table
// built once: the filter folds each unit of every text it scans.
char16_t FoldUnit(char16_t C)
{
    static const std::unique_ptr<char16_t[]> Table = [] {
        auto Folded = std::make_unique<char16_t[]>(0x10000);
        for (char32_t U = 0; U < 0x10000; ++U)
            Folded[U] = char16_t(QChar::toCaseFolded(U));
        return Folded;
    }();
    return Table[C];
}

} // namespace

TStringMatcher::TStringMatcher(const TStringFilter &Filter)
    : FFilter(Filter), FNeedle(Filter.Text.toCaseFolded())
{
}

// Folds the text a code unit at a time as it scans, ASCII without a table
// lookup. A code point beyond 16 bits folds as a pair: where a surrogate
// differs, Qt compares that place, folding whole code points. Simple case
// folding keeps the length, so the compared part is as long as the needle.
bool TStringMatcher::Contains(QStringView Text) const
{
    const qsizetype N = FNeedle.size();
    if (N == 0)
        return true;
    const char16_t *Needle = reinterpret_cast<const char16_t *>(FNeedle.constData());
    if (QChar::isSurrogate(Needle[0]))
        return Text.contains(FNeedle, Qt::CaseInsensitive);
    const char16_t *Data = Text.utf16();
    for (qsizetype At = 0; At + N <= Text.size(); ++At) {
        if (FoldUnit(Data[At]) != Needle[0])
            continue;
        qsizetype I = 1;
        while (I < N && FoldUnit(Data[At + I]) == Needle[I])
            ++I;
        if (I == N)
            return true;
        if ((QChar::isSurrogate(Data[At + I]) || QChar::isSurrogate(Needle[I])) &&
            Text.sliced(At, N).compare(FNeedle, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool TStringMatcher::Matches(const TLngItem &Item, TStringProblems Problems, bool Changed) const
{
    if (FFilter.Changed && !Changed)
        return false;
    if (FFilter.Unfinished && Item.IsTranslated)
        return false;
    if (FFilter.Problems && Problems == 0)
        return false;
    if (FFilter.New && !Item.Flags.Has(TLngFlag::NewValue))
        return false;
    return Contains(Item.OValue) || Contains(Item.TValue) || Contains(Item.Comment);
}

TShownStrings FilterProject(const TLngProjectDB &DB, const TProjectProblems &Problems,
                            const TStringFilter &Filter, const std::vector<int> &Changed)
{
    const TStringMatcher Matcher(Filter);
    TShownStrings Shown;
    int Global = 0;
    std::vector<int> Positions;
    auto NextChanged = Changed.begin();
    for (int G = 0; G < DB.GroupCount(); ++G) {
        const auto &Items = DB.GetValue(quint32(G))->Items;
        for (int P = 0; P < int(Items.size()); ++P, ++Global) {
            while (NextChanged != Changed.end() && *NextChanged < Global)
                ++NextChanged;
            const bool IsChanged = NextChanged != Changed.end() && *NextChanged == Global;
            if (Matcher.Matches(*Items[size_t(P)], Problems.Of(Global), IsChanged))
                Positions.push_back(P);
        }
        if (Positions.empty())
            continue;
        Shown.Count += int(Positions.size());
        Shown.Groups.push_back(G);
        Shown.Positions.push_back(std::move(Positions));
        Positions = {};
    }
    return Shown;
}

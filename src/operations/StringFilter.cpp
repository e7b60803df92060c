#include "StringFilter.h"

#include "model/AsciiText.h"

TStringMatcher::TStringMatcher(const TStringFilter &Filter)
    : FFilter(Filter), FNeedle(AsciiFoldUpper(Filter.Text))
{
}

// A plain scan: the texts are short and the needle is folded once.
bool TStringMatcher::Contains(QStringView Text) const
{
    const qsizetype N = FNeedle.size();
    if (N == 0)
        return true;
    const char16_t *Needle = reinterpret_cast<const char16_t *>(FNeedle.constData());
    const char16_t *Data = Text.utf16();
    for (qsizetype At = 0; At + N <= Text.size(); ++At) {
        if (AsciiUpper(Data[At]) != Needle[0])
            continue;
        qsizetype I = 1;
        while (I < N && AsciiUpper(Data[At + I]) == Needle[I])
            ++I;
        if (I == N)
            return true;
    }
    return false;
}

bool TStringMatcher::Matches(const TLngItem &Item, TStringProblems Problems) const
{
    if (FFilter.Unfinished && Item.IsTranslated)
        return false;
    if (FFilter.Problems && Problems == 0)
        return false;
    if (FFilter.New && !Item.Flags.Has(TLngFlag::NewValue))
        return false;
    return Contains(Item.OValue) || Contains(Item.TValue) || Contains(Item.Comment);
}

TShownStrings FilterProject(const TLngProjectDB &DB, const TProjectProblems &Problems,
                            const TStringFilter &Filter)
{
    const TStringMatcher Matcher(Filter);
    TShownStrings Shown;
    int Global = 0;
    std::vector<int> Positions;
    for (int G = 0; G < DB.GroupCount(); ++G) {
        const auto &Items = DB.GetValue(quint32(G))->Items;
        for (int P = 0; P < int(Items.size()); ++P, ++Global)
            if (Matcher.Matches(*Items[size_t(P)], Problems.Of(Global)))
                Positions.push_back(P);
        if (Positions.empty())
            continue;
        Shown.Count += int(Positions.size());
        Shown.Groups.push_back(G);
        Shown.Positions.push_back(std::move(Positions));
        Positions = {};
    }
    return Shown;
}

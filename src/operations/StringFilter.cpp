#include "StringFilter.h"

#include "model/Prefetch.h"
#include "storage/TWorker.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

TStringMatcher::TStringMatcher(const TStringFilter &Filter)
    : FFilter(Filter), FNeedle(Filter.Text.toCaseFolded())
{
    if (!FNeedle.isEmpty() && !FNeedle.front().isSurrogate())
        FFirstCount = std::max(0, UnitsFoldingTo(FNeedle.front().unicode(), FFirstUnits, 4));
}

// Whether the needle stands at At, its first unit known to fold alike: folds
// the text a code unit at a time as it compares. A code point beyond 16 bits
// folds as a pair: where a surrogate differs, Qt compares that place, folding
// whole code points. Simple case folding keeps the length, so the compared
// part is as long as the needle.
bool TStringMatcher::HasAt(const char16_t *Data, qsizetype Size, qsizetype At) const
{
    const qsizetype N = FNeedle.size();
    const char16_t *Needle = reinterpret_cast<const char16_t *>(FNeedle.constData());
    qsizetype I = 1;
    while (I < N && FoldUnit(Data[At + I]) == Needle[I])
        ++I;
    if (I == N)
        return true;
    return (QChar::isSurrogate(Data[At + I]) || QChar::isSurrogate(Needle[I])) &&
           QStringView(Data, Size).sliced(At, N).compare(FNeedle, Qt::CaseInsensitive) == 0;
}

// The places to compare are those whose unit folds to the needle's first:
// eight units are tried at once against each unit that does.
bool TStringMatcher::Contains(QStringView Text) const
{
    const qsizetype N = FNeedle.size();
    if (N == 0)
        return true;
    const char16_t First = FNeedle.front().unicode();
    if (QChar::isSurrogate(First))
        return Text.contains(FNeedle, Qt::CaseInsensitive);
    const char16_t *Data = Text.utf16();
    const qsizetype Size = Text.size();
    const qsizetype Final = Size - N; // the last place a match can start
    qsizetype At = 0;
#if defined(__SSE2__)
    if (FFirstCount > 0) {
        __m128i Units[4];
        for (int U = 0; U < 4; ++U)
            Units[U] = _mm_set1_epi16(short(FFirstUnits[std::min(U, FFirstCount - 1)]));
        for (; At <= Final && At + 8 <= Size; At += 8) {
            const __m128i Block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Data + At));
            const __m128i Equal = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi16(Block, Units[0]), _mm_cmpeq_epi16(Block, Units[1])),
                _mm_or_si128(_mm_cmpeq_epi16(Block, Units[2]), _mm_cmpeq_epi16(Block, Units[3])));
            unsigned Mask = unsigned(_mm_movemask_epi8(Equal)) & 0x5555u; // a bit per unit
            if (Final - At < 7)
                Mask &= (4u << 2 * (Final - At)) - 1;
            for (; Mask != 0; Mask &= Mask - 1)
                if (HasAt(Data, Size, At + qsizetype(__builtin_ctz(Mask)) / 2))
                    return true;
        }
    }
#endif
    for (; At <= Final; ++At)
        if (FoldUnit(Data[At]) == First && HasAt(Data, Size, At))
            return true;
    return false;
}

bool TStringMatcher::Matches(const TLngItem &Item, TStringProblems Problems, bool Changed) const
{
    return PassesMarks(Problems, Changed) && PassesRecord(Item) && ContainsText(Item);
}

bool TStringMatcher::PassesMarks(TStringProblems Problems, bool Changed) const
{
    return (!FFilter.Changed || Changed) && (!FFilter.Problems || Problems != 0);
}

bool TStringMatcher::PassesRecord(const TLngItem &Item) const
{
    return (!FFilter.Unfinished || !Item.IsTranslated) &&
           (!FFilter.New || Item.Flags.Has(TLngFlag::NewValue));
}

bool TStringMatcher::ContainsText(const TLngItem &Item) const
{
    return Contains(Item.OValue) || Contains(Item.TValue) || Contains(Item.Comment);
}

namespace {

// One pass over some of a project's strings, in database order: the global
// indexes rise, so the merge's changed strings are walked alongside.
class TFilterPass
{
public:
    TFilterPass(const TLngProjectDB &DB, const TProjectProblems &Problems, const TStringFilter &Filter,
                const std::vector<int> &Changed, int FirstGlobal, const TFilterIndex *Index)
        : FDB(DB), FProblems(Problems), FMatcher(Filter), FChanged(Changed),
          FNextChanged(std::lower_bound(Changed.begin(), Changed.end(), FirstGlobal)),
          FProbe(FMatcher.Needle())
    {
        if (Index != nullptr && Index->Size() == DB.ValueCount() && FProbe.Usable())
            FIndex = Index; // else the records are read
    }
    bool UsesIndex() const { return FIndex != nullptr; }
    void FetchAhead(const std::vector<int> &Globals, size_t Next) const { FIndex->FetchAhead(Globals, Next); }
    bool Matches(int Group, int Position, int Global)
    {
        if (FIndex != nullptr)
            return MatchesIndexed(Group, Position, Global);
        return Matches(*FDB.GetValue(quint32(Group))->Items[size_t(Position)], Global);
    }
    bool Matches(const TLngItem &Item, int Global)
    {
        return FMatcher.Matches(Item, FProblems.Of(Global), IsChanged(Global));
    }

private:
    bool IsChanged(int Global)
    {
        while (FNextChanged != FChanged.end() && *FNextChanged < Global)
            ++FNextChanged;
        return FNextChanged != FChanged.end() && *FNextChanged == Global;
    }
    // The record is read only when a toggle or the index asks for it.
    bool MatchesIndexed(int Group, int Position, int Global)
    {
        if (FMatcher.NeedsMarks() && !FMatcher.PassesMarks(FProblems.Of(Global), IsChanged(Global)))
            return false;
        const TFilterIndex::TAnswer Answer = FIndex->Contains(Global, FProbe);
        if (Answer == TFilterIndex::TAnswer::No)
            return false;
        if (Answer == TFilterIndex::TAnswer::Yes && !FMatcher.NeedsRecord())
            return true;
        const TLngItem &Item = *FDB.GetValue(quint32(Group))->Items[size_t(Position)];
        return FMatcher.PassesRecord(Item) &&
               (Answer == TFilterIndex::TAnswer::Yes || FMatcher.ContainsText(Item));
    }

    const TLngProjectDB &FDB;
    const TProjectProblems &FProblems;
    const TStringMatcher FMatcher;
    const std::vector<int> &FChanged;
    std::vector<int>::const_iterator FNextChanged;
    const TFilterIndex::TProbe FProbe;
    const TFilterIndex *FIndex = nullptr;
};

void AddGroup(TShownStrings &Shown, int Group, std::vector<int> &&Positions)
{
    if (Positions.empty())
        return;
    Shown.Count += int(Positions.size());
    Shown.Groups.push_back(Group);
    Shown.Positions.push_back(std::move(Positions));
}

// The global index of each group's first string, and the string count at the end.
std::vector<int> GroupStarts(const TLngProjectDB &DB)
{
    std::vector<int> Starts(size_t(DB.GroupCount()) + 1, 0);
    for (int G = 0; G < DB.GroupCount(); ++G)
        Starts[size_t(G) + 1] = Starts[size_t(G)] + int(DB.GetValue(quint32(G))->Items.size());
    return Starts;
}

// Below this many strings to look at a second thread costs more than it
// saves; with the index a string costs a few bytes' reading, and a thread
// waiting for a busy machine's core costs more than a narrowed list.
int SplitFrom(const TLngProjectDB &DB, const TStringFilter &Filter, const TFilterIndex *Index)
{
    const bool Indexed = Index != nullptr && Index->Size() == DB.ValueCount() &&
                         TFilterIndex::TProbe(Filter.Text.toCaseFolded()).Usable();
    return Indexed ? 200000 : 20000;
}

// Part(First, Last) for 0..Half and Half..End, on two threads when Split, joined in order.
TShownStrings InTwoParts(bool Split, int Half, int End, const std::function<TShownStrings(int, int)> &Part)
{
    if (!Split)
        return Part(0, End);
    TShownStrings Shown;
    TShownStrings More;
    RunSideBySide(
        true, [&] { Shown = Part(0, Half); }, [&] { More = Part(Half, End); });
    Shown.Count += More.Count;
    Shown.Groups.insert(Shown.Groups.end(), More.Groups.begin(), More.Groups.end());
    std::move(More.Positions.begin(), More.Positions.end(), std::back_inserter(Shown.Positions));
    return Shown;
}

// The first place whose start is at or past half of the last (the total).
int HalfWay(const std::vector<int> &Starts)
{
    return int(std::lower_bound(Starts.begin(), Starts.end(), Starts.back() / 2) - Starts.begin());
}

// The records of rows First..Last of Shown, in order.
std::vector<const TLngItem *> ItemsOf(const TLngProjectDB &DB, const TShownStrings &Shown, size_t First,
                                      size_t Last)
{
    std::vector<const TLngItem *> Items;
    for (size_t Row = First; Row < Last; ++Row) {
        const auto &GroupItems = DB.GetValue(quint32(Shown.Groups[Row]))->Items;
        for (const int P : Shown.Positions[Row])
            Items.push_back(GroupItems[size_t(P)]);
    }
    return Items;
}

// The strings left after a key lie scattered in memory, each a wait for it
// when compared in turn: while one is, the record of one further on and the
// texts of a nearer one are fetched.
void FetchAhead(const std::vector<const TLngItem *> &Items, size_t Next)
{
    constexpr size_t Ahead = 16;
    if (Next + 2 * Ahead < Items.size())
        Prefetch(Items[Next + 2 * Ahead]);
    if (Next + Ahead < Items.size()) {
        Prefetch(Items[Next + Ahead]->OValue.constData());
        Prefetch(Items[Next + Ahead]->TValue.constData());
    }
}

// Rows First..Last of a list shown, and where each database group starts.
struct TRowRange
{
    const TShownStrings &Within;
    const std::vector<int> &Starts;
    size_t First;
    size_t Last;
};

// The index lies in database order, so the strings shown are read in order,
// those further on fetched while one is compared.
TShownStrings NarrowByIndex(TFilterPass &Pass, const TRowRange &Range)
{
    std::vector<int> Globals;
    for (size_t Row = Range.First; Row < Range.Last; ++Row)
        for (const int P : Range.Within.Positions[Row])
            Globals.push_back(Range.Starts[size_t(Range.Within.Groups[Row])] + P);
    TShownStrings Shown;
    size_t Next = 0;
    for (size_t Row = Range.First; Row < Range.Last; ++Row) {
        const int Group = Range.Within.Groups[Row];
        std::vector<int> Positions;
        Positions.reserve(Range.Within.Positions[Row].size());
        for (const int P : Range.Within.Positions[Row]) {
            Pass.FetchAhead(Globals, Next);
            if (Pass.Matches(Group, P, Globals[Next++]))
                Positions.push_back(P);
        }
        AddGroup(Shown, Group, std::move(Positions));
    }
    return Shown;
}

TShownStrings NarrowByRecords(const TLngProjectDB &DB, TFilterPass &Pass, const TRowRange &Range)
{
    TShownStrings Shown;
    const std::vector<const TLngItem *> Items = ItemsOf(DB, Range.Within, Range.First, Range.Last);
    size_t Next = 0;
    for (size_t Row = Range.First; Row < Range.Last; ++Row) {
        const int Group = Range.Within.Groups[Row];
        std::vector<int> Positions;
        for (const int P : Range.Within.Positions[Row]) {
            FetchAhead(Items, Next);
            if (Pass.Matches(*Items[Next++], Range.Starts[size_t(Group)] + P))
                Positions.push_back(P);
        }
        AddGroup(Shown, Group, std::move(Positions));
    }
    return Shown;
}

bool HasSurrogate(const QString &Text)
{
    return std::any_of(Text.begin(), Text.end(), [](QChar C) { return C.isSurrogate(); });
}

} // namespace

TShownStrings FilterProject(const TLngProjectDB &DB, const TProjectProblems &Problems,
                            const TStringFilter &Filter, const std::vector<int> &Changed,
                            const TFilterIndex *Index)
{
    const std::vector<int> Starts = GroupStarts(DB);
    const auto Groups = [&](int First, int Last) {
        TFilterPass Pass(DB, Problems, Filter, Changed, Starts[size_t(First)], Index);
        TShownStrings Shown;
        for (int G = First; G < Last; ++G) {
            std::vector<int> Positions;
            for (int P = 0; Starts[size_t(G)] + P < Starts[size_t(G) + 1]; ++P)
                if (Pass.Matches(G, P, Starts[size_t(G)] + P))
                    Positions.push_back(P);
            AddGroup(Shown, G, std::move(Positions));
        }
        return Shown;
    };
    return InTwoParts(Starts.back() >= SplitFrom(DB, Filter, Index), HalfWay(Starts), DB.GroupCount(),
                      Groups);
}

bool Narrows(const TStringFilter &Wider, const TStringFilter &Narrower)
{
    const auto Keeps = [](bool Wide, bool Narrow) { return !Wide || Narrow; };
    if (!Keeps(Wider.Unfinished, Narrower.Unfinished) || !Keeps(Wider.Problems, Narrower.Problems) ||
        !Keeps(Wider.New, Narrower.New) || !Keeps(Wider.Changed, Narrower.Changed))
        return false;
    const QString Text = Narrower.Text.toCaseFolded();
    return !HasSurrogate(Text) && !HasSurrogate(Wider.Text) && Text.contains(Wider.Text.toCaseFolded());
}

TShownStrings NarrowShown(const TLngProjectDB &DB, const TProjectProblems &Problems,
                          const TStringFilter &Filter, const TShownStrings &Within,
                          const std::vector<int> &Changed, const TFilterIndex *Index)
{
    const std::vector<int> Starts = GroupStarts(DB);
    const auto Rows = [&](int First, int Last) {
        if (First == Last)
            return TShownStrings();
        TFilterPass Pass(DB, Problems, Filter, Changed, Starts[size_t(Within.Groups[size_t(First)])], Index);
        const TRowRange Range{Within, Starts, size_t(First), size_t(Last)};
        return Pass.UsesIndex() ? NarrowByIndex(Pass, Range) : NarrowByRecords(DB, Pass, Range);
    };
    std::vector<int> RowStarts{0};
    for (const std::vector<int> &Positions : Within.Positions)
        RowStarts.push_back(RowStarts.back() + int(Positions.size()));
    return InTwoParts(Within.Count >= SplitFrom(DB, Filter, Index), HalfWay(RowStarts),
                      int(Within.Groups.size()), Rows);
}

/*
 * Keeps a set of problem bits for each string of a project, together with a count of the strings
 * that have any. Check builds everything in one pass: it tests each string alone, then groups
 * strings with equal native texts to find those translated differently. After that, Recheck,
 * SetIgnored and SetUnknownWords update single strings, and all three end in Store, which applies
 * the spelling bit and the ignore mask and keeps the count right. Every list is indexed by the
 * string's position in the items given to Check.
 */
#include "ProjectProblems.h"

#include "ProjectSidecar.h"

#include <algorithm>

using namespace Qt::StringLiterals;

void TProjectProblems::Check(const TLngProjectDB &DB, const TIgnoredChecks *Ignored)
{
    Check(DB.ItemsInOrder(), DB.LangCode(), Ignored);
}

// A run that is stopped returns with its lists only partly built and the count at zero, so its
// state is not a result to read or edit.
void TProjectProblems::Check(const std::vector<const TLngItem *> &Items, qint32 LangCode,
                             const TIgnoredChecks *Ignored, const std::atomic<bool> *Stop)
{
    constexpr size_t StopEvery = 4096;
    const auto Stopped = [Stop] { return Stop != nullptr && Stop->load(std::memory_order_relaxed); };
    Clear();
    FLangCode = LangCode;
    FProblems.reserve(Items.size());
    for (const TLngItem *Item : Items) {
        FProblems.push_back(CheckString(*Item, FLangCode));
        if (FProblems.size() % StopEvery == 0 && Stopped())
            return;
    }
    FIgnored.assign(Items.size(), 0);
    if (Ignored != nullptr && !Ignored->IsEmpty())
        for (size_t I = 0; I < Items.size(); ++I)
            FIgnored[I] = Ignored->MaskOf(*Items[I]);
    if (Stopped())
        return;
    // Must come before the loop below: IsInconsistent needs the whole group counted, not just the
    // strings visited so far.
    GroupSameNatives(Items);
    for (size_t I = 0; I < Items.size(); ++I) {
        if (IsInconsistent(int(I)))
            FProblems[I] |= ProblemInconsistent;
        // Masked after the inconsistency bit is added, so an ignored inconsistency neither shows
        // nor counts.
        FProblems[I] &= TStringProblems(~FIgnored[I]);
        FCount += FProblems[I] != 0;
    }
}

// Sorted by value hash and then text, strings with the same native text
// stand together, and a hash that does not follow its texts (a file may hold
// such) costs no more than a sort. The hashes are sorted beside their
// strings' indexes, not reached through the records: on a large project
// every comparison would otherwise miss the cache.
void TProjectProblems::GroupSameNatives(const std::vector<const TLngItem *> &Items)
{
    std::vector<std::pair<quint64, int>> ByHash(Items.size());
    for (size_t I = 0; I < Items.size(); ++I)
        ByHash[I] = {Items[I]->OValueCRC, int(I)};
    std::sort(ByHash.begin(), ByHash.end());
    FSame.assign(Items.size(), -1);
    FSlot.assign(Items.size(), -1);
    std::vector<int> Run;
    for (size_t Start = 0, End = 0; Start < ByHash.size(); Start = End) {
        for (End = Start + 1; End < ByHash.size() && ByHash[End].first == ByHash[Start].first;)
            ++End;
        // A hash held by one string has no partner; its FSame stays -1, which marks it as
        // belonging to no group.
        if (End - Start < 2)
            continue;
        Run.clear();
        for (size_t I = Start; I < End; ++I)
            Run.push_back(ByHash[I].second);
        GroupSameTexts(Items, Run);
    }
}

// Strings of one value hash, split by their native texts.
void TProjectProblems::GroupSameTexts(const std::vector<const TLngItem *> &Items, std::vector<int> &Run)
{
    const auto Native = [&Items](int Global) -> const QString & { return Items[size_t(Global)]->OValue; };
    std::stable_sort(Run.begin(), Run.end(), [&Native](int A, int B) { return Native(A) < Native(B); });
    for (size_t Start = 0, End = 0; Start < Run.size(); Start = End) {
        // Equal hashes alone do not make a group: the texts themselves are compared, so strings
        // that merely share a hash are kept apart.
        for (End = Start + 1; End < Run.size() && Native(Run[End]) == Native(Run[Start]);)
            ++End;
        if (End - Start > 1)
            AddSameNative(Items, {Run.begin() + qsizetype(Start), Run.begin() + qsizetype(End)});
    }
}

// Members in database order, so the one named first is the first in the tree.
void TProjectProblems::AddSameNative(const std::vector<const TLngItem *> &Items, std::span<const int> Members)
{
    const int Same = int(FSameNatives.size());
    FSameNatives.push_back({{Members.begin(), Members.end()}, {}, 0});
    std::sort(FSameNatives.back().Members.begin(), FSameNatives.back().Members.end());
    for (const int Global : Members) {
        FSame[size_t(Global)] = Same;
        // Each slot is still -1 here, so this only adds. Translations "Open", "Open" and "Start"
        // give counts 2 and 1, and Distinct 2.
        MoveCount(FSameNatives.back(), Global, Items[size_t(Global)]->TValue);
    }
}

// A slot left empty by an edit is taken again, so typing never grows the list.
int TProjectProblems::SlotOf(TSameNative &Same, const QString &TValue)
{
    int Free = -1;
    // The whole list is searched for the same text before a free slot is used, otherwise one
    // translation could take two slots and be counted as two. Slots are never erased, because
    // FSlot holds their indexes.
    for (size_t S = 0; S < Same.Translations.size(); ++S) {
        if (Same.Translations[S].Text == TValue)
            return int(S);
        if (Free < 0 && Same.Translations[S].Count == 0)
            Free = int(S);
    }
    if (Free < 0) {
        Same.Translations.push_back({});
        Free = int(Same.Translations.size()) - 1;
    }
    Same.Translations[size_t(Free)].Text = TValue;
    return Free;
}

// Moves the string's count from its old translation to TValue.
void TProjectProblems::MoveCount(TSameNative &Same, int GlobalIndex, const QString &TValue)
{
    int &Slot = FSlot[size_t(GlobalIndex)];
    // The old translation is given up first, so its slot can be reused at once. Changing the only
    // "Ope" to "Open" lowers Distinct, takes the emptied slot again and raises Distinct back.
    if (Slot >= 0 && --Same.Translations[size_t(Slot)].Count == 0)
        --Same.Distinct;
    Slot = TValue.isEmpty() ? -1 : SlotOf(Same, TValue);
    if (Slot >= 0 && Same.Translations[size_t(Slot)].Count++ == 0)
        ++Same.Distinct;
}

// An empty translation is not translated yet, so never inconsistent.
bool TProjectProblems::IsInconsistent(int GlobalIndex) const
{
    const int Same = FSame[size_t(GlobalIndex)];
    return Same >= 0 && FSlot[size_t(GlobalIndex)] >= 0 && FSameNatives[size_t(Same)].Distinct >= 2;
}

void TProjectProblems::Clear()
{
    FProblems.clear();
    FIgnored.clear();
    FUnknownWords.clear();
    FSame.clear();
    FSlot.clear();
    FSameNatives.clear();
    FCount = 0;
}

bool TProjectProblems::Store(int GlobalIndex, TStringProblems Problems)
{
    // The caller's spelling bit is discarded and derived from FUnknownWords, so callers need not
    // carry it along.
    Problems = TStringProblems(Problems & ~ProblemSpelling) |
               (FUnknownWords.contains(GlobalIndex) ? TStringProblems(ProblemSpelling) : TStringProblems(0));
    Problems &= TStringProblems(~FIgnored[size_t(GlobalIndex)]);
    TStringProblems &Stored = FProblems[size_t(GlobalIndex)];
    if (Problems == Stored)
        return false;
    // The count moves only when a string goes between no problems and some: 0 to 3 bits adds 1, 3
    // bits to 1 changes nothing.
    FCount += int(Problems != 0) - int(Stored != 0);
    Stored = Problems;
    return true;
}

bool TProjectProblems::Recheck(int GlobalIndex, const TLngItem &Item)
{
    if (GlobalIndex < 0 || size_t(GlobalIndex) >= FProblems.size())
        return false;
    bool Changed = false;
    if (const int SameIndex = FSame[size_t(GlobalIndex)]; SameIndex >= 0) {
        TSameNative &Same = FSameNatives[size_t(SameIndex)];
        const bool Before = Same.Distinct >= 2;
        MoveCount(Same, GlobalIndex, Item.TValue);
        // The other members change only when Distinct crosses 2. With "Open", "Open" and "Start",
        // editing the last to "Open" takes it from 2 to 1 and clears the bit on all three; a
        // fourth wording in a group that already differs touches only the edited string.
        if (Before != (Same.Distinct >= 2))
            for (const int Member : Same.Members) {
                const TStringProblems Own = FProblems[size_t(Member)] & TStringProblems(~ProblemInconsistent);
                Changed |= Store(Member, Own | (IsInconsistent(Member) ? ProblemInconsistent : 0));
            }
    }
    const TStringProblems Problems =
        CheckString(Item, FLangCode) | (IsInconsistent(GlobalIndex) ? ProblemInconsistent : 0);
    // Store stands first so that it runs even when Changed is already true.
    return Store(GlobalIndex, Problems) || Changed;
}

bool TProjectProblems::SetIgnored(int GlobalIndex, const TLngItem &Item, TStringProblems Mask)
{
    if (GlobalIndex < 0 || size_t(GlobalIndex) >= FProblems.size())
        return false;
    // Set before the recheck, as Store reads the mask. The stored bits lack whatever was ignored
    // so far, so lifting a mask needs the text checked again.
    FIgnored[size_t(GlobalIndex)] = Mask;
    return Recheck(GlobalIndex, Item);
}

TStringProblems TProjectProblems::IgnoredFound(int GlobalIndex, const TLngItem &Item) const
{
    if (GlobalIndex < 0 || size_t(GlobalIndex) >= FProblems.size())
        return 0;
    // Worked out afresh because FProblems has the ignored bits removed.
    const TStringProblems Found = CheckString(Item, FLangCode) |
                                  (IsInconsistent(GlobalIndex) ? ProblemInconsistent : 0) |
                                  (FUnknownWords.contains(GlobalIndex) ? ProblemSpelling : 0);
    return Found & FIgnored[size_t(GlobalIndex)];
}

bool TProjectProblems::SetUnknownWords(int GlobalIndex, QStringList Words)
{
    if (GlobalIndex < 0 || size_t(GlobalIndex) >= FProblems.size())
        return false;
    // Other words are a change too: the messages name them.
    const bool WordsChanged = UnknownWords(GlobalIndex) != Words;
    // No empty list is kept, since Store takes the mere presence of an entry as a spelling
    // problem.
    if (Words.isEmpty())
        FUnknownWords.erase(GlobalIndex);
    else
        FUnknownWords[GlobalIndex] = std::move(Words);
    return Store(GlobalIndex, FProblems[size_t(GlobalIndex)]) || WordsChanged;
}

std::vector<int> TProjectProblems::StringsWithUnknownWords() const
{
    std::vector<int> Strings;
    Strings.reserve(FUnknownWords.size());
    for (const auto &Entry : FUnknownWords)
        Strings.push_back(Entry.first);
    std::sort(Strings.begin(), Strings.end());
    return Strings;
}

QStringList TProjectProblems::UnknownWords(int GlobalIndex) const
{
    const auto Found = FUnknownWords.find(GlobalIndex);
    return Found == FUnknownWords.end() ? QStringList() : Found->second;
}

int TProjectProblems::TranslatedOtherwise(int GlobalIndex) const
{
    // Also -1 when the inconsistency is ignored, as the mask has removed the bit. When the bit is
    // set, the string has a group and a slot, so the lookups below are valid.
    if (!(Of(GlobalIndex) & ProblemInconsistent))
        return -1;
    const int Slot = FSlot[size_t(GlobalIndex)];
    for (const int Member : FSameNatives[size_t(FSame[size_t(GlobalIndex)])].Members)
        if (FSlot[size_t(Member)] >= 0 && FSlot[size_t(Member)] != Slot)
            return Member;
    return -1;
}

std::span<const int> TProjectProblems::SameNative(int GlobalIndex) const
{
    if (GlobalIndex < 0 || size_t(GlobalIndex) >= FSame.size() || FSame[size_t(GlobalIndex)] < 0)
        return {};
    // The span points into the group's own list, so it is valid only until the next Clear or
    // Check.
    return FSameNatives[size_t(FSame[size_t(GlobalIndex)])].Members;
}

std::vector<TProblemLine> TProjectProblems::LinesOf(const TLngProjectDB &DB, int GlobalIndex) const
{
    std::vector<TProblemLine> Lines = ProblemLines(Of(GlobalIndex));
    if (const QStringList Words = UnknownWords(GlobalIndex); !Words.isEmpty())
        for (TProblemLine &Line : Lines)
            if (Line.Problem == ProblemSpelling)
                Line.Message = (Words.size() == 1 ? u"Unknown word: %1"_s : u"Unknown words: %1"_s)
                                   .arg(u"\u201C"_s + Words.join(u"\u201D, \u201C"_s) + u"\u201D"_s);
    const int Other = TranslatedOtherwise(GlobalIndex);
    int Group = 0;
    int Position = 0;
    if (!DB.FindValue(Other, Group, Position))
        return Lines;
    // Its label would not tell it apart: strings of one native text share it.
    // The position is the one Go To takes.
    for (TProblemLine &Line : Lines)
        if (Line.Problem == ProblemInconsistent)
            Line.Message = u"Translated differently at position %1 in %2"_s.arg(Other + 1).arg(
                DB.GetValue(quint32(Group))->GroupName);
    return Lines;
}

// Groups and records are only ever appended, so each index keeps the first
// match by comparing positions: a new record comes first only when its group
// comes before the group of the record already indexed.
#include "TLngProjectDB.h"

#include "AsciiText.h"
#include "EKorlaneError.h"
#include "HugePages.h"
#include "StringHash.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

// Raw room for a fixed number of records, built one at a time in place. The block never grows or
// moves, so a record's address holds until its chunk is destroyed. Copying is barred because two
// owners would free the same block.
class TLngProjectDB::TItemChunk
{
public:
    explicit TItemChunk(size_t Capacity)
        : FAlignment(std::align_val_t(HugePageAlignment(Capacity * sizeof(TLngItem)))),
          FItems(static_cast<TLngItem *>(::operator new(Capacity * sizeof(TLngItem), FAlignment))),
          FCapacity(Capacity)
    {
        // The advice comes before any record is built, since it only concerns pages not touched
        // yet.
        AdviseHugePages(FItems, Capacity * sizeof(TLngItem));
    }
    ~TItemChunk()
    {
        // Only the first FUsed slots hold built records; the rest is raw memory and must not be
        // destroyed. The block then has to be freed with the same alignment it was allocated with.
        std::destroy_n(FItems, FUsed);
        ::operator delete(FItems, FAlignment);
    }
    TItemChunk(const TItemChunk &) = delete;
    TItemChunk &operator=(const TItemChunk &) = delete;

    bool Full() const { return FUsed == FCapacity; }
    // Does no bounds check: the caller must have seen Full() return false, as NewItem does.
    TLngItem &Add() { return *new (FItems + FUsed++) TLngItem(); }

private:
    // Must stay declared before FItems: members are initialised in declaration order, and the
    // allocation of FItems reads the alignment.
    const std::align_val_t FAlignment;
    TLngItem *const FItems;
    const size_t FCapacity;
    size_t FUsed = 0;
};

// Constructor and destructor are defined here because the header only declares TItemChunk, and
// destroying the chunk list needs the complete type.
TLngProjectDB::TLngProjectDB() = default;

TLngProjectDB::~TLngProjectDB() = default;

TLngItem &TLngProjectDB::NewItem()
{
    // A reservation takes effect only when the last chunk is full or there is none. Without one
    // the chunks hold 64, 128, 256 and so on up to 8192 records.
    if (FItemChunks.empty() || FItemChunks.back()->Full()) {
        // Small projects take small chunks; large ones reach a few thousand records a chunk.
        FNextChunkSize = std::clamp<size_t>(FNextChunkSize * 2, 64, 8192);
        // A reservation is a guess; past a million records it comes in parts.
        const size_t Reserved = std::min(FReservedItems, size_t(1) << 20);
        // The larger of the two sizes wins: after Reserve(1000) on an empty database the first
        // chunk holds 1000 records, after Reserve(10) it holds 64.
        FItemChunks.push_back(std::make_unique<TItemChunk>(std::max(FNextChunkSize, Reserved)));
        // Spent by this one chunk; otherwise each later chunk would be as large again.
        FReservedItems = 0;
    }
    return FItemChunks.back()->Add();
}

// Every pLngItem and pLngGroup handed out before is dangling afterwards. The indexes go together
// with their valid flags, as they refer to groups and positions that no longer exist.
void TLngProjectDB::ClearDB()
{
    FGroups.clear();
    FItemChunks.clear();
    FNextChunkSize = 0;
    FReservedItems = 0;
    FValueCount = 0;
    FGroupByFoldedName.clear();
    FFirstByValue.clear();
    FFirstByValueValid = false;
    FFirstByValueOwner.clear();
    FFirstByValueOwnerValid = false;
    FGroupStarts.clear();
    FGroupStartsValid = 0;
    FLastGroup = -1;
    FAllByValue.clear();
    FAllByValueValid = false;
    // Counted on, not reset to 0, so an index made from the old texts can't match a later revision
    // by chance.
    ++FNativeTextsRevision;
}

void TLngProjectDB::Reserve(int Values)
{
    // Replaces an earlier reservation instead of adding to it; a negative count means none.
    FReservedItems = size_t(qMax(Values, 0));
    // Only indexes already built get room here. The others size themselves from the record count
    // when they are built.
    if (FFirstByValueValid)
        FFirstByValue.reserve(FValueCount + qMax(Values, 0));
    if (FFirstByValueOwnerValid)
        FFirstByValueOwner.reserve(FValueCount + qMax(Values, 0));
}

void TLngProjectDB::Assign(const TLngProjectDB &Source)
{
    // Without this check, assigning a database to itself would empty it before the copy.
    if (&Source == this)
        return;
    ClearDB();
    Reserve(Source.FValueCount);
    for (const auto &Group : Source.FGroups) {
        // Hashes, completion marks and flags are passed on as stored, so hashes that don't follow
        // their texts survive the copy. Adding in database order gives the groups the same order
        // again.
        for (const TLngItem *Item : Group->Items)
            AddValue(Group->GroupName, Item->OValue, Item->TValue, Item->Comment, Item->OValueCRC,
                     Item->OwnerCRC, Item->IsTranslated, Item->Flags);
    }
    FAuthor = Source.FAuthor;
    FLanguage = Source.FLanguage;
    FComment = Source.FComment;
    FLanguageCode = Source.FLanguageCode;
    FVersion = Source.FVersion;
}

void TLngProjectDB::SetMetadata(const TLngMetadata &Value)
{
    FAuthor = Value.Author;
    FLanguage = Value.Name;
    FComment = Value.Comment;
    FLanguageCode = Value.Code;
    FVersion = Value.Version;
}

// Only the chunk and group pointers change hands, so no record is moved or copied. A new data
// member has to be swapped here as well, or the two databases would end up mixed.
void TLngProjectDB::Swap(TLngProjectDB &Other) noexcept
{
    std::swap(FGroups, Other.FGroups);
    std::swap(FAuthor, Other.FAuthor);
    std::swap(FLanguage, Other.FLanguage);
    std::swap(FComment, Other.FComment);
    std::swap(FLanguageCode, Other.FLanguageCode);
    std::swap(FVersion, Other.FVersion);
    std::swap(FItemChunks, Other.FItemChunks);
    std::swap(FNextChunkSize, Other.FNextChunkSize);
    std::swap(FReservedItems, Other.FReservedItems);
    std::swap(FValueCount, Other.FValueCount);
    std::swap(FGroupByFoldedName, Other.FGroupByFoldedName);
    std::swap(FFirstByValue, Other.FFirstByValue);
    std::swap(FFirstByValueValid, Other.FFirstByValueValid);
    std::swap(FFirstByValueOwner, Other.FFirstByValueOwner);
    std::swap(FFirstByValueOwnerValid, Other.FFirstByValueOwnerValid);
    std::swap(FGroupStarts, Other.FGroupStarts);
    std::swap(FGroupStartsValid, Other.FGroupStartsValid);
    std::swap(FLastGroup, Other.FLastGroup);
    std::swap(FAllByValue, Other.FAllByValue);
    std::swap(FAllByValueValid, Other.FAllByValueValid);
    // An index made from either's texts fits neither now.
    FNativeTextsRevision = Other.FNativeTextsRevision =
        std::max(FNativeTextsRevision, Other.FNativeTextsRevision) + 1;
}

// The short forms store the native text as the translation too, hash it, and leave the record
// untranslated. Owner hash 0 stands for no owner, which is what FindValue(CRC) looks for.
void TLngProjectDB::AddValue(const QString &Group, const QString &Value)
{
    AddValue(Group, Value, Value, QString(), StringHash64(Value), 0, false, TLngFlags());
}

void TLngProjectDB::AddValue(const QString &Group, const QString &Value, TLngFlags Flags,
                             const QString &Comment)
{
    AddValue(Group, Value, Value, Comment, StringHash64(Value), 0, false, Flags);
}

// Keeps only the hash of the owner's name; the name itself is not stored.
void TLngProjectDB::AddValue(const QString &Group, const QString &Value, const QString &Owner,
                             TLngFlags Flags, const QString &Comment)
{
    AddValue(Group, Value, Value, Comment, StringHash64(Value), StringHash32(Owner), false, Flags);
}

void TLngProjectDB::AddValue(const QString &Group, const QString &Value, quint32 OwnerCRC, TLngFlags Flags,
                             const QString &Comment)
{
    AddValue(Group, Value, Value, Comment, StringHash64(Value), OwnerCRC, false, Flags);
}

// The other overloads and Assign all end here, so this is the one place that keeps the group list,
// the record count and the indexes in step.
void TLngProjectDB::AddValue(const QString &Group, QString OValue, QString TValue, QString Comment,
                             quint64 OValueCRC, quint32 OwnerCRC, bool IsTranslated, TLngFlags Flags)
{
    int GroupIndex = FindGroup(Group);
    if (GroupIndex < 0) {
        auto NewGroup = std::make_unique<TLngGroup>();
        NewGroup->GroupName = Group;
        GroupIndex = int(FGroups.size());
        // Keeps FGroupStarts as long as FGroups. The 0 is no real start: the entry lies beyond
        // FGroupStartsValid until EnsureGroupStarts fills it.
        FGroupStarts.push_back(0);
        FGroups.push_back(std::move(NewGroup));
        // Keyed by the folded name, so "Main" and "MAIN" share one group, which keeps the spelling
        // it was first added with.
        FGroupByFoldedName.insert(AsciiFoldUpper(Group), GroupIndex);
        FLastGroup = GroupIndex;
    }
    TLngGroup &Target = *FGroups[size_t(GroupIndex)];
    TLngItem &Item = NewItem();
    Item.OValueCRC = OValueCRC;
    Item.OwnerCRC = OwnerCRC;
    Item.OValue = std::move(OValue);
    Item.TValue = std::move(TValue);
    Item.IsTranslated = IsTranslated;
    Item.Flags = Flags;
    Item.Comment = std::move(Comment);
    // Taken before the push, when the group's size is exactly the new record's position.
    const TPos Pos{GroupIndex, qint32(Target.Items.size())};
    Target.Items.push_back(&Item);
    ++FValueCount;
    // The new record shifts the starts of later groups but not of its own. With five groups all
    // valid, adding to group 1 leaves 2 valid starts, those of groups 0 and 1.
    FGroupStartsValid = std::min(FGroupStartsValid, GroupIndex + 1);
    // This index holds global indexes, and a record added to an early group shifts those of all
    // later groups. It is dropped whole instead of being corrected.
    if (FAllByValueValid) {
        FAllByValue.clear();
        FAllByValueValid = false;
    }
    ++FNativeTextsRevision;

    // These two indexes hold group and position, which later additions don't shift, so one
    // insertion or comparison keeps them right.
    if (FFirstByValueValid) {
        auto ByValue = FFirstByValue.find(OValueCRC);
        if (ByValue == FFirstByValue.end())
            FFirstByValue.insert(OValueCRC, Pos);
        else
            KeepFirst(*ByValue, Pos);
    }
    if (FFirstByValueOwnerValid) {
        const TValueOwnerKey Key{OValueCRC, OwnerCRC};
        auto ByOwner = FFirstByValueOwner.find(Key);
        if (ByOwner == FFirstByValueOwner.end())
            FFirstByValueOwner.insert(Key, Pos);
        else
            KeepFirst(*ByOwner, Pos);
    }
}

// Walked in database order, the first record met with a key is its first match.
template <typename TIndex, typename TKeyOf>
static void BuildFirstIndex(TIndex &Index, const std::vector<std::unique_ptr<TLngGroup>> &Groups, int Count,
                            TKeyOf KeyOf)
{
    Index.clear();
    Index.reserve(Count);
    for (qint32 G = 0; G < qint32(Groups.size()); ++G) {
        const auto &Items = Groups[size_t(G)]->Items;
        for (qint32 P = 0; P < qint32(Items.size()); ++P) {
            const auto Key = KeyOf(*Items[size_t(P)]);
            // The check is needed because QHash::insert replaces the value of an existing key,
            // which would leave the last match instead of the first.
            if (Index.find(Key) == Index.end())
                Index.insert(Key, typename TIndex::mapped_type{G, P});
        }
    }
}

// Const for callers, yet the first call fills mutable members, so it counts as a write where
// threads share the database. The flag is set last, after the index is complete.
void TLngProjectDB::EnsureFirstByValue() const
{
    if (FFirstByValueValid)
        return;
    BuildFirstIndex(FFirstByValue, FGroups, FValueCount, [](const TLngItem &Item) { return Item.OValueCRC; });
    FFirstByValueValid = true;
}

void TLngProjectDB::EnsureFirstByValueOwner() const
{
    if (FFirstByValueOwnerValid)
        return;
    BuildFirstIndex(FFirstByValueOwner, FGroups, FValueCount, [](const TLngItem &Item) {
        return TValueOwnerKey{Item.OValueCRC, Item.OwnerCRC};
    });
    FFirstByValueOwnerValid = true;
}

// With {2, 0} indexed, a candidate {0, 7} takes its place, while {2, 5} and {3, 0} don't.
void TLngProjectDB::KeepFirst(TPos &Existing, TPos Candidate)
{
    // Within one group a new record always comes after the existing one.
    if (Candidate.Group < Existing.Group)
        Existing = Candidate;
}

// The compare with the last group spares folding and hashing the name for runs of records of one
// group. Gives -1 for an unknown name and then leaves FLastGroup alone.
int TLngProjectDB::FindGroup(const QString &Name)
{
    // Group names are distinct under folding, so an exact match is the match.
    if (FLastGroup >= 0 && FGroups[size_t(FLastGroup)]->GroupName == Name)
        return FLastGroup;
    const int Index = FGroupByFoldedName.value(AsciiFoldUpper(Name), -1);
    if (Index >= 0)
        FLastGroup = Index;
    return Index;
}

void TLngProjectDB::EnsureGroupStarts() const
{
    const int Count = int(FGroups.size());
    if (FGroupStartsValid >= Count)
        return;
    // Resumes after the last valid start instead of counting from the beginning. Groups of 3, 0
    // and 4 records start at 0, 3 and 3; with two starts valid, the third comes from 3 + 0.
    int Start = FGroupStartsValid == 0 ? 0
                                       : FGroupStarts[size_t(FGroupStartsValid - 1)] +
                                             int(FGroups[size_t(FGroupStartsValid - 1)]->Items.size());
    for (int G = FGroupStartsValid; G < Count; ++G) {
        FGroupStarts[size_t(G)] = Start;
        Start += int(FGroups[size_t(G)]->Items.size());
    }
    FGroupStartsValid = Count;
}

int TLngProjectDB::GlobalIndexOf(int GroupIndex, int Position) const
{
    if (GroupIndex < 0 || size_t(GroupIndex) >= FGroups.size() || Position < 0 ||
        size_t(Position) >= FGroups[size_t(GroupIndex)]->Items.size())
        return -1;
    EnsureGroupStarts();
    return FGroupStarts[size_t(GroupIndex)] + Position;
}

// The group index is checked first, by the call below. The parameters are unsigned, so a negative
// int passed in becomes a huge index and throws as well.
pLngItem TLngProjectDB::GetValue(quint32 GroupIndex, quint32 ValueIndex) const
{
    const pLngGroup Group = GetValue(GroupIndex);
    if (ValueIndex >= Group->Items.size())
        throw EListIndexError(ValueIndex);
    return Group->Items[ValueIndex];
}

pLngGroup TLngProjectDB::GetValue(quint32 GroupIndex) const
{
    if (GroupIndex >= FGroups.size())
        throw EListIndexError(GroupIndex);
    return FGroups[GroupIndex].get();
}

// A miss gives one past the last index, unlike IndexOfValue with its -1, so callers must compare
// with ValueCount().
int TLngProjectDB::ValueIndex(quint64 CRC) const
{
    EnsureFirstByValue();
    const auto It = FFirstByValue.constFind(CRC);
    if (It == FFirstByValue.cend())
        return FValueCount;
    return GlobalIndexOf(It->Group, It->Position);
}

// A snapshot: records added later are missing from it and may shift the global indexes, and
// ClearDB leaves its pointers dangling.
std::vector<const TLngItem *> TLngProjectDB::ItemsInOrder() const
{
    std::vector<const TLngItem *> Items;
    Items.reserve(size_t(FValueCount));
    for (const auto &Group : FGroups)
        Items.insert(Items.end(), Group->Items.begin(), Group->Items.end());
    return Items;
}

int TLngProjectDB::IndexOfValue(quint64 ValueCRC, quint32 OwnerCRC) const
{
    EnsureFirstByValueOwner();
    const auto It = FFirstByValueOwner.constFind(TValueOwnerKey{ValueCRC, OwnerCRC});
    return It == FFirstByValueOwner.cend() ? -1 : GlobalIndexOf(It->Group, It->Position);
}

// The two indexes by hash stay, since they follow the stored hashes and not the texts. The
// revision moves even when no index exists, so that one being made from the old texts is refused.
void TLngProjectDB::NativeTextsChanged()
{
    FAllByValue.clear();
    FAllByValueValid = false;
    ++FNativeTextsRevision;
}

pLngItem TLngProjectDB::FindValue(quint64 CRC) const
{
    return FindValue(CRC, 0);
}

pLngItem TLngProjectDB::FindValue(quint64 ValueCRC, quint32 OwnerCRC) const
{
    EnsureFirstByValueOwner();
    const auto It = FFirstByValueOwner.constFind(TValueOwnerKey{ValueCRC, OwnerCRC});
    if (It == FFirstByValueOwner.cend())
        return nullptr;
    return FGroups[size_t(It->Group)]->Items[size_t(It->Position)];
}

bool TLngProjectDB::FindValue(const QString &TValue, int &GroupIndex, int &ValueIndex) const
{
    int LastPos = 0;
    return FindValue(TValue, 0, GroupIndex, ValueIndex, LastPos);
}

bool TLngProjectDB::FindValue(const QString &TValue, int StartPos, int &GroupIndex, int &ValueIndex,
                              int &LastPos) const
{
    // An empty search text matches nothing here, although every string contains the empty one.
    if (TValue.isEmpty() || StartPos >= FValueCount)
        return false;
    const QString Needle = AsciiFoldUpper(TValue);
    int Group = 0;
    int Position = 0;
    const int First = std::max(StartPos, 0);
    // Turns the global start index into a group and a position. Only the first group is entered
    // midway; the loop sets Position to 0 for each one after it.
    if (!FindValue(First, Group, Position))
        return false;
    QString Folded;
    int Counter = First;
    for (; Group < GroupCount(); ++Group, Position = 0) {
        const auto &Items = FGroups[size_t(Group)]->Items;
        // Counter moves with Position even for skipped records, so it stays the global index of
        // the record at hand.
        for (; Position < int(Items.size()); ++Position, ++Counter) {
            const QString &Text = Items[size_t(Position)]->TValue;
            // ASCII folding keeps the length, so a shorter text can't contain the needle and need
            // not be folded.
            if (Text.size() < Needle.size())
                continue;
            // One buffer serves all records, which spares an allocation for most texts; each
            // character is overwritten below.
            Folded.resize(Text.size());
            char16_t *D = reinterpret_cast<char16_t *>(Folded.data());
            for (qsizetype I = 0; I < Text.size(); ++I)
                D[I] = AsciiUpper(Text[I].unicode());
            if (Folded.contains(Needle)) {
                GroupIndex = Group;
                ValueIndex = Position;
                // The index of the match itself: to go on searching, a caller passes LastPos + 1,
                // as LastPos would find the same record again.
                LastPos = Counter;
                return true;
            }
        }
    }
    return false;
}

bool TLngProjectDB::FindValue(int GlobalIndex, int &GroupIndex, int &ValueIndex) const
{
    if (GlobalIndex < 0 || GlobalIndex >= FValueCount)
        return false;
    // Needed before the binary search, which relies on ascending starts; entries past the valid
    // part may be stale.
    EnsureGroupStarts();
    // Empty groups share their start with the next group; upper_bound skips them.
    const auto It = std::upper_bound(FGroupStarts.begin(), FGroupStarts.end(), GlobalIndex);
    // With starts 0, 3 and 3, index 3 finds no greater start, so the group is 3 - 1 = 2 and the
    // position 3 - 3 = 0.
    const int Group = int(It - FGroupStarts.begin()) - 1;
    GroupIndex = Group;
    ValueIndex = GlobalIndex - FGroupStarts[size_t(Group)];
    return true;
}

// Native texts and hashes stay as they are, so no index has to be dropped.
void TLngProjectDB::MarkAllCompleted()
{
    for (const auto &Group : FGroups)
        for (const pLngItem Item : Group->Items)
            SetCompletion(*Item, true);
}

const std::vector<int> &TLngProjectDB::ValueIndexesWithText(const QString &OValue) const
{
    // Shared by all misses, so that a reference can be returned. A reference to a real list lasts
    // only until the index is dropped by AddValue, ClearDB or NativeTextsChanged.
    static const std::vector<int> None;
    if (!FAllByValueValid) {
        // No clearing is needed first: wherever the flag is taken back, the index is emptied too.
        FAllByValue.reserve(FValueCount);
        int Global = 0;
        for (const auto &Group : FGroups)
            for (const TLngItem *Item : Group->Items)
                FAllByValue[Item->OValue].push_back(Global++);
        FAllByValueValid = true;
    }
    const auto It = FAllByValue.constFind(OValue);
    return It == FAllByValue.cend() ? None : *It;
}

std::optional<TLngProjectDB::TNativeTextIndex>
TLngProjectDB::IndexNativeTexts(const std::vector<QString> &Texts, size_t Stride,
                                const std::atomic<bool> &Stop)
{
    TNativeTextIndex Index;
    // Rounds up, so 7 texts with a stride of 3 give 3 records, at 0, 3 and 6. A stride of 0 gives
    // an empty index instead of a division by zero.
    const size_t Count = Stride == 0 ? 0 : (Texts.size() + Stride - 1) / Stride;
    Index.reserve(qsizetype(Count));
    for (size_t Global = 0; Global < Count; ++Global) {
        // Looks at Stop once per 1000 records, the first time before any work. Relaxed order is
        // enough, as no other data is handed over through the flag.
        if (Global % 1000 == 0 && Stop.load(std::memory_order_relaxed))
            return std::nullopt;
        // Global only rises, so each list is in ascending order, just as ValueIndexesWithText
        // builds it.
        Index[Texts[Global * Stride]].push_back(int(Global));
    }
    return Index;
}

bool TLngProjectDB::AdoptNativeTextIndex(TNativeTextIndex &&Index, quint64 Revision) const
{
    // Revision must be the value read when the texts were collected: a single record added since
    // then makes the numbers differ. On refusal Index is not moved from.
    if (FAllByValueValid || Revision != FNativeTextsRevision)
        return false;
    FAllByValue = std::move(Index);
    FAllByValueValid = true;
    return true;
}

// The result is built in a database of its own and swapped in only when it is
// complete, so a failure never leaves a half-merged project behind. The
// inputs are only read, which is why ResultDB may be one of them.
#include "TLngProjectMerger.h"

#include "model/Prefetch.h"
#include "storage/SharedTextBlocks.h"
#include "storage/TLngProjectReader.h"
#include "storage/TWorker.h"

#include <QFileInfo>
#include <cstring>

void TLngProjectMerger::MergeProjectDB(TLngProjectDB &ResultDB, const TLngProjectDB &NewDB,
                                       const TLngProjectDB &OldDB)
{
    MergeIntoDB(ResultDB, NewDB, OldDB);
}

void TLngProjectMerger::MergeProjectDBWith(TLngProjectDB &ProjectDB, const QString &FileName)
{
    if (!QFileInfo::exists(FileName))
        return;
    TLngProjectDB OldDB;
    TLngProjectReader().LoadProjectDB(FileName, OldDB);
    MergeIntoDB(ProjectDB, ProjectDB, OldDB);
}

void TLngProjectMerger::MergeIntoDB(TLngProjectDB &ResultDB, const TLngProjectDB &NewDB,
                                    const TLngProjectDB &OldDB)
{
    TLngProjectDB Result;
    Result.Reserve(NewDB.ValueCount());
    TLngMetadata Metadata = OldDB.Metadata();
    Metadata.Version = NewDB.LangVersion();
    Result.SetMetadata(Metadata);
    for (int G = 0; G < NewDB.GroupCount(); ++G) {
        const TLngGroup &Group = *NewDB.GetValue(quint32(G));
        for (const TLngItem *NewItem : Group.Items) {
            const TLngItem *Source = OldDB.FindValue(NewItem->OValueCRC, NewItem->OwnerCRC);
            TLngFlags Flags = NewItem->Flags;
            if (!Source) {
                Flags.Include(TLngFlag::NewValue);
                Source = NewItem;
            }
            Result.AddValue(Group.GroupName, Source->OValue, Source->TValue, NewItem->Comment,
                            Source->OValueCRC, Source->OwnerCRC, Source->IsTranslated, Flags);
        }
    }
    ResultDB.Swap(Result);
}

namespace {

// Copies texts into shared blocks of their own. Strings taken from the old
// project as they are would hold its blocks, native texts and comments
// included, for as long as the result lives.
class TTextCopies
{
public:
    TTextCopies(qint64 Room, bool Copied)
        : FBlocks(Room, 8 * 1024 * 1024), FCopied(Copied && TextBlocksShared())
    {
    }

    QString Copy(const QString &Text)
    {
        if (Text.isEmpty() || !FCopied)
            return Text;
        const qsizetype Length = Text.size();
        TTextSpan Span = FBlocks.Take(Length + 1);
        memcpy(Span.Data(), Text.utf16(), size_t(Length) * sizeof(char16_t));
        Span.Data()[Length] = 0;
        Span.Used = Length + 1;
        return Span.Text(0, Length);
    }

private:
    TTextBlocks FBlocks;
    const bool FCopied;
};

} // namespace

namespace {

// Below this many strings a second thread costs more than it saves.
#ifdef KORLANE_SMALL_READER_THRESHOLDS
constexpr size_t SplitFrom = 2;
#else
constexpr size_t SplitFrom = 50000;
#endif

// Strings First..Last of the new project take their old strings' work.
// Only these strings are written, and the old project is only read, so two
// parts go on side by side, each with text blocks of its own.
struct TMergePart
{
    const std::vector<TLngItem *> &NewItems;
    const std::vector<const TLngItem *> &OldItems;
    const std::vector<int> &Sources;
    size_t First;
    size_t Last;
    qint64 Room = 0;
    bool NativeChanged = false;

    // Each string is a wait for both records and three texts, scattered
    // over the two projects: those of the strings further on are fetched
    // meanwhile, the records first, then the texts they point to.
    void FetchAhead(size_t Next) const
    {
        constexpr size_t Ahead = 8;
        if (const size_t At = Next + 2 * Ahead; At < Last) {
            Prefetch(NewItems[At]);
            if (Sources[At] >= 0)
                Prefetch(OldItems[size_t(Sources[At])]);
        }
        if (const size_t At = Next + Ahead; At < Last && Sources[At] >= 0) {
            const TLngItem *Old = OldItems[size_t(Sources[At])];
            Prefetch(NewItems[At]->OValue.constData());
            Prefetch(Old->OValue.constData());
            Prefetch(Old->TValue.constData());
        }
    }

    void Merge(bool Copied)
    {
        TTextCopies Copies(Room, Copied);
        for (size_t Index = First; Index < Last; ++Index) {
            FetchAhead(Index);
            TLngItem *Item = NewItems[Index];
            const int Source = Sources[Index];
            if (Source < 0) {
                Item->Flags.Include(TLngFlag::NewValue);
                continue;
            }
            const TLngItem &Old = *OldItems[size_t(Source)];
            // The hashes match; the texts almost always do as well.
            if (Item->OValue != Old.OValue) {
                Item->OValue = Copies.Copy(Old.OValue);
                NativeChanged = true;
            }
            Item->TValue = Copies.Copy(Old.TValue);
            Item->IsTranslated = Old.IsTranslated;
        }
    }
};

} // namespace

std::vector<int> TLngProjectMerger::MergeInPlace(TLngProjectDB &NewDB, const TLngProjectDB &OldDB,
                                                 TOldTexts OldTexts)
{
    const std::vector<const TLngItem *> OldItems = OldDB.ItemsInOrder();
    std::vector<TLngItem *> NewItems;
    NewItems.reserve(size_t(NewDB.ValueCount()));
    for (int G = 0; G < NewDB.GroupCount(); ++G)
        for (TLngItem *Item : NewDB.GetValue(quint32(G))->Items)
            NewItems.push_back(Item);
    std::vector<int> Sources;
    Sources.reserve(NewItems.size());
    const size_t Half = NewItems.size() >= SplitFrom ? NewItems.size() / 2 : NewItems.size();
    TMergePart Parts[2] = {{NewItems, OldItems, Sources, 0, Half},
                           {NewItems, OldItems, Sources, Half, NewItems.size()}};
    for (const TLngItem *Item : NewItems) {
        Sources.push_back(OldDB.IndexOfValue(Item->OValueCRC, Item->OwnerCRC));
        if (Sources.back() >= 0)
            Parts[Sources.size() > Half].Room += OldItems[size_t(Sources.back())]->TValue.size() + 1;
    }
    const bool Copied = OldTexts == TOldTexts::Copied;
    RunSideBySide(
        Half < NewItems.size(), [&Parts, Copied] { Parts[0].Merge(Copied); },
        [&Parts, Copied] { Parts[1].Merge(Copied); });
    const bool NativeChanged = Parts[0].NativeChanged || Parts[1].NativeChanged;
    if (NativeChanged)
        NewDB.NativeTextsChanged();
    TLngMetadata Metadata = OldDB.Metadata();
    Metadata.Version = NewDB.LangVersion();
    NewDB.SetMetadata(Metadata);
    return Sources;
}

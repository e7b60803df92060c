// The result is built in a database of its own and swapped in only when it is
// complete, so a failure never leaves a half-merged project behind. The
// inputs are only read, which is why ResultDB may be one of them.
#include "TLngProjectMerger.h"

#include "storage/SharedTextBlocks.h"
#include "storage/TLngProjectReader.h"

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

std::vector<int> TLngProjectMerger::MergeInPlace(TLngProjectDB &NewDB, const TLngProjectDB &OldDB,
                                                 TOldTexts OldTexts)
{
    const std::vector<const TLngItem *> OldItems = OldDB.ItemsInOrder();
    std::vector<int> Sources;
    Sources.reserve(size_t(NewDB.ValueCount()));
    qint64 Room = 0;
    for (int G = 0; G < NewDB.GroupCount(); ++G)
        for (const TLngItem *Item : NewDB.GetValue(quint32(G))->Items) {
            Sources.push_back(OldDB.IndexOfValue(Item->OValueCRC, Item->OwnerCRC));
            if (Sources.back() >= 0)
                Room += OldItems[size_t(Sources.back())]->TValue.size() + 1;
        }
    TTextCopies Copies(Room, OldTexts == TOldTexts::Copied);
    bool NativeChanged = false;
    size_t Index = 0;
    for (int G = 0; G < NewDB.GroupCount(); ++G)
        for (TLngItem *Item : NewDB.GetValue(quint32(G))->Items) {
            const int Source = Sources[Index++];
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
    if (NativeChanged)
        NewDB.NativeTextsChanged();
    TLngMetadata Metadata = OldDB.Metadata();
    Metadata.Version = NewDB.LangVersion();
    NewDB.SetMetadata(Metadata);
    return Sources;
}

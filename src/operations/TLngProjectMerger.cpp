// The result is built in a database of its own and swapped in only when it is
// complete, so a failure never leaves a half-merged project behind. The
// inputs are only read, which is why ResultDB may be one of them.
#include "TLngProjectMerger.h"

#include "storage/TLngProjectReader.h"

#include <QFileInfo>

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

// The result is built in a database of its own and swapped in only when it is
// complete, so a failure never leaves a half-merged project behind.
#include "TLngProjectMerger.h"

#include "storage/TLngProjectReader.h"

#include <QFileInfo>

void TLngProjectMerger::MergeProjectDB(TLngProjectDB &ResultDB, const TLngProjectDB &NewDB,
                                       const TLngProjectDB &OldDB)
{
    FDB1.Assign(NewDB);
    FDB2.Assign(OldDB);
    MergeIntoDB(ResultDB);
}

void TLngProjectMerger::MergeProjectDBWith(TLngProjectDB &ProjectDB, const QString &FileName)
{
    if (!QFileInfo::exists(FileName))
        return;
    FDB1.Assign(ProjectDB);
    TLngProjectReader().LoadProjectDB(FileName, FDB2);
    MergeIntoDB(ProjectDB);
}

void TLngProjectMerger::MergeIntoDB(TLngProjectDB &ResultDB)
{
    TLngProjectDB Result;
    Result.SetLangAuthor(FDB2.LangAuthor());
    Result.SetLangName(FDB2.LangName());
    Result.SetLangComment(FDB2.LangComment());
    Result.SetLangCode(FDB2.LangCode());
    Result.SetLangVersion(FDB1.LangVersion());
    for (int G = 0; G < FDB1.GroupCount(); ++G) {
        const TLngGroup &Group = *FDB1.GetValue(quint32(G));
        for (TLngItem *NewItem : Group.Items) {
            const TLngItem *Source = FDB2.FindValue(NewItem->OValueCRC, NewItem->OwnerCRC);
            if (!Source) {
                NewItem->Flags.Include(TLngFlag::NewValue);
                Source = NewItem;
            }
            Result.AddValue(Group.GroupName, Source->OValue, Source->TValue, NewItem->Comment, Source->OValueCRC,
                            Source->OwnerCRC, Source->IsTranslated, NewItem->Flags);
        }
    }
    ResultDB.Swap(Result);
}

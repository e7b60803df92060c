#include "ProjectProblems.h"

void TProjectProblems::Check(const TLngProjectDB &DB)
{
    FProblems.clear();
    FProblems.reserve(size_t(DB.ValueCount()));
    FCount = 0;
    for (int G = 0; G < DB.GroupCount(); ++G) {
        for (const TLngItem *Item : DB.GetValue(quint32(G))->Items) {
            const TStringProblems Problems = CheckString(*Item);
            FProblems.push_back(Problems);
            FCount += Problems != 0;
        }
    }
}

void TProjectProblems::Clear()
{
    FProblems.clear();
    FCount = 0;
}

bool TProjectProblems::Recheck(int GlobalIndex, const TLngItem &Item)
{
    if (GlobalIndex < 0 || size_t(GlobalIndex) >= FProblems.size())
        return false;
    TStringProblems &Stored = FProblems[size_t(GlobalIndex)];
    const TStringProblems Problems = CheckString(Item);
    if (Problems == Stored)
        return false;
    FCount += int(Problems != 0) - int(Stored != 0);
    Stored = Problems;
    return true;
}

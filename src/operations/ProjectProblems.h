// The checks of every string of a project, kept by global index, with the
// number of strings that have any problem. The whole project is checked when
// it is read; after that only a changed string is checked again, and the
// count follows it, so an edit never costs a walk over the project.
#pragma once

#include "StringChecks.h"

#include <vector>

class TProjectProblems
{
public:
    void Check(const TLngProjectDB &DB);
    void Clear();
    // Checks the string at GlobalIndex again; true when its problems changed.
    bool Recheck(int GlobalIndex, const TLngItem &Item);

    // 0 for an index outside the project.
    TStringProblems Of(int GlobalIndex) const
    {
        return GlobalIndex >= 0 && size_t(GlobalIndex) < FProblems.size() ? FProblems[size_t(GlobalIndex)]
                                                                          : TStringProblems(0);
    }
    int Count() const { return FCount; }
    int Size() const { return int(FProblems.size()); }

private:
    std::vector<TStringProblems> FProblems;
    int FCount = 0;
};

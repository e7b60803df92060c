// Which strings the project tree shows: those whose native text, translation
// or comment contains a text (letters of any script compared without regard
// to case) and that pass every toggle that is on. The strings shown are
// listed by group and position; a group without one is not shown.
#pragma once

#include "ProjectProblems.h"
#include "TFilterIndex.h"

#include <vector>

struct TStringFilter
{
    QString Text;
    bool Unfinished = false;
    bool Problems = false;
    bool New = false;
    // Changed by the last merge: a reworded native text with an old translation to offer.
    bool Changed = false;

    bool IsActive() const { return !Text.isEmpty() || Unfinished || Problems || New || Changed; }
    bool operator==(const TStringFilter &) const = default;
};

class TStringMatcher
{
public:
    explicit TStringMatcher(const TStringFilter &Filter);
    bool Matches(const TLngItem &Item, TStringProblems Problems, bool Changed = false) const;
    // The parts of Matches: the toggles told by the string's problems and
    // the merge, those told by its record, and its texts.
    bool PassesMarks(TStringProblems Problems, bool Changed) const;
    bool PassesRecord(const TLngItem &Item) const;
    bool NeedsRecord() const { return FFilter.Unfinished || FFilter.New; }
    bool NeedsMarks() const { return FFilter.Problems || FFilter.Changed; }
    bool ContainsText(const TLngItem &Item) const;
    const QString &Needle() const { return FNeedle; }

private:
    bool Contains(QStringView Text) const;
    bool HasAt(const char16_t *Data, qsizetype Size, qsizetype At) const;

    TStringFilter FFilter;
    QString FNeedle; // case-folded
    // The units that fold to the needle's first, looked for several at a
    // time; none when they are too many or the needle starts with a surrogate.
    char16_t FFirstUnits[4] = {};
    int FFirstCount = 0;
};

struct TShownStrings
{
    std::vector<int> Groups;                 // the groups shown, in database order
    std::vector<std::vector<int>> Positions; // per group shown, its strings shown
    int Count = 0;
};

// Changed holds the global indexes of the strings the last merge changed,
// sorted. A large project is scanned in two halves at once. Index, when
// given, is of the project as it is now, and spares reading the texts.
TShownStrings FilterProject(const TLngProjectDB &DB, const TProjectProblems &Problems,
                            const TStringFilter &Filter, const std::vector<int> &Changed = {},
                            const TFilterIndex *Index = nullptr);

// True when no string can match Narrower without matching Wider: Narrower's
// text holds Wider's, both folded, and it has every toggle Wider has on. A
// text with a surrogate is compared by whole code points, so it never narrows.
bool Narrows(const TStringFilter &Wider, const TStringFilter &Narrower);

// The strings of Within that match Filter. When Within is FilterProject's
// answer for a filter that Filter narrows, and the project and its problems
// are as they were then, this is FilterProject's answer for Filter.
TShownStrings NarrowShown(const TLngProjectDB &DB, const TProjectProblems &Problems,
                          const TStringFilter &Filter, const TShownStrings &Within,
                          const std::vector<int> &Changed = {}, const TFilterIndex *Index = nullptr);

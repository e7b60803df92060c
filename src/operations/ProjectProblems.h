// The checks of every string of a project, kept by global index, with the
// number of strings that have any problem. The whole project is checked when
// it is read; after that only a changed string is checked again, and the
// count follows it, so an edit never costs a walk over the project.
//
// One check is project-wide: strings with the same native text translated
// differently. Such strings are kept together, each with the distinct
// translations they hold and how many hold each, so an edit touches only
// its own group: the other strings change only when the group's number of
// distinct translations crosses from one to two or back.
#pragma once

#include "StringChecks.h"

#include <QStringList>

#include <atomic>
#include <span>
#include <unordered_map>
#include <vector>

class TIgnoredChecks;

class TProjectProblems
{
public:
    // Checks ignored for a string are left out of its problems.
    void Check(const TLngProjectDB &DB, const TIgnoredChecks *Ignored = nullptr);
    // The same over Items in database order, for a check made apart from the
    // database (on another thread, over copies). Gives up, leaving the
    // problems incomplete, as soon as it sees Stop set.
    void Check(const std::vector<const TLngItem *> &Items, qint32 LangCode, const TIgnoredChecks *Ignored,
               const std::atomic<bool> *Stop = nullptr);
    void Clear();
    // Checks the string at GlobalIndex again (its native text unchanged);
    // true when its problems, or those of a string with its native text, changed.
    bool Recheck(int GlobalIndex, const TLngItem &Item);
    // The checks ignored for the string at GlobalIndex are now those of Mask;
    // true when its problems changed.
    bool SetIgnored(int GlobalIndex, const TLngItem &Item, TStringProblems Mask);
    // The problems the string has that are ignored for it.
    TStringProblems IgnoredFound(int GlobalIndex, const TLngItem &Item) const;
    // The words of the string's translation the speller does not know, as
    // it found them; none clears the spelling problem. True when the
    // string's problems or its words changed. Kept until the whole project
    // is checked again.
    bool SetUnknownWords(int GlobalIndex, QStringList Words);
    QStringList UnknownWords(int GlobalIndex) const;
    std::vector<int> StringsWithUnknownWords() const;

    // 0 for an index outside the project.
    TStringProblems Of(int GlobalIndex) const
    {
        return GlobalIndex >= 0 && size_t(GlobalIndex) < FProblems.size() ? FProblems[size_t(GlobalIndex)]
                                                                          : TStringProblems(0);
    }
    int Count() const { return FCount; }
    int Size() const { return int(FProblems.size()); }

    // A string with the same native text and another translation; -1 when none.
    int TranslatedOtherwise(int GlobalIndex) const;
    // The strings with the native text of GlobalIndex, itself included;
    // empty when it has no other.
    std::span<const int> SameNative(int GlobalIndex) const;
    // ProblemLines of the string, the inconsistent translation's line naming
    // the other string by its group and the position Go To takes.
    std::vector<TProblemLine> LinesOf(const TLngProjectDB &DB, int GlobalIndex) const;

private:
    struct TTranslationCount
    {
        QString Text;
        int Count = 0;
    };
    // The strings sharing one native text (only texts held by two or more).
    struct TSameNative
    {
        std::vector<int> Members;
        std::vector<TTranslationCount> Translations;
        int Distinct = 0;
    };

    void GroupSameNatives(const std::vector<const TLngItem *> &Items);
    void GroupSameTexts(const std::vector<const TLngItem *> &Items, std::vector<int> &Run);
    void AddSameNative(const std::vector<const TLngItem *> &Items, std::span<const int> Members);
    int SlotOf(TSameNative &Same, const QString &TValue);
    void MoveCount(TSameNative &Same, int GlobalIndex, const QString &TValue);
    bool Store(int GlobalIndex, TStringProblems Problems);
    bool IsInconsistent(int GlobalIndex) const;

    std::vector<TStringProblems> FProblems;
    // Per string: the bits of the checks ignored for it.
    std::vector<TStringProblems> FIgnored;
    // Only the strings with unknown words.
    std::unordered_map<int, QStringList> FUnknownWords;
    // Per string: its TSameNative, -1 when its native text is its own; its
    // translation's slot there, -1 for an empty translation.
    std::vector<int> FSame;
    std::vector<int> FSlot;
    std::vector<TSameNative> FSameNatives;
    qint32 FLangCode = 0;
    int FCount = 0;
};

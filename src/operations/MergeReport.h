// What a merge did to the translator's work: the strings kept (matched by
// their hashes), new, changed (new, with a native text at least 85 % like
// that of an old string the merge dropped, whose translation is offered)
// and dropped. Every old string is kept, the old side of a change or dropped;
// every string of the result is kept, new or changed.
#pragma once

#include "MemoryIndex.h"
#include "model/TLngProjectDB.h"

#include <QByteArray>

#include <vector>

struct TMergeReportString
{
    QString Group;
    QString Native;
    QString Translation;
    // In the result; -1 for a dropped string.
    int Global = -1;
};

struct TMergeChange
{
    TMergeReportString String;
    QString OldGroup;
    QString OldNative;
    QString OldTranslation;
    int Similarity = 0; // percent
};

struct TMergeReport
{
    // Listed only when asked for: the window needs only their count.
    std::vector<TMergeReportString> Kept;
    qsizetype KeptCount = 0;
    std::vector<TMergeReportString> New;
    std::vector<TMergeChange> Changed;
    std::vector<TMergeReportString> Dropped;
};

constexpr int ChangedSimilarity = 85;

// The dropped strings that a new string may be a rewording of: those with a
// translation of the translator's own, each by its global index in the old
// project. Added in that order, as ties go to the one added first.
class TDroppedStrings
{
public:
    void Add(int Global, const QString &Native, const QString &Translation);
    bool IsEmpty() const;
    // The one most like Native, at least ChangedSimilarity alike; none when
    // there is none. Safe to ask from several threads at once.
    std::optional<TSuggestion> RewordedAs(QStringView Native) const;

private:
    TMemoryIndex FIndex;
};

enum class TKeptStrings { Listed, Counted };

TMergeReport BuildMergeReport(const TLngProjectDB &Result, const TLngProjectDB &OldDB);
// The same with what the merge found: for each string of Result, the global
// index of the old string it came from, -1 for a new one.
TMergeReport BuildMergeReport(const TLngProjectDB &Result, const TLngProjectDB &OldDB,
                              const std::vector<int> &Sources, TKeptStrings Kept = TKeptStrings::Listed);
// Each string's source in OldDB as the merge finds it (its hashes' first string).
std::vector<int> MergeSourcesOf(const TLngProjectDB &Result, const TLngProjectDB &OldDB);
// One JSON object with the arrays "kept", "new", "changed" and "dropped".
QByteArray MergeReportJson(const TMergeReport &Report);

// The suggestions for a native text: the entries of one language whose
// native texts are most alike, best first. Every entry that a bound on the
// edit distance cannot rule out is scored, so the best match is never
// missed, however the texts differ.
#pragma once

#include "MemoryEntry.h"
#include "MemoryMatch.h"

#include <memory>
#include <vector>

// Merge: the old translation of a string the last merge found reworded.
enum class TSuggestionSource { Memory, Project, Merge };

struct TSuggestion
{
    TMatchScore Score;
    // The entry's native text, as it was translated.
    QString Native;
    // The entry's translation; its numbers and placeholders replaced by the
    // query's when the match is "with substitutions".
    QString Translation;
    TSuggestionSource Source = TSuggestionSource::Memory;
    QString Project;
    QString Group;
    // A string of the open project: its global index; otherwise -1.
    int Global = -1;
    QDateTime Date;
};

class TMemoryIndex
{
public:
    TMemoryIndex();
    ~TMemoryIndex();
    TMemoryIndex(TMemoryIndex &&) noexcept;
    TMemoryIndex &operator=(TMemoryIndex &&) noexcept;

    void Clear();
    qsizetype Count() const;
    // An entry of the memory.
    void Add(const TMemoryEntry &Entry);
    // A string of the open project, replacing what the index held for
    // Global; an empty translation removes it.
    void SetProjectString(int Global, const QString &Native, const QString &Translation,
                          const QString &Group);

    // Up to MaxResults suggestions scoring at least MinPercent, best first
    // (score, then project before memory, then newer), one per translation.
    // The project string ExcludeGlobal (the one asked for) is left out.
    std::vector<TSuggestion> Lookup(QStringView Native, int MaxResults = 5, int MinPercent = 60,
                                    int ExcludeGlobal = -1) const;
    // The newest translation of exactly this native text, empty when none.
    QString ExactTranslation(QStringView Native) const;

private:
    struct TData;
    std::unique_ptr<TData> FData;
};

// The same answer as TMemoryIndex::Lookup by scoring every entry: the
// reference the index is measured against.
std::vector<TSuggestion> LookupByFullScan(const std::vector<TMemoryEntry> &Entries, QStringView Native,
                                          int MaxResults = 5, int MinPercent = 60);

/*
 * Finds translations to reuse by native text and shortens them for display. HistoryCandidates
 * yields global indexes rather than texts, so a translation has to be fetched by its index before
 * HistoryCaption can format it.
 */
#include "TranslationHistory.h"

#include <algorithm>

namespace {

constexpr qsizetype CaptionLength = 25;

// Global must be a valid index, as the item found is dereferenced unchecked.
const TLngItem &ItemAt(const TLngProjectDB &DB, int Global)
{
    int Group = 0;
    int Position = 0;
    DB.FindValue(Global, Group, Position);
    return *DB.GetValue(quint32(Group), quint32(Position));
}

} // namespace

std::vector<int> HistoryCandidates(const TLngProjectDB &DB, int Current)
{
    std::vector<int> Candidates;
    if (Current < 0 || Current >= DB.ValueCount())
        return Candidates;
    const TLngItem &Focused = ItemAt(DB, Current);
    // Addresses of the items' own strings, which must stay put while the loop runs.
    std::vector<const QString *> Seen;
    for (const int Global : DB.ValueIndexesWithText(Focused.OValue)) {
        if (Global == Current)
            continue;
        const TLngItem &Other = ItemAt(DB, Global);
        if (Other.TValue == Other.OValue)
            continue;
        if (std::any_of(Seen.begin(), Seen.end(),
                        [&Other](const QString *Text) { return *Text == Other.TValue; }))
            continue;
        Seen.push_back(&Other.TValue);
        Candidates.push_back(Global);
    }
    return Candidates;
}

QString HistoryCaption(int Number, const QString &Translation)
{
    QString Caption = QString::number(Number) + QStringLiteral(": ");
    if (Translation.size() <= CaptionLength)
        return Caption + Translation;
    // When the 25th unit opens a surrogate pair, 24 units are kept and the whole pair is dropped.
    qsizetype Cut = CaptionLength;
    if (Translation.at(Cut - 1).isHighSurrogate())
        --Cut;
    return Caption + Translation.left(Cut) + QStringLiteral("...");
}

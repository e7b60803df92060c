// The dropped strings go into a suggestion index as strings of a project,
// keyed by their place among the dropped, so a changed string finds its old
// side, the best of them, without comparing with every one.
#include "MergeReport.h"

#include "MemoryEntry.h"

#include "MemoryIndex.h"
#include "storage/TWorker.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

struct TPlace
{
    const TLngGroup *Group;
    const TLngItem *Item;
};

TMergeReportString ReportString(const TPlace &Place, int Global)
{
    return {Place.Group->GroupName, Place.Item->OValue, Place.Item->TValue, Global};
}

// The old strings whose hashes the result has not: those whose first string
// with the same hashes no string of the result came from. Only these are
// looked up, so a merge that keeps almost everything walks the old project once.
std::vector<TPlace> DroppedOf(const TLngProjectDB &OldDB, const std::vector<int> &Sources)
{
    std::vector<bool> Taken(size_t(OldDB.ValueCount()));
    for (const int Source : Sources)
        if (Source >= 0)
            Taken[size_t(Source)] = true;
    std::vector<TPlace> Dropped;
    size_t Global = 0;
    for (int G = 0; G < OldDB.GroupCount(); ++G) {
        const TLngGroup *Group = OldDB.GetValue(quint32(G));
        for (const TLngItem *Item : Group->Items)
            if (!Taken[Global++] && !Taken[size_t(OldDB.IndexOfValue(Item->OValueCRC, Item->OwnerCRC))])
                Dropped.push_back({Group, Item});
    }
    return Dropped;
}

// Below this many new strings a second thread costs more than it saves.
#ifdef KORLANE_SMALL_READER_THRESHOLDS
constexpr size_t LookupsSplitFrom = 2;
#else
constexpr size_t LookupsSplitFrom = 1000;
#endif

// The old side of each string of Strings, if it is a rewording of a
// dropped one. The look-ups only read the index, so two halves go on side by
// side.
std::vector<std::optional<TSuggestion>> RewordingsOf(const TDroppedStrings &Index,
                                                     const std::vector<const TLngItem *> &Strings)
{
    std::vector<std::optional<TSuggestion>> Best(Strings.size());
    if (Index.IsEmpty())
        return Best;
    const auto Part = [&](size_t First, size_t Last) {
        for (size_t I = First; I < Last; ++I)
            Best[I] = Index.RewordedAs(Strings[I]->OValue);
    };
    const size_t Half = Strings.size() / 2;
    RunSideBySide(
        Strings.size() >= LookupsSplitFrom, [&] { Part(0, Half); }, [&] { Part(Half, Strings.size()); });
    return Best;
}

} // namespace

bool TDroppedStrings::IsEmpty() const
{
    return FIndex.Count() == 0;
}

void TDroppedStrings::Add(int Global, const QString &Native, const QString &Translation)
{
    // The group is left empty because BuildMergeReport reads it from the old project through the
    // returned Global.
    FIndex.SetProjectString(Global, Native, Translation, QString());
}

std::optional<TSuggestion> TDroppedStrings::RewordedAs(QStringView Native) const
{
    // One result is enough, and the threshold is passed to the lookup, so an empty answer means
    // that nothing reached ChangedSimilarity.
    std::vector<TSuggestion> Best = FIndex.Lookup(Native, 1, ChangedSimilarity);
    if (Best.empty())
        return std::nullopt;
    return std::move(Best.front());
}

std::vector<int> MergeSourcesOf(const TLngProjectDB &Result, const TLngProjectDB &OldDB)
{
    std::vector<int> Sources;
    Sources.reserve(size_t(Result.ValueCount()));
    for (int G = 0; G < Result.GroupCount(); ++G)
        for (const TLngItem *Item : Result.GetValue(quint32(G))->Items)
            Sources.push_back(OldDB.IndexOfValue(Item->OValueCRC, Item->OwnerCRC));
    return Sources;
}

TMergeReport BuildMergeReport(const TLngProjectDB &Result, const TLngProjectDB &OldDB)
{
    return BuildMergeReport(Result, OldDB, MergeSourcesOf(Result, OldDB));
}

// The dropped strings are known to the index by their place in Dropped.
TMergeReport BuildMergeReport(const TLngProjectDB &Result, const TLngProjectDB &OldDB,
                              const std::vector<int> &Sources, TKeptStrings Kept)
{
    const std::vector<TPlace> Dropped = DroppedOf(OldDB, Sources);
    TDroppedStrings Index;
    for (size_t I = 0; I < Dropped.size(); ++I)
        if (HasOwnTranslation(*Dropped[I].Item))
            Index.Add(int(I), Dropped[I].Item->OValue, Dropped[I].Item->TValue);
    std::vector<const TLngItem *> NewStrings;
    size_t At = 0;
    for (int G = 0; G < Result.GroupCount(); ++G)
        for (const TLngItem *Item : Result.GetValue(quint32(G))->Items)
            if (Sources[At++] < 0)
                NewStrings.push_back(Item);
    const std::vector<std::optional<TSuggestion>> Rewordings = RewordingsOf(Index, NewStrings);
    size_t NextNew = 0;
    TMergeReport Report;
    std::vector<bool> UsedAsOld(Dropped.size());
    int Global = 0;
    for (int G = 0; G < Result.GroupCount(); ++G) {
        const TLngGroup *Group = Result.GetValue(quint32(G));
        for (const TLngItem *Item : Group->Items) {
            const TPlace Place{Group, Item};
            const int I = Global++;
            if (Sources[size_t(I)] >= 0) {
                ++Report.KeptCount;
                if (Kept == TKeptStrings::Listed)
                    Report.Kept.push_back(ReportString(Place, I));
                continue;
            }
            const std::optional<TSuggestion> &Best = Rewordings[NextNew++];
            if (!Best) {
                Report.New.push_back(ReportString(Place, I));
                continue;
            }
            const TPlace &Was = Dropped[size_t(Best->Global)];
            UsedAsOld[size_t(Best->Global)] = true;
            Report.Changed.push_back({ReportString(Place, I), Was.Group->GroupName, Was.Item->OValue,
                                      Was.Item->TValue, Best->Score.Percent});
        }
    }
    for (size_t I = 0; I < Dropped.size(); ++I)
        if (!UsedAsOld[I])
            Report.Dropped.push_back(ReportString(Dropped[I], -1));
    return Report;
}

namespace {

QJsonObject JsonOf(const TMergeReportString &String)
{
    // Global is not written, so a reader of the JSON has only the group and the texts to identify
    // a string.
    return {{u"group"_s, String.Group}, {u"native"_s, String.Native}, {u"translation"_s, String.Translation}};
}

QJsonArray JsonOf(const std::vector<TMergeReportString> &Strings)
{
    QJsonArray Array;
    for (const TMergeReportString &String : Strings)
        Array.append(JsonOf(String));
    return Array;
}

QJsonObject JsonOf(const TMergeChange &Change)
{
    // Starts from the plain string's object, so a change has the same three keys as the other
    // entries, with the old side and the similarity added beside them.
    QJsonObject Object = JsonOf(Change.String);
    Object.insert(u"old_native"_s, Change.OldNative);
    Object.insert(u"old_translation"_s, Change.OldTranslation);
    Object.insert(u"similarity"_s, Change.Similarity);
    return Object;
}

} // namespace

QByteArray MergeReportJson(const TMergeReport &Report)
{
    QJsonArray Changed;
    for (const TMergeChange &Change : Report.Changed)
        Changed.append(JsonOf(Change));
    const QJsonObject Object{{u"kept"_s, JsonOf(Report.Kept)},
                             {u"new"_s, JsonOf(Report.New)},
                             {u"changed"_s, Changed},
                             {u"dropped"_s, JsonOf(Report.Dropped)}};
    return QJsonDocument(Object).toJson(QJsonDocument::Indented);
}

// The dropped strings go into a suggestion index as strings of a project,
// keyed by their global index in the old project, so a changed string finds
// its old side, the best of them, without comparing with every one.
#include "MergeReport.h"

#include "MemoryEntry.h"

#include "MemoryIndex.h"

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

// Every string of DB with its group, in project order.
std::vector<TPlace> PlacesOf(const TLngProjectDB &DB)
{
    // A string's position in this vector is its global index; the code below relies on that when
    // it indexes Old with a source or a suggestion's Global. The pointers refer to records of DB,
    // which must outlive the vector.
    std::vector<TPlace> Places;
    Places.reserve(size_t(DB.ValueCount()));
    for (int G = 0; G < DB.GroupCount(); ++G) {
        const TLngGroup *Group = DB.GetValue(quint32(G));
        for (const TLngItem *Item : Group->Items)
            Places.push_back({Group, Item});
    }
    return Places;
}

TMergeReportString ReportString(const TPlace &Place, int Global)
{
    return {Place.Group->GroupName, Place.Item->OValue, Place.Item->TValue, Global};
}

// The old strings whose hashes the result has not: those whose first string
// with the same hashes no string of the result came from.
std::vector<int> DroppedOf(const TLngProjectDB &OldDB, const std::vector<TPlace> &Old,
                           const std::vector<int> &Sources)
{
    // Sources name only the first string of each pair of hashes, so a later duplicate is never
    // marked itself. If old strings 4 and 9 share both hashes and a source names 4, string 9 is
    // found through 4 and is not dropped either.
    std::vector<bool> Taken(Old.size());
    for (const int Source : Sources)
        if (Source >= 0)
            Taken[size_t(Source)] = true;
    std::vector<int> Dropped;
    for (size_t I = 0; I < Old.size(); ++I)
        if (!Taken[I] && !Taken[size_t(OldDB.IndexOfValue(Old[I].Item->OValueCRC, Old[I].Item->OwnerCRC))])
            Dropped.push_back(int(I));
    return Dropped;
}

} // namespace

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
    // One entry for each string of Result, in the same order as PlacesOf, which lets
    // BuildMergeReport read Sources and Places with one index.
    std::vector<int> Sources;
    Sources.reserve(size_t(Result.ValueCount()));
    for (const TPlace &Place : PlacesOf(Result))
        Sources.push_back(OldDB.IndexOfValue(Place.Item->OValueCRC, Place.Item->OwnerCRC));
    return Sources;
}

TMergeReport BuildMergeReport(const TLngProjectDB &Result, const TLngProjectDB &OldDB)
{
    return BuildMergeReport(Result, OldDB, MergeSourcesOf(Result, OldDB));
}

// Sources must have an entry for each string of Result, as it is indexed without a check. The
// dropped strings are indexed first, then each string of Result is sorted into kept, changed or
// new, and last the old strings that no change claimed are reported.
TMergeReport BuildMergeReport(const TLngProjectDB &Result, const TLngProjectDB &OldDB,
                              const std::vector<int> &Sources)
{
    const std::vector<TPlace> Old = PlacesOf(OldDB);
    const std::vector<int> Dropped = DroppedOf(OldDB, Old, Sources);
    TDroppedStrings Index;
    // A dropped string without a translation of its own has nothing to offer, so it stays out of
    // the index and ends up in Dropped.
    for (const int I : Dropped)
        if (HasOwnTranslation(*Old[size_t(I)].Item))
            Index.Add(I, Old[size_t(I)].Item->OValue, Old[size_t(I)].Item->TValue);
    TMergeReport Report;
    std::vector<bool> UsedAsOld(Old.size());
    const std::vector<TPlace> Places = PlacesOf(Result);
    for (size_t I = 0; I < Places.size(); ++I) {
        if (Sources[I] >= 0) {
            Report.Kept.push_back(ReportString(Places[I], int(I)));
            continue;
        }
        const std::optional<TSuggestion> Best = Index.RewordedAs(Places[I].Item->OValue);
        if (!Best) {
            Report.New.push_back(ReportString(Places[I], int(I)));
            continue;
        }
        const TPlace &Was = Old[size_t(Best->Global)];
        // The old string stays in the index, so two new strings may both name it as their old
        // side; the flag only keeps it out of Dropped.
        UsedAsOld[size_t(Best->Global)] = true;
        Report.Changed.push_back({ReportString(Places[I], int(I)), Was.Group->GroupName, Was.Item->OValue,
                                  Was.Item->TValue, Best->Score.Percent});
    }
    // Runs after the loop above, since UsedAsOld is complete only when every new string has looked
    // for its old side.
    for (const int I : Dropped)
        if (!UsedAsOld[size_t(I)])
            Report.Dropped.push_back(ReportString(Old[size_t(I)], -1));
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

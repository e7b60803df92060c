// korlane-unrelatedmerge STRINGS [SAMPLE]: the "changed" look-ups of merging
// two unrelated synthetic projects of STRINGS strings each (seeds 1 and 2),
// where nearly every old string is dropped and nearly every new one is
// looked up among them. Prints the time to index the dropped strings with a
// translation, the time of all look-ups, how many found a rewording, and of
// the first SAMPLE look-ups (default 200) how many answer otherwise than
// scoring every dropped string, which must be none.
#include "SyntheticProject.h"

#include "model/TLngProjectDB.h"
#include "operations/MemoryEntry.h"
#include "operations/MergeReport.h"

#include <QString>

#include <chrono>
#include <cstdio>

namespace {

using TClock = std::chrono::steady_clock;

double SecondsSince(TClock::time_point Start)
{
    return std::chrono::duration<double>(TClock::now() - Start).count();
}

// An answer as text, to compare: the full scan's suggestions carry no index.
QString Answer(const TSuggestion *Best)
{
    return Best ? QStringLiteral("%1|%2|%3").arg(Best->Native, Best->Translation).arg(Best->Score.Percent)
                : QStringLiteral("none");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: korlane-unrelatedmerge STRINGS [SAMPLE]\n");
        return 2;
    }
    const int Strings = QString::fromLocal8Bit(argv[1]).toInt();
    const int Sample = argc == 3 ? QString::fromLocal8Bit(argv[2]).toInt() : 200;
    TLngProjectDB Old;
    TLngProjectDB New;
    FillSyntheticProject(Old, Strings, 1);
    FillSyntheticProject(New, Strings, 2);
    const std::vector<const TLngItem *> OldItems = Old.ItemsInOrder();
    const std::vector<const TLngItem *> NewItems = New.ItemsInOrder();

    auto Start = TClock::now();
    TDroppedStrings Dropped;
    std::vector<TMemoryEntry> Entries;
    for (size_t I = 0; I < OldItems.size(); ++I)
        if (HasOwnTranslation(*OldItems[I])) {
            Dropped.Add(int(I), OldItems[I]->OValue, OldItems[I]->TValue);
            Entries.push_back({OldItems[I]->OValue, OldItems[I]->TValue, {}, {}, {}, {}, {}});
        }
    const double IndexSeconds = SecondsSince(Start);

    Start = TClock::now();
    int Found = 0;
    for (const TLngItem *Item : NewItems)
        Found += Dropped.RewordedAs(Item->OValue) ? 1 : 0;
    const double LookupSeconds = SecondsSince(Start);

    int Differing = 0;
    for (int I = 0; I < Sample && I < int(NewItems.size()); ++I) {
        const QString &Native = NewItems[size_t(I)]->OValue;
        const std::optional<TSuggestion> Indexed = Dropped.RewordedAs(Native);
        const std::vector<TSuggestion> Scanned = LookupByFullScan(Entries, Native, 1, ChangedSimilarity);
        Differing += Answer(Indexed ? &*Indexed : nullptr) != Answer(Scanned.empty() ? nullptr : &Scanned[0]);
    }
    std::printf("%d strings, %zu dropped with a translation: index %.3f s, %zu look-ups %.3f s, %d found; "
                "%d of %d sampled differ from the full scan\n",
                Strings, Entries.size(), IndexSeconds, NewItems.size(), LookupSeconds, Found, Differing,
                std::min(Sample, int(NewItems.size())));
    return Differing == 0 ? 0 : 1;
}

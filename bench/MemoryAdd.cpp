// korlane-memoryadd [STRINGS]: times adding the synthetic project (100,000
// strings unless told), every string given a translation, into a fresh
// translation memory in a temporary folder, then adding it again, which
// refreshes every entry instead. Prints the seconds of each.
#include "SyntheticProject.h"

#include "memory/TTranslationMemory.h"
#include "model/EKorlaneError.h"
#include "model/TLngProjectDB.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

std::vector<TMemoryEntry> SyntheticEntries(int Strings)
{
    TLngProjectDB DB;
    FillSyntheticProject(DB, Strings, BenchSeed);
    DB.SetLangCode(1031);
    // Only empty translations are filled, so those the synthetic project already has stay as they
    // are. An original "Open" without one becomes "Ü: Open", which leaves no item untranslated
    // when the entries are taken.
    for (int G = 0; G < DB.GroupCount(); ++G)
        for (TLngItem *Item : DB.GetValue(quint32(G))->Items)
            if (Item->TValue.isEmpty())
                Item->TValue = u"\u00dc: "_s + Item->OValue;
    DB.MarkAllCompleted();
    // The date is a constant, not the clock, so it is the same in each run.
    return MemoryEntriesOf(DB, u"bench"_s, QDateTime::fromSecsSinceEpoch(1737273600, QTimeZone::utc()));
}

// Only Memory.Add runs between start and reading; the entries are built by the caller beforehand.
// Added is overwritten with the result of this call.
double TimedAdd(TTranslationMemory &Memory, const std::vector<TMemoryEntry> &Entries, int &Added)
{
    QElapsedTimer Timer;
    Timer.start();
    Added = Memory.Add(Entries);
    return double(Timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int Argc, char **Argv)
{
    QCoreApplication Application(Argc, Argv);
    const int Strings = Argc > 1 ? atoi(Argv[1]) : DefaultStrings;
    // Declared before Memory, so it is destroyed after it: the folder still exists while Memory
    // shuts down.
    QTemporaryDir Dir;
    TTranslationMemory Memory;
    const auto Opened = Memory.Open(Dir.filePath(u"memory.sqlite"_s));
    if (!Dir.isValid() || !Opened.Ok) {
        fprintf(stderr, "korlane-memoryadd: %s\n", qPrintable(Opened.Message));
        return 2;
    }
    try {
        const std::vector<TMemoryEntry> Entries = SyntheticEntries(Strings);
        int Added = 0;
        const double First = TimedAdd(Memory, Entries, Added);
        printf("%zu entries, %d new: %.3f s\n", Entries.size(), Added, First);
        // Passes the very same vector again, so the entries match the stored ones and this time is
        // that of refreshing.
        const double Again = TimedAdd(Memory, Entries, Added);
        printf("the same again, %d new: %.3f s\n", Added, Again);
    } catch (const EKorlaneError &Error) {
        fprintf(stderr, "korlane-memoryadd: %s\n", Error.what());
        return 2;
    }
    return 0;
}

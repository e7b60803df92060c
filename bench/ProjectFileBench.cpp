// Load and save times of the project file for large synthetic projects, the
// checks of every string that opening adds, and the merge in memory with the
// digest its journal record holds. The
// files are generated once per process in a temporary directory. Without a
// --benchmark_filter only the 100,000-string runs take place; the
// 1,000,000-string ones (names ending in "_Large") run when a filter selects
// them, e.g. --benchmark_filter=_Large.
#include "SyntheticProject.h"

#include "model/TLngProjectDB.h"
#include "operations/ProjectProblems.h"
#include "operations/TLngProjectMerger.h"
#include "storage/TChangeJournal.h"
#include "storage/TLngProjectDBFile.h"
#include "storage/TLngProjectReader.h"
#include "storage/TLngProjectWriter.h"

#include <QFileInfo>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void SetFileCounters(benchmark::State &State, const QString &FileName, int Strings)
{
    const qint64 Bytes = QFileInfo(FileName).size();
    State.SetBytesProcessed(State.iterations() * Bytes);
    State.SetItemsProcessed(State.iterations() * Strings);
    State.counters["file_MiB"] = double(Bytes) / (1024.0 * 1024.0);
}

bool PrepareFile(benchmark::State &State, QString &FileName)
{
    if (BenchDir().isEmpty()) {
        State.SkipWithError("no temporary directory");
        return false;
    }
    FileName = SyntheticProjectFile(int(State.range(0)));
    return true;
}

// A fresh database for every load, as the editor loads into a new one; the
// previous one is freed outside the timed part. One untimed load first: the
// first load of a process also pays for faulting in its heap, which would
// otherwise count in the single iteration of the large run and in none of
// the small one's (korlane-loadmem reports that first load).
void BM_LoadProject(benchmark::State &State)
{
    QString FileName;
    if (!PrepareFile(State, FileName))
        return;
    auto ProjectDB = std::make_unique<TLngProjectDB>();
    TLngProjectReader().LoadProjectDB(FileName, *ProjectDB);
    for ([[maybe_unused]] auto Iteration : State) {
        State.PauseTiming();
        ProjectDB = std::make_unique<TLngProjectDB>();
        State.ResumeTiming();
        TLngProjectReader().LoadProjectDB(FileName, *ProjectDB);
        benchmark::DoNotOptimize(ProjectDB->ValueCount());
    }
    if (ProjectDB->ValueCount() != State.range(0))
        State.SkipWithError("the loaded project has the wrong number of strings");
    SetFileCounters(State, FileName, int(State.range(0)));
}

// What checking every string adds to opening a project: compare with
// BM_LoadProject of the same size.
void BM_CheckProject(benchmark::State &State)
{
    QString FileName;
    if (!PrepareFile(State, FileName))
        return;
    TLngProjectDB ProjectDB;
    TLngProjectReader().LoadProjectDB(FileName, ProjectDB);
    TProjectProblems Problems;
    for ([[maybe_unused]] auto Iteration : State) {
        Problems.Check(ProjectDB);
        benchmark::DoNotOptimize(Problems.Count());
    }
    if (Problems.Size() != State.range(0))
        State.SkipWithError("not every string was checked");
    State.counters["with_problems"] = Problems.Count();
}

// The first half of a load: reading and parsing the file into the XML
// store, without building the database.
void BM_ParseProjectStore(benchmark::State &State)
{
    QString FileName;
    if (!PrepareFile(State, FileName))
        return;
    for ([[maybe_unused]] auto Iteration : State) {
        const TLngProjectDBFile Store(FileName, true);
        benchmark::DoNotOptimize(Store.EntryCount());
    }
    SetFileCounters(State, FileName, int(State.range(0)));
}

void BM_SaveProject(benchmark::State &State)
{
    QString FileName;
    if (!PrepareFile(State, FileName))
        return;
    TLngProjectDB ProjectDB;
    TLngProjectReader().LoadProjectDB(FileName, ProjectDB);
    const QString OutputFile = BenchDir() + QStringLiteral("/saved.LngProject");
    for ([[maybe_unused]] auto Iteration : State)
        TLngProjectWriter().SaveProjectDB(OutputFile, ProjectDB);
    SetFileCounters(State, OutputFile, int(State.range(0)));
}

// Recovery after a crash: reading a journal of 10,000 translation records
// spread over the project and replaying them onto it.
void BM_ReplayJournal(benchmark::State &State)
{
    constexpr int Records = 10000;
    TLngProjectDB ProjectDB;
    FillSyntheticProject(ProjectDB, int(State.range(0)), BenchSeed);
    const QString JournalFile = BenchDir() + QStringLiteral("/replay.journal");
    {
        TChangeJournalWriter Writer(JournalFile,
                                    TJournalHeader{QStringLiteral("/bench.LngProject"), {}, 0, {}});
        const int Step = ProjectDB.ValueCount() / Records;
        for (int I = 0; I < Records; ++I) {
            int Group = 0;
            int Position = 0;
            ProjectDB.FindValue(I * Step, Group, Position);
            const TLngItem &Item = *ProjectDB.GetValue(quint32(Group), quint32(Position));
            Writer.Append(JournalRecord::OfTranslation(
                {ProjectDB.GetValue(quint32(Group))->GroupName, Position, Item.OValueCRC, Item.OwnerCRC},
                Item.TValue + QStringLiteral(" (edited)")));
        }
    }
    int Applied = 0;
    for ([[maybe_unused]] auto Iteration : State)
        Applied = ReplayJournal(ReadJournal(JournalFile).Records, ProjectDB).Applied;
    if (Applied != Records)
        State.SkipWithError("not every record was replayed");
    State.SetItemsProcessed(State.iterations() * Records);
}

// One translation of State.range(0) MiB on a single line, then a few
// records: the reader must take about the time of reading the line once,
// however many blocks it spans.
void BM_LoadLongLine(benchmark::State &State)
{
    if (BenchDir().isEmpty()) {
        State.SkipWithError("no temporary directory");
        return;
    }
    const qsizetype Size = qsizetype(State.range(0)) << 20;
    const QString FileName = BenchDir() + QStringLiteral("/long-line-%1.LngProject").arg(State.range(0));
    if (!QFileInfo::exists(FileName)) {
        TLngProjectDB Written;
        Written.AddValue(QStringLiteral("Long"), QStringLiteral("long"), QString(Size, u'x'), QString(), 1, 0,
                         true, TLngFlags());
        for (int N = 0; N < 10; ++N)
            Written.AddValue(QStringLiteral("Short"), QString::number(N));
        TLngProjectWriter().SaveProjectDB(FileName, Written);
    }
    for ([[maybe_unused]] auto Iteration : State) {
        TLngProjectDB ProjectDB;
        TLngProjectReader().LoadProjectDB(FileName, ProjectDB);
        benchmark::DoNotOptimize(ProjectDB.ValueCount());
    }
    SetFileCounters(State, FileName, 11);
}

// The window's merge of a project into a newer one, without reading the
// files: the project merged into a second load of itself, so every string
// is looked up, its texts compared and its translation copied. The old project's lookup
// index is made anew each time, as it is for a project just opened.
void BM_MergeInPlace(benchmark::State &State)
{
    QString FileName;
    if (!PrepareFile(State, FileName))
        return;
    size_t Kept = 0;
    for ([[maybe_unused]] auto Iteration : State) {
        State.PauseTiming();
        auto OldDB = std::make_unique<TLngProjectDB>();
        TLngProjectReader().LoadProjectDB(FileName, *OldDB);
        auto NewDB = std::make_unique<TLngProjectDB>();
        TLngProjectReader().LoadProjectDB(FileName, *NewDB);
        State.ResumeTiming();
        const std::vector<int> Sources = TLngProjectMerger().MergeInPlace(*NewDB, *OldDB);
        Kept = size_t(std::count_if(Sources.begin(), Sources.end(), [](int Source) { return Source >= 0; }));
        State.PauseTiming();
        NewDB.reset();
        OldDB.reset();
        State.ResumeTiming();
    }
    if (Kept != size_t(State.range(0)))
        State.SkipWithError("the merge did not keep every string");
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

// The digest a merge's journal record holds of the merged project.
void BM_ProjectDigest(benchmark::State &State)
{
    QString FileName;
    if (!PrepareFile(State, FileName))
        return;
    TLngProjectDB ProjectDB;
    TLngProjectReader().LoadProjectDB(FileName, ProjectDB);
    for ([[maybe_unused]] auto Iteration : State)
        benchmark::DoNotOptimize(ProjectDigest(ProjectDB));
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

void RegisterAll()
{
    const auto Register = [](const char *Name, void (*Function)(benchmark::State &), int Strings) {
        benchmark::RegisterBenchmark(Name, Function)
            ->Arg(Strings)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    Register("BM_LoadProject", BM_LoadProject, DefaultStrings);
    Register("BM_CheckProject", BM_CheckProject, DefaultStrings);
    Register("BM_ParseProjectStore", BM_ParseProjectStore, DefaultStrings);
    Register("BM_SaveProject", BM_SaveProject, DefaultStrings);
    Register("BM_ReplayJournal", BM_ReplayJournal, DefaultStrings);
    Register("BM_LoadLongLine", BM_LoadLongLine, 64);
    Register("BM_MergeInPlace", BM_MergeInPlace, DefaultStrings);
    Register("BM_ProjectDigest", BM_ProjectDigest, DefaultStrings);
    Register("BM_MergeInPlace_Large", BM_MergeInPlace, LargeStrings);
    Register("BM_ProjectDigest_Large", BM_ProjectDigest, LargeStrings);
    Register("BM_LoadProject_Large", BM_LoadProject, LargeStrings);
    Register("BM_LoadLongLine_Large", BM_LoadLongLine, 400);
    Register("BM_SaveProject_Large", BM_SaveProject, LargeStrings);
}

} // namespace

int main(int argc, char **argv)
{
    // A run without a filter leaves out the "_Large" benchmarks (a negative
    // filter), so the default run stays short.
    std::vector<char *> Args(argv, argv + argc);
    bool HasFilter = false;
    for (char *Arg : Args)
        HasFilter = HasFilter || std::strncmp(Arg, "--benchmark_filter", 18) == 0;
    char DefaultFilter[] = "--benchmark_filter=-_Large";
    if (!HasFilter)
        Args.push_back(DefaultFilter);
    int Count = int(Args.size());
    Args.push_back(nullptr);

    RegisterAll();
    benchmark::Initialize(&Count, Args.data());
    if (benchmark::ReportUnrecognizedArguments(Count, Args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

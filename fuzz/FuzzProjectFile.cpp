// Fuzz target: a language project file made of arbitrary bytes.
//
// Read in blocks (as the writer's layout allows) and read through the generic
// store, a file must give the same project and the same error.
//
// Loading may fail only with a conversion error (a hash that is no number in
// its range) or a file error; whatever it loaded, saving it and loading the
// saved file must give the same metadata, groups and records, and saving that
// again the same bytes. The operations that walk a loaded project
// (statistics, validation, merge, both exports) run on it too, for the
// sanitizers' sake. The merge made in place must give what a result apart
// gets, and the jobs streamed straight from the file what the loaded project
// gives, or leave the file to loading.
#include "FuzzSupport.h"

#include "model/EKorlaneError.h"
#include "model/TLngProjectDB.h"
#include "operations/MergeReport.h"
#include "operations/ProjectStatistic.h"
#include "operations/ProjectValidation.h"
#include "operations/StreamedMerge.h"
#include "operations/TLngProjectExporter.h"
#include "operations/TLngProjectMerger.h"
#include "storage/TLngProjectReader.h"
#include "storage/TLngProjectWriter.h"

#include <functional>
#include <optional>

namespace {

QString Describe(const TLngItem &Item)
{
    return QStringLiteral("%1/%2 '%3' '%4' '%5' %6 %7")
        .arg(Item.OValueCRC)
        .arg(Item.OwnerCRC)
        .arg(Item.OValue, Item.TValue, Item.Comment)
        .arg(Item.IsTranslated)
        .arg(Item.Flags.ToByte());
}

bool SameItem(const TLngItem &A, const TLngItem &B)
{
    return A.OValueCRC == B.OValueCRC && A.OwnerCRC == B.OwnerCRC && A.OValue == B.OValue &&
           A.TValue == B.TValue && A.Comment == B.Comment && A.IsTranslated == B.IsTranslated &&
           A.Flags == B.Flags;
}

void CheckSameProject(const TLngProjectDB &A, const TLngProjectDB &B)
{
    FUZZ_CHECK(A.LangAuthor() == B.LangAuthor(), A.LangAuthor() + QStringLiteral(" / ") + B.LangAuthor());
    FUZZ_CHECK(A.LangComment() == B.LangComment(), A.LangComment() + QStringLiteral(" / ") + B.LangComment());
    FUZZ_CHECK(A.LangName() == B.LangName(), A.LangName() + QStringLiteral(" / ") + B.LangName());
    FUZZ_CHECK(A.LangCode() == B.LangCode(), QString::number(A.LangCode()));
    FUZZ_CHECK(A.LangVersion() == B.LangVersion(), QString());
    FUZZ_CHECK(A.GroupCount() == B.GroupCount(),
               QStringLiteral("%1 / %2").arg(A.GroupCount()).arg(B.GroupCount()));
    FUZZ_CHECK(A.ValueCount() == B.ValueCount(),
               QStringLiteral("%1 / %2").arg(A.ValueCount()).arg(B.ValueCount()));
    for (int G = 0; G < A.GroupCount(); ++G) {
        const TLngGroup &GroupA = *A.GetValue(quint32(G));
        const TLngGroup &GroupB = *B.GetValue(quint32(G));
        FUZZ_CHECK(GroupA.GroupName == GroupB.GroupName,
                   GroupA.GroupName + QStringLiteral(" / ") + GroupB.GroupName);
        FUZZ_CHECK(GroupA.Items.size() == GroupB.Items.size(), GroupA.GroupName);
        for (size_t I = 0; I < GroupA.Items.size(); ++I)
            FUZZ_CHECK(SameItem(*GroupA.Items[I], *GroupB.Items[I]),
                       Describe(*GroupA.Items[I]) + QStringLiteral(" / ") + Describe(*GroupB.Items[I]));
    }
}

// Whatever was loaded: these must neither crash nor report anything but
// the core's own errors.
void RunOperations(const TLngProjectDB &Loaded, const TLngProjectDB &Reloaded, bool Compressed)
{
    const TLngStatistic Statistic = GenerateStatistic(Loaded);
    FUZZ_CHECK(Statistic.Total == Loaded.ValueCount(), QString::number(Statistic.Total));
    FormatPercentage(Statistic.Total, Statistic.Translated, u'.');
    ValidateProject(Loaded);
    TLngProjectDB Merged;
    TLngProjectMerger().MergeProjectDB(Merged, Loaded, Reloaded);
    FUZZ_CHECK(Merged.ValueCount() == Loaded.ValueCount(), QString::number(Merged.ValueCount()));
    TLngProjectDB InPlace;
    InPlace.Assign(Loaded);
    const std::vector<int> Sources = TLngProjectMerger().MergeInPlace(InPlace, Reloaded);
    CheckSameProject(InPlace, Merged);
    FUZZ_CHECK(Sources == MergeSourcesOf(Merged, Reloaded), QStringLiteral("merge sources differ"));
    const TMergeReport Report = BuildMergeReport(InPlace, Reloaded, Sources);
    FUZZ_CHECK(Report.Kept.size() + Report.New.size() + Report.Changed.size() == size_t(Merged.ValueCount()),
               QString::number(Report.Kept.size()));
    const TMergeReport Counted = BuildMergeReport(InPlace, Reloaded, Sources, TKeptStrings::Counted);
    FUZZ_CHECK(Counted.Kept.empty() && Counted.KeptCount == qsizetype(Report.Kept.size()) &&
                   Counted.New.size() == Report.New.size() &&
                   Counted.Changed.size() == Report.Changed.size() &&
                   Counted.Dropped.size() == Report.Dropped.size(),
               QStringLiteral("counted report differs"));
    if (Loaded.ValueCount() == 0)
        return;
    TLngProjectExporter Exporter;
    Exporter.SetUseCompression(Compressed);
    Exporter.SetExportDate(QDate(2025, 1, 19));
    try {
        Exporter.ProjectDBtoLng(ScratchPath("out.lng"), Loaded, true);
    } catch (const EKorlaneError &) {
        // A translation longer than a language file can count.
    }
    Exporter.ProjectDBtoCSV(ScratchPath("out.csv"), Loaded);
}

// Loads Path both ways, the block-wise one with small blocks that end
// anywhere, and checks that they agree; returns the project and whether the
// load failed with a conversion error.
bool LoadBothWays(const QString &Path, qsizetype BlockSize, TLngProjectDB &Loaded)
{
    // Only these two errors are expected; any other reaches the fuzzer.
    const auto Load = [&Path](TLngProjectReader &Reader, TLngProjectDB &DB) {
        try {
            Reader.LoadProjectDB(Path, DB);
        } catch (const EConvertError &Error) {
            return Error.Message();
        } catch (const EFileError &Error) {
            return Error.Message();
        }
        return QString();
    };
    TLngProjectReader::TOptions Options = TLngProjectReader::DefaultOptions();
    Options.BlockSize = BlockSize;
    TLngProjectReader Regular(TLngProjectReader::TPath::RegularFirst, Options);
    TLngProjectReader GenericStore(TLngProjectReader::TPath::GenericStoreOnly);
    TLngProjectDB Generic;
    const QString Errors[2] = {Load(Regular, Loaded), Load(GenericStore, Generic)};
    FUZZ_CHECK(Errors[0] == Errors[1], Errors[0] + QStringLiteral(" / ") + Errors[1]);
    CheckSameProject(Loaded, Generic);
    return !Errors[0].isEmpty();
}

// What a job gives: its text, or its error.
template <typename Fn> QString Outcome(Fn &&Job)
{
    try {
        return Job();
    } catch (const EKorlaneError &Error) {
        return QStringLiteral("error: ") + Error.Message();
    }
}

QString Figures(const TLngStatistic &S)
{
    return QStringLiteral("%1 %2 %3").arg(S.Total).arg(S.Translated).arg(S.New);
}

// Each streamed job gives what the job gives of the loaded project, or
// leaves the file to loading.
void CheckStreamedJobs(const QString &Path)
{
    const auto Loaded = [&Path](const std::function<QString(const TLngProjectDB &)> &Job) {
        return Outcome([&] {
            TLngProjectDB DB;
            LoadLanguageProject(Path, DB);
            return Job(DB);
        });
    };
    const auto Check = [](const char *Job, const QString &Streamed, const QString &FromLoaded) {
        FUZZ_CHECK(Streamed == QStringLiteral("(loads)") || Streamed == FromLoaded,
                   QLatin1StringView(Job) + QStringLiteral(": ") + Streamed + QStringLiteral(" / ") +
                       FromLoaded);
    };
    Check("stats", Outcome([&] {
              const std::optional<TLngStatistic> S = StreamStatistic(Path);
              return S ? Figures(*S) : QStringLiteral("(loads)");
          }),
          Loaded([](const TLngProjectDB &DB) { return Figures(GenerateStatistic(DB)); }));
    Check("validate", Outcome([&] {
              const std::optional<QStringList> Report = StreamValidation(Path);
              return Report ? Report->join(u'\n') : QStringLiteral("(loads)");
          }),
          Loaded([](const TLngProjectDB &DB) { return ValidateProject(DB).join(u'\n'); }));
    TLngProjectExporter Exporter;
    Exporter.SetExportDate(QDate(2025, 1, 19));
    const QString Out = ScratchPath("streamed.lng");
    const auto Bytes = [&Out] { return QString::fromLatin1(ReadScratchFile(Out).toHex()); };
    Check("export", Outcome([&] {
              const std::optional<TLngStringTable> Table = Exporter.StreamStringTable(Path);
              if (!Table)
                  return QStringLiteral("(loads)");
              Exporter.StringTableToLng(Out, *Table, true);
              return Bytes();
          }),
          Loaded([&](const TLngProjectDB &DB) {
              Exporter.ProjectDBtoLng(Out, DB, true);
              return Bytes();
          }));
}

// The streamed merge writes the file and counts what the loaded merge does,
// or leaves the files to loading.
void CheckStreamedMerge(const QString &Old, const QString &New)
{
    const QString Out = ScratchPath("merged.LngProject");
    const auto Written = [&Out](qsizetype Kept, qsizetype New, qsizetype Changed, qsizetype Dropped) {
        return QStringLiteral("%1 %2 %3 %4 ").arg(Kept).arg(New).arg(Changed).arg(Dropped) +
               QString::fromLatin1(ReadScratchFile(Out).toHex());
    };
    const QString Streamed = Outcome([&] {
        const std::optional<TMergeCounts> C = StreamMerge(Old, New, Out);
        return C ? Written(C->Kept, C->New, C->Changed, C->Dropped) : QStringLiteral("(loads)");
    });
    const QString Loaded = Outcome([&] {
        TLngProjectDB OldDB;
        TLngProjectDB NewDB;
        LoadLanguageProject(Old, OldDB);
        LoadLanguageProject(New, NewDB);
        const std::vector<int> Sources =
            TLngProjectMerger().MergeInPlace(NewDB, OldDB, TLngProjectMerger::TOldTexts::Shared);
        TLngProjectWriter().SaveProjectDB(Out, NewDB);
        const TMergeReport R = BuildMergeReport(NewDB, OldDB, Sources);
        return Written(qsizetype(R.Kept.size()), qsizetype(R.New.size()), qsizetype(R.Changed.size()),
                       qsizetype(R.Dropped.size()));
    });
    FUZZ_CHECK(Streamed == QStringLiteral("(loads)") || Streamed == Loaded,
               QStringLiteral("merge: ") + Streamed.left(200) + QStringLiteral(" / ") + Loaded.left(200));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QString Input = ScratchPath("in.LngProject");
    WriteScratchFile(Input, InputBytes(Data, Size));
    TLngProjectDB Loaded;
    // The records before a damaged entry stay loaded; they are checked below.
    LoadBothWays(Input, qsizetype(1 + Size % 97), Loaded);
    CheckStreamedJobs(Input);

    const QString Saved = ScratchPath("saved.LngProject");
    TLngProjectWriter().SaveProjectDB(Saved, Loaded);
    TLngProjectDB Reloaded;
    FUZZ_CHECK(!LoadBothWays(Saved, qsizetype(1 + Size % 89), Reloaded), QStringLiteral("saved file fails"));
    CheckSameProject(Loaded, Reloaded);

    const QString SavedAgain = ScratchPath("saved-again.LngProject");
    TLngProjectWriter().SaveProjectDB(SavedAgain, Reloaded);
    FUZZ_CHECK(ReadScratchFile(Saved) == ReadScratchFile(SavedAgain), QStringLiteral("second save differs"));
    CheckStreamedMerge(Input, Saved);
    CheckStreamedMerge(Saved, Input);

    RunOperations(Loaded, Reloaded, Size % 2 == 0);
    return 0;
}

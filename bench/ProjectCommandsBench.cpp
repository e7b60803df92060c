// The commands on the whole project in the real main window on Qt's
// offscreen platform, on a 100,000-string synthetic project: Validate, Mark
// All Completed and Statistic (each with what it shows or rebuilds), Merge of
// two such projects including reading the chosen file, and the language file
// export from the window beside the same export straight from the core;
// Replace's Find Next through the whole project without a match, and Replace
// All changing every tenth translation, its rechecks included.
#include "SyntheticProject.h"

#include "TBenchPrompter.h"
#include "TMainform.h"
#include "TReplaceDialog.h"
#include "WindowBenchMain.h"
#include "operations/TLngProjectExporter.h"

#include <QApplication>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A shown window holding the synthetic project of Strings strings, opened
// from its file as a translator would.
struct TBenchWindow
{
    explicit TBenchWindow(int Strings) : Form(Prompter)
    {
        Prompter.FileName = SyntheticProjectFile(Strings);
        Form.MenuOpenClick();
        Form.show();
        QCoreApplication::processEvents();
        Prompter.FileName.clear();
    }
    bool Quiet() const { return !Prompter.Prompted && Form.DBValid(); }

    TBenchPrompter Prompter;
    TMainform Form;
};

// Every tenth translation gains a stray ellipsis, so the report is long.
void BM_Validate(benchmark::State &State)
{
    TBenchWindow Window(int(State.range(0)));
    bool AllOk = Window.Quiet();
    for (int G = 0, Index = 0; G < Window.Form.DB().GroupCount(); ++G)
        for (TLngItem *Item : Window.Form.DB().GetValue(quint32(G))->Items)
            if (Index++ % 10 == 0)
                Item->TValue += QStringLiteral("...");
    Window.Prompter.Answer = TMessageButton::Ok;
    for ([[maybe_unused]] auto Iteration : State) {
        Window.Form.MenuValidateStringsClick();
        QCoreApplication::processEvents();
    }
    AllOk = AllOk && Window.Prompter.LastMessage.startsWith(QLatin1String("Issues found:"));
    if (!AllOk)
        State.SkipWithError("the project did not open or Validate found nothing");
    State.counters["lines"] = double(Window.Prompter.LastMessage.count(QLatin1Char('\r')));
}

// Marking an already complete project costs the same walk and rebuild.
void BM_MarkAllCompleted(benchmark::State &State)
{
    TBenchWindow Window(int(State.range(0)));
    bool AllOk = Window.Quiet();
    for ([[maybe_unused]] auto Iteration : State) {
        Window.Form.MenuMarkAllAsCompletedClick();
        QCoreApplication::processEvents();
    }
    AllOk = AllOk && Window.Quiet() && Window.Form.Modified();
    if (!AllOk)
        State.SkipWithError("Mark All Completed did not run quietly");
}

void BM_Statistic(benchmark::State &State)
{
    TBenchWindow Window(int(State.range(0)));
    bool AllOk = Window.Quiet();
    for ([[maybe_unused]] auto Iteration : State)
        Window.Form.MenuStatisticClick();
    if (!AllOk || !Window.Quiet())
        State.SkipWithError("Statistic did not run quietly");
}

// The open project merged with its own file: both have every string.
void BM_Merge(benchmark::State &State)
{
    TBenchWindow Window(int(State.range(0)));
    bool AllOk = Window.Quiet();
    Window.Prompter.FileName = SyntheticProjectFile(int(State.range(0)));
    for ([[maybe_unused]] auto Iteration : State) {
        Window.Prompter.Answer = TMessageButton::Yes;
        Window.Prompter.Prompted = false;
        Window.Form.MenuMergeClick();
        QCoreApplication::processEvents();
        AllOk = AllOk && Window.Form.DB().ValueCount() == int(State.range(0));
    }
    if (!AllOk || Window.Prompter.LastMessage != TMainform::MergeQuestionText)
        State.SkipWithError("the merge did not run");
}

void BM_ExportFromWindow(benchmark::State &State)
{
    TBenchWindow Window(int(State.range(0)));
    bool AllOk = Window.Quiet();
    Window.Prompter.FileName = BenchDir() + QStringLiteral("/window.lng");
    for ([[maybe_unused]] auto Iteration : State)
        Window.Form.MenuExportClick();
    if (!AllOk || !Window.Quiet() || !QFileInfo::exists(Window.Prompter.FileName))
        State.SkipWithError("the export did not run quietly");
}

void BM_ExportFromCore(benchmark::State &State)
{
    TBenchWindow Window(int(State.range(0)));
    const QString FileName = BenchDir() + QStringLiteral("/core.lng");
    for ([[maybe_unused]] auto Iteration : State)
        TLngProjectExporter().ProjectDBtoLng(FileName, Window.Form.DB(), false);
}

// The Replace dialog open on the window with Text to find.
TReplaceDialog *OpenReplace(TBenchWindow &Window, const QString &Text, const QString &With)
{
    Window.Form.MenuReplaceClick();
    auto *Dialog = Window.Form.findChild<TReplaceDialog *>(QStringLiteral("ReplaceDialog"));
    if (Dialog != nullptr) {
        Dialog->SetOptions({.Text = Text});
        Dialog->SetReplacement(With);
    }
    return Dialog;
}

void BM_ReplaceFindNothing(benchmark::State &State)
{
    TBenchWindow Window(int(State.range(0)));
    TReplaceDialog *Dialog = OpenReplace(Window, QStringLiteral("no such text anywhere"), QString());
    if (Dialog == nullptr)
        return State.SkipWithError("no Replace dialog");
    for ([[maybe_unused]] auto Iteration : State)
        emit Dialog->FindNext();
    if (!Dialog->Outcome().startsWith(QLatin1String("Not found")))
        State.SkipWithError("the search found something");
}

// Each pass is undone again outside the timing.
void BM_ReplaceAll(benchmark::State &State)
{
    TBenchWindow Window(int(State.range(0)));
    int Index = 0;
    for (int G = 0; G < Window.Form.DB().GroupCount(); ++G)
        for (TLngItem *Item : Window.Form.DB().GetValue(quint32(G))->Items)
            if (Index++ % 10 == 0)
                Item->TValue += QStringLiteral(" Zqx");
    TReplaceDialog *Dialog = OpenReplace(Window, QStringLiteral("Zqx"), QStringLiteral("Zqy"));
    if (Dialog == nullptr)
        return State.SkipWithError("no Replace dialog");
    Window.Prompter.DialogResult = QDialog::Accepted;
    for ([[maybe_unused]] auto Iteration : State) {
        emit Dialog->ReplaceAll();
        QCoreApplication::processEvents();
        State.PauseTiming();
        if (Dialog->Outcome() != QStringLiteral("Replaced in %1 translations.").arg(Index / 10))
            State.SkipWithError("Replace All did not replace every tenth translation");
        Window.Form.MenuUndoClick();
        State.ResumeTiming();
    }
}

void RegisterAll()
{
    for (auto [Name, Function] :
         {std::pair{"BM_Validate", &BM_Validate}, std::pair{"BM_MarkAllCompleted", &BM_MarkAllCompleted},
          std::pair{"BM_Statistic", &BM_Statistic}, std::pair{"BM_Merge", &BM_Merge},
          std::pair{"BM_ExportFromWindow", &BM_ExportFromWindow},
          std::pair{"BM_ExportFromCore", &BM_ExportFromCore},
          std::pair{"BM_ReplaceFindNothing", &BM_ReplaceFindNothing},
          std::pair{"BM_ReplaceAll", &BM_ReplaceAll}})
        benchmark::RegisterBenchmark(Name, Function)
            ->ArgName("strings")
            ->Arg(DefaultStrings)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
}

} // namespace

int main(int argc, char **argv)
{
    return RunWindowBenchmarks(argc, argv, RegisterAll);
}

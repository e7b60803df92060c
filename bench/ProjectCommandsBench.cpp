// The commands on the whole project in the real main window on Qt's
// offscreen platform, on synthetic projects of 100,000 and 1,000,000 strings:
// Validate, Mark All Completed and Statistic (each with what it shows or
// rebuilds), Merge of two such projects including reading the chosen file
// (the project with itself, and with its newer version),
// and the language file export from the window beside the same export
// straight from the core; Replace's Find Next through the whole project
// without a match, and Replace All changing every tenth translation, its
// rechecks included.
#include "SyntheticProject.h"

#include "TBenchPrompter.h"
#include "TDBViewModel.h"
#include "TMainform.h"
#include "TReplaceDialog.h"
#include "WindowBenchMain.h"
#include "memory/TMemoryService.h"
#include "operations/TLngProjectExporter.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <benchmark/benchmark.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A shown window holding the synthetic project of Strings strings, opened
// from a file of its own as a translator would.
struct TBenchWindow
{
    explicit TBenchWindow(int Strings) : Form(Prompter)
    {
        Prompter.FileName = OwnProjectFile(Strings);
        Form.MenuOpenClick();
        Form.show();
        QCoreApplication::processEvents();
        Prompter.FileName.clear();
    }
    bool Quiet() const { return !Prompter.Prompted && Form.DBValid(); }
    // What went wrong, with whatever the window asked or said.
    void Fail(benchmark::State &State, const QString &What) const
    {
        const QString Said =
            Prompter.Messages.isEmpty()
                ? QString()
                : QStringLiteral(" (said: %1)").arg(Prompter.Messages.join(u" | ").left(300));
        State.SkipWithError((What + Said).toStdString().c_str());
    }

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

// Each pass marks the project as opened, half of it complete; the undo
// that brings it back runs outside the timing.
void BM_MarkAllCompleted(benchmark::State &State)
{
    TBenchWindow Window(int(State.range(0)));
    const TDBViewModel &Model = *Window.Form.DBViewModel();
    const int DoneBefore = Model.DoneCount();
    bool AllOk = Window.Quiet() && DoneBefore < Window.Form.DB().ValueCount();
    for ([[maybe_unused]] auto Iteration : State) {
        Window.Form.MenuMarkAllAsCompletedClick();
        QCoreApplication::processEvents();
        State.PauseTiming();
        AllOk = AllOk && Model.DoneCount() == Window.Form.DB().ValueCount() && Window.Form.Modified();
        Window.Form.MenuUndoClick();
        QCoreApplication::processEvents();
        AllOk = AllOk && Model.DoneCount() == DoneBefore;
        State.ResumeTiming();
    }
    if (!AllOk || !Window.Quiet())
        Window.Fail(State,
                    QStringLiteral("Mark All Completed did not mark every string, or asked something"));
}

// The dialog's figures are read as the prompter closes it.
void BM_Statistic(benchmark::State &State)
{
    TBenchWindow Window(int(State.range(0)));
    QString Total;
    Window.Prompter.Inspect = [&Total](QDialog &Dialog) {
        if (const auto *Label = Dialog.findChild<QLabel *>(QStringLiteral("StatLab1")))
            Total = Label->text();
    };
    bool AllOk = Window.Quiet();
    for ([[maybe_unused]] auto Iteration : State) {
        Total.clear();
        Window.Form.MenuStatisticClick();
        AllOk = AllOk && Total == QString::number(State.range(0));
    }
    if (!AllOk || !Window.Quiet())
        Window.Fail(State, QStringLiteral("Statistic did not count every string, or asked something"));
}

// Keeps what a command handed to the memory's thread out of the next pass.
void WaitForMemory(TMainform &Form)
{
    auto *Memory = Form.findChild<TMemoryService *>();
    if (Memory == nullptr)
        return;
    QEventLoop Idle;
    Memory->Run([](TTranslationMemory *) { return QString(); }, [&Idle](const QString &) { Idle.quit(); });
    Idle.exec();
}

// The open project merged with its own file: both have every string, so
// every pass keeps them all, asks the same question and gives the same report.
void BM_Merge(benchmark::State &State)
{
    const int Strings = int(State.range(0));
    TBenchWindow Window(Strings);
    bool AllOk = Window.Quiet();
    Window.Prompter.FileName = SyntheticProjectFile(Strings);
    Window.Prompter.Answer = TMessageButton::Yes;
    const QStringList Expected{TMainform::MergeQuestionText,
                               QStringLiteral("Merged: %1 kept, 0 new, 0 changed, 0 dropped.").arg(Strings)};
    for ([[maybe_unused]] auto Iteration : State) {
        Window.Prompter.Messages.clear();
        Window.Form.MenuMergeClick();
        QCoreApplication::processEvents();
        State.PauseTiming();
        AllOk = AllOk && Window.Form.DB().ValueCount() == Strings && Window.Prompter.Messages == Expected;
        WaitForMemory(Window.Form);
        State.ResumeTiming();
    }
    if (!AllOk)
        Window.Fail(State, QStringLiteral("the merge did not keep every string"));
}

// The open project merged with its newer version, as a translator's merge
// is: a few strings new, reworded or dropped, the reworded ones found among
// the dropped. The project as opened comes back outside the timing.
void BM_MergeNewer(benchmark::State &State)
{
    const int Strings = int(State.range(0));
    TBenchWindow Window(Strings);
    const QString Own = Window.Form.FileName();
    const QString Newer = NewerSyntheticProjectFile(Strings);
    bool AllOk = Window.Quiet();
    QString Report;
    for ([[maybe_unused]] auto Iteration : State) {
        Window.Prompter.FileName = Newer;
        Window.Prompter.Answer = TMessageButton::Yes;
        Window.Prompter.Messages.clear();
        Window.Form.MenuMergeClick();
        QCoreApplication::processEvents();
        State.PauseTiming();
        Report = Window.Prompter.Messages.value(1).section(u'\r', 0, 0);
        AllOk = AllOk && Window.Form.DB().ValueCount() > Strings && Report.contains(u" changed"_s) &&
                !Report.contains(u" 0 changed"_s);
        WaitForMemory(Window.Form);
        // Open asks first about the merged project: it is not kept.
        Window.Prompter.FileName = Own;
        Window.Prompter.Answer = TMessageButton::No;
        Window.Form.MenuOpenClick();
        QCoreApplication::processEvents();
        AllOk = AllOk && Window.Form.DB().ValueCount() == Strings && !Window.Form.Modified();
        State.ResumeTiming();
    }
    if (!AllOk)
        Window.Fail(State, QStringLiteral("the merge with the newer project did not report what it changed"));
    State.SetLabel(Report.toStdString());
}

void BM_ExportFromWindow(benchmark::State &State)
{
    TBenchWindow Window(int(State.range(0)));
    bool AllOk = Window.Quiet();
    Window.Prompter.FileName = BenchDir() + QStringLiteral("/window.lng");
    for ([[maybe_unused]] auto Iteration : State)
        Window.Form.MenuExportClick();
    if (!AllOk || !Window.Quiet() || !QFileInfo::exists(Window.Prompter.FileName))
        Window.Fail(State, QStringLiteral("the export did not run quietly"));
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
          std::pair{"BM_MergeNewer", &BM_MergeNewer}, std::pair{"BM_ExportFromWindow", &BM_ExportFromWindow},
          std::pair{"BM_ExportFromCore", &BM_ExportFromCore},
          std::pair{"BM_ReplaceFindNothing", &BM_ReplaceFindNothing},
          std::pair{"BM_ReplaceAll", &BM_ReplaceAll}})
        benchmark::RegisterBenchmark(Name, Function)
            ->ArgName("strings")
            ->Arg(DefaultStrings)
            ->Arg(LargeStrings)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
}

} // namespace

int main(int argc, char **argv)
{
    return RunWindowBenchmarks(argc, argv, RegisterAll);
}

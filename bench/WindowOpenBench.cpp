// Opening a project in the real main window on Qt's offscreen platform: from
// creating the window through File > Open (the window's own loading path,
// with a prompter that answers the file dialog) to the tree's first rows
// painted; then expanding every group, and scrolling the expanded tree from
// top to bottom and back with a paint each time. The project files are
// written once per size, before any timing. Scrolling runs on 1,000 and
// 100,000 strings: its cost must not grow with the project.
#include "SyntheticProject.h"

#include "TBenchPrompter.h"
#include "TMainform.h"
#include "WindowBenchMain.h"

#include <QApplication>
#include <QScrollBar>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

QTreeView *Tree(TMainform &Form)
{
    return Form.findChild<QTreeView *>(QStringLiteral("DBView"));
}

// Processes the pending show, layout and paint events, then renders the
// viewport as the screen would: true when the first row is on it.
bool PaintTree(QTreeView *View)
{
    QCoreApplication::processEvents();
    const QPixmap Picture = View->viewport()->grab();
    benchmark::DoNotOptimize(Picture.cacheKey());
    const QModelIndex First = View->indexAt(QPoint(1, 1));
    return First.isValid() && !Picture.isNull();
}

std::unique_ptr<TMainform> OpenWindow(TBenchPrompter &Prompter)
{
    auto Form = std::make_unique<TMainform>(Prompter);
    Form->MenuOpenClick();
    Form->show();
    return Form;
}

bool Opened(TMainform &Form, const TBenchPrompter &Prompter, int Strings)
{
    return !Prompter.Prompted && Form.DBValid() && Form.DB().ValueCount() == Strings;
}

void BM_OpenWindowToFirstPaint(benchmark::State &State)
{
    const int Strings = int(State.range(0));
    TBenchPrompter Prompter;
    Prompter.FileName = SyntheticProjectFile(Strings);
    bool AllOk = true;
    for ([[maybe_unused]] auto Iteration : State) {
        std::unique_ptr<TMainform> Form = OpenWindow(Prompter);
        AllOk = PaintTree(Tree(*Form)) && Opened(*Form, Prompter, Strings) && AllOk;
        State.PauseTiming();
        Form.reset();
        QCoreApplication::processEvents();
        State.ResumeTiming();
    }
    if (!AllOk)
        State.SkipWithError("the project did not open or the tree painted no rows");
}

void BM_ExpandAll(benchmark::State &State)
{
    const int Strings = int(State.range(0));
    TBenchPrompter Prompter;
    Prompter.FileName = SyntheticProjectFile(Strings);
    std::unique_ptr<TMainform> Form = OpenWindow(Prompter);
    QTreeView *View = Tree(*Form);
    bool AllOk = PaintTree(View) && Opened(*Form, Prompter, Strings);
    for ([[maybe_unused]] auto Iteration : State) {
        State.PauseTiming();
        View->collapseAll();
        View->scrollToTop();
        PaintTree(View);
        State.ResumeTiming();
        View->expandAll();
        AllOk = PaintTree(View) && AllOk;
    }
    if (!AllOk)
        State.SkipWithError("the project did not open or the tree painted no rows");
}

// Top to bottom and back by turns, so every iteration moves the whole way.
void BM_ScrollExpandedTree(benchmark::State &State)
{
    const int Strings = int(State.range(0));
    TBenchPrompter Prompter;
    Prompter.FileName = SyntheticProjectFile(Strings);
    std::unique_ptr<TMainform> Form = OpenWindow(Prompter);
    QTreeView *View = Tree(*Form);
    View->expandAll();
    bool AllOk = PaintTree(View) && Opened(*Form, Prompter, Strings);
    QScrollBar *Bar = View->verticalScrollBar();
    bool AtBottom = false;
    for ([[maybe_unused]] auto Iteration : State) {
        AtBottom = !AtBottom;
        Bar->setValue(AtBottom ? Bar->maximum() : Bar->minimum());
        AllOk = PaintTree(View) && AllOk;
    }
    if (!AllOk || Bar->maximum() == 0)
        State.SkipWithError("the expanded tree did not scroll or paint");
    State.counters["rows"] = double(Strings + Form->DB().GroupCount());
}

void RegisterAll()
{
    benchmark::RegisterBenchmark("BM_OpenWindowToFirstPaint", &BM_OpenWindowToFirstPaint)
        ->ArgName("strings")
        ->Arg(DefaultStrings)
        ->Arg(LargeStrings)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_ExpandAll", &BM_ExpandAll)
        ->ArgName("strings")
        ->Arg(DefaultStrings)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_ScrollExpandedTree", &BM_ScrollExpandedTree)
        ->ArgName("strings")
        ->Arg(SmallStrings)
        ->Arg(DefaultStrings)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
}

} // namespace

int main(int argc, char **argv)
{
    return RunWindowBenchmarks(argc, argv, RegisterAll);
}

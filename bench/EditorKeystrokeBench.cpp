// The translation editor and the search commands on large synthetic projects,
// in the real main window on Qt's offscreen platform: one keystroke in the
// translation editor (the key press, the highlighting and the write into the
// record), the same with the repaint it causes, a row change (loading a
// string and its history), Find through the whole project to a hit in its
// last string, Go To to the last string, a change of the filter's text or of
// a toggle up to the tree painted, a word typed into the filter a key at a
// time (the window settled, and right after the open), and the problems
// list: shown, paged through and following a keystroke. The keystroke and
// the row change run on 1,000, 100,000 and 1,000,000 strings: their cost must
// not grow with the project. A translation of 5,000,000 characters is
// selected, and typed into, up to the window painted: their cost must not
// grow with the text beyond reading it once.
#include "SyntheticProject.h"

#include "TBenchPrompter.h"
#include "TDBViewModel.h"
#include "TFindDialog.h"
#include "TMainform.h"
#include "WindowBenchMain.h"
#include "operations/TFilterIndexer.h"
#include "operations/TSpellChecking.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A shown window holding a synthetic project of Strings strings.
struct TBenchWindow
{
    // Opened as File > Open does, so the strings are checked as in use; each
    // window has a copy of its own, so no window finds another's journal.
    // Settled, the spelling pass has run to its end and the filter's index
    // is ready: the runs time the window's work, not the background's.
    explicit TBenchWindow(int Strings, bool Settle = true) : Form(Prompter)
    {
        QEventLoop Spelling;
        bool Done = !Form.CheckSpelling();
        QObject::connect(&Form.Spelling(), &TSpellChecking::Found, &Spelling,
                         [&](const std::vector<TSpellFinding> &, bool Last) {
                             Done = Done || Last;
                             if (Last)
                                 Spelling.quit();
                         });
        QObject::connect(&Form.Spelling(), &TSpellChecking::Unavailable, &Spelling, [&] {
            Done = true;
            Spelling.quit();
        });
        Form.OpenProjectFile(OwnProjectFile(Strings));
        Form.show();
        QCoreApplication::processEvents();
        if (!Settle)
            return;
        QTimer::singleShot(120000, &Spelling, &QEventLoop::quit);
        if (!Done)
            Spelling.exec();
        WaitForFilterIndex();
    }
    // The filter's index is made on a thread of its own after the open; a
    // key typed before it is ready scans the project instead, on a core that
    // thread shares. Returns how long the wait took.
    double WaitForFilterIndex()
    {
        QElapsedTimer Waited;
        Waited.start();
        QEventLoop Building;
        QObject::connect(&Form.FilterIndexer(), &TFilterIndexer::Built, &Building, &QEventLoop::quit);
        QTimer::singleShot(120000, &Building, &QEventLoop::quit);
        if (Form.FilterIndexer().Index() == nullptr)
            Building.exec();
        return double(Waited.nsecsElapsed()) / 1e6;
    }
    QTreeView *Tree() const { return Form.findChild<QTreeView *>(QStringLiteral("DBView")); }
    QTextEdit *TranslationEdit() const
    {
        return Form.findChild<QTextEdit *>(QStringLiteral("TranslationEdit"));
    }
    QTextEdit *DefaultEdit() const { return Form.findChild<QTextEdit *>(QStringLiteral("DefaultEdit")); }
    TFindDialog *FindDialog() const { return Form.findChild<TFindDialog *>(QStringLiteral("FindDialog")); }
    void GoTo(int Number)
    {
        Prompter.InputAnswer = QString::number(Number);
        Form.MenuGoToClick();
    }
    void FocusFirstRow() const { Tree()->setCurrentIndex(Tree()->model()->index(0, 0)); }
    bool IsOnLastString() const
    {
        const QModelIndex Current = Tree()->currentIndex();
        const QAbstractItemModel *Model = Tree()->model();
        const QModelIndex LastGroup = Model->index(Model->rowCount() - 1, 0);
        return Current.parent() == LastGroup && Current.row() == Model->rowCount(LastGroup) - 1;
    }

    QTableView *ProblemsView() const { return Form.findChild<QTableView *>(QStringLiteral("ProblemsView")); }
    void ShowProblemsList()
    {
        Form.findChild<QAction *>(QStringLiteral("MenuProblemsList"))->trigger();
        QCoreApplication::processEvents();
    }

    TBenchPrompter Prompter;
    TMainform Form;
};

void SendKey(QWidget *Target, Qt::Key Key, const QString &Text)
{
    QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
    QCoreApplication::sendEvent(Target, &Press);
    QKeyEvent Release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
    QCoreApplication::sendEvent(Target, &Release);
}

// Types a '%' and rubs it out again by turns, so the text's length stays.
void TypeOrRubOut(QWidget *Editor, bool &Typed)
{
    if (Typed)
        SendKey(Editor, Qt::Key_Backspace, QString());
    else
        SendKey(Editor, Qt::Key_Percent, QStringLiteral("%"));
    Typed = !Typed;
}

// Typing and rubbing out by turns keeps the string's length steady. The
// string in the middle of the project gets the same translation whatever the
// project's size, then Go To loads it. The second argument 1 has every group
// expanded first, so the tree shows every row.
void RunKeystrokes(benchmark::State &State, bool Repaint, bool Journal = true, bool ProblemsList = false)
{
    const int Strings = int(State.range(0));
    TBenchWindow Window(Strings);
    if (ProblemsList)
        Window.ShowProblemsList();
    // A folder that cannot be made: the journal gives up once and costs nothing after.
    if (!Journal)
        Window.Form.SetJournalFolder(QStringLiteral("/proc/no-journal"));
    if (State.range(1) != 0)
        Window.Tree()->expandAll();
    int GroupIndex = 0;
    int ValueIndex = 0;
    Window.Form.DB().FindValue(Strings / 2 - 1, GroupIndex, ValueIndex);
    Window.Form.DB().GetValue(GroupIndex, ValueIndex)->TValue = QStringLiteral(
        "Die Datei \"%s\" konnte nicht gespeichert werden.\rSpeichern & Schlie\u00DFen: 100% sicher?");
    Window.GoTo(Strings / 2);
    QTextEdit *Editor = Window.TranslationEdit();
    Editor->setFocus();
    Editor->moveCursor(QTextCursor::End);
    const qsizetype Length = Editor->toPlainText().size();
    bool Typed = false;
    for ([[maybe_unused]] auto Iteration : State) {
        TypeOrRubOut(Editor, Typed);
        if (Repaint)
            QCoreApplication::processEvents();
    }
    if (!Window.Form.Modified() || Editor->toPlainText().size() - Length != (Typed ? 1 : 0))
        State.SkipWithError("the keystrokes did not reach the translation");
    State.counters["text_length"] = double(Length);
}

void BM_EditorKeystroke(benchmark::State &State)
{
    RunKeystrokes(State, false);
}

void BM_EditorKeystrokeWithRepaint(benchmark::State &State)
{
    RunKeystrokes(State, true);
}

// The same keystroke with the problems list shown: the '%' changes the
// string's problems, so the list follows each key, up to the window painted.
void BM_EditorKeystrokeWithProblemsList(benchmark::State &State)
{
    RunKeystrokes(State, true, true, true);
}

// The problems list shown (its rows listed and the window painted) and
// hidden again; then one page down the list, painted.
void BM_ProblemsListShow(benchmark::State &State)
{
    TBenchWindow Window(int(State.range(0)));
    QAction *Toggle = Window.Form.findChild<QAction *>(QStringLiteral("MenuProblemsList"));
    for ([[maybe_unused]] auto Iteration : State) {
        Toggle->trigger();
        QCoreApplication::processEvents();
        State.PauseTiming();
        Toggle->trigger();
        QCoreApplication::processEvents();
        State.ResumeTiming();
    }
    Window.ShowProblemsList();
    State.counters["problems"] = double(Window.ProblemsView()->model()->rowCount());
}

void BM_ProblemsListPageDown(benchmark::State &State)
{
    TBenchWindow Window(int(State.range(0)));
    Window.ShowProblemsList();
    QTableView *View = Window.ProblemsView();
    View->setFocus();
    View->setCurrentIndex(View->model()->index(0, 0));
    for ([[maybe_unused]] auto Iteration : State) {
        SendKey(View, Qt::Key_PageDown, QString());
        QCoreApplication::processEvents();
        if (View->currentIndex().row() >= View->model()->rowCount() - 1)
            View->setCurrentIndex(View->model()->index(0, 0));
    }
    State.counters["problems"] = double(View->model()->rowCount());
}

// The same keystroke without the change journal, for what the journal costs.
void BM_EditorKeystrokeWithoutJournal(benchmark::State &State)
{
    RunKeystrokes(State, false, false);
}

// Find Next from the first string with the only hit in the last one: a walk
// through every translation, then the hit's group expanded and scrolled to.
void BM_FindToLastString(benchmark::State &State)
{
    TBenchWindow Window(int(State.range(0)));
    TLngProjectDB &DB = Window.Form.DB();
    const TLngGroup &LastGroup = *DB.GetValue(quint32(DB.GroupCount() - 1));
    LastGroup.Items.back()->TValue += QStringLiteral(" \u2603needle");
    Window.Form.MenuFindClick();
    TFindDialog *Dialog = Window.FindDialog();
    Dialog->SetFindText(QStringLiteral("\u2603NEEDLE"));
    QPushButton *FindNext = Dialog->findChild<QPushButton *>(QStringLiteral("FindNextButton"));
    bool AllHit = true;
    for ([[maybe_unused]] auto Iteration : State) {
        State.PauseTiming();
        Window.FocusFirstRow();
        Dialog->SetSearchPosition(0);
        State.ResumeTiming();
        FindNext->click();
        AllHit = AllHit && Window.IsOnLastString();
    }
    if (!AllHit)
        State.SkipWithError("Find did not reach the last string");
}

void BM_GoToLastString(benchmark::State &State)
{
    TBenchWindow Window(int(State.range(0)));
    bool AllHit = true;
    for ([[maybe_unused]] auto Iteration : State) {
        State.PauseTiming();
        Window.FocusFirstRow();
        State.ResumeTiming();
        Window.GoTo(int(State.range(0)));
        AllHit = AllHit && Window.IsOnLastString();
    }
    if (!AllHit)
        State.SkipWithError("Go To did not reach the last string");
}

// Stepping between two neighbouring strings loads each into the editors and
// rebuilds its history; the first step after opening builds the value-hash
// index once, so the loop measures what every later row change costs.
void BM_RowChange(benchmark::State &State)
{
    TBenchWindow Window(int(State.range(0)));
    Window.GoTo(int(State.range(0)) / 2);
    Window.Form.NextStringButtonClick();
    bool Forward = false;
    for ([[maybe_unused]] auto Iteration : State) {
        if (Forward)
            Window.Form.NextStringButtonClick();
        else
            Window.Form.PreviousStringButtonClick();
        Forward = !Forward;
    }
    if (Window.Prompter.Prompted)
        State.SkipWithError("a row change asked something");
}

// Each iteration changes the filter once, alternately setting and clearing
// it, and paints the tree: the whole time the translator waits for the result.
void RunFilterChanges(benchmark::State &State, const std::function<void(TBenchWindow &, bool)> &Change)
{
    TBenchWindow Window(int(State.range(0)));
    QTreeView *View = Window.Tree();
    bool On = true;
    int Shown = -1;
    for ([[maybe_unused]] auto Iteration : State) {
        Change(Window, On);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(View->viewport()->grab().cacheKey());
        if (On)
            Shown = Window.Form.DBViewModel()->ShownCount();
        On = !On;
    }
    if (Window.Prompter.Prompted || Shown <= 0)
        State.SkipWithError("the filter showed nothing or asked something");
    State.counters["shown"] = Shown;
}

void BM_FilterText(benchmark::State &State)
{
    RunFilterChanges(State, [](TBenchWindow &Window, bool On) {
        Window.Form.findChild<QLineEdit *>(QStringLiteral("FilterEdit"))
            ->setText(On ? QStringLiteral("sa") : QString());
    });
}

void BM_FilterToggle(benchmark::State &State)
{
    RunFilterChanges(State, [](TBenchWindow &Window, bool On) {
        Window.Form.findChild<QToolButton *>(QStringLiteral("FilterUnfinishedButton"))->setChecked(On);
    });
}

const QString FilterWord = QStringLiteral("password");

// Types FilterWord into the filter box a key at a time, as key events, and
// adds each key's time up to the tree painted to KeyMs.
bool TypeFilterWord(TBenchWindow &Window, std::vector<double> &KeyMs)
{
    auto *Edit = Window.Form.findChild<QLineEdit *>(QStringLiteral("FilterEdit"));
    Edit->setFocus();
    KeyMs.resize(size_t(FilterWord.size()), 0.0);
    for (qsizetype At = 0; At < FilterWord.size(); ++At) {
        QElapsedTimer Key;
        Key.start();
        SendKey(Edit, Qt::Key(FilterWord[At].toUpper().unicode()), FilterWord.mid(At, 1));
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(Window.Tree()->viewport()->grab().cacheKey());
        KeyMs[size_t(At)] += double(Key.nsecsElapsed()) / 1e6;
    }
    return Edit->text() == FilterWord && Window.Form.DBViewModel()->ShownCount() > 0;
}

void ReportKeys(benchmark::State &State, const std::vector<double> &KeyMs)
{
    for (size_t At = 0; At < KeyMs.size(); ++At)
        State.counters["key" + std::to_string(At + 1) + "_ms"] =
            benchmark::Counter(KeyMs[At], benchmark::Counter::kAvgIterations);
}

// The word typed once the filter's index is ready (counters key1_ms...),
// then the box cleared with Escape, timed as clear_ms. The time of an
// iteration is the word's keys. A string is loaded first, as a translator at
// work has done: the first string loaded builds the index of native texts
// for the history once.
void BM_FilterTyping(benchmark::State &State)
{
    TBenchWindow Window(int(State.range(0)));
    Window.GoTo(int(State.range(0)) / 2);
    auto *Edit = Window.Form.findChild<QLineEdit *>(QStringLiteral("FilterEdit"));
    std::vector<double> KeyMs;
    double ClearMs = 0;
    bool AllOk = true;
    for ([[maybe_unused]] auto Iteration : State) {
        AllOk = TypeFilterWord(Window, KeyMs) && AllOk;
        State.PauseTiming();
        QElapsedTimer Clear;
        Clear.start();
        SendKey(Edit, Qt::Key_Escape, QString());
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(Window.Tree()->viewport()->grab().cacheKey());
        ClearMs += double(Clear.nsecsElapsed()) / 1e6;
        AllOk = AllOk && !Window.Form.DBViewModel()->IsFiltered();
        State.ResumeTiming();
    }
    if (!AllOk || Window.Prompter.Prompted)
        State.SkipWithError("the filter did not follow the keys or asked something");
    ReportKeys(State, KeyMs);
    State.counters["clear_ms"] = benchmark::Counter(ClearMs, benchmark::Counter::kAvgIterations);
}

// The word typed right after the project opened and the window first
// painted: each iteration opens a window of its own. The filter's index is
// made beside the rest of the open, and ready_at_key1 is the share of
// iterations it was ready by the first key; index_ms is how long after the
// word it was ready when it was not.
void BM_FilterTypingAfterOpen(benchmark::State &State)
{
    std::vector<double> KeyMs;
    double IndexMs = 0;
    double ReadyAtKey1 = 0;
    bool AllOk = true;
    for ([[maybe_unused]] auto Iteration : State) {
        State.PauseTiming();
        auto Window = std::make_unique<TBenchWindow>(int(State.range(0)), false);
        ReadyAtKey1 += Window->Form.FilterIndexer().Index() != nullptr ? 1 : 0;
        State.ResumeTiming();
        AllOk = TypeFilterWord(*Window, KeyMs) && AllOk;
        State.PauseTiming();
        IndexMs += Window->WaitForFilterIndex();
        AllOk = AllOk && !Window->Prompter.Prompted;
        Window.reset();
        State.ResumeTiming();
    }
    if (!AllOk)
        State.SkipWithError("the filter did not follow the keys or asked something");
    ReportKeys(State, KeyMs);
    State.counters["index_ms"] = benchmark::Counter(IndexMs, benchmark::Counter::kAvgIterations);
    State.counters["ready_at_key1"] = benchmark::Counter(ReadyAtKey1, benchmark::Counter::kAvgIterations);
}

// A long text as translators paste it: sentences, with keywords in each
// (five in 90 characters, as in marked-up text) or in none, a paragraph
// break now and then, Length code units in all.
QString LongText(qsizetype Length, bool Keywords)
{
    const QString Sentence =
        Keywords ? QStringLiteral("Die Datei \"%s\" wurde gespeichert & gepr\u00fcft, 100% sicher. "
                                  "Weiter mit dem n\u00e4chsten Schritt. ")
                 : QStringLiteral("Die Datei wurde gespeichert und gepr\u00fcft, ganz sicher. "
                                  "Weiter mit dem n\u00e4chsten Schritt. ");
    QString Text;
    Text.reserve(Length + Sentence.size());
    for (int Count = 1; Text.size() < Length; ++Count) {
        Text += Sentence;
        if (Count % 40 == 0)
            Text.back() = QLatin1Char('\r');
    }
    Text.truncate(Length);
    return Text;
}

// A project of 1,000 strings whose first string has a native text and a
// translation of LongTextLength code units, the window painted after each step.
struct TLongTextWindow : TBenchWindow
{
    static constexpr qsizetype LongTextLength = 5'000'000;

    explicit TLongTextWindow(bool Keywords) : TBenchWindow(SmallStrings)
    {
        TLngItem &Item = *Form.DB().GetValue(0, 0);
        Item.OValue = LongText(LongTextLength, Keywords);
        Item.TValue = Item.OValue;
        Tree()->expandAll();
        QCoreApplication::processEvents();
    }
    void Select(int Row)
    {
        Tree()->setCurrentIndex(Tree()->model()->index(Row, 0, Tree()->model()->index(0, 0)));
        QCoreApplication::processEvents();
    }
};

// The editors lay out the rest of a long text in the background, a step at
// a time, while the window takes input: the longest pass of the event loop
// until both editors have laid out their last block is how long the window
// can stall after a selection.
double LongestLayoutStepMs(const std::vector<QTextEdit *> &Editors)
{
    const auto Finished = [&Editors] {
        return std::all_of(Editors.begin(), Editors.end(), [](const QTextEdit *Editor) {
            return Editor->document()->lastBlock().layout()->lineCount() > 0;
        });
    };
    QElapsedTimer Total;
    Total.start();
    qint64 Longest = 0;
    while (!Finished() && Total.elapsed() < 60000) {
        QElapsedTimer Step;
        Step.start();
        QCoreApplication::processEvents();
        Longest = std::max(Longest, Step.nsecsElapsed());
        QThread::msleep(1);
    }
    return double(Longest) / 1e6;
}

// From a short string to the long one: both editors load it, the tree and
// the editors are painted. Not timed: the rest of the layout, done in the
// background, whose longest step is the counter longest_step_ms.
void BM_SelectLongTranslation(benchmark::State &State)
{
    TLongTextWindow Window(State.range(0) != 0);
    bool Loaded = true;
    double LongestStep = 0;
    for ([[maybe_unused]] auto Iteration : State) {
        State.PauseTiming();
        Window.Select(1);
        State.ResumeTiming();
        Window.Select(0);
        State.PauseTiming();
        Loaded = Loaded &&
                 Window.TranslationEdit()->document()->characterCount() > TLongTextWindow::LongTextLength;
        LongestStep =
            std::max(LongestStep, LongestLayoutStepMs({Window.TranslationEdit(), Window.DefaultEdit()}));
        State.ResumeTiming();
    }
    if (!Loaded)
        State.SkipWithError("the long translation did not reach the editor");
    State.counters["longest_step_ms"] = LongestStep;
}

// One key typed in the middle of the long translation (and rubbed out by
// turns), up to the window painted: the record, the journal, the checks, the
// highlighting and the layout.
void BM_KeystrokeInLongTranslation(benchmark::State &State)
{
    TLongTextWindow Window(State.range(0) != 0);
    Window.Select(0);
    QTextEdit *Editor = Window.TranslationEdit();
    Editor->setFocus();
    QTextCursor Cursor = Editor->textCursor();
    Cursor.setPosition(int(TLongTextWindow::LongTextLength / 2));
    Editor->setTextCursor(Cursor);
    // The whole text laid out first, so that only the keystroke is measured.
    LongestLayoutStepMs({Editor, Window.DefaultEdit()});
    // The first change of a string puts its whole text into the journal, once.
    SendKey(Editor, Qt::Key_Percent, QStringLiteral("%"));
    SendKey(Editor, Qt::Key_Backspace, QString());
    QCoreApplication::processEvents();
    const auto JournalSize = [&Window] { return QFileInfo(Window.Form.JournalFile()).size(); };
    const qint64 JournalBefore = JournalSize();
    const qsizetype Length = Window.Form.DB().GetValue(0, 0)->TValue.size();
    bool Typed = false;
    for ([[maybe_unused]] auto Iteration : State) {
        TypeOrRubOut(Editor, Typed);
        QCoreApplication::processEvents();
    }
    if (Window.Form.DB().GetValue(0, 0)->TValue.size() - Length != (Typed ? 1 : 0))
        State.SkipWithError("the keystrokes did not reach the translation");
    State.counters["journal_bytes_per_key"] =
        benchmark::Counter(double(JournalSize() - JournalBefore), benchmark::Counter::kAvgIterations);
}

void RegisterAll()
{
    for (const auto &[Name, Function] :
         {std::pair{"BM_FilterText", &BM_FilterText}, std::pair{"BM_FilterToggle", &BM_FilterToggle},
          std::pair{"BM_FilterTyping", &BM_FilterTyping}})
        benchmark::RegisterBenchmark(Name, Function)
            ->ArgName("strings")
            ->Args({SmallStrings})
            ->Args({DefaultStrings})
            ->Args({LargeStrings})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    benchmark::RegisterBenchmark("BM_FilterTypingAfterOpen", &BM_FilterTypingAfterOpen)
        ->ArgName("strings")
        ->Args({DefaultStrings})
        ->Args({LargeStrings})
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_EditorKeystrokeWithoutJournal", &BM_EditorKeystrokeWithoutJournal)
        ->ArgNames({"strings", "expanded"})
        ->Args({DefaultStrings, 0})
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_EditorKeystrokeWithProblemsList", &BM_EditorKeystrokeWithProblemsList)
        ->ArgNames({"strings", "expanded"})
        ->ArgsProduct({{SmallStrings, DefaultStrings}, {0}})
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    for (const auto &[Name, Function] : {std::pair{"BM_ProblemsListShow", &BM_ProblemsListShow},
                                         std::pair{"BM_ProblemsListPageDown", &BM_ProblemsListPageDown}})
        benchmark::RegisterBenchmark(Name, Function)
            ->ArgName("strings")
            ->Args({SmallStrings})
            ->Args({DefaultStrings})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    benchmark::RegisterBenchmark("BM_RowChange", &BM_RowChange)
        ->ArgName("strings")
        ->Args({SmallStrings})
        ->Args({DefaultStrings})
        ->Args({LargeStrings})
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    for (const auto &[Name, Function] :
         {std::pair{"BM_EditorKeystroke", &BM_EditorKeystroke},
          std::pair{"BM_EditorKeystrokeWithRepaint", &BM_EditorKeystrokeWithRepaint}})
        benchmark::RegisterBenchmark(Name, Function)
            ->ArgNames({"strings", "expanded"})
            ->ArgsProduct({{SmallStrings, DefaultStrings, LargeStrings}, {0, 1}})
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    for (const auto &[Name, Function] : {std::pair{"BM_FindToLastString", &BM_FindToLastString},
                                         std::pair{"BM_GoToLastString", &BM_GoToLastString}})
        benchmark::RegisterBenchmark(Name, Function)
            ->Arg(DefaultStrings)
            ->Arg(LargeStrings)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    for (const auto &[Name, Function] :
         {std::pair{"BM_SelectLongTranslation", &BM_SelectLongTranslation},
          std::pair{"BM_KeystrokeInLongTranslation", &BM_KeystrokeInLongTranslation}})
        benchmark::RegisterBenchmark(Name, Function)
            ->ArgName("keywords")
            ->Args({0})
            ->Args({1})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
}

} // namespace

int main(int argc, char **argv)
{
    return RunWindowBenchmarks(argc, argv, RegisterAll);
}

// The filter bar: which strings the tree shows for each toggle and text, the
// counts in the status bar, a string that stops matching while edited,
// navigation, Find and Go To with a filter on, and its keys.
#include "EditorTestSupport.h"

#include "TDBViewModel.h"
#include "TFindDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Works the filter bar through its widgets and compares the rows the tree then shows with written
// lists or with a full scan. The Filter fixture opens six strings in three groups, and the tests
// read the result from the tree, the status bar and the editors. ShownRows lists what the tree's
// model holds and RowsOfAWholeScan lists what FilterProject gives for the same filter, both in one
// format, so they can be compared directly. Take carries out a single TDo step, which lets the
// last test run sequences of steps from a table.
constexpr quint8 NewValue = 4;

// A translator's step at the filter bar, or between two keys typed into it.
enum class TDo { Type, Erase, Retype, Toggle, EditTranslation, Complete, MarkAll, Undo, IndexReady };

class Filter : public TEditorWindowTest
{
protected:
    void SetUp() override
    {
        TEditorWindowTest::SetUp();
        Open({{.Group = "Menu", .OValue = "Open", .TValue = "\u00d6ffnen", .Translated = true},
              {.Group = "Menu", .OValue = "Save %s", .TValue = "Sichern", .Flags = NewValue},
              {.Group = "Menu", .OValue = "Close", .TValue = "Schlie\u00dfen", .Comment = "menu item"},
              {.Group = "Dialog", .OValue = "Print", .TValue = "Drucken", .Translated = true},
              {.Group = "Help", .OValue = "About...", .TValue = "Info", .Flags = NewValue},
              {.Group = "Help", .OValue = "Index", .TValue = "Index", .Translated = true}});
    }
    QLineEdit *Edit() const { return Child<QLineEdit>("FilterEdit"); }
    QToolButton *Toggle(const char *Name) const { return Child<QToolButton>(Name); }
    // The native texts of the string rows shown, in tree order, each after its group's name.
    QStringList ShownRows() const
    {
        QStringList Rows;
        const QAbstractItemModel *Model = Tree()->model();
        for (int Group = 0; Group < Model->rowCount(); ++Group) {
            const QModelIndex GroupNode = Model->index(Group, 0);
            Rows << GroupNode.data().toString() + QLatin1Char(':');
            EXPECT_TRUE(!Form->DBViewModel()->IsFiltered() || Tree()->isExpanded(GroupNode));
            for (int Row = 0; Row < Model->rowCount(GroupNode); ++Row)
                Rows << Model->index(Row, TDBViewModel::NativeTextColumn, GroupNode).data().toString();
        }
        return Rows;
    }
    // The rows FilterProject gives for the window's filter, as ShownRows lists them.
    QStringList RowsOfAWholeScan() const
    {
        const TShownStrings Shown = FilterProject(Form->DB(), Form->Problems(), Form->Filter());
        QStringList Rows;
        for (size_t Row = 0; Row < Shown.Groups.size(); ++Row) {
            const TLngGroup &Group = *Form->DB().GetValue(quint32(Shown.Groups[Row]));
            Rows << Group.GroupName + QLatin1Char(':');
            for (const int Position : Shown.Positions[Row])
                Rows << Group.Items[size_t(Position)]->OValue;
        }
        return Rows;
    }
    void Take(TDo Do, const QString &Arg, QString &Typed)
    {
        switch (Do) {
        case TDo::Type: // at the end of the box
            Edit()->setFocus();
            QTest::keyClick(Edit(), Qt::Key_End);
            QTest::keyClicks(Edit(), Arg);
            Typed += Arg;
            return;
        case TDo::Erase: // the last character, with Backspace
            Edit()->setFocus();
            QTest::keyClick(Edit(), Qt::Key_End);
            QTest::keyClick(Edit(), Qt::Key_Backspace);
            Typed.chop(1);
            return;
        case TDo::Retype: // over the whole text
            Edit()->setFocus();
            Edit()->selectAll();
            QTest::keyClicks(Edit(), Arg);
            Typed = Arg;
            return;
        case TDo::Toggle:
            return QTest::mouseClick(Toggle(Arg.toLatin1().constData()), Qt::LeftButton);
        case TDo::EditTranslation: // of the focused string
            TranslationEdit()->setFocus();
            TranslationEdit()->selectAll();
            return QTest::keyClicks(TranslationEdit(), Arg);
        case TDo::Complete:
            return Trigger("MenuTranslationComplete");
        case TDo::MarkAll:
            return Trigger("MenuMarkAllAsCompleted");
        case TDo::Undo:
            return Trigger("MenuUndo");
        case TDo::IndexReady: // made on its own thread after the project changed
            // QTRY_VERIFY would tell Qt's test framework, not this one.
            ASSERT_TRUE(QTest::qWaitFor([this] { return Form->FilterIndexer().Index() != nullptr; }, 5000));
            return;
        }
    }
    QString FocusedNative() const
    {
        const pLngItem Item = Form->DBViewModel()->ItemOf(Tree()->currentIndex());
        return Item != nullptr ? Item->OValue : QStringLiteral("<none>");
    }
};

TEST_F(Filter, EachToggleAndTheTextNarrowTheTreeAndTheStatusBarCounts)
{
    struct TCase
    {
        const char *Text;
        std::vector<const char *> Toggles;
        QStringList Rows;
        const char *Status;
    };
    // A text is looked for in the native text, the translation and the comment, in either case:
    // "MENU ITEM" finds Close by its comment, and "in" finds About... by its translation Info.
    // Text and toggles must all match. "in" alone shows Print, About... and Index; the two toggles
    // each allow only Save %s and About..., which leaves About... and the count 1 / 6.
    const TCase Cases[] = {
        {"", {}, {"Menu:", "Open", "Save %s", "Close", "Dialog:", "Print", "Help:", "About...", "Index"}, ""},
        {"", {"FilterUnfinishedButton"}, {"Menu:", "Save %s", "Close", "Help:", "About..."}, "Shown: 3 / 6"},
        {"", {"FilterProblemsButton"}, {"Menu:", "Save %s", "Help:", "About..."}, "Shown: 2 / 6"},
        {"", {"FilterNewButton"}, {"Menu:", "Save %s", "Help:", "About..."}, "Shown: 2 / 6"},
        {"MENU ITEM", {}, {"Menu:", "Close"}, "Shown: 1 / 6"},
        {"druck", {}, {"Dialog:", "Print"}, "Shown: 1 / 6"},
        {"in", {}, {"Dialog:", "Print", "Help:", "About...", "Index"}, "Shown: 3 / 6"},
        {"in", {"FilterNewButton", "FilterProblemsButton"}, {"Help:", "About..."}, "Shown: 1 / 6"},
        {"nothing like it", {}, {}, "Shown: 0 / 6"},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Text);
        Edit()->setText(QString::fromUtf8(Case.Text));
        for (const char *Name : Case.Toggles)
            QTest::mouseClick(Toggle(Name), Qt::LeftButton);
        EXPECT_EQ(ShownRows(), Case.Rows);
        EXPECT_EQ(StatusText(4), QLatin1String(Case.Status));
        // Each case takes back its own filter, with a second click on every toggle it used, so the
        // next one starts with all strings shown.
        Edit()->clear();
        for (const char *Name : Case.Toggles)
            QTest::mouseClick(Toggle(Name), Qt::LeftButton);
        EXPECT_FALSE(Form->DBViewModel()->IsFiltered());
    }
    // Strings keep their numbers under a filter.
    Edit()->setText(QStringLiteral("Index"));
    // This is row 0 of the only group shown, yet the sixth string of the project.
    EXPECT_EQ(Tree()->model()->index(0, 0, Tree()->model()->index(0, 0)).data().toString(), "String-6");
}

TEST_F(Filter, AnEditedStringThatStopsMatchingStaysUntilTheFilterChanges)
{
    Edit()->setText(QStringLiteral("sichern"));
    ASSERT_EQ(ShownRows(), QStringList({"Menu:", "Save %s"}));
    // The filter took the focus to its one string, and the editors show it.
    EXPECT_EQ(FocusedNative(), "Save %s");
    EXPECT_EQ(TranslationEdit()->toPlainText(), "Sichern");
    TranslationEdit()->setFocus();
    TranslationEdit()->selectAll();
    QTest::keyClicks(TranslationEdit(), "Speichern %s");
    // The new translation no longer contains "sichern", so running the filter again now would take
    // the row away from under the translator.
    EXPECT_EQ(Record(0, 1).TValue, "Speichern %s");
    EXPECT_EQ(ShownRows(), QStringList({"Menu:", "Save %s"}));
    EXPECT_EQ(FocusedNative(), "Save %s");
    // The %s just typed settled the problem of this string, and the one of About... remains.
    EXPECT_EQ(StatusText(3), "Problems: 1");

    // A change of the text runs the filter anew, and "sicher" is in none of the strings any more.
    // With no row left to show, the editors are emptied and disabled.
    Edit()->setText(QStringLiteral("sicher"));
    EXPECT_EQ(ShownRows(), QStringList());
    EXPECT_EQ(StatusText(4), "Shown: 0 / 6");
    EXPECT_FALSE(TranslationEdit()->isEnabled());
    EXPECT_EQ(TranslationEdit()->toPlainText(), "");
}

TEST_F(Filter, TheFocusedStringKeepsItsEditorsAndGroupsOpenBeforeComeBack)
{
    // Only the third group is opened, so finding the other two closed at the end shows that the
    // filter's own expanding was taken back.
    Tree()->expand(Index({2, -1}));
    Focus({2, 0});
    TranslationEdit()->setFocus();
    QTest::keyClicks(TranslationEdit(), "!");
    ASSERT_TRUE(TranslationEdit()->document()->isUndoAvailable());
    // About... carries NewValue, so the focused string is among those the toggle keeps.
    QTest::mouseClick(Toggle("FilterNewButton"), Qt::LeftButton);
    EXPECT_EQ(FocusedNative(), "About...");
    // Not loaded again: the undo step is still there.
    EXPECT_TRUE(TranslationEdit()->document()->isUndoAvailable());
    QTest::mouseClick(Toggle("FilterNewButton"), Qt::LeftButton);
    EXPECT_EQ(FocusedNative(), "About...");
    EXPECT_FALSE(Tree()->isExpanded(Index({0, -1})));
    EXPECT_FALSE(Tree()->isExpanded(Index({1, -1})));
    EXPECT_TRUE(Tree()->isExpanded(Index({2, -1})));
    EXPECT_EQ(StatusText(4), "");
}

TEST_F(Filter, NavigationStepsThroughTheStringsShown)
{
    QTest::mouseClick(Toggle("FilterUnfinishedButton"), Qt::LeftButton);
    ASSERT_EQ(ShownRows(), QStringList({"Menu:", "Save %s", "Close", "Help:", "About..."}));
    // Rows count among the strings shown: with Open hidden, {0, 1} is Close, the third string of
    // its group in the project.
    Focus({0, 1});
    Trigger("MenuNextString");
    // Dialog has no unfinished string and is hidden, so row 1 is now Help. The step stops at the
    // group row first and reaches its string with the next one.
    EXPECT_EQ(Focused(), (TRow{1, -1}));
    Trigger("MenuNextString");
    EXPECT_EQ(FocusedNative(), "About...");
    Trigger("MenuPreviousUncompleted");
    EXPECT_EQ(FocusedNative(), "Close");
    Trigger("MenuNextProblem");
    EXPECT_EQ(FocusedNative(), "About...");
    // Continue refuses it for its error; the check box marks it, and it stays shown.
    Trigger("MenuContinue");
    EXPECT_FALSE(Record(2, 0).IsTranslated);
    Trigger("MenuTranslationComplete");
    EXPECT_TRUE(Record(2, 0).IsTranslated);
    EXPECT_EQ(ShownRows(), QStringList({"Menu:", "Save %s", "Close", "Help:", "About..."}));
}

TEST_F(Filter, FindAndGoToClearAFilterThatHidesTheirTarget)
{
    Edit()->setText(QStringLiteral("Open"));
    ASSERT_EQ(ShownRows(), QStringList({"Menu:", "Open"}));
    // A target the filter shows keeps it.
    Prompter.AnswerInput(QStringLiteral("1"));
    Trigger("MenuGoTo");
    EXPECT_EQ(FocusedNative(), "Open");
    EXPECT_EQ(Edit()->text(), "Open");

    // The number counts through the project and not through the rows shown. String 5 is About...,
    // which the text "Open" hides, so the filter has to go before the focus can move there.
    Prompter.AnswerInput(QStringLiteral("5"));
    Trigger("MenuGoTo");
    EXPECT_EQ(FocusedNative(), "About...");
    EXPECT_EQ(Edit()->text(), "");
    EXPECT_FALSE(Form->DBViewModel()->IsFiltered());
    EXPECT_EQ(StatusText(4), "Filter cleared to show String-5");
    EXPECT_TRUE(Tree()->isExpanded(Index({2, -1})));

    QTest::mouseClick(Toggle("FilterNewButton"), Qt::LeftButton);
    EXPECT_EQ(StatusText(4), "Shown: 2 / 6");
    auto *Find = Child<TFindDialog>("FindDialog");
    Trigger("MenuFind");
    // Finds Print by its translation. Print does not carry NewValue, so the toggle set above hides
    // it.
    Find->SetFindText(QStringLiteral("drucken"));
    QTest::mouseClick(Find->findChild<QPushButton *>(QStringLiteral("FindNextButton")), Qt::LeftButton);
    EXPECT_EQ(FocusedNative(), "Print");
    EXPECT_FALSE(Toggle("FilterNewButton")->isChecked());
    EXPECT_EQ(StatusText(4), "Filter cleared to show String-4");
    Find->hide();
}

TEST_F(Filter, CtrlLReachesTheBoxAndEscapeClearsStepByStep)
{
    Focus({0, -1});
    Edit()->setText(QStringLiteral("abc"));
    QTest::mouseClick(Toggle("FilterNewButton"), Qt::LeftButton);
    // The focus is taken elsewhere first, or finding it in the box would prove nothing about the
    // key.
    Tree()->setFocus();
    PressKey(Qt::Key_L);
    ASSERT_TRUE(Edit()->hasFocus());
    EXPECT_EQ(Edit()->selectedText(), "abc");
    // The first Escape empties the text and leaves the toggles, the second releases the toggles,
    // and the third, with nothing left to clear, moves to the tree.
    QTest::keyClick(Edit(), Qt::Key_Escape);
    EXPECT_EQ(Edit()->text(), "");
    EXPECT_TRUE(Toggle("FilterNewButton")->isChecked());
    EXPECT_EQ(StatusText(4), "Shown: 2 / 6");
    QTest::keyClick(Edit(), Qt::Key_Escape);
    EXPECT_FALSE(Toggle("FilterNewButton")->isChecked());
    EXPECT_FALSE(Form->DBViewModel()->IsFiltered());
    EXPECT_TRUE(Edit()->hasFocus());
    QTest::keyClick(Edit(), Qt::Key_Escape);
    EXPECT_TRUE(Tree()->hasFocus());
    // Return takes the translator to the strings at once.
    PressKey(Qt::Key_L);
    QTest::keyClicks(Edit(), "druck");
    QTest::keyClick(Edit(), Qt::Key_Return);
    EXPECT_TRUE(Tree()->hasFocus());
    EXPECT_EQ(FocusedNative(), "Print");
}

// Top to bottom: the box, its toggles, the tree, then the editor panel's
// buttons and the editors.
TEST_F(Filter, TabRunsFromTheFilterThroughTheTreeToTheEditors)
{
    // With a string focused the editors and their buttons are enabled; Tab would pass over
    // disabled ones.
    Focus({0, 0});
    Edit()->setFocus();
    QStringList Order;
    // Each step notes the focused widget before it presses Tab, so twelve steps give the twelve
    // names below, and where the last Tab leads is not recorded.
    for (int Step = 0; Step < 12; ++Step) {
        QWidget *Current = QApplication::focusWidget();
        Order << (Current != nullptr ? Current->objectName() : QStringLiteral("<none>"));
        QTest::keyClick(Current, Qt::Key_Tab);
    }
    EXPECT_EQ(Order,
              QStringList({"FilterEdit", "FilterUnfinishedButton", "FilterProblemsButton", "FilterNewButton",
                           "FilterChangedButton", "DBView", "DeleteTranslationButton", "PreviousStringButton",
                           "NextStringButton", "IsTranslatedCheckbox", "ContinueButton", "DefaultEdit"}));
}

TEST_F(Filter, OpeningAnotherProjectStartsUnfiltered)
{
    Edit()->setText(QStringLiteral("Print"));
    // Neither string contains "Print", so a filter carried over from the first project would show
    // an empty tree.
    WriteProject(TempPath("other.LngProject"), {{.OValue = "x"}, {.OValue = "y"}});
    OpenProject(TempPath("other.LngProject"));
    EXPECT_EQ(Edit()->text(), "");
    EXPECT_EQ(ShownRows(), QStringList({"Group:", "x", "y"}));
    EXPECT_EQ(StatusText(4), "");
}

// The open starts the index itself, from the texts as it read them, so the
// index runs beside the rest of the open rather than once the window is idle.
TEST_F(Filter, TheIndexIsMadeFromTheTextsTheOpenRead)
{
    ASSERT_TRUE(Form->FilterIndexer().Busy());
    Form->DB().GetValue(0, 0)->OValue = QStringLiteral("Changed behind the index's back");
    ASSERT_TRUE(QTest::qWaitFor([this] { return Form->FilterIndexer().Index() != nullptr; }, 5000));
    const TFilterIndex::TProbe Opened(u"open");
    EXPECT_EQ(Form->FilterIndexer().Index()->Contains(0, Opened), TFilterIndex::TAnswer::Yes);
}

// Every step a translator takes at the filter bar (keys typed into the box,
// taken back, the text replaced, toggles) shows what a scan of every string
// shows, also after an edit, a mark or Mark All Completed and its undo
// between two keys; the cases run one after another on the same window,
// with the filter's index made or, after a change of every string, not yet.
TEST_F(Filter, EachKeyShowsWhatAWholeScanShows)
{
    // These replace the strings from SetUp. Their texts are close to each other, so a single key
    // changes the result: "sa" shows six strings, and "sav" drops Sample and Sad but keeps Safe
    // mode, whose comment has "save" in it.
    Open({{.Group = "Menu", .OValue = "Save file", .TValue = "Datei sichern", .Translated = true},
          {.Group = "Menu", .OValue = "Save as...", .TValue = "Speichern unter", .Flags = NewValue},
          {.Group = "Menu", .OValue = "Safe mode", .TValue = "Abgesichert", .Comment = "save the world"},
          {.Group = "Edit", .OValue = "Paste", .TValue = "Einf\u00fcgen", .Translated = true},
          {.Group = "Edit", .OValue = "Sample", .TValue = "Beispiel", .Flags = NewValue},
          {.Group = "Edit", .OValue = "Sad", .TValue = ""},
          {.Group = "Help", .OValue = "Save help", .TValue = "Hilfe sichern"},
          {.Group = "Help", .OValue = "About", .TValue = "Info", .Translated = true}});
    struct TStep
    {
        TDo Do;
        const char *Arg = "";
    };
    struct TCase
    {
        const char *Name;
        std::vector<TStep> Steps;
    };
    // Some cases aim at the index. Zebra is a text that was not in the project when the index was
    // made, so the keys after it must find something newer. In the last case Mark All Completed
    // and its undo change every string, one key follows at once, and the next comes only after the
    // index is ready again.
    const TCase Cases[] = {
        {"grow", {{TDo::Type, "s"}, {TDo::Type, "a"}, {TDo::Type, "V"}, {TDo::Type, "e"}, {TDo::Type, " f"}}},
        {"shrink", {{TDo::Type, "sav"}, {TDo::Erase}, {TDo::Erase}, {TDo::Erase}}},
        {"replace the text", {{TDo::Type, "sa"}, {TDo::Retype, "pa"}, {TDo::Type, "s"}}},
        {"toggles on and off",
         {{TDo::Type, "sa"},
          {TDo::Toggle, "FilterUnfinishedButton"},
          {TDo::Type, "v"},
          {TDo::Toggle, "FilterUnfinishedButton"},
          {TDo::Toggle, "FilterNewButton"},
          {TDo::Type, "e"},
          {TDo::Toggle, "FilterProblemsButton"}}},
        {"keys for a text an edit brought",
         {{TDo::IndexReady},
          {TDo::Type, "s"},
          {TDo::EditTranslation, "Zebra"},
          {TDo::Retype, "z"},
          {TDo::Type, "EB"},
          {TDo::Erase},
          {TDo::EditTranslation, "Datei sichern"},
          {TDo::Type, "i"}}},
        {"an edit between keys",
         {{TDo::IndexReady},
          {TDo::Toggle, "FilterUnfinishedButton"},
          {TDo::Type, "s"},
          {TDo::EditTranslation, "Sichern unter"},
          {TDo::Type, "i"},
          {TDo::Complete},
          {TDo::Type, "c"}}},
        {"Mark All Completed and its undo between keys",
         {{TDo::Toggle, "FilterUnfinishedButton"},
          {TDo::Type, "s"},
          {TDo::MarkAll},
          {TDo::Undo},
          {TDo::Type, "a"},
          {TDo::IndexReady},
          {TDo::Type, "v"}}},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Edit()->setFocus();
        // One Escape for the text and one for the toggles, whatever the case before left set. A
        // spare one only moves the focus away.
        QTest::keyClick(Edit(), Qt::Key_Escape);
        QTest::keyClick(Edit(), Qt::Key_Escape);
        ASSERT_FALSE(Form->DBViewModel()->IsFiltered());
        QString Typed;
        for (const TStep &Step : Case.Steps) {
            // Shows the step as its position in TDo, counted from 0, so a 3 in a failure message
            // means Toggle.
            SCOPED_TRACE(int(Step.Do));
            // A string edited or marked stays shown until the filter changes.
            const bool Stays = Step.Do == TDo::EditTranslation || Step.Do == TDo::Complete;
            // Taken before the step, because an edit or a single mark must leave just these rows.
            // Mark All Completed and its undo do not count among those steps: after them the tree
            // has to agree with the full scan.
            const QStringList Before = ShownRows();
            Take(Step.Do, QString::fromUtf8(Step.Arg), Typed);
            EXPECT_EQ(Edit()->text(), Typed);
            EXPECT_EQ(ShownRows(), Stays ? Before : RowsOfAWholeScan());
        }
    }
}

} // namespace

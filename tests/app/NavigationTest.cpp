// Navigation and search in the window: stepping through tree order across
// collapsed groups, the Uncompleted jumps, Continue Translation, the find
// dialog's walk through the hits and its case folding, and Go To with its
// clamping. Every target must end selected, focused, with its group
// expanded and scrolled into view.
#include "EditorTestSupport.h"

#include "TDBViewModel.h"
#include "TFindDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The flags are single bits and can be combined: NewValue | ProVersion is 6, and clearing NewValue
// leaves 2.
constexpr quint8 DontTranslate = 1;
constexpr quint8 ProVersion = 2;
constexpr quint8 NewValue = 4;

// No current row at all. A group row has a valid group and -1 for the string, as in {0, -1}.
const TRow NoRow{-1, -1};

// Fixture with the checks and dialog steps that the navigation tests share. Positions are {group,
// string}, both counted from 0. ExpectOutcome decides between "did not move" and "moved and is
// shown properly", so a table of cases can mix both.
class Navigation : public TEditorWindowTest
{
protected:
    // Where a command finds no target, the focus must not move at all.
    void ExpectOutcome(TRow Start, TRow Expected)
    {
        if (Start == Expected)
            EXPECT_EQ(Focused(), Start);
        else
            ExpectShown(Expected);
    }
    void ExpectShown(TRow Row)
    {
        // Stops here on a wrong position, since the checks below would then report on a row that
        // is not current.
        ASSERT_EQ(Focused(), Row);
        const QModelIndex Node = Index(Row);
        EXPECT_TRUE(Tree()->selectionModel()->isRowSelected(Node.row(), Node.parent())) << Row;
        // A group row has no parent that could be expanded.
        if (Row.Row >= 0) {
            EXPECT_TRUE(Tree()->isExpanded(Node.parent())) << Row;
        }
        // Both rectangles are in viewport coordinates. The centre is enough, as a row may be wider
        // than the view or cut off at its edge.
        EXPECT_TRUE(Tree()->viewport()->rect().contains(Tree()->visualRect(Node).center())) << Row;
    }
    TFindDialog *FindDialog() const { return Child<TFindDialog>("FindDialog"); }
    // Opens the dialog afresh, as a new search from the first string.
    void OpenFind(const QString &Text)
    {
        // Hidden first because the search starts over when the dialog opens; left open, it would
        // go on from the last hit.
        FindDialog()->hide();
        Trigger("MenuFind");
        ASSERT_TRUE(FindDialog()->isVisible());
        FindDialog()->findChild<QLineEdit *>(QStringLiteral("FindText"))->setText(Text);
    }
    void FindNext()
    {
        QTest::mouseClick(FindDialog()->findChild<QPushButton *>(QStringLiteral("FindNextButton")),
                          Qt::LeftButton);
    }
    void GoTo(const char *Answer)
    {
        // nullptr stands for a cancelled box, which differs from "", a confirmed box with nothing
        // in it. The answer is queued before the command asks for it.
        if (Answer != nullptr)
            Prompter.AnswerInput(QString::fromLatin1(Answer));
        else
            Prompter.CancelInput();
        Trigger("MenuGoTo");
    }
};

// One step of a table. Expected equal to Start means that the command must leave the focus where
// it is.
struct TStepCase
{
    TRow Start;
    bool Forward;
    TRow Expected;
};

TEST_F(Navigation, PreviousAndNextStringStepThroughTreeOrderAcrossCollapsedGroups)
{
    // Group rows are stops of their own: from {0, 1}, the last string of the first group, next
    // leads to {1, -1} and not to {1, 0}. At both ends, {2, 0} and {0, -1}, the focus stays.
    const TStepCase Cases[] = {
        {{0, -1}, true, {0, 0}},  {{0, 1}, true, {1, -1}},  {{1, 2}, true, {2, -1}},
        {{2, -1}, true, {2, 0}},  {{2, 0}, true, {2, 0}},   {{0, -1}, false, {0, -1}},
        {{1, -1}, false, {0, 1}}, {{1, 0}, false, {1, -1}}, {{1, 2}, false, {1, 1}},
    };
    OpenSizes({2, 3, 1});
    for (const TStepCase &Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Start << (Case.Forward ? " next" : " previous"));
        // Collapsed anew for each case, so that an expanded group is the work of the command and
        // not left over from the case before.
        Tree()->collapseAll();
        Focus(Case.Start);
        Trigger(Case.Forward ? "MenuNextString" : "MenuPreviousString");
        ExpectOutcome(Case.Start, Case.Expected);
        // A group row clears and disables the editors; a string row loads them.
        const bool OnString = Case.Expected.Row >= 0;
        EXPECT_EQ(TranslationEdit()->isEnabled(), OnString);
        // The generated texts count groups from 1 but strings from 0, so {1, 1} reads "Text 2.1".
        EXPECT_EQ(TranslationEdit()->toPlainText(),
                  OnString ? QStringLiteral("Text %1.%2").arg(Case.Expected.Group + 1).arg(Case.Expected.Row)
                           : QString());
    }
    // Without a current row there is nothing to step from, and neither command may pick a row by
    // itself.
    Tree()->setCurrentIndex(QModelIndex());
    Trigger("MenuNextString");
    Trigger("MenuPreviousString");
    EXPECT_EQ(Focused(), NoRow);
    EXPECT_FALSE(Form->Modified());
}

// A string not to be translated is no work left: c is passed over both ways.
TEST_F(Navigation, UncompletedJumpsSkipGroupsCompleteAndNotToBeTranslatedStringsAndStopAtTheEnds)
{
    // The string e at {1, 2} is the only one left to do, so a jump either lands there or does not
    // move.
    Open({{.Group = "A", .OValue = "a", .Translated = true},
          {.Group = "A", .OValue = "b", .Translated = true},
          {.Group = "B", .OValue = "c", .Translated = false, .Flags = DontTranslate},
          {.Group = "B", .OValue = "d", .Translated = true},
          {.Group = "B", .OValue = "e", .Translated = false},
          {.Group = "C", .OValue = "f", .Translated = true}});
    // From {1, 0} backwards only complete strings remain, so the focus stays. From {1, 2} itself
    // there is no other target in either direction, and the search does not wrap around.
    const TStepCase Cases[] = {
        {{0, -1}, true, {1, 2}}, {{1, 0}, true, {1, 2}},  {{1, 2}, true, {1, 2}},    {{2, -1}, false, {1, 2}},
        {{2, 0}, false, {1, 2}}, {{1, 0}, false, {1, 0}}, {{1, -1}, false, {1, -1}}, {{1, 2}, false, {1, 2}},
    };
    for (const TStepCase &Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Start << (Case.Forward ? " next" : " previous"));
        Tree()->collapseAll();
        Focus(Case.Start);
        Trigger(Case.Forward ? "MenuNextUncompleted" : "MenuPreviousUncompleted");
        ExpectOutcome(Case.Start, Case.Expected);
    }
    Tree()->setCurrentIndex(QModelIndex());
    Trigger("MenuNextUncompleted");
    EXPECT_EQ(Focused(), NoRow);
    EXPECT_FALSE(Form->Modified());
}

TEST_F(Navigation, UncompletedWithoutAProjectDoesNothing)
{
    Trigger("MenuNextUncompleted");
    Trigger("MenuPreviousUncompleted");
    EXPECT_EQ(Focused(), NoRow);
    // The commands stay silent, without a message that no project is open.
    EXPECT_TRUE(Prompter.Questions().isEmpty());
}

TEST_F(Navigation, ContinueMarksCompleteAndStepsOnStoppingAtTheLastString)
{
    // The first string has both flags set, to see which of them survives the marking.
    Open({{.Group = "A", .OValue = "a", .Flags = NewValue | ProVersion},
          {.Group = "A", .OValue = "b"},
          {.Group = "B", .OValue = "c", .Flags = NewValue}});
    auto *Continue = Child<QPushButton>("ContinueButton");
    Focus({0, 0});
    QTest::mouseClick(Continue, Qt::LeftButton);
    EXPECT_TRUE(Record(0, 0).IsTranslated);
    // 6 becomes 2: completing a string clears NewValue and leaves the other flag alone.
    EXPECT_EQ(Record(0, 0).Flags.ToByte(), ProVersion);
    EXPECT_EQ(Index({0, 0}).data(TDBViewModel::ImageIndexRole).toInt(), 0);
    EXPECT_TRUE(Form->Modified());
    ExpectShown({0, 1});

    QTest::mouseClick(Continue, Qt::LeftButton);
    EXPECT_TRUE(Record(0, 1).IsTranslated);
    // The next stop after the last string of a group is the following group row, not its first
    // string.
    ExpectShown({1, -1});
    EXPECT_FALSE(TranslationEdit()->isEnabled());

    // On a group row it only steps on.
    QTest::mouseClick(Continue, Qt::LeftButton);
    ExpectShown({1, 0});
    EXPECT_FALSE(Record(1, 0).IsTranslated);
    // Being stepped onto does not count as reviewed, so the flag is still there.
    EXPECT_EQ(Record(1, 0).Flags.ToByte(), NewValue);

    QTest::mouseClick(Continue, Qt::LeftButton);
    EXPECT_TRUE(Record(1, 0).IsTranslated);
    EXPECT_EQ(Record(1, 0).Flags.ToByte(), 0);
    // There is no further row, so the string is marked but keeps the focus.
    ExpectShown({1, 0});
    // The focus did not move, so no row change reloads the panel; the checkbox has to be updated
    // in place.
    EXPECT_TRUE(Child<QCheckBox>("IsTranslatedCheckbox")->isChecked());
}

TEST_F(Navigation, FindWalksThroughTheHitsOnceForEachOpening)
{
    Open({{.Group = "A", .OValue = "s1", .TValue = "t1"},
          {.Group = "A", .OValue = "s2", .TValue = "t2"},
          {.Group = "A", .OValue = "s3", .TValue = "has a needle"},
          {.Group = "A", .OValue = "s4", .TValue = "t4"},
          {.Group = "B", .OValue = "needle", .TValue = "t5"},
          {.Group = "B", .OValue = "s6", .TValue = "t6"},
          {.Group = "B", .OValue = "s7", .TValue = "NEEDLE here"},
          {.Group = "B", .OValue = "s8", .TValue = "t8"}});
    OpenFind(QStringLiteral("needle"));
    EXPECT_FALSE(FindDialog()->isModal());
    FindNext();
    ExpectShown({0, 2});
    // Goes past {1, 0}, where "needle" is in the native text alone, to the upper-case hit at {1,
    // 2}.
    FindNext();
    ExpectShown({1, 2});
    // After the last hit the search neither wraps around nor moves the focus.
    FindNext();
    ExpectShown({1, 2});

    OpenFind(QStringLiteral("needle"));
    FindNext();
    ExpectShown({0, 2});
    // A new text searches on from the last hit.
    FindDialog()->findChild<QLineEdit *>(QStringLiteral("FindText"))->setText(QStringLiteral("t"));
    // "t1" and "t2" match as well, but lie before the last hit at {0, 2}; the next match after it
    // is "t4".
    FindNext();
    ExpectShown({0, 3});
    EXPECT_FALSE(Form->Modified());
}

TEST_F(Navigation, FindFoldsOnlyAsciiLettersAndSearchesOnlyTranslations)
{
    // No group is given, so the strings all share one and sit at {0, 0} to {0, 3}.
    Open({{.OValue = "one", .TValue = "xABCx"},
          {.OValue = "two", .TValue = "CAF\u00C9"},
          {.OValue = "three", .TValue = "caf\u00E9"},
          {.OValue = "only native", .TValue = "four"}});
    // "abc" finds "xABCx", but the small and capital accented letters each find their own string
    // and not the other. A text found only in the native string, and an empty one, leave the focus
    // alone.
    const std::pair<const char *, TRow> Cases[] = {
        {"abc", {0, 0}},    {"aBc", {0, 0}},          {"\u00E9", {0, 2}},
        {"\u00C9", {0, 1}}, {"only native", {0, -1}}, {"", {0, -1}},
    };
    for (const auto &[Text, Expected] : Cases) {
        SCOPED_TRACE(Text);
        // Starts on the group row, which is never a hit, so a search without a result can be told
        // from one that found the first string.
        Focus({0, -1});
        OpenFind(QString::fromUtf8(Text));
        FindNext();
        EXPECT_EQ(Focused(), Expected);
    }
}

TEST_F(Navigation, GoToClampsTheNumberAndIgnoresWhatIsNoNumber)
{
    OpenSizes({2, 3, 1});
    // The numbers count strings from 1 and leave out group rows: 3 is {1, 0}, and 6 is the last,
    // {2, 0}. Too small a number goes to the first string and too large a one to the last, even
    // beyond 32 bits. Decimals, hexadecimal and other text change nothing.
    const std::pair<const char *, TRow> Cases[] = {
        {"1", {0, 0}},   {"0", {0, 0}},   {"-5", {0, 0}},          {"3", {1, 0}},   {"+5", {1, 2}},
        {"6", {2, 0}},   {"999", {2, 0}}, {"99999999999", {2, 0}}, {"abc", {1, 1}}, {"", {1, 1}},
        {"2.5", {1, 1}}, {"0x2", {1, 1}}, {nullptr, {1, 1}},
    };
    for (const auto &[Answer, Expected] : Cases) {
        SCOPED_TRACE(Answer != nullptr ? Answer : "cancelled");
        Tree()->collapseAll();
        // This is string 4, which none of the answers asks for, so a jump cannot be mistaken for
        // staying put.
        Focus({1, 1});
        // Cleared in each round, so that the count below covers this round's box alone.
        Prompter.ClearQuestions();
        GoTo(Answer);
        ASSERT_EQ(Prompter.Questions().size(), 1);
        EXPECT_EQ(Prompter.Questions().constFirst().Kind, TScriptedPrompter::TQuestion::Input);
        EXPECT_EQ(Prompter.Questions().constFirst().Details, "Go To");
        EXPECT_EQ(Prompter.Questions().constFirst().Text, "Item:");
        ExpectOutcome({1, 1}, Expected);
    }
    EXPECT_FALSE(Form->Modified());
}

TEST_F(Navigation, ATargetFarDownIsScrolledIntoView)
{
    OpenSizes({5, 300});
    // The first group takes the numbers 1 to 5, so 280 is the 275th string of the second, at index
    // 274.
    GoTo("280");
    ExpectShown({1, 274});
    EXPECT_EQ(TranslationEdit()->toPlainText(), "Text 2.274");
    // A new search starts at the first string and not at the current one, so it goes back up to
    // 29, ahead of 290 to 299, which match too. The small "t" relies on the case folding.
    OpenFind(QStringLiteral("text 2.29"));
    FindNext();
    ExpectShown({1, 29});
}

TEST_F(Navigation, NothingIsAskedOrFoundWithoutAProject)
{
    // No input box: an unexpected prompt would fail the test.
    Form->MenuGoToClick();
    // The handlers are called directly, so the check holds whether or not the menu items are
    // enabled.
    Form->MenuFindClick();
    EXPECT_FALSE(FindDialog()->isVisible());
    Form->NextStringButtonClick();
    Form->ContinueButtonClick();
    EXPECT_EQ(Focused(), NoRow);
}

// The panel buttons, menu items, tool buttons and shortcuts of a command all
// run it, the shortcuts also while an editor has the keyboard focus.
TEST_F(Navigation, EveryControlOfACommandRunsIt)
{
    // One group with room for all the steps below, so no group row comes in between.
    OpenSizes({20});
    Focus({0, 0});
    const std::function<void()> NextWays[] = {
        [&] { QTest::mouseClick(Child<QPushButton>("NextStringButton"), Qt::LeftButton); },
        [&] { Trigger("MenuNextString"); },
        [&] { PressKey(TranslationEdit(), Qt::Key_Period); },
        [&] { PressKey(Tree(), Qt::Key_Period); },
    };
    for (int Way = 0; Way < int(std::size(NextWays)); ++Way) {
        NextWays[Way]();
        // The ways follow on from each other without a reset: way 0 leads from string 0 to 1 and
        // way 3 ends on string 4.
        EXPECT_EQ(Focused(), (TRow{0, Way + 1})) << "next, way " << Way;
    }
    const std::function<void()> PreviousWays[] = {
        [&] { QTest::mouseClick(Child<QPushButton>("PreviousStringButton"), Qt::LeftButton); },
        [&] { Trigger("MenuPreviousString"); },
        [&] { PressKey(TranslationEdit(), Qt::Key_Comma); },
        [&] { PressKey(Tree(), Qt::Key_Comma); },
    };
    for (int Way = 0; Way < int(std::size(PreviousWays)); ++Way) {
        PreviousWays[Way]();
        // Starts from string 4, where the loop above stopped: way 0 gives 3 and way 3 is back at
        // 0.
        EXPECT_EQ(Focused(), (TRow{0, 3 - Way})) << "previous, way " << Way;
    }

    // Queued before the key press, as the box would otherwise find no answer. That one question
    // was asked proves that the shortcut ran.
    Prompter.CancelInput();
    PressKey(TranslationEdit(), Qt::Key_G);
    EXPECT_EQ(Prompter.Questions().size(), 1);

    const std::function<void()> FindWays[] = {
        [&] { PressKey(TranslationEdit(), Qt::Key_F); },
        [&] { Trigger("MenuFind"); },
        [&] { ClickToolButton("FindToolButton"); },
    };
    for (int Way = 0; Way < int(std::size(FindWays)); ++Way) {
        // Hidden in each round, or the dialog left open by the way before would pass the check.
        FindDialog()->hide();
        Form->activateWindow();
        // The dialog may have been the active window, and Qt delivers shortcuts to the active one,
        // so the main window must be active again before the key is pressed.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        FindWays[Way]();
        EXPECT_TRUE(FindDialog()->isVisible()) << "find, way " << Way;
    }
}

} // namespace

// The checks of each string as the translator works: the warning mark and
// tooltip of its row and the status bar's count follow every kind of change,
// and Next/Previous Problem step through the strings that have one.
#include "EditorTestSupport.h"

#include "TDBViewModel.h"

#include <QLabel>
#include <QScrollArea>
#include <QTest>

namespace {

class LiveChecks : public TEditorWindowTest
{
protected:
    int RowProblems(TRow Row) const { return Index(Row).data(TDBViewModel::ProblemsRole).toInt(); }
    // The kept checks are those of a fresh walk over the project, and the
    // status bar shows their count.
    void ExpectChecksCurrent()
    {
        TProjectProblems Fresh;
        Fresh.Check(Form->DB());
        ASSERT_EQ(Form->Problems().Size(), Fresh.Size());
        for (int Global = 0; Global < Fresh.Size(); ++Global)
            EXPECT_EQ(Form->Problems().Of(Global), Fresh.Of(Global)) << Global;
        EXPECT_EQ(Form->Problems().Count(), Fresh.Count());
        EXPECT_EQ(StatusText(3), QStringLiteral("Problems: %1").arg(Fresh.Count()));
    }
    void Type(TRow Row, const QString &Text)
    {
        Focus(Row);
        TranslationEdit()->setFocus();
        TranslationEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(TranslationEdit(), Text);
    }
};

TEST_F(LiveChecks, MarksAndCountFollowTypingPasteRevertAndMarkAll)
{
    Open({{.Group = "A", .OValue = "Open %s", .TValue = "\u00d6ffnen %s"},
          {.Group = "A", .OValue = "Close", .TValue = "Close"},
          {.Group = "B", .OValue = "&File", .TValue = "Datei"}});
    EXPECT_EQ(StatusText(3), "Problems: 1");
    EXPECT_EQ(RowProblems({1, 0}), ProblemAccelerators);
    EXPECT_EQ(Index({1, 0}).data(Qt::ToolTipRole).toString(),
              "Number of \"&\" accelerator marks differs from the native text");
    EXPECT_EQ(RowProblems({0, 0}), 0);

    // Typing the placeholder away and back.
    Type({0, 0}, "");
    for (int Key = 0; Key < 2; ++Key)
        QTest::keyClick(TranslationEdit(), Qt::Key_Backspace);
    EXPECT_EQ(RowProblems({0, 0}), ProblemUsageS | ProblemCountS | ProblemTrailingBlanks);
    QTest::keyClick(TranslationEdit(), Qt::Key_Backspace);
    EXPECT_EQ(RowProblems({0, 0}), ProblemUsageS | ProblemCountS);
    EXPECT_EQ(StatusText(3), "Problems: 2");
    QTest::keyClicks(TranslationEdit(), " %s");
    EXPECT_EQ(RowProblems({0, 0}), 0);
    ExpectChecksCurrent();

    // A trailing blank typed, then the whole text replaced by Paste.
    Type({0, 1}, " ");
    EXPECT_EQ(RowProblems({0, 1}), ProblemTrailingBlanks);
    SetClipboard(QStringLiteral("Schlie\u00dfen\r"));
    Trigger("MenuPaste");
    EXPECT_EQ(RowProblems({0, 1}), ProblemParagraphBreaks);
    EXPECT_EQ(StatusText(3), "Problems: 2");

    // Revert brings back the native text, which has no problem.
    Prompter.AnswerMessage(TMessageButton::Yes);
    Trigger("MenuDeleteTranslation");
    EXPECT_EQ(RowProblems({0, 1}), 0);
    ExpectChecksCurrent();

    Trigger("MenuMarkAllAsCompleted");
    EXPECT_EQ(RowProblems({1, 0}), ProblemAccelerators);
    ExpectChecksCurrent();
}

// Typing in one string changes the mark of another with its native text:
// that row is repainted too, and the issue bar names the other string.
TEST_F(LiveChecks, AnEditRepaintsTheStringsThatShareItsNativeText)
{
    Open({{.Group = "A", .OValue = "Close", .TValue = "Zu"},
          {.Group = "B", .OValue = "Other", .TValue = "Anders"},
          {.Group = "B", .OValue = "Close", .TValue = "Zu"}});
    QList<QModelIndex> Repainted;
    QObject::connect(Form->DBViewModel(), &QAbstractItemModel::dataChanged,
                     [&Repainted](const QModelIndex &From, const QModelIndex &) { Repainted << From; });
    // In a closed group the row is not drawn: no repaint, which would cost
    // the tree a walk over its rows; the mark is current when it opens.
    Tree()->collapse(Index({0, -1}));
    Type({1, 1}, "m");
    EXPECT_FALSE(Repainted.contains(Index({0, 0})));
    Tree()->expand(Index({0, -1}));
    EXPECT_EQ(RowProblems({0, 0}), ProblemInconsistent);
    Type({1, 1}, "\b");
    EXPECT_EQ(RowProblems({0, 0}), 0);
    EXPECT_TRUE(Repainted.contains(Index({0, 0}))) << Repainted.size();
    Type({1, 1}, "m");
    EXPECT_EQ(RowProblems({0, 0}), ProblemInconsistent);
    const std::vector<TProblemLine> Lines = Form->Problems().LinesOf(Form->DB(), 2);
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0].Message, "Translated differently at position 1 in A");
    QStringList Bar;
    for (const QLabel *Line :
         Child<QScrollArea>("IssueBar")->findChildren<QLabel *>(QStringLiteral("IssueLine")))
        Bar << Line->accessibleName();
    EXPECT_EQ(Bar, QStringList{"Warning: Translated differently at position 1 in A"});
    ExpectChecksCurrent();
}

TEST_F(LiveChecks, OpenAndMergeCheckTheWholeProjectAgain)
{
    Open({{.OValue = "a...", .TValue = "b"}, {.OValue = " c", .TValue = "c"}});
    ExpectChecksCurrent();
    EXPECT_EQ(StatusText(3), "Problems: 2");

    WriteProject(TempPath("newer.LngProject"), {{.OValue = "a...", .TValue = "a..."},
                                                {.OValue = "d %d", .TValue = "d"},
                                                {.OValue = "e", .TValue = "e"}});
    Prompter.AnswerMessage(TMessageButton::Yes);
    Prompter.AnswerFile(TempPath("newer.LngProject"));
    // The report of what the merge did.
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuMerge");
    ExpectChecksCurrent();

    WriteProject(TempPath("other.LngProject"), {{.OValue = "x", .TValue = "x"}});
    Prompter.AnswerMessage(TMessageButton::No);
    OpenProject(TempPath("other.LngProject"));
    ASSERT_EQ(Form->FileName(), TempPath("other.LngProject"));
    ExpectChecksCurrent();
    EXPECT_EQ(StatusText(3), "Problems: 0");
}

TEST_F(LiveChecks, NextAndPreviousProblemStopAtBothEnds)
{
    Open({{.Group = "A", .OValue = "ok", .TValue = "ok"},
          {.Group = "A", .OValue = "bad %s", .TValue = "schlecht"},
          {.Group = "B", .OValue = "ok2", .TValue = "ok2"},
          {.Group = "C", .OValue = "&x", .TValue = "x"},
          {.Group = "C", .OValue = "end", .TValue = "end"}});
    Focus({0, -1});
    PressKey(Qt::Key_F8, Qt::NoModifier);
    EXPECT_EQ(Focused(), (TRow{0, 1}));
    PressKey(Qt::Key_F8, Qt::NoModifier);
    EXPECT_EQ(Focused(), (TRow{2, 0}));
    EXPECT_TRUE(Tree()->isExpanded(Index({2, -1})));
    // None further: the focus stays.
    PressKey(Qt::Key_F8, Qt::NoModifier);
    EXPECT_EQ(Focused(), (TRow{2, 0}));
    PressKey(Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), (TRow{0, 1}));
    PressKey(Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), (TRow{0, 1}));

    // A string mended while focused is passed over from then on.
    Focus({2, 0});
    TranslationEdit()->setFocus();
    TranslationEdit()->moveCursor(QTextCursor::Start);
    QTest::keyClicks(TranslationEdit(), "&");
    ASSERT_EQ(Record(2, 0).TValue, "&x");
    Focus({2, 1});
    PressKey(Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), (TRow{0, 1}));
}

// A large project is painted before it is checked; the marks and the count
// follow, and a command that needs every problem waits for them.
TEST_F(LiveChecks, ALargeProjectsChecksFollowItsFirstPaint)
{
    Form->SetBackgroundCheckFrom(1);
    Open({{.Group = "A", .OValue = "ok", .TValue = "ok"},
          {.Group = "A", .OValue = "bad %s", .TValue = "schlecht"},
          {.Group = "B", .OValue = "&x", .TValue = "x"}});
    EXPECT_EQ(StatusText(3), "Problems: checking");
    EXPECT_EQ(RowProblems({0, 1}), 0);
    Focus({0, 0});
    PressKey(Qt::Key_F8, Qt::NoModifier);
    EXPECT_EQ(Focused(), (TRow{0, 1}));
    ExpectChecksCurrent();

    Trigger("MenuMarkAllAsCompleted");
    EXPECT_EQ(StatusText(3), "Problems: checking");
    ASSERT_TRUE(QTest::qWaitFor([&] { return StatusText(3) != "Problems: checking"; }, 60000));
    EXPECT_EQ(RowProblems({0, 1}), ProblemUsageS | ProblemCountS);
    ExpectChecksCurrent();
}

} // namespace

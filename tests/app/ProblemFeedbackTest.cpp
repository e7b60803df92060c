// What the window tells the translator about problems: the issue bar above
// the translation, Continue refusing a string with errors, the export's
// count of them, and the status message when a walk finds nothing further.
#include "EditorTestSupport.h"

#include "TDBViewModel.h"
#include "TEditorPanel.h"
#include "TFindDialog.h"
#include "TestFiles.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

namespace {

const char *const RefusedText = "Not marked: the translation has errors. Ctrl+M marks it anyway.";

class ProblemFeedback : public TEditorWindowTest
{
protected:
    TEditorPanel *Panel() const { return Child<TEditorPanel>("EditorPanel"); }
    QScrollArea *Bar() const { return Child<QScrollArea>("IssueBar"); }
    // The bar's lines as a screen reader names them.
    QStringList BarLines() const
    {
        QStringList Lines;
        for (const QLabel *Line : Bar()->findChildren<QLabel *>(QStringLiteral("IssueLine")))
            Lines << Line->accessibleName();
        return Lines;
    }
    // What the bar must show for a string: every line the checks give, errors first named so.
    QStringList ExpectedLines(TRow Row) const
    {
        QStringList Lines;
        for (const TProblemLine &Line :
             ProblemLines(Form->Problems().Of(Form->DB().GlobalIndexOf(Row.Group, Row.Row))))
            Lines << (Line.Error ? QStringLiteral("Error: ") : QStringLiteral("Warning: ")) + Line.Message;
        return Lines;
    }
    void TypeAtEnd(const QString &Text)
    {
        TranslationEdit()->setFocus();
        TranslationEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(TranslationEdit(), Text);
    }
    void ClickContinue() { QTest::mouseClick(Child<QPushButton>("ContinueButton"), Qt::LeftButton); }
    QString AccessibleStatus(int Panel) const
    {
        QLabel *Label = Child<QLabel>(QStringLiteral("StatusPanel%1").arg(Panel).toLatin1().constData());
        return QAccessible::queryAccessibleInterface(Label)->text(QAccessible::Name);
    }
};

TEST_F(ProblemFeedback, IssueBarShowsTheFocusedStringsProblemsAndFollowsTyping)
{
    Open({{.Group = "A", .OValue = "Open %s", .TValue = "\u00d6ffnen %s"},
          {.Group = "A", .OValue = "&File", .TValue = "Datei"}});
    Focus({0, 0});
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_EQ(TranslationEdit()->geometry().top(), DefaultEdit()->geometry().top());
    EXPECT_EQ(TranslationEdit()->height(), DefaultEdit()->height());

    TypeAtEnd(QString());
    for (int Key = 0; Key < 3; ++Key)
        QTest::keyClick(TranslationEdit(), Qt::Key_Backspace);
    ASSERT_EQ(Record(0, 0).TValue, "\u00d6ffnen");
    ASSERT_TRUE(Bar()->isVisible());
    EXPECT_FALSE(Bar()->accessibleName().isEmpty());
    EXPECT_EQ(BarLines(), ExpectedLines({0, 0}));
    EXPECT_TRUE(BarLines().contains("Error: Not matching %s usage"));
    for (const QLabel *Line : Bar()->findChildren<QLabel *>(QStringLiteral("IssueLine"))) {
        EXPECT_TRUE(Line->isVisible());
        EXPECT_GE(Bar()->height(), 2 * Line->height());
    }
    // The bar sits above the translation, which gives up only what the bar takes.
    EXPECT_LE(Bar()->geometry().bottom(), TranslationEdit()->geometry().top());
    EXPECT_EQ(Bar()->geometry().top(), DefaultEdit()->geometry().top());
    EXPECT_EQ(TranslationEdit()->geometry().bottom(), DefaultEdit()->geometry().bottom());
    EXPECT_GE(TranslationEdit()->height(), DefaultEdit()->height() / 2);

    TypeAtEnd(QStringLiteral(" %s"));
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_EQ(TranslationEdit()->geometry(),
              DefaultEdit()->geometry().translated(TranslationEdit()->x() - DefaultEdit()->x(), 0));

    Focus({0, 1});
    EXPECT_EQ(BarLines(), ExpectedLines({0, 1}));
    EXPECT_TRUE(
        BarLines().contains("Warning: Number of \"&\" accelerator marks differs from the native text"));
    // The tree's tooltip on the row's mark stays.
    EXPECT_FALSE(Index({0, 1}).data(Qt::ToolTipRole).toString().isEmpty());
}

TEST_F(ProblemFeedback, ContinueRefusesErrorsButNotWarningsAndTheCheckBoxStillMarks)
{
    Open({{.Group = "A", .OValue = "Two %d", .TValue = "Zwei"},
          {.Group = "A", .OValue = "Three", .TValue = "Drei "},
          {.Group = "A", .OValue = "Four", .TValue = "Vier"}});
    Focus({0, 0});
    ClickContinue();
    EXPECT_FALSE(Record(0, 0).IsTranslated);
    EXPECT_EQ(Focused(), (TRow{0, 0}));
    EXPECT_FALSE(Form->Modified());
    EXPECT_TRUE(Panel()->ProblemsHighlighted());
    EXPECT_EQ(StatusText(5), RefusedText);
    EXPECT_EQ(AccessibleStatus(5), RefusedText);
    // Cut when the window is narrow, never widening it; the tooltip keeps it whole.
    EXPECT_EQ(Child<QLabel>("StatusPanel5")->toolTip(), RefusedText);
    Form->statusBar()->layout()->activate();
    EXPECT_LE(Form->statusBar()->minimumSizeHint().width(), 842);
    // Ctrl+Return from the editor is refused the same way; the next keystroke ends the highlight.
    PressKey(TranslationEdit(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Focused(), (TRow{0, 0}));
    EXPECT_EQ(Record(0, 0).TValue, "Zwei");
    TypeAtEnd(QStringLiteral("x"));
    EXPECT_FALSE(Panel()->ProblemsHighlighted());
    EXPECT_EQ(StatusText(5), "");

    // The check box, or its key, is the deliberate way; the refusal is no longer said.
    ClickContinue();
    EXPECT_EQ(StatusText(5), RefusedText);
    QTest::mouseClick(Child<QCheckBox>("IsTranslatedCheckbox"), Qt::LeftButton);
    EXPECT_TRUE(Record(0, 0).IsTranslated);
    EXPECT_EQ(StatusText(5), "");

    // A warning never blocks.
    Focus({0, 1});
    ASSERT_NE(Form->Problems().Of(1), 0);
    ClickContinue();
    EXPECT_TRUE(Record(0, 1).IsTranslated);
    EXPECT_EQ(Focused(), (TRow{0, 2}));
    EXPECT_FALSE(Panel()->ProblemsHighlighted());

    // The last string is marked and said to be the last.
    ClickContinue();
    EXPECT_TRUE(Record(0, 2).IsTranslated);
    EXPECT_EQ(Focused(), (TRow{0, 2}));
    EXPECT_EQ(StatusText(5), "No further strings after String-3 in A");
}

TEST_F(ProblemFeedback, ExportSaysHowManyExportedStringsHaveErrors)
{
    Open({{.OValue = "a %s", .TValue = "a"},
          {.OValue = "b...", .TValue = "b"},
          {.OValue = "c ", .TValue = "c"}});
    Prompter.ClearQuestions();
    Prompter.AnswerFile(TempPath("errors.lng"));
    Trigger("MenuExport");
    EXPECT_TRUE(QFileInfo::exists(TempPath("errors.lng")));
    EXPECT_EQ(Prompter.Questions().size(), 1); // the file dialog only
    EXPECT_EQ(StatusText(5), "Exported 3 strings; 2 have errors (F8 goes to the next)");

    OpenSizes({600, 600});
    Prompter.AnswerFile(TempPath("clean.lng"));
    Trigger("MenuExport");
    EXPECT_TRUE(QFileInfo::exists(TempPath("clean.lng")));
    EXPECT_EQ(StatusText(5), "Exported 1,200 strings.");
}

// The message names the string as its row does: strings with one native
// text share the number of the first.
TEST_F(ProblemFeedback, TheEndMessageNamesTheStringByItsLabelInTheTree)
{
    Open({{.Group = "A", .OValue = "same", .TValue = "gleich", .Translated = true},
          {.Group = "B", .OValue = "other", .TValue = "anders", .Translated = true},
          {.Group = "B", .OValue = "same", .TValue = "gleich", .Translated = true}});
    Focus({1, 1});
    EXPECT_EQ(Form->DBViewModel()->StringNode(1, 1).data().toString(), "String-1");
    PressKey(Tree(), Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(StatusText(5), "No further unfinished strings after String-1 in B");
}

TEST_F(ProblemFeedback, EveryWalkSaysWhenNothingFurtherIsFound)
{
    Open({{.Group = "A", .OValue = "ok", .TValue = "ok", .Translated = true},
          {.Group = "A", .OValue = "bad %s", .TValue = "schlecht"},
          {.Group = "B", .OValue = "end", .TValue = "end", .Translated = true}});
    struct TEndCase
    {
        TRow Start;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        TRow Focused;
        const char *Message;
    };
    const TEndCase Cases[] = {
        {{0, 1}, Qt::Key_F8, Qt::NoModifier, {0, 1}, "No further problems after String-2 in A"},
        // A walk that finds its target clears what the last one said.
        {{0, 0}, Qt::Key_F8, Qt::NoModifier, {0, 1}, ""},
        {{0, 1}, Qt::Key_F8, Qt::ShiftModifier, {0, 1}, "No earlier problems before String-2 in A"},
        {{1, 0}, Qt::Key_J, Qt::ControlModifier, {1, 0}, "No further unfinished strings after String-3 in B"},
        {{0, 1},
         Qt::Key_J,
         Qt::ControlModifier | Qt::ShiftModifier,
         {0, 1},
         "No earlier unfinished strings before String-2 in A"},
        {{1, -1}, Qt::Key_J, Qt::ControlModifier, {1, -1}, "No further unfinished strings after B"},
    };
    for (const TEndCase &Case : Cases) {
        SCOPED_TRACE(Case.Message);
        Focus(Case.Start);
        PressKey(Tree(), Case.Key, Case.Modifiers);
        EXPECT_EQ(Focused(), Case.Focused);
        EXPECT_EQ(StatusText(5), Case.Message);
    }

    // Find keeps its walk; only the end is said.
    auto *Find = Child<TFindDialog>("FindDialog");
    Trigger("MenuFind");
    Find->findChild<QLineEdit *>(QStringLiteral("FindText"))->setText(QStringLiteral("end"));
    auto *FindNext = Find->findChild<QPushButton *>(QStringLiteral("FindNextButton"));
    QTest::mouseClick(FindNext, Qt::LeftButton);
    EXPECT_EQ(Focused(), (TRow{1, 0}));
    EXPECT_EQ(StatusText(5), "");
    QTest::mouseClick(FindNext, Qt::LeftButton);
    EXPECT_EQ(Focused(), (TRow{1, 0}));
    EXPECT_EQ(StatusText(5), "No further translations containing \"end\"");
    EXPECT_EQ(AccessibleStatus(5), "No further translations containing \"end\"");
}

// "Ignore Here" on a line of the bar: the check leaves the string (bar,
// tree mark, count), a line says what is ignored and offers it back, the
// sidecar beside the project holds it across a reopen, and the project
// itself is neither modified nor written.
TEST_F(ProblemFeedback, AChecksIgnoredFromTheBarStayIgnoredBesideTheProject)
{
    Open({{.Group = "A", .OValue = "Open %s...", .TValue = "\u00d6ffnen"},
          {.Group = "A", .OValue = "Close", .TValue = "Schlie\u00dfen"}});
    const QString Project = TempPath(QStringLiteral("project.LngProject"));
    const QByteArray Before = ReadAllBytes(Project);
    Focus({0, 0});
    ASSERT_EQ(BarLines().size(), 3);
    const QList<QToolButton *> Offers =
        Bar()->findChildren<QToolButton *>(QStringLiteral("IgnoreCheckButton"));
    // One offer per check: the placeholders' two lines share one.
    ASSERT_EQ(Offers.size(), 2);
    EXPECT_FALSE(Offers[0]->accessibleName().isEmpty());
    QTest::mouseClick(Offers[1], Qt::LeftButton); // the ellipsis
    EXPECT_EQ(BarLines(), QStringList({"Error: Not matching %s usage", "Error: Not matching %s count"}));
    QLabel *Ignored = Child<QLabel>("IgnoredLine");
    ASSERT_NE(Ignored, nullptr);
    EXPECT_EQ(Ignored->text(), "Ignored here: ellipsis");
    EXPECT_EQ(Form->Problems().Of(0), ProblemUsageS | ProblemCountS);
    EXPECT_EQ(StatusText(1), QString()); // not modified
    EXPECT_EQ(ReadAllBytes(Project), Before);
    EXPECT_TRUE(QFileInfo::exists(Project + QStringLiteral(".korlane")));

    // A later session finds the ignore beside the project.
    OpenProject(Project);
    Focus({0, 0});
    EXPECT_EQ(Form->Problems().Of(0), ProblemUsageS | ProblemCountS);
    EXPECT_EQ(Child<QLabel>("IgnoredLine")->text(), "Ignored here: ellipsis");

    QTest::mouseClick(Child<QToolButton>("CheckAgainButton"), Qt::LeftButton);
    EXPECT_EQ(BarLines(), ExpectedLines({0, 0}));
    EXPECT_EQ(BarLines().size(), 3);
    EXPECT_EQ(Bar()->findChild<QLabel *>(QStringLiteral("IgnoredLine")), nullptr);
    EXPECT_FALSE(QFileInfo::exists(Project + QStringLiteral(".korlane")));
    EXPECT_EQ(ReadAllBytes(Project), Before);
}

// A sidecar that cannot be read is said in a box on opening; the project opens.
TEST_F(ProblemFeedback, AnUnreadableSidecarIsSaidAndTheProjectStillOpens)
{
    Open({{.Group = "A", .OValue = "Open...", .TValue = "\u00d6ffnen"}});
    const QString Project = TempPath(QStringLiteral("project.LngProject"));
    WriteAllBytes(Project + QStringLiteral(".korlane"), "{ not json");
    Prompter.AnswerMessage(TMessageButton::Ok);
    Form->OpenProjectFile(Project);
    ASSERT_TRUE(Form->DBValid());
    ASSERT_EQ(Prompter.Questions().size(), 1);
    EXPECT_EQ(Prompter.Questions()[0].MessageKind, TMessageKind::Warning);
    EXPECT_TRUE(Prompter.Questions()[0].Text.contains(QStringLiteral("could not be read")));
    EXPECT_EQ(Form->Problems().Of(0), ProblemEllipsis);
}

} // namespace

// Find and Replace through the real window, driven by keys and clicks in the
// modeless dialog, and the window's undo of every command that changes
// strings for the translator: each undo focuses the string it changes.
#include "EditorTestSupport.h"

#include "TDBViewModel.h"
#include "TReplaceDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Exercises searching, replacing and the window's undo through real key presses and clicks. The
// replace dialog is modeless, so a test opens it once and then moves freely between its controls,
// the tree and the translation editor. Replace All is different: its preview is answered through
// Prompter, and that answer has to be queued before the button is clicked. Results are read back
// from the stored records, the focused row, the dialog's outcome line and the status bar. In the
// rows used here the first number is the group and the second the string in it, with -1 for the
// group itself.
class Replace : public TEditorWindowTest
{
protected:
    // Looked up by object name on every call, and null as long as no such dialog exists, which is
    // why OpenDialog asserts it before using In.
    TReplaceDialog *Dialog() const { return Form->findChild<TReplaceDialog *>(u"ReplaceDialog"_s); }
    // Needs the dialog to exist. The type is part of the search, so a control of another class
    // with the same name is not found, and the failure message names what was looked for.
    template <typename T> T *In(const char *Name) const
    {
        T *Found = Dialog()->findChild<T *>(QLatin1String(Name));
        EXPECT_NE(Found, nullptr) << Name;
        return Found;
    }
    // Ctrl+Shift+H, then the texts typed into the dialog.
    void OpenDialog(const QString &Find, const QString &With = QString())
    {
        PressKey(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_NE(Dialog(), nullptr);
        ASSERT_TRUE(Dialog()->isVisible());
        QTest::keyClicks(In<QLineEdit>("ReplaceFindText"), Find);
        // Cleared so that With becomes the whole replacement text and nothing from an earlier use
        // stays in front of it. The default With leaves the field empty.
        In<QLineEdit>("ReplaceText")->clear();
        QTest::keyClicks(In<QLineEdit>("ReplaceText"), With);
    }
    void Click(const char *Button) { QTest::mouseClick(In<QPushButton>(Button), Qt::LeftButton); }
    // Replace All, its preview answered by switching the rows Off off with
    // Space and pressing "Replace"; the rows it listed.
    int ReplaceAll(std::initializer_list<int> Off = {})
    {
        // -1 cannot be a row count, so a preview that never opened does not pass for an empty one.
        int Listed = -1;
        Prompter.AnswerDialog([&](QDialog &Preview) {
            Preview.show();
            auto *List = Preview.findChild<QTreeWidget *>(u"ReplacePreviewList"_s);
            Listed = List->topLevelItemCount();
            for (const int Row : Off) {
                // Space switches the current row, so the row is made current first.
                List->setCurrentItem(List->topLevelItem(Row));
                QTest::keyClick(List, Qt::Key_Space);
            }
            QTest::mouseClick(Preview.findChild<QPushButton *>(u"ReplacePreviewOk"_s), Qt::LeftButton);
            return Preview.result();
        });
        Click("ReplaceAllButton");
        // An answer still waiting would mean the click opened no preview, and it would be given to
        // a later, unrelated dialog.
        EXPECT_EQ(Prompter.PendingAnswers(), 0);
        return Listed;
    }
    QString Outcome() const { return In<QLabel>("ReplaceOutcome")->text(); }
};

TEST_F(Replace, TheDialogIsModelessReachableByKeysAndReplacesOnlyInTranslations)
{
    Open({{.OValue = "Open", .TValue = "\u00d6ffnen"}});
    OpenDialog(u"x"_s);
    EXPECT_FALSE(Dialog()->isModal());
    // Every control that can take the focus needs a name for screen readers. Children with a
    // window of their own, such as the popup list of a combo box, are left out.
    for (QWidget *Control : Dialog()->findChildren<QWidget *>()) {
        if (Control->focusPolicy() == Qt::NoFocus || Control->window() != Dialog())
            continue;
        EXPECT_FALSE(Control->accessibleName().isEmpty()) << Control->objectName().toStdString();
    }
    EXPECT_TRUE(In<QPushButton>("ReplaceAllButton")->isEnabled());
    // Searching the native texts finds strings but replaces nothing.
    In<QComboBox>("ReplaceField")->setFocus();
    QTest::keyClick(In<QComboBox>("ReplaceField"), Qt::Key_Down);
    EXPECT_EQ(In<QComboBox>("ReplaceField")->currentText(), "Native texts");
    // With the native texts chosen, both replacing buttons go off while finding stays possible.
    EXPECT_FALSE(In<QPushButton>("ReplaceButton")->isEnabled());
    EXPECT_FALSE(In<QPushButton>("ReplaceAllButton")->isEnabled());
    EXPECT_TRUE(In<QPushButton>("ReplaceFindNextButton")->isEnabled());
    // A pattern that does not compile is said in the dialog at once.
    QTest::keyClick(In<QCheckBox>("ReplaceRegex"), Qt::Key_Space);
    // The key adds to the "x" already in the field, giving "x(", a group that is never closed.
    QTest::keyClicks(In<QLineEdit>("ReplaceFindText"), u"("_s);
    EXPECT_TRUE(Outcome().startsWith(u"Invalid regular expression"_s)) << Outcome().toStdString();
    EXPECT_FALSE(In<QPushButton>("ReplaceFindNextButton")->isEnabled());
    // Ignoring accelerators is offered for plain text only; it goes off once the text is a regular
    // expression.
    EXPECT_FALSE(In<QCheckBox>("ReplaceIgnoreAccelerators")->isEnabled());
}

TEST_F(Replace, FindNextGoesOnFromTheFocusedStringRoundToTheFirstAndSaysNotFound)
{
    Open({{.Group = "A", .OValue = "Open", .TValue = "Datei \u00f6ffnen", .Comment = "menu"},
          {.Group = "A", .OValue = "Close", .TValue = "Schlie\u00dfen"},
          {.Group = "B", .OValue = "Open all", .TValue = "Alle \u00d6FFNEN"}});
    // The focused string is itself a match. Find Next has to start behind it, or it would never
    // leave this string.
    Focus({0, 0});
    OpenDialog(u"ffnen"_s);
    Click("ReplaceFindNextButton");
    EXPECT_EQ(Focused(), (TRow{1, 0}));
    EXPECT_EQ(Outcome(), "");
    // The search goes on behind the last group and starts over at the first string, which the
    // outcome line mentions.
    Click("ReplaceFindNextButton");
    EXPECT_EQ(Focused(), (TRow{0, 0}));
    EXPECT_TRUE(Outcome().contains(u"from the first"_s)) << Outcome().toStdString();
    // Case now counts: only the focused string holds the text, found round again.
    QTest::keyClick(In<QCheckBox>("ReplaceMatchCase"), Qt::Key_Space);
    Click("ReplaceFindNextButton");
    EXPECT_EQ(Focused(), (TRow{0, 0}));
    // Set directly instead of typed, so the earlier search text is replaced and not added to.
    In<QLineEdit>("ReplaceFindText")->setText(u"nowhere"_s);
    Click("ReplaceFindNextButton");
    EXPECT_EQ(Outcome(), "Not found: \"nowhere\"");
    EXPECT_EQ(StatusText(5), "Not found: \"nowhere\"");
    // A search without a result leaves the focus where it was.
    EXPECT_EQ(Focused(), (TRow{0, 0}));
}

TEST_F(Replace, ReplaceChangesTheFirstMatchOfTheFocusedTranslationAndGoesToTheNext)
{
    Open({{.Group = "A", .OValue = "File", .TValue = "&Datei Datei"},
          {.Group = "A", .OValue = "Files", .TValue = "Da&tei"},
          {.Group = "A", .OValue = "Close", .TValue = "Schlie\u00dfen"}});
    // "Schließen" does not contain the search text, so the first press of Replace has nothing to
    // change here.
    Focus({0, 2});
    OpenDialog(u"Datei"_s, u"File"_s);
    QTest::keyClick(In<QCheckBox>("ReplaceIgnoreAccelerators"), Qt::Key_Space);
    // Not on a match: Replace only finds.
    Click("ReplaceButton");
    EXPECT_EQ(Focused(), (TRow{0, 0}));
    EXPECT_EQ(Record(0, 0).TValue, "&Datei Datei");
    Click("ReplaceButton");
    // Only the first of the two matches changes, and the "&" in front of it stays because it lies
    // outside the match. Replace then moves on to the next string although this one still holds a
    // "Datei".
    EXPECT_EQ(Record(0, 0).TValue, "&File Datei");
    EXPECT_EQ(TranslationEdit()->toPlainText(), "Da&tei");
    EXPECT_EQ(Focused(), (TRow{0, 1}));
    Click("ReplaceButton");
    // Here the "&" stood inside the match, between "Da" and "tei", so it is replaced along with
    // the word.
    EXPECT_EQ(Record(0, 1).TValue, "File");
    EXPECT_TRUE(Form->Modified());
    EXPECT_EQ(Action("MenuUndo")->text(), "Undo Replace");
}

// A thousand strings; the replacement drops a placeholder, an error the tree shows.
TEST_F(Replace, ReplaceAllIsOneUndoStepThatRechecksAndLeavesRowsSwitchedOff)
{
    std::vector<QByteArray> Texts;
    for (int I = 0; I < 1000; ++I)
        for (const QString &Text : {u"File %s no. %1"_s.arg(I), u"Datei %s Nr. %1"_s.arg(I)})
            Texts.push_back(Text.toUtf8());
    std::vector<TTestString> Strings;
    for (int I = 0; I < 1000; ++I)
        Strings.push_back({.Group = I < 500 ? "A" : "B",
                           .OValue = Texts[size_t(2 * I)].constData(),
                           .TValue = Texts[size_t(2 * I + 1)].constData()});
    Open(Strings);
    // Native text and translation both have "%s" at first, so every problem counted later comes
    // from the replacement.
    ASSERT_EQ(Form->Problems().Count(), 0);
    Focus({1, 10});
    Tree()->expand(Index({0, -1}));
    OpenDialog(u"Datei %s"_s, u"Datei"_s);
    // Row 1 of the preview is the string {0, 1}. It is still listed, which makes 1000, but with
    // the row off only 999 strings change and only 999 lose their placeholder.
    EXPECT_EQ(ReplaceAll({1}), 1000);
    EXPECT_EQ(Record(0, 0).TValue, "Datei Nr. 0");
    EXPECT_EQ(Record(0, 1).TValue, "Datei %s Nr. 1");
    EXPECT_EQ(Record(1, 499).TValue, "Datei Nr. 999");
    EXPECT_EQ(Form->Problems().Count(), 999);
    EXPECT_FALSE(Index({0, 0}).data(Qt::ToolTipRole).toString().isEmpty());
    EXPECT_TRUE(Index({0, 1}).data(Qt::ToolTipRole).toString().isEmpty());
    EXPECT_TRUE(Form->Modified());
    // The tree keeps its place; the editors show the new text.
    EXPECT_EQ(Focused(), (TRow{1, 10}));
    EXPECT_TRUE(Tree()->isExpanded(Index({0, -1})));
    // Group 1 starts at string 500, so its row 10 is number 510.
    EXPECT_EQ(TranslationEdit()->toPlainText(), "Datei Nr. 510");

    // Moves away from the first changed string, so that the focus check after the undo shows that
    // undo itself went there.
    Focus({0, 5});
    ASSERT_EQ(Action("MenuUndo")->text(), "Undo Replace All");
    Trigger("MenuUndo");
    for (int I = 0; I < 1000; ++I)
        ASSERT_EQ(Record(I / 500, I % 500).TValue, QString::fromUtf8(Texts[size_t(2 * I + 1)])) << I;
    EXPECT_EQ(Form->Problems().Count(), 0);
    EXPECT_TRUE(Index({0, 0}).data(Qt::ToolTipRole).toString().isEmpty());
    // Undoing does not make the project count as unmodified again.
    EXPECT_TRUE(Form->Modified());
    EXPECT_EQ(Focused(), (TRow{0, 0}));
    Trigger("MenuRedo");
    EXPECT_EQ(Record(1, 499).TValue, "Datei Nr. 999");
    // The count is 999 and not 1000: redo leaves out the switched-off row as the first run did.
    EXPECT_EQ(Form->Problems().Count(), 999);
}

TEST_F(Replace, RegularExpressionsTakeBackslashGroupsAndAllRowsOffReplaceNothing)
{
    Open({{.OValue = "a", .TValue = "Seite 1 von 9"}, {.OValue = "b", .TValue = "Seite 2 von 3"}});
    // Groups are written with a backslash: in "Seite 1 von 9" group 1 is "1" and group 2 is "9",
    // so "\2/\1 $1" gives "9/1 $1". The "$1" is plain text and comes out as typed.
    OpenDialog(u"(\\d) von (\\d)"_s, u"\\2/\\1 $1"_s);
    QTest::keyClick(In<QCheckBox>("ReplaceRegex"), Qt::Key_Space);
    EXPECT_EQ(ReplaceAll({0, 1}), 2);
    EXPECT_EQ(Outcome(), "Nothing replaced: every row was switched off.");
    EXPECT_EQ(Record(0, 0).TValue, "Seite 1 von 9");
    // A run that replaces nothing must not mark the project modified.
    EXPECT_FALSE(Form->Modified());
    // Switching rows off held for that one preview only; the same search now lists both rows
    // again, switched on.
    EXPECT_EQ(ReplaceAll(), 2);
    EXPECT_EQ(Record(0, 0).TValue, "Seite 9/1 $1");
    EXPECT_EQ(Record(0, 1).TValue, "Seite 3/2 $1");
}

// Each command that changes strings for the translator, undone from the
// Edit menu while another string is focused, and done again.
TEST_F(Replace, EditUndoTakesBackEachCommandOnItsStringAndRedoDoesItAgain)
{
    // One command with the undo text it must leave in the menu and the translation it gives the
    // first string. The checks in the loop are the same for every command.
    struct TCase
    {
        const char *Name;
        std::function<void()> Command;
        const char *UndoText;
        QString After;
    };
    // Both commands start from "Speichern". Reverting puts back the native text "Save" after its
    // question is answered with Yes; the first history entry gives "Sichern", the text that the
    // other "Save" string has. Each answer is queued before the action that asks for it.
    const TCase Cases[] = {
        {"revert",
         [&] {
             Prompter.AnswerMessage(TMessageButton::Yes);
             Trigger("MenuDeleteTranslation");
         },
         "Undo Revert Translation", u"Save"_s},
        {"history entry",
         [&] {
             Prompter.AnswerPopup(0);
             QTest::mouseClick(Child<QWidget>("HistoryButton"), Qt::LeftButton);
         },
         "Undo Translation from History", u"Sichern"_s},
    };
    for (const TCase &Case : Cases) {
        // A round leaves the project modified, so opening the next one brings up a question.
        // Without an answer waiting for it, Open would not get through.
        if (Form->Modified())
            Prompter.AnswerMessage(TMessageButton::No);
        Open({{.Group = "A", .OValue = "Save", .TValue = "Speichern"},
              {.Group = "B", .OValue = "Save", .TValue = "Sichern"},
              {.Group = "B", .OValue = "Close", .TValue = "Schließen"}});
        Focus({0, 0});
        Case.Command();
        ASSERT_EQ(Record(0, 0).TValue, Case.After) << Case.Name;
        EXPECT_EQ(Action("MenuUndo")->text(), Case.UndoText) << Case.Name;
        // Another string in another group is focused, so undo has to find its own string and
        // return to it.
        Focus({1, 1});
        Trigger("MenuUndo");
        EXPECT_EQ(Record(0, 0).TValue, "Speichern") << Case.Name;
        EXPECT_EQ(Focused(), (TRow{0, 0})) << Case.Name;
        EXPECT_EQ(TranslationEdit()->toPlainText(), "Speichern") << Case.Name;
        // Typing keeps the editor's own undo, apart from the window's.
        Focus({1, 1});
        Focus({0, 0});
        TranslationEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(TranslationEdit(), u"!"_s);
        ASSERT_EQ(Record(0, 0).TValue, "Speichern!") << Case.Name;
        // Sent to the editor itself, this takes back the typed "!" only. The string then reads
        // "Speichern" again, as the window's undo left it, so the Redo below still applies.
        PressKey(TranslationEdit(), Qt::Key_Z);
        EXPECT_EQ(Record(0, 0).TValue, "Speichern") << Case.Name;
        Focus({1, 1});
        Trigger("MenuRedo");
        EXPECT_EQ(Record(0, 0).TValue, Case.After) << Case.Name;
        EXPECT_EQ(Focused(), (TRow{0, 0})) << Case.Name;
        // Changed since, the string is left as the translator made it.
        TranslationEdit()->selectAll();
        QTest::keyClicks(TranslationEdit(), u"Mine"_s);
        // The string no longer holds what the command put there. Undoing now would throw away the
        // typed "Mine", so the text is kept and the status bar says why.
        Trigger("MenuUndo");
        EXPECT_EQ(Record(0, 0).TValue, "Mine") << Case.Name;
        EXPECT_TRUE(StatusText(5).contains(u"changed since"_s)) << Case.Name;
    }
}

TEST_F(Replace, MarkAllKeepsTheTreesPlaceAndItsUndoGivesBackEachMarkAndFlag)
{
    // The strings differ in mark and flags, so an undo that set them all alike would be noticed.
    // "Two" is already translated and has to stay so after the undo.
    Open({{.Group = "A", .OValue = "One", .Flags = 4},
          {.Group = "A", .OValue = "Two", .Translated = true},
          {.Group = "B", .OValue = "Three", .Flags = 5},
          {.Group = "C", .OValue = "Four"}});
    Tree()->expand(Index({0, -1}));
    Focus({1, 0});
    Trigger("MenuMarkAllAsCompleted");
    EXPECT_EQ(Focused(), (TRow{1, 0}));
    // The tree keeps its open and closed groups: A was expanded by hand, B by focusing a string in
    // it, and C was never opened.
    EXPECT_TRUE(Tree()->isExpanded(Index({0, -1})));
    EXPECT_TRUE(Tree()->isExpanded(Index({1, -1})));
    EXPECT_FALSE(Tree()->isExpanded(Index({2, -1})));
    EXPECT_TRUE(Child<QCheckBox>("IsTranslatedCheckbox")->isChecked());
    // The flags were 5, that is 4 + 1. Marking takes away the 4 and leaves the 1.
    EXPECT_EQ(Record(1, 0).Flags.ToByte(), 1);

    Focus({2, 0});
    Trigger("MenuUndo");
    EXPECT_EQ(Focused(), (TRow{0, 0}));
    // The mark and the flags each string had before, in the order of Rows.
    const std::pair<bool, int> Expected[] = {{false, 4}, {true, 0}, {false, 5}, {false, 0}};
    const TRow Rows[] = {{0, 0}, {0, 1}, {1, 0}, {2, 0}};
    for (int I = 0; I < 4; ++I) {
        EXPECT_EQ(Record(Rows[I].Group, Rows[I].Row).IsTranslated, Expected[I].first) << I;
        EXPECT_EQ(Record(Rows[I].Group, Rows[I].Row).Flags.ToByte(), Expected[I].second) << I;
    }
    // The undo moved the focus to {0, 0}, so the box has to show that string's mark, which is off
    // again.
    EXPECT_FALSE(Child<QCheckBox>("IsTranslatedCheckbox")->isChecked());
    Trigger("MenuRedo");
    EXPECT_TRUE(Record(2, 0).IsTranslated);
    EXPECT_EQ(Record(1, 0).Flags.ToByte(), 1);
}

} // namespace

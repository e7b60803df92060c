// The translator's flow: the focus keys between the tree and the editors,
// Continue with and without skipping to unfinished strings, the editors'
// own clipboard keys on a selection, the strip about the focused string,
// group progress, the translation's font size, the splitter above the
// editors and reopening a project where it was left.
#include "EditorTestSupport.h"

#include "TDBViewModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>
#include <QTextDocument>

namespace {

// The two values are separate bits, so one record can carry both: "Four" below has 1 | 2 = 3, and
// both badges are expected for it.
constexpr quint8 DontTranslate = 1;
constexpr quint8 ProVersion = 2;

class TranslatorFlow : public TEditorWindowTest
{
protected:
    // The tests count on this exact layout. Rows are addressed as {group, row}, both from 0, so
    // "Three" is {0, 2} and "Five" is {1, 1}. One of the five one-word strings is done, which
    // gives the 20% and 5 words of the progress test, and "Four" is the flagged string that
    // stepping has to pass over. Adding or moving a string changes expectations in several tests.
    void OpenFlowProject()
    {
        Open({{.Group = "A", .OValue = "One", .TValue = "Eins", .Comment = "Shown on the first page"},
              {.Group = "A", .OValue = "Two", .TValue = "Zwei"},
              {.Group = "A", .OValue = "Three", .TValue = "Drei", .Translated = true},
              {.Group = "B", .OValue = "Four", .TValue = "Four", .Flags = DontTranslate | ProVersion},
              {.Group = "B", .OValue = "Five", .TValue = "Fuenf"}});
    }
    QWidget *FocusWidget() const { return QApplication::focusWidget(); }
    // characterCount() includes the paragraph separator that ends a QTextDocument, so the last
    // caret position is one less: "Zwei" counts 5 characters and its end is position 4.
    bool CaretAtEnd() const
    {
        return TranslationEdit()->textCursor().position() ==
               TranslationEdit()->document()->characterCount() - 1;
    }
    QLabel *Label(const char *Name) const { return Child<QLabel>(Name); }
    // The index has no parent, so it addresses the group row itself and not a string in it; the
    // text reads like "1 / 3", done of total.
    QString GroupProgress(int Group) const
    {
        return Form->DBViewModel()->index(Group, TDBViewModel::TypeColumn).data().toString();
    }
};

TEST_F(TranslatorFlow, ReturnAndF2GoToTheTranslationsEndAndEscapeComesBack)
{
    OpenFlowProject();
    for (Qt::Key Key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_F2}) {
        SCOPED_TRACE(Key);
        // Each key starts from the same row again, since the round before left the focus where
        // Escape put it.
        Focus({0, 1});
        PressKey(Tree(), Key, Qt::NoModifier);
        EXPECT_EQ(FocusWidget(), TranslationEdit());
        EXPECT_TRUE(CaretAtEnd());
        for (QWidget *Editor :
             {static_cast<QWidget *>(TranslationEdit()), static_cast<QWidget *>(DefaultEdit())}) {
            PressKey(Editor, Qt::Key_Escape, Qt::NoModifier);
            EXPECT_EQ(FocusWidget(), Tree());
            EXPECT_EQ(Focused(), TRow({0, 1}));
        }
    }
    // A group row has no translation to go to.
    Focus({1, -1});
    // Row -1 addresses the group itself. With no translation to edit, the key must leave the focus
    // in the tree.
    PressKey(Tree(), Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(FocusWidget(), Tree());
    // Going into the editors and back three times must not have written anything to the record.
    EXPECT_EQ(Record(0, 1).TValue, "Zwei");
}

// The two rounds build on each other. In the first the option is off, so Continue goes from {0, 1}
// to {0, 2} although "Three" is already done. In the second it is on: from {0, 0} it passes {0,
// 1}, marked in the first round, {0, 2}, done from the start, and {1, 0}, which is not to be
// translated, and stops at {1, 1}. Swapping the cases would change both targets.
TEST_F(TranslatorFlow, ContinueGoesOnOrSkipsToTheNextUnfinishedStringWithTheCaretInTheTranslation)
{
    OpenFlowProject();
    EXPECT_FALSE(Form->ContinueToUnfinished());
    struct TCase
    {
        TRow From;
        TRow To;
    };
    // Off at first: the next string; then, set in the preferences, the next unfinished one.
    for (const TCase &Case : {TCase{{0, 1}, {0, 2}}, TCase{{0, 0}, {1, 1}}}) {
        SCOPED_TRACE(Case.From);
        Focus(Case.From);
        PressKey(Tree(), Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(Record(Case.From.Group, Case.From.Row).IsTranslated);
        EXPECT_EQ(Focused(), Case.To);
        EXPECT_EQ(FocusWidget(), TranslationEdit());
        EXPECT_TRUE(CaretAtEnd());
        // The answer is set up before the menu item is triggered, as the dialog has to find it
        // waiting. The click toggles the box, so the first round turns the option on and the
        // second turns it off again.
        Prompter.AnswerDialog([](QDialog &Dialog) {
            Dialog.findChild<QCheckBox *>(QStringLiteral("ContinueToUnfinishedBox"))->click();
            return int(QDialog::Accepted);
        });
        Trigger("MenuPreferences");
    }
    EXPECT_FALSE(Form->ContinueToUnfinished());
    // The strings completed above have changed the project, so an answer is in place before the
    // window closes.
    Prompter.AnswerMessage(TMessageButton::No);
    Form->close();
    // Read after closing; two toggles have brought the option back to off, stored as "0".
    EXPECT_EQ(StoredSettings().value("ContinueToUnfinished").toString(), "0");
}

TEST_F(TranslatorFlow, UncompletedStepsOverStringsNotToBeTranslated)
{
    OpenFlowProject();
    // From {0, 2} the step forward passes the flagged "Four" at {1, 0} and lands on {1, 1}. With
    // Shift it goes back past "Four" and the finished "Three" to {0, 1}.
    Focus({0, 2});
    PressKey(Tree(), Qt::Key_J);
    EXPECT_EQ(Focused(), TRow({1, 1}));
    PressKey(Tree(), Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Focused(), TRow({0, 1}));
}

TEST_F(TranslatorFlow, TheEditorsKeysWorkOnASelectionTheCommandsOnTheWholeTranslation)
{
    // One row is one action on the string "Two" / "Zwei", with what the clipboard and the record
    // must hold afterwards.
    struct TCase
    {
        const char *Name;
        const char *Where;   // "translation", "native" or "tree"
        bool Selection;      // the first three characters of the editor
        const char *Command; // a key (X, C, V) or a menu item
        // Expected after the action; "neu", put there beforehand, means that nothing was copied or
        // that it was pasted.
        const char *Clipboard;
        const char *Translation;
    };
    // With "Zwe" selected, the editor's own keys act on that part: cutting leaves "i" and pasting
    // gives "neu" + "i". Without a selection, copy and cut take the whole translation, while paste
    // inserts at the caret, giving "neuZwei". Pasting from the native text or the tree replaces
    // the whole translation, and the menu items ignore the selection.
    const TCase Cases[] = {
        {"copy selection", "translation", true, "C", "Zwe", "Zwei"},
        {"cut selection", "translation", true, "X", "Zwe", "i"},
        {"paste at caret", "translation", true, "V", "neu", "neui"},
        {"paste at caret without selection", "translation", false, "V", "neu", "neuZwei"},
        {"copy native selection", "native", true, "C", "Two", "Zwei"},
        {"no cut in the native text", "native", true, "X", "neu", "Zwei"},
        {"copy without selection", "translation", false, "C", "Zwei", "Zwei"},
        {"cut without selection", "translation", false, "X", "Zwei", ""},
        {"paste from the native text", "native", false, "V", "neu", "neu"},
        {"copy from the tree", "tree", false, "C", "Zwei", "Zwei"},
        {"paste from the tree", "tree", false, "V", "neu", "neu"},
        {"menu copy", "translation", true, "MenuCopy", "Zwei", "Zwei"},
        {"menu cut", "translation", true, "MenuCut", "Zwei", ""},
        {"menu paste", "translation", true, "MenuPaste", "neu", "neu"},
    };
    OpenFlowProject();
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Focus({0, 1});
        // Set anew in each round, because copy and cut rows overwrite it.
        SetClipboard(QStringLiteral("neu"));
        QWidget *Target = Tree();
        // Wrapping in std::string compares the characters; comparing the two const char pointers
        // would compare addresses.
        if (std::string(Case.Where) != "tree") {
            TRichEdit *Editor = std::string(Case.Where) == "native" ? DefaultEdit() : TranslationEdit();
            Target = Editor;
            // This also drops an earlier selection. Three steps with KeepAnchor then select "Zwe"
            // or "Two"; without them the caret stays at 0, where a paste goes in.
            Editor->moveCursor(QTextCursor::Start);
            if (Case.Selection)
                for (int I = 0; I < 3; ++I)
                    Editor->moveCursor(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        }
        // Focus is given before menu commands too, so those rows show that a selection in the
        // focused editor does not narrow them.
        Target->setFocus();
        // Qt's key codes for A to Z equal the capital letters' character codes, so 'C' converts
        // directly to Qt::Key_C. Longer names are menu items.
        if (std::strlen(Case.Command) == 1)
            PressKey(Target, Qt::Key(Case.Command[0]), Qt::ControlModifier);
        else
            Trigger(Case.Command);
        EXPECT_EQ(Clipboard(), QLatin1String(Case.Clipboard));
        EXPECT_EQ(Record(0, 1).TValue, QLatin1String(Case.Translation));
        // The record is restored directly, not through the editor. Moving to another row then
        // makes the next round's Focus({0, 1}) a real change of string, so the editor does not
        // carry over this round's text.
        Record(0, 1).TValue = QStringLiteral("Zwei");
        Focus({0, 0});
    }
}

TEST_F(TranslatorFlow, PasteAndCopyNativeAreOneUndoStepAndAWholeMarkerCopiesAsALineEnd)
{
    Open({{.OValue = "One\rTwo", .TValue = "Eins\rZwei"}});
    Focus({0, 0});
    TranslationEdit()->moveCursor(QTextCursor::End);
    // A record keeps a line end as a single \r, so the pasted \r\n must arrive as one \r: "a\r\nb"
    // is stored as "a\rb". A single undo has to take back the whole paste, line end included.
    SetClipboard(QStringLiteral("a\r\nb"));
    PressKey(TranslationEdit(), Qt::Key_V);
    EXPECT_EQ(Record(0, 0).TValue, "Eins\rZweia\rb");
    PressKey(TranslationEdit(), Qt::Key_Z);
    EXPECT_EQ(Record(0, 0).TValue, "Eins\rZwei");

    // The native text replaces the translation, and one undo must bring back the old translation,
    // not an empty text halfway.
    PressKey(TranslationEdit(), Qt::Key_B);
    EXPECT_EQ(Record(0, 0).TValue, "One\rTwo");
    PressKey(TranslationEdit(), Qt::Key_Z);
    EXPECT_EQ(Record(0, 0).TValue, "Eins\rZwei");

    // "Eins #PARA Zwei": the whole marker, or only a part of it.
    struct TSelection
    {
        // Counted in the text as displayed, where the marker takes up ordinary characters: 'n' of
        // "Eins" is at 2 and '#' at 5.
        int Start;
        int Length;
        // Written with \n for a line end; it is turned into \r and passed through CopiedText()
        // before the comparison.
        const char *Copied;
    };
    // Eleven characters from 2 are "ns #PARA Zw", where the marker and the spaces around it become
    // one line end. Three from 5 are "#PA", a broken marker, which is copied as plain text.
    for (const TSelection &Case : {TSelection{2, 11, "ns\nZw"}, TSelection{5, 3, "#PA"}}) {
        QTextCursor Cursor = TranslationEdit()->textCursor();
        Cursor.setPosition(Case.Start);
        Cursor.setPosition(Case.Start + Case.Length, QTextCursor::KeepAnchor);
        // textCursor() returns a copy, so the selection takes effect in the editor only when the
        // cursor is set back.
        TranslationEdit()->setTextCursor(Cursor);
        PressKey(TranslationEdit(), Qt::Key_C);
        EXPECT_EQ(Clipboard(), TRichEdit::CopiedText(QString::fromLatin1(Case.Copied).replace('\n', '\r')));
    }
}

TEST_F(TranslatorFlow, TheStripShowsCommentPlaceAndBadgesAndWarnsOfAnEditNotToBeMade)
{
    OpenFlowProject();
    Focus({0, 0});
    EXPECT_EQ(Label("ContextComment")->text(), "Shown on the first page");
    EXPECT_EQ(Label("ContextComment")->accessibleName(), "Comment: Shown on the first page");
    EXPECT_EQ(Label("ContextPlace")->text(), QStringLiteral("A \u00B7 Text"));
    EXPECT_FALSE(Label("DontTranslateBadge")->isVisible());
    EXPECT_FALSE(Label("ProVersionBadge")->isVisible());
    const QModelIndex Comment = Index({0, 0}).siblingAtColumn(TDBViewModel::CommentColumn);
    EXPECT_EQ(Comment.data(Qt::ToolTipRole).toString(), "Shown on the first page");
    // Typing into a string without the flag must not raise the warning; this is the counterpart to
    // the same key on "Four" below.
    QTest::keyClicks(TranslationEdit(), "x");
    EXPECT_FALSE(Label("EditWarning")->isVisible());

    Focus({1, 0});
    EXPECT_TRUE(Label("DontTranslateBadge")->isVisible());
    EXPECT_TRUE(Label("ProVersionBadge")->isVisible());
    EXPECT_EQ(Label("ContextComment")->accessibleName(), "No comment");
    // Arriving at a flagged string shows its badges but no warning yet; that takes an edit, and
    // moving to another string clears it.
    EXPECT_FALSE(Label("EditWarning")->isVisible());
    TranslationEdit()->setFocus();
    QTest::keyClicks(TranslationEdit(), "x");
    EXPECT_TRUE(Label("EditWarning")->isVisible());
    Focus({1, 1});
    EXPECT_FALSE(Label("EditWarning")->isVisible());
}

TEST_F(TranslatorFlow, GroupsAndTheStatusBarFollowEachCompletionMarkAllAndMerge)
{
    OpenFlowProject();
    EXPECT_EQ(GroupProgress(0), "1 / 3");
    EXPECT_EQ(GroupProgress(1), "0 / 2");
    // The role gives the same progress as numbers: x is done, y is the total.
    EXPECT_EQ(Index({0, -1}).data(TDBViewModel::ProgressRole).toPoint(), QPoint(1, 3));
    EXPECT_EQ(Label("ProgressPanel")->text(), "20% done, 5 words");
    Focus({0, 0});
    // Both spies start after the project is loaded and the row focused, so they record just what
    // the command causes.
    QSignalSpy Resets(Form->DBViewModel(), &QAbstractItemModel::modelReset);
    QSignalSpy Changes(Form->DBViewModel(), &QAbstractItemModel::dataChanged);
    Trigger("MenuTranslationComplete");
    EXPECT_EQ(GroupProgress(0), "2 / 3");
    EXPECT_EQ(Label("ProgressPanel")->text(), "40% done, 5 words");
    // Only the string's row and its group's: nothing counted again.
    EXPECT_EQ(Resets.size(), 0);
    // Each change is reduced to column 0 of its row, so that rows can be compared whichever column
    // was reported.
    QList<QModelIndex> Changed;
    for (const QList<QVariant> &Change : Changes)
        Changed << Change[0].value<QModelIndex>().siblingAtColumn(0);
    EXPECT_TRUE(Changed.contains(Index({0, -1})));
    for (const QModelIndex &Row : Changed)
        EXPECT_TRUE(Row == Index({0, -1}) || Row == Index({0, 0}));
    // The same command again takes the mark back, so group A returns to 1 of 3.
    Trigger("MenuTranslationComplete");
    EXPECT_EQ(GroupProgress(0), "1 / 3");

    // Group B reaches 2 / 2, so the string flagged as not to be translated is marked as well.
    Trigger("MenuMarkAllAsCompleted");
    EXPECT_EQ(GroupProgress(1), "2 / 2");
    EXPECT_EQ(Label("ProgressPanel")->text(), "100% done, 5 words");

    WriteProject(TempPath("newer.LngProject"), {{.Group = "A", .OValue = "One", .TValue = "Eins"},
                                                {.Group = "C", .OValue = "Six words of native text here"}});
    // The merge's three prompts are answered in the order they appear: the question, the file, the
    // closing message.
    Prompter.AnswerMessage(TMessageButton::Yes);
    Prompter.AnswerFile(TempPath("newer.LngProject"));
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuMerge");
    // After the merge the expected figures are summed from the groups and records rather than
    // written down, so the status bar is checked against the data itself.
    const int Groups = Form->DBViewModel()->rowCount();
    int Done = 0;
    int Total = 0;
    for (int Group = 0; Group < Groups; ++Group) {
        const QPoint Progress = Index({Group, -1}).data(TDBViewModel::ProgressRole).toPoint();
        Done += Progress.x();
        Total += Progress.y();
    }
    EXPECT_EQ(Total, Form->DB().ValueCount());
    int Words = 0;
    // FindValue() turns a number running over all groups into a group and a position, returned
    // through its last two arguments.
    for (int Global = 0; Global < Total; ++Global) {
        int Group = 0;
        int Position = 0;
        Form->DB().FindValue(Global, Group, Position);
        // Empty parts are skipped so that doubled or outer spaces do not count as words.
        Words += int(Record(Group, Position).OValue.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
    }
    // Integer division rounds the percentage down: 5 of 6 would show 83%.
    EXPECT_EQ(Label("ProgressPanel")->text(),
              QStringLiteral("%1% done, %2 words").arg(Done * 100 / Total).arg(Words));
}

TEST_F(TranslatorFlow, FontSizeKeysAndSplitterPositionAreKept)
{
    OpenFlowProject();
    Focus({0, 0});
    // QFontInfo gives the size really in use; QFont::pointSize() is -1 for a font set in pixels.
    const int Size = QFontInfo(TranslationEdit()->font()).pointSize();
    const QFont Native = DefaultEdit()->font();
    // The key works from the editor and from the tree, one point each time, so two presses give
    // Size + 2 and the minus leaves Size + 1. The native text's font must stay as it was.
    PressKey(TranslationEdit(), Qt::Key_Plus);
    PressKey(Tree(), Qt::Key_Plus);
    EXPECT_EQ(TranslationEdit()->font().pointSize(), Size + 2);
    PressKey(TranslationEdit(), Qt::Key_Minus);
    EXPECT_EQ(TranslationEdit()->font().pointSize(), Size + 1);
    EXPECT_EQ(DefaultEdit()->font(), Native);

    QWidget *Panel = Child<QWidget>("EditorPanel");
    EXPECT_EQ(Panel->height(), 200);
    // Handle 1 lies between the first two widgets; a QSplitter's handle 0 is hidden.
    QSplitterHandle *Handle = Child<QSplitter>("EditorSplitter")->handle(1);
    const QPoint Middle = Handle->rect().center();
    QTest::mousePress(Handle, Qt::LeftButton, {}, Middle);
    const QPoint Up = Middle - QPoint(0, 60);
    // Built by hand so that the left button counts as held during the move; a splitter handle
    // ignores a move without it.
    QMouseEvent Drag(QEvent::MouseMove, Up, Handle->mapToGlobal(Up), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(Handle, &Drag);
    QTest::mouseRelease(Handle, Qt::LeftButton, {}, Middle - QPoint(0, 60));
    const int Moved = Panel->height();
    EXPECT_GT(Moved, 200);
    // The editors take the room; the strip stays under them.
    EXPECT_EQ(TranslationEdit()->height(), 136 + Moved - 200);
    Form->close();
    const QSettings Written = StoredSettings();
    EXPECT_EQ(Written.value("TranslationFontSize").toInt(), Size + 1);
    EXPECT_EQ(Written.value("EditorPanelHeight").toInt(), Moved);

    // Size + 3 differs from the size just saved, so the new window must have taken it from the
    // settings given here.
    RecreateForm({{"TranslationFontSize", QString::number(Size + 3)}, {"EditorPanelHeight", "260"}});
    EXPECT_EQ(TranslationEdit()->font().pointSize(), Size + 3);
    EXPECT_EQ(Child<QWidget>("EditorPanel")->height(), 260);
}

TEST_F(TranslatorFlow, ReopeningReturnsToTheStringLeftOrTheFirstWhenItIsGone)
{
    OpenFlowProject();
    const QString First = Form->FileName();
    Focus({1, 1});
    WriteProject(TempPath("other.LngProject"), {{.OValue = "x"}, {.OValue = "y"}});
    OpenProject(TempPath("other.LngProject"));
    // A different place in the other project, so returning to {1, 1} in the first shows that each
    // file has its own.
    Focus({0, 1});
    OpenProject(First);
    EXPECT_EQ(Focused(), TRow({1, 1}));
    // Kept across closing the window, and found by its hashes, not its place.
    Form->close();
    // Closing comes first so that the old window can store its places; the new one is built before
    // the assignment destroys the old.
    Form = std::make_unique<TMainform>(Prompter);
    Form->show();
    // "Five" moves from {1, 1} to {0, 1}, and its old place no longer exists, so it can be found
    // only by its content.
    WriteProject(First,
                 {{.Group = "B", .OValue = "New"}, {.Group = "B", .OValue = "Five", .TValue = "Fuenf"}});
    OpenProject(First);
    EXPECT_EQ(Focused(), TRow({0, 1}));
    OpenProject(TempPath("other.LngProject"));
    EXPECT_EQ(Focused(), TRow({0, 1}));
    // Now "Five" is gone altogether, and the focus falls back to the first string.
    WriteProject(First, {{.Group = "B", .OValue = "New"}});
    OpenProject(First);
    EXPECT_EQ(Focused(), TRow({0, 0}));
}

TEST_F(TranslatorFlow, AltAndTheUnderlinedLetterOpenEachMenuAndTheButtonsTakeTab)
{
    for (const char *Name : {"MenuFile", "MenuEdit", "MenuInfo"}) {
        SCOPED_TRACE(Name);
        QMenu *Menu = Child<QMenu>(Name);
        const QString Title = Menu->title();
        // An ASSERT, because the next step takes the character after '&' as the menu's letter.
        ASSERT_TRUE(Title.startsWith(QLatin1Char('&')));
        QTest::keyClick(Form.get(), Title.at(1).toLatin1(), Qt::AltModifier);
        EXPECT_TRUE(Menu->isVisible());
        // Closed again so that the next Alt key reaches the window and not an open popup.
        Menu->close();
    }
    OpenFlowProject();
    Focus({0, 0});
    for (const char *Name : {"DeleteTranslationButton", "NextStringButton", "ContinueButton"})
        EXPECT_EQ(Child<QWidget>(Name)->focusPolicy(), Qt::TabFocus) << Name;
}

} // namespace

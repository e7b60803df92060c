// The translation editor in the window: loading the focused string, every
// edit stored at once in stored form, keyword highlighting, the completion
// check box, Revert Translation, and Cut, Copy and Paste of the whole
// translation through the system clipboard, from every control and key.
#include "EditorTestSupport.h"

#include "TDBViewModel.h"
#include "TKeywordHighlighter.h"
#include "model/ParaMarkers.h"

#include <QCheckBox>
#include <QClipboard>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// Single bits of the byte that Flags.ToByte() returns, so they combine with |: new and Pro
// together are 4 | 2 = 6.
constexpr quint8 DontTranslate = 1;
constexpr quint8 ProVersion = 2;
constexpr quint8 NewValue = 4;

// Enabled only while a string row has the focus; a group row disables them. The step controls
// below stay enabled on both kinds of row.
const char *const StringControls[] = {"DefaultEdit", "TranslationEdit", "IsTranslatedCheckbox",
                                      "DeleteTranslationButton"};
const char *const StepControls[] = {"PreviousStringButton", "NextStringButton", "ContinueButton"};

// One character per position: "B" bold in the layout, "D" bold stored in
// the document itself (never wanted), "." neither.
QString BoldMask(const QTextEdit *Editor)
{
    QString Mask;
    for (QTextBlock Block = Editor->document()->begin(); Block.isValid(); Block = Block.next()) {
        // A block's length counts its separator, hence the -1. The mask leaves separators out, so
        // its positions match those of toPlainText only while the text is a single block.
        QString Line(Block.length() - 1, QLatin1Char('.'));
        for (const QTextLayout::FormatRange &Range : Block.layout()->formats())
            if (Range.format.fontWeight() > QFont::Normal)
                Line.replace(Range.start, Range.length, QString(Range.length, QLatin1Char('B')));
        // Runs second so that a D overwrites a B: bold stored in the document shows up in the mask
        // even where the highlighter marks the same characters.
        for (QTextBlock::iterator It = Block.begin(); !It.atEnd(); ++It)
            if (It.fragment().charFormat().fontWeight() > QFont::Normal)
                Line.replace(It.fragment().position() - Block.position(), It.fragment().length(),
                             QString(It.fragment().length(), QLatin1Char('D')));
        Mask += Line;
    }
    return Mask;
}

class TranslationEditor : public TEditorWindowTest
{
protected:
    void ExpectEnabled(std::initializer_list<const char *> Names, bool Enabled)
    {
        for (const char *Name : Names)
            EXPECT_EQ(Child<QWidget>(Name)->isEnabled(), Enabled) << Name;
    }
    // The step controls are expected to be enabled whatever Enabled says, since stepping to
    // another string works from a group row as well.
    void ExpectStringControls(bool Enabled)
    {
        for (const char *Name : StringControls)
            EXPECT_EQ(Child<QWidget>(Name)->isEnabled(), Enabled) << Name;
        for (const char *Name : StepControls)
            EXPECT_TRUE(Child<QWidget>(Name)->isEnabled()) << Name;
    }
    QCheckBox *Checkbox() const { return Child<QCheckBox>("IsTranslatedCheckbox"); }
    // Sends one key click per character, so each character is an edit of its own. The text is read
    // as Latin-1, so other characters can't be typed with it.
    void TypeAtEnd(const char *Text)
    {
        TranslationEdit()->setFocus();
        TranslationEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(TranslationEdit(), QLatin1String(Text));
    }
};

TEST_F(TranslationEditor, LoadingShowsMarkersAndChangesNothing)
{
    // The record keeps a paragraph break as a carriage return; the editors show it as the marker
    // #PARA with a blank on either side.
    Open({{.OValue = "Line one\rLine two",
           .TValue = "Zeile eins\rZeile zwei",
           .Translated = true,
           .Flags = NewValue},
          {.OValue = "Plain", .TValue = "Schlicht"}});
    EXPECT_EQ(Focused(), (TRow{0, -1}));
    ExpectStringControls(false);

    // A real click on the first string row.
    Tree()->expand(Index({0, -1}));
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, Tree()->visualRect(Index({0, 0})).center());
    ASSERT_EQ(Focused(), (TRow{0, 0}));
    EXPECT_EQ(DefaultEdit()->toPlainText(), "Line one #PARA Line two");
    EXPECT_EQ(TranslationEdit()->toPlainText(), "Zeile eins #PARA Zeile zwei");
    EXPECT_TRUE(Checkbox()->isChecked());
    ExpectStringControls(true);

    Focus({0, 1});
    EXPECT_EQ(TranslationEdit()->toPlainText(), "Schlicht");
    EXPECT_FALSE(Checkbox()->isChecked());
    // Goes back to the string whose box is checked before leaving for the group row, so the row
    // has both texts and a check mark to clear.
    Focus({0, 0});
    Focus({0, -1});
    EXPECT_EQ(DefaultEdit()->toPlainText(), "");
    EXPECT_EQ(TranslationEdit()->toPlainText(), "");
    EXPECT_FALSE(Checkbox()->isChecked());
    ExpectStringControls(false);

    // Filling the editors and setting the check box from code must not count as edits: that would
    // mark the project modified, and a change of the box would drop the new flag from the first
    // string.
    EXPECT_FALSE(Form->Modified());
    EXPECT_EQ(StatusText(1), "");
    EXPECT_EQ(Record(0, 0).TValue, "Zeile eins\rZeile zwei");
    EXPECT_TRUE(Record(0, 0).IsTranslated);
    EXPECT_EQ(Record(0, 0).Flags.ToByte(), NewValue);
    EXPECT_EQ(Record(0, 1).TValue, "Schlicht");
}

TEST_F(TranslationEditor, TypingStoresTheStoredFormAtOnceAndRepaintsOnlyItsRow)
{
    Open({{.OValue = "First"}, {.OValue = "Hello", .TValue = "Hallo", .Flags = ProVersion}});
    Focus({0, 1});
    QSignalSpy Repaints(Form->DBViewModel(), &QAbstractItemModel::dataChanged);
    // The marker is typed character by character, so the record passes through forms such as
    // "Hallo #PAR" before the complete marker turns into a break.
    TypeAtEnd(" #PARA Welt");

    // The blanks around the marker belong to it and are not stored.
    EXPECT_EQ(Record(0, 1).TValue, "Hallo\rWelt");
    EXPECT_EQ(Index({0, 1}).siblingAtColumn(TDBViewModel::TranslatedTextColumn).data().toString(),
              "Hallo #PARA Welt");
    EXPECT_TRUE(Form->Modified());
    EXPECT_EQ(StatusText(1), "Modified");
    // Typing changes the text alone: it neither completes the string nor touches its flags.
    EXPECT_FALSE(Record(0, 1).IsTranslated);
    EXPECT_EQ(Record(0, 1).Flags.ToByte(), ProVersion);
    EXPECT_EQ(Record(0, 0).TValue, "First");
    // One repaint for each key: a blank, five characters of #PARA, a blank and four of Welt make
    // 11. Each must span the whole row, from the first column to the last, and no other row.
    ASSERT_EQ(Repaints.size(), 11);
    for (const QList<QVariant> &Repaint : Repaints) {
        const QModelIndex From = Repaint[0].value<QModelIndex>();
        const QModelIndex To = Repaint[1].value<QModelIndex>();
        EXPECT_EQ(From, Index({0, 1}));
        EXPECT_EQ(To, Index({0, 1}).siblingAtColumn(TDBViewModel::ColumnCount - 1));
    }

    // Moving away and back loses nothing.
    Focus({0, 0});
    Focus({0, 1});
    EXPECT_EQ(TranslationEdit()->toPlainText(), "Hallo #PARA Welt");
    EXPECT_EQ(Record(0, 1).TValue, "Hallo\rWelt");
}

TEST_F(TranslationEditor, EditingKeepsNoBreakSpacesAndLineSeparators)
{
    // QTextDocument::toPlainText gives a no-break space as a blank and a line separator as a
    // newline. A record filled from that text would lose both at the first key typed, even though
    // the key is nowhere near them.
    Open({{.OValue = "Name:", .TValue = "Nom\u00A0:\u2028suite"}});
    Focus({0, 0});
    TypeAtEnd("!");
    EXPECT_EQ(Record(0, 0).TValue, QStringLiteral("Nom\u00A0:\u2028suite!"));
}

// A long text goes into the editor in blocks of at most LayoutBlockLength
// and more than half of it, broken after a blank where there is one and
// never inside a surrogate pair or before a combining mark; the breaks are
// all it adds, and a text that fits, or whose own line breaks keep it
// short, gets none.
TEST(InLayoutBlocks, BreaksALongTextIntoShortBlocksAndAddsNothingElse)
{
    const qsizetype Limit = TRichEdit::LayoutBlockLength;
    struct TCase
    {
        const char *Name;
        QString Text;
        bool Broken;
        bool AfterBlanks; // every added break follows a blank
    };
    // The phrase of the words case has 27 characters, so its repeats fill about three blocks. The
    // early blank would make a block of two characters, under half the limit, so the break has to
    // fall among the x's instead. In the last two cases the leading x puts each pair at an odd
    // offset, so a cut at any even offset would split one.
    const TCase Cases[] = {
        {"empty", QString(), false, false},
        {"as long as a block", QString(Limit, QLatin1Char('x')), false, false},
        {"own line breaks keep it short",
         (QString(Limit - 1, QLatin1Char('x')) + QLatin1Char('\n')).repeated(3), false, false},
        {"words", QStringLiteral("Ein Satz #PARA mit Worten. ").repeated(int(3 * Limit / 27)), true, true},
        {"one blank early in a block", QStringLiteral("a ") + QString(3 * Limit, QLatin1Char('x')), true,
         false},
        {"surrogate pairs", QStringLiteral("x") + QStringLiteral("\U0001F600").repeated(int(Limit)), true,
         false},
        {"combining marks", QStringLiteral("x") + QStringLiteral("e\u0301").repeated(int(Limit)), true,
         false},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString Shown = TRichEdit::InLayoutBlocks(Case.Text);
        // With all line breaks taken out of both texts, nothing else may differ; the count below
        // then tells how many breaks were added.
        EXPECT_EQ(QString(Shown).remove(QLatin1Char('\n')), QString(Case.Text).remove(QLatin1Char('\n')));
        const qsizetype Added = Shown.count(QLatin1Char('\n')) - Case.Text.count(QLatin1Char('\n'));
        EXPECT_EQ(Added > 0, Case.Broken);
        const QStringList Blocks = Shown.split(QLatin1Char('\n'));
        for (qsizetype I = 0; I < Blocks.size(); ++I) {
            EXPECT_LE(Blocks[I].size(), Limit);
            // The last block holds whatever is left, so only the blocks before it must be more
            // than half full. This covers a text's own lines too: a new case with short lines of
            // its own would fail here.
            if (I + 1 < Blocks.size()) {
                EXPECT_GT(Blocks[I].size(), Limit / 2);
            }
            // The empty check comes first because front() needs a character. An empty text gives
            // an empty block, and so does a text that ends in a line break.
            EXPECT_TRUE(Blocks[I].isEmpty() ||
                        (!Blocks[I].front().isLowSurrogate() && !Blocks[I].front().isMark()));
        }
        // Holds because the words case has no line breaks of its own, so each one in Shown is an
        // added one.
        if (Case.AfterBlanks) {
            EXPECT_EQ(Shown.count(QStringLiteral(" \n")), Added);
        }
    }
}

// A long translation shows in short blocks, and editing it, at a block's
// break too, stores exactly the text typed: the breaks never reach the record.
TEST_F(TranslationEditor, ALongTranslationIsShownInShortBlocksAndEditedExactly)
{
    // The sentence has 42 characters, and its break grows to the seven of the marker on screen, so
    // dividing by 40 gives a text of roughly three blocks or more.
    const QByteArray Long = QByteArray("Ein Satz mit \"%s\" & mehr.\rZweiter Absatz. ")
                                .repeated(int(3 * TRichEdit::LayoutBlockLength / 40));
    Open({{.OValue = "Long", .TValue = Long.constData()}});
    Focus({0, 0});
    QTextDocument *Document = TranslationEdit()->document();
    // With a single block there would be no break to edit at, and the rest of the test would prove
    // nothing.
    ASSERT_GT(Document->blockCount(), 1);
    for (QTextBlock Block = Document->begin(); Block.isValid(); Block = Block.next())
        EXPECT_LE(Block.length() - 1, TRichEdit::LayoutBlockLength);
    const QString Stored = Record(0, 0).TValue;
    EXPECT_EQ(TranslationEdit()->toPlainText().remove(QLatin1Char('\n')), BreaksToParaMarkers(Stored));

    // Delete at the end of the first block takes only the break away.
    TranslationEdit()->setFocus();
    QTextCursor Cursor(Document->firstBlock());
    Cursor.movePosition(QTextCursor::EndOfBlock);
    TranslationEdit()->setTextCursor(Cursor);
    // Delete at the end of a block joins it with the next one. The break between them exists in
    // the editor only, so the record must stay the same.
    QTest::keyClick(TranslationEdit(), Qt::Key_Delete);
    EXPECT_EQ(Record(0, 0).TValue, Stored);
    // Typed there, a letter lands between the same two characters of the record.
    const qsizetype Before =
        ParaMarkersToBreaks(TranslationEdit()->toPlainText().left(TranslationEdit()->textCursor().position()))
            .size();
    QTest::keyClicks(TranslationEdit(), QStringLiteral("Q"));
    // Before is a position in the record, not in the editor: the text left of the cursor was
    // turned back into stored form, where a marker of seven characters counts as one. The cursor
    // stood at the end of the first block, so no layout break is counted in it.
    EXPECT_EQ(Record(0, 0).TValue, QString(Stored).insert(Before, QLatin1Char('Q')));
}

TEST(KeywordRanges, MarksParaInAnyCaseAmpersandPercentAndQuote)
{
    // In the first case the percent sign is at 2, the ampersand at 4 and #Para at 6 to 10. A
    // marker cut short gives no range, and in "##para" only the second # belongs to the keyword.
    // The mask can't tell one long range from several adjoining ones.
    const std::pair<const char *, const char *> Cases[] = {
        {"50% & #Para ok", "..B.B.BBBBB..."},
        {"say \"hi\"", "....B..B"},
        {"#PAR", "...."},
        {"##para#PARA", ".BBBBBBBBBB"},
        {"&&%%", "BBBB"},
        {"PARA #", "......"},
        {"", ""},
    };
    for (const auto &[Text, Expected] : Cases) {
        // The byte count serves as the length because the texts of the table are plain ASCII.
        QString Mask(int(std::strlen(Text)), QLatin1Char('.'));
        for (const TKeywordRange &Range : KeywordRanges(QString::fromUtf8(Text)))
            Mask.replace(Range.Start, Range.Length, QString(Range.Length, QLatin1Char('B')));
        EXPECT_EQ(Mask, QLatin1String(Expected)) << Text;
    }
    // Only ASCII letters fold: a dotless or accented look-alike is no keyword.
    EXPECT_TRUE(KeywordRanges(u"#P\u00C1RA").empty());
    // Ranges count UTF-16 units: the accented letter is one unit, though two bytes in UTF-8, so
    // the percent sign is at 1.
    EXPECT_EQ(KeywordRanges(u"\u00E9%"), (std::vector<TKeywordRange>{{1, 1}}));
}

TEST_F(TranslationEditor, KeywordsAreBoldInBothEditorsWithoutTouchingTheDocument)
{
    Open({{.OValue = "Save \"%s\" & quit", .TValue = ""}});
    Focus({0, 0});
    // B and not D: the bold is in the layout's formats, and the document itself keeps its plain
    // text. The s between the percent sign and the quote is not part of a keyword.
    EXPECT_EQ(BoldMask(DefaultEdit()), ".....BB.B.B.....");
    TypeAtEnd("50% & #Para ok");
    EXPECT_EQ(BoldMask(TranslationEdit()), "..B.B.BBBBB...");

    // Breaking a keyword takes its bold away.
    TypeAtEnd(" #PARA");
    // Leaves " #PAR", five characters that must all lose or lack the bold, so the line has to be
    // looked at again after each edit and not only when a keyword appears.
    QTest::keyClick(TranslationEdit(), Qt::Key_Backspace);
    EXPECT_EQ(BoldMask(TranslationEdit()), "..B.B.BBBBB..." + QString(5, QLatin1Char('.')));
}

TEST_F(TranslationEditor, NothingIsBoldWithHighlightingOff)
{
    RecreateForm({{"HighlightSyntax", "0"}});
    // The setting has to have reached the new window, or the masks below would be testing
    // something else.
    ASSERT_FALSE(Form->SyntaxHighlight());
    Open({{.OValue = "Save \"%s\" & #PARA", .TValue = "x"}});
    Focus({0, 0});
    TypeAtEnd(" 50% & #Para \"ok\"");
    EXPECT_EQ(BoldMask(DefaultEdit()), QString(DefaultEdit()->toPlainText().size(), QLatin1Char('.')));
    EXPECT_EQ(BoldMask(TranslationEdit()),
              QString(TranslationEdit()->toPlainText().size(), QLatin1Char('.')));
}

TEST_F(TranslationEditor, UndoHoldsOnlyTheTranslatorsEditsOfThisString)
{
    // The first text holds keywords on purpose: if highlighting them were a change of the
    // document, it would leave an undo step of its own.
    Open({{.OValue = "a", .TValue = "x & y %d"}, {.OValue = "b", .TValue = "other"}});
    Focus({0, 1});
    // An edit of the other string comes first, so there is a step that could wrongly be carried
    // over.
    TypeAtEnd("!");
    Focus({0, 0});
    // Loading a string must start an empty undo history. Otherwise undo would bring the other
    // string's text into this editor and, as edits are stored at once, into this record.
    EXPECT_FALSE(TranslationEdit()->document()->isUndoAvailable());
    TypeAtEnd("z");
    PressKey(TranslationEdit(), Qt::Key_Z);
    EXPECT_EQ(TranslationEdit()->toPlainText(), "x & y %d");
    EXPECT_EQ(Record(0, 0).TValue, "x & y %d");
    // The one undo took back the one letter, and nothing the translator did not type is left to
    // undo.
    EXPECT_FALSE(TranslationEdit()->document()->isUndoAvailable());
    EXPECT_EQ(Record(0, 1).TValue, "other!");
}

// Translated and Flags are the string's state before the click, ExpectedFlags the flags after it;
// the completion is expected to be the opposite of Translated.
struct TCheckboxCase
{
    const char *Name;
    bool Translated;
    quint8 Flags;
    quint8 ExpectedFlags;
};

TEST_F(TranslationEditor, TheCheckboxSetsCompletionAndAlwaysRemovesNew)
{
    // Only the new bit goes: 4 | 2 = 6 becomes 2, and a string without that bit keeps its flags.
    // It goes whether the click completes the string or takes the completion away.
    const TCheckboxCase Cases[] = {
        {"new, complete", true, NewValue, 0},
        {"new and Pro, not complete", false, NewValue | ProVersion, ProVersion},
        {"not new", false, DontTranslate, DontTranslate},
    };
    std::vector<TTestString> Strings;
    for (const TCheckboxCase &Case : Cases)
        Strings.push_back({.OValue = Case.Name, .Translated = Case.Translated, .Flags = Case.Flags});
    Open(Strings);
    for (int Row = 0; Row < int(std::size(Cases)); ++Row) {
        const TCheckboxCase &Case = Cases[Row];
        SCOPED_TRACE(Case.Name);
        Focus({0, Row});
        ASSERT_EQ(Checkbox()->isChecked(), Case.Translated);
        // Looked at before the click, so that a flag lost by merely focusing the string is not put
        // down to the check box.
        EXPECT_EQ(Record(0, Row).Flags.ToByte(), Case.Flags) << "loading changed the flags";
        QTest::mouseClick(Checkbox(), Qt::LeftButton);
        EXPECT_EQ(Record(0, Row).IsTranslated, !Case.Translated);
        EXPECT_EQ(Record(0, Row).Flags.ToByte(), Case.ExpectedFlags);
        // The click has turned the state round: a string that was complete now has image 1, and
        // one that has just been completed has image 0.
        EXPECT_EQ(Index({0, Row}).data(TDBViewModel::ImageIndexRole).toInt(), Case.Translated ? 1 : 0);
        EXPECT_TRUE(Form->Modified());
    }
}

TEST_F(TranslationEditor, RevertAsksAndOnYesTakesTheNativeText)
{
    Open({{.OValue = "One\rTwo", .TValue = "Eins", .Translated = true, .Flags = ProVersion}});
    Focus({0, 0});
    // The answer must be in the script before the command runs, because the box is answered from
    // within Trigger.
    Prompter.AnswerMessage(TMessageButton::No);
    Trigger("MenuDeleteTranslation");
    ASSERT_EQ(Prompter.Questions().size(), 1);
    const auto &Question = Prompter.Questions().constFirst();
    EXPECT_EQ(Question.Text, "Do you want to revert the translation to the default?");
    EXPECT_EQ(Question.MessageKind, TMessageKind::Confirmation);
    EXPECT_EQ(Question.Buttons, TMessageButtons::YesNo);
    EXPECT_EQ(Record(0, 0).TValue, "Eins");
    EXPECT_FALSE(Form->Modified());

    Prompter.AnswerMessage(TMessageButton::Yes);
    Trigger("MenuDeleteTranslation");
    // The native text is taken over in stored form, with its carriage return, and shown with the
    // marker.
    EXPECT_EQ(Record(0, 0).TValue, "One\rTwo");
    EXPECT_EQ(TranslationEdit()->toPlainText(), "One #PARA Two");
    // A revert replaces the text only; completion and flags stay as they were.
    EXPECT_TRUE(Record(0, 0).IsTranslated);
    EXPECT_EQ(Record(0, 0).Flags.ToByte(), ProVersion);
    EXPECT_TRUE(Form->Modified());

    // A revert is one edit the translator can take back.
    PressKey(TranslationEdit(), Qt::Key_Z);
    // A single undo brings back the whole old text, in the record and not just in the editor.
    EXPECT_EQ(Record(0, 0).TValue, "Eins");
}

TEST_F(TranslationEditor, EveryRevertControlAsksOnAStringAndNoneOnAGroupRow)
{
    Open({{.OValue = "a", .TValue = "b"}});
    Focus({0, 0});
    const std::function<void()> Controls[] = {
        [&] { QTest::mouseClick(Child<QPushButton>("DeleteTranslationButton"), Qt::LeftButton); },
        [&] { Trigger("MenuDeleteTranslation"); },
        [&] { ClickToolButton("DeleteTranslationToolButton"); },
        [&] { PressKey(TranslationEdit(), Qt::Key_R); },
        [&] { PressKey(Tree(), Qt::Key_R); },
    };
    for (const auto &Control : Controls) {
        // No keeps the string unchanged, so each control starts from the same state.
        Prompter.AnswerMessage(TMessageButton::No);
        Control();
    }
    EXPECT_EQ(Prompter.Questions().size(), qsizetype(std::size(Controls)));
    // Unexpected questions would fail the test here.
    Focus({0, -1});
    Trigger("MenuDeleteTranslation");
    ClickToolButton("DeleteTranslationToolButton");
    PressKey(Qt::Key_R);
    // The prompter records unexpected questions too, so an unchanged count shows that the group
    // row opened no box at all.
    EXPECT_EQ(Prompter.Questions().size(), qsizetype(std::size(Controls)));
}

// A paragraph break reaches the clipboard as the platform's line end.
TEST_F(TranslationEditor, CopyAndCutPutTheStoredTranslationOnTheClipboard)
{
    Open({{.OValue = "a", .TValue = "Zeile eins\rZeile zwei"}, {.OValue = "b", .TValue = "Kurz"}});
    // A known text on the clipboard makes "nothing was copied" visible; an empty clipboard could
    // not tell it from copying an empty text.
    SetClipboard(QStringLiteral("before"));
    Trigger("MenuCopy");
    EXPECT_EQ(Clipboard(), "before") << "a group row copies nothing";

    Focus({0, 0});
    Trigger("MenuCopy");
    EXPECT_EQ(Clipboard(), "Zeile eins\nZeile zwei");
    EXPECT_FALSE(Form->Modified());

    Focus({0, 1});
    Trigger("MenuCut");
    EXPECT_EQ(Clipboard(), "Kurz");
    // Cut empties the translation but keeps the string, and the editor follows the record.
    EXPECT_EQ(Record(0, 1).TValue, "");
    EXPECT_EQ(TranslationEdit()->toPlainText(), "");
    EXPECT_TRUE(Form->Modified());
}

// The text put on the clipboard, then the same text as the record must hold it and as the editor
// must show it.
struct TPasteCase
{
    const char *Clipboard;
    const char *Stored;
    const char *Shown;
};

// Every line break form other programs put on the clipboard is one
// paragraph break, as the editor shows and the record stores it.
TEST_F(TranslationEditor, PasteReplacesTheWholeTranslationMakingEveryLineBreakAParagraph)
{
    // A carriage return with its line feed is one break, not two. In the fifth case that pair, the
    // line feed after it and the one at the end make three breaks, so two markers stand side by
    // side with two blanks between them.
    const TPasteCase Cases[] = {
        {"x\r\ny", "x\ry", "x #PARA y"},
        {"x\ny", "x\ry", "x #PARA y"},
        {"x\u2029y", "x\ry", "x #PARA y"},
        {"x\ry", "x\ry", "x #PARA y"},
        {"x\r\n\ny\n", "x\r\ry\r", "x #PARA  #PARA y #PARA "},
        {"plain", "plain", "plain"},
    };
    Open({{.OValue = "a", .TValue = "old text"}});
    Focus({0, 0});
    for (const TPasteCase &Case : Cases) {
        SCOPED_TRACE(Case.Clipboard);
        SetClipboard(QString::fromUtf8(Case.Clipboard));
        TranslationEdit()->setFocus();
        // The cursor is at the start with nothing selected, so an ordinary paste would insert
        // before the old text. The result must be the pasted text alone, and each case replaces
        // what the one before it left.
        TranslationEdit()->moveCursor(QTextCursor::Start);
        Trigger("MenuPaste");
        EXPECT_EQ(Record(0, 0).TValue, QLatin1String(Case.Stored));
        EXPECT_EQ(TranslationEdit()->toPlainText(), QLatin1String(Case.Shown));
    }
}

TEST_F(TranslationEditor, PasteWithoutTextOnTheClipboardChangesNothing)
{
    Open({{.OValue = "a", .TValue = "kept"}});
    Focus({0, 0});
    // A clipboard without text is not the same as an empty text: pasting must not empty the
    // translation.
    QGuiApplication::clipboard()->clear();
    Trigger("MenuPaste");
    EXPECT_EQ(Record(0, 0).TValue, "kept");
    EXPECT_FALSE(Form->Modified());
    SetClipboard(QStringLiteral("on a group row"));
    // Now there is text to paste but no string to take it, and the group's first string must not
    // get it in its place.
    Focus({0, -1});
    Trigger("MenuPaste");
    EXPECT_EQ(Record(0, 0).TValue, "kept");
    EXPECT_FALSE(Form->Modified());
}

// Each way in to Cut, Copy and Paste that acts on the whole translation:
// the menu and the tool buttons whatever the editors have selected, the keys
// in the tree and in the native text's editor without a selection.
TEST_F(TranslationEditor, ClipboardKeysAndButtonsRunTheWindowsCommands)
{
    // Run is given the key, the menu item and the tool button of one command, and each way uses
    // the one that applies to it. Selection tells whether part of the text is selected in both
    // editors beforehand.
    struct TWay
    {
        const char *Name;
        std::function<void(Qt::Key, const char *, const char *)> Run;
        bool Selection = true;
    };
    const TWay Ways[] = {
        {"menu", [&](Qt::Key, const char *Menu, const char *) { Trigger(Menu); }},
        {"tool button", [&](Qt::Key, const char *, const char *Tool) { ClickToolButton(Tool); }},
        {"key in the native editor",
         [&](Qt::Key Key, const char *, const char *) { PressKey(DefaultEdit(), Key); }, false},
        {"key in the tree", [&](Qt::Key Key, const char *, const char *) { PressKey(Tree(), Key); }},
    };
    // Each way gets a string of its own, since Cut leaves it empty at the end.
    std::vector<TTestString> Strings;
    for (int I = 0; I < int(std::size(Ways)); ++I)
        Strings.push_back({.OValue = "native text", .TValue = "translated\rtext"});
    Open(Strings);
    for (int Row = 0; Row < int(std::size(Ways)); ++Row) {
        SCOPED_TRACE(Ways[Row].Name);
        Focus({0, Row});
        for (TRichEdit *Editor : {DefaultEdit(), TranslationEdit()}) {
            QTextCursor Part(Editor->document());
            Part.setPosition(2);
            // With a selection, positions 2 to 5 cover "tiv" in the native text and "ans" in the
            // translation, so a command that took the selection would show up on the clipboard.
            // Without one, both positions are 2 and only the cursor is set.
            Part.setPosition(Ways[Row].Selection ? 5 : 2, QTextCursor::KeepAnchor);
            Editor->setTextCursor(Part);
        }
        // Overwrites what the previous way left, so the text found next must come from this Copy.
        SetClipboard(QStringLiteral("none"));
        Ways[Row].Run(Qt::Key_C, "MenuCopy", "CopyToolButton");
        EXPECT_EQ(Clipboard(), "translated\ntext");
        SetClipboard(QStringLiteral("pasted\r\nin"));
        Ways[Row].Run(Qt::Key_V, "MenuPaste", "PasteToolButton");
        EXPECT_EQ(Record(0, Row).TValue, "pasted\rin");
        // Paste goes to the translation even when the key was pressed in the native text's editor.
        EXPECT_EQ(DefaultEdit()->toPlainText(), "native text");
        Ways[Row].Run(Qt::Key_X, "MenuCut", "CutToolButton");
        // Cut is run after Paste, so the clipboard must hold the pasted text and no longer the
        // copied one, with its line end in the clipboard's form again.
        EXPECT_EQ(Clipboard(), "pasted\nin");
        EXPECT_EQ(Record(0, Row).TValue, "");
    }
}

TEST_F(TranslationEditor, AFileWithoutStringsKeepsTheShownStringInTheEditors)
{
    Open({{.OValue = "a", .TValue = "shown"}});
    Focus({0, 0});
    WriteProject(Dir.filePath(QStringLiteral("empty.LngProject")), {});
    // Answers are used in order: the file dialog opens first, then the error box for the file
    // without strings.
    Prompter.AnswerFile(Dir.filePath(QStringLiteral("empty.LngProject")));
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuOpen");
    ExpectOneErrorBox();
    // The project opened before must still be there, with its string in the editors, enabled and
    // not marked as modified.
    ASSERT_TRUE(Form->DBValid());
    EXPECT_EQ(DefaultEdit()->toPlainText(), "a");
    EXPECT_EQ(TranslationEdit()->toPlainText(), "shown");
    EXPECT_TRUE(TranslationEdit()->isEnabled());
    EXPECT_FALSE(Form->Modified());
}

} // namespace

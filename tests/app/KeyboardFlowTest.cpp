// The translator's keys work wherever the focus is in the window, the
// editors' right-click menu offers the window's commands, every way of
// putting text into the translation stores what the editor shows, and the
// find dialog keeps clear of what it found and of the editors.
#include "EditorTestSupport.h"

#include "TDBViewModel.h"
#include "TFindDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

namespace {

class KeyboardFlow : public TEditorWindowTest
{
protected:
    void SetUp() override
    {
        TEditorWindowTest::SetUp();
        Open({{.Group = "A", .OValue = "One", .TValue = "Eins", .Translated = true},
              {.Group = "A", .OValue = "Two %d", .TValue = "Zwei"},
              {.Group = "A", .OValue = "Three", .TValue = "Drei", .Translated = true},
              {.Group = "B", .OValue = "Four", .TValue = "Vier"},
              {.Group = "B", .OValue = "One", .TValue = "Uno"}});
    }
    QString FocusedNative() const
    {
        const pLngItem Item = Form->DBViewModel()->ItemOf(Tree()->currentIndex());
        return Item != nullptr ? Item->OValue : QStringLiteral("<none>");
    }
};

TEST_F(KeyboardFlow, EveryFlowKeyWorksFromTheTreeTheEditorAndTheFilterBox)
{
    struct TKeyCase
    {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        const char *From; // the native text of the string focused first
        const char *To;   // and after the key
    };
    const TKeyCase Cases[] = {
        {Qt::Key_J, Qt::ControlModifier, "One", "Two %d"},
        {Qt::Key_J, Qt::ControlModifier, "Two %d", "Four"},
        {Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier, "Four", "Two %d"},
        {Qt::Key_F8, Qt::NoModifier, "One", "Two %d"},
        {Qt::Key_F8, Qt::ShiftModifier, "Four", "Two %d"},
        {Qt::Key_Period, Qt::ControlModifier, "One", "Two %d"},
        {Qt::Key_Comma, Qt::ControlModifier, "Two %d", "One"},
    };
    for (const char *Place : {"tree", "editor", "filter"}) {
        for (const TKeyCase &Case : Cases) {
            SCOPED_TRACE(std::string(Place) + " " + Case.From + " " +
                         QKeySequence(Case.Key | Case.Modifiers).toString().toStdString());
            const TRow Start = QString::fromLatin1(Case.From) == "One"    ? TRow{0, 0}
                               : QString::fromLatin1(Case.From) == "Four" ? TRow{1, 0}
                                                                          : TRow{0, 1};
            Focus(Start);
            QWidget *Target = std::string(Place) == "tree"     ? static_cast<QWidget *>(Tree())
                              : std::string(Place) == "editor" ? static_cast<QWidget *>(TranslationEdit())
                                                               : Child<QWidget>("FilterEdit");
            PressKey(Target, Case.Key, Case.Modifiers);
            EXPECT_EQ(FocusedNative(), QLatin1String(Case.To));
        }
    }
    // The text typed in the editor is untouched by all of it.
    EXPECT_EQ(Record(0, 1).TValue, "Zwei");
    EXPECT_FALSE(Form->Modified());
}

TEST_F(KeyboardFlow, CtrlReturnContinuesAndCtrlMMarksFromTheEditor)
{
    // Continue refuses a string with errors: the placeholder is typed in first.
    Focus({0, 1});
    TranslationEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(TranslationEdit(), " %d");
    PressKey(TranslationEdit(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Record(0, 1).TValue, "Zwei %d");
    EXPECT_TRUE(Record(0, 1).IsTranslated);
    EXPECT_EQ(FocusedNative(), "Three");
    EXPECT_EQ(Record(0, 2).TValue, "Drei"); // no line break went anywhere
    PressKey(TranslationEdit(), Qt::Key_M);
    EXPECT_FALSE(Record(0, 2).IsTranslated);
    EXPECT_FALSE(Child<QCheckBox>("IsTranslatedCheckbox")->isChecked());
    PressKey(Tree(), Qt::Key_M);
    EXPECT_TRUE(Record(0, 2).IsTranslated);
    EXPECT_TRUE(Form->Modified());
    // On a group row there is nothing to mark.
    Focus({1, -1});
    PressKey(Tree(), Qt::Key_M);
    PressKey(Tree(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(FocusedNative(), "Four");
    EXPECT_FALSE(Record(1, 0).IsTranslated);
}

TEST_F(KeyboardFlow, CtrlHOpensTheHistoryWhereItHasEntries)
{
    Focus({0, 0});
    ASSERT_TRUE(Child<QToolButton>("HistoryButton")->isVisible());
    Prompter.AnswerPopup(0);
    PressKey(TranslationEdit(), Qt::Key_H);
    ASSERT_EQ(Prompter.Questions().size(), 1);
    EXPECT_EQ(Prompter.Questions().constLast().Text, "1: Uno");
    EXPECT_EQ(Record(0, 0).TValue, "Uno");
    Focus({1, 0});
    PressKey(TranslationEdit(), Qt::Key_H);
    EXPECT_EQ(Prompter.Questions().size(), 1);
}

TEST_F(KeyboardFlow, TheEditorsMenuOffersTheWindowsCommandsOnTheWholeTranslation)
{
    Focus({0, 1});
    TranslationEdit()->setFocus();
    TranslationEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(TranslationEdit(), " %d");
    // Copy through the menu takes the whole translation, whatever is selected.
    TranslationEdit()->moveCursor(QTextCursor::Start);
    TranslationEdit()->moveCursor(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const QPoint Inside(10, 10);
    Prompter.AnswerPopup(4);
    QContextMenuEvent Event(QContextMenuEvent::Mouse, Inside,
                            TranslationEdit()->viewport()->mapToGlobal(Inside));
    QCoreApplication::sendEvent(TranslationEdit()->viewport(), &Event);
    ASSERT_EQ(Prompter.Questions().size(), 1);
    const auto &Menu = Prompter.Questions().constLast();
    EXPECT_EQ(Menu.Text, "Undo\nRedo\n\nCut\nCopy\nPaste\n\nSelect All");
    EXPECT_EQ(Menu.Position, TranslationEdit()->viewport()->mapToGlobal(Inside));
    EXPECT_EQ(Clipboard(), "Zwei %d");

    // Paste replaces the whole translation; Undo brings the old one back.
    SetClipboard(QStringLiteral("Zwo %d\r\nneu"));
    Prompter.AnswerPopup(5);
    QCoreApplication::sendEvent(TranslationEdit()->viewport(), &Event);
    EXPECT_EQ(Record(0, 1).TValue, "Zwo %d\rneu");
    EXPECT_EQ(TranslationEdit()->toPlainText(), "Zwo %d #PARA neu");
    Prompter.AnswerPopup(0);
    QCoreApplication::sendEvent(TranslationEdit()->viewport(), &Event);
    EXPECT_EQ(Record(0, 1).TValue, "Zwei %d");
    Prompter.AnswerPopup(7);
    QCoreApplication::sendEvent(TranslationEdit()->viewport(), &Event);
    EXPECT_EQ(TranslationEdit()->textCursor().selectedText(), "Zwei %d");

    // Cut runs once: the clipboard keeps what it cut, not the empty rest.
    Prompter.AnswerPopup(3);
    QCoreApplication::sendEvent(TranslationEdit()->viewport(), &Event);
    EXPECT_EQ(Clipboard(), "Zwei %d");
    EXPECT_EQ(Record(0, 1).TValue, "");
    Prompter.AnswerPopup(0);
    QCoreApplication::sendEvent(TranslationEdit()->viewport(), &Event);
    EXPECT_EQ(Record(0, 1).TValue, "Zwei %d");

    // The native text's menu copies the translation too; it cannot undo.
    Prompter.AnswerPopup(-1);
    QCoreApplication::sendEvent(DefaultEdit()->viewport(), &Event);
    const QStringList Entries = Prompter.Questions().constLast().Text.split('\n');
    EXPECT_EQ(Entries.size(), 8);
    EXPECT_EQ(Record(0, 1).TValue, "Zwei %d");
}

TEST_F(KeyboardFlow, DroppedTextIsStoredAsTheEditorShowsIt)
{
    Focus({0, 1});
    TranslationEdit()->setFocus();
    TranslationEdit()->moveCursor(QTextCursor::End);
    const struct
    {
        const char *Dropped;
        const char *Shown;
        const char *Stored;
    } Cases[] = {
        {" a\r\nb", "Zwei a #PARA b", "Zwei a\rb"},
        {"c\nd", "Zweic #PARA d", "Zweic\rd"},
        {"e\u2029f", "Zweie #PARA f", "Zweie\rf"},
    };
    for (const auto &Case : Cases) {
        TranslationEdit()->setPlainText(QStringLiteral("Zwei"));
        QMimeData Mime;
        Mime.setText(QString::fromUtf8(Case.Dropped));
        // Right of the text: the drop lands at its end.
        const QPoint End(TranslationEdit()->viewport()->width() - 5,
                         TranslationEdit()->cursorRect(TranslationEdit()->textCursor()).center().y());
        QDragEnterEvent Enter(End, Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(TranslationEdit()->viewport(), &Enter);
        QDragMoveEvent Move(End, Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(TranslationEdit()->viewport(), &Move);
        QDropEvent Drop(End, Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(TranslationEdit()->viewport(), &Drop);
        EXPECT_EQ(TranslationEdit()->toPlainText(), QLatin1String(Case.Shown));
        EXPECT_EQ(Record(0, 1).TValue, QLatin1String(Case.Stored));
    }
}

// One opening, many hits: rows at the top, across the middle of the tree
// (where a centred dialog would sit), at the bottom and after scrolling.
TEST_F(KeyboardFlow, TheFindDialogKeepsClearOfTheFoundRowAndTheEditors)
{
    OpenSizes({60, 60});
    Tree()->expandAll();
    auto *Find = Child<TFindDialog>("FindDialog");
    QWidget *Panel = Child<QWidget>("EditorPanel");
    const QRect Editors(Panel->mapToGlobal(QPoint(0, 0)), Panel->size());
    Trigger("MenuFind");
    ASSERT_TRUE(Find->isVisible());
    QStringList Texts;
    for (int Number = 1; Number <= 24; ++Number)
        Texts << QStringLiteral("Text 1.%1").arg(Number);
    Texts << QStringLiteral("Text 1.40") << QStringLiteral("Text 2.3") << QStringLiteral("Text 2.59");
    for (const QString &Text : Texts) {
        SCOPED_TRACE(Text.toStdString());
        Find->SetFindText(Text);
        QTest::mouseClick(Find->findChild<QPushButton *>(QStringLiteral("FindNextButton")), Qt::LeftButton);
        const QModelIndex Found = Tree()->currentIndex();
        ASSERT_EQ(Found.siblingAtColumn(TDBViewModel::NativeTextColumn).data().toString(), Text);
        const QRect Row = Tree()->visualRect(Found);
        const QRect RowOnScreen(Tree()->viewport()->mapToGlobal(QPoint(0, Row.top())),
                                QSize(Tree()->viewport()->width(), Row.height()));
        EXPECT_FALSE(Find->frameGeometry().intersects(RowOnScreen));
        EXPECT_FALSE(Find->frameGeometry().intersects(Editors));
    }
    Find->hide();
}

} // namespace

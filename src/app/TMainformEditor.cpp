// The translation editor: loading the focused string into the two editors,
// writing every change of the translation straight back into its record,
// keyword highlighting, "Translation Complete", Revert Translation and the
// Cut, Copy and Paste commands, which work on the whole translation (the
// editors' own keys work on a selection).
// The panel tells an edit from its own filling of the editors.
#include "TMainform.h"

#include "TDBView.h"
#include "TDBViewModel.h"
#include "TEditorPanel.h"
#include "TRichEdit.h"
#include "operations/TProjectSession.h"

#include <QMenu>
#include <QScopedValueRollback>
#include <QTextDocument>

using namespace Qt::StringLiterals;

const QString TMainform::RevertQuestionText =
    QStringLiteral("Do you want to revert the translation to the default?");

namespace {

// Clicking another cell of the focused row is no change of string.
bool SameRow(const QModelIndex &A, const QModelIndex &B)
{
    return A.isValid() && B.isValid() && A.row() == B.row() && A.parent() == B.parent();
}

} // namespace

void TMainform::ConnectEditorSignals()
{
    connect(DBView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TMainform::DBViewFocusChanged);
    connect(EditorPanel, &TEditorPanel::TranslationEdited, this, &TMainform::TranslationEditChange);
    connect(EditorPanel, &TEditorPanel::CompletionClicked, this, &TMainform::IsTranslatedCheckboxClick);
    connect(EditorPanel, &TEditorPanel::RevertClicked, this, &TMainform::DeleteTranslationButtonClick);
    connect(EditorPanel, &TEditorPanel::HistoryClicked, this, &TMainform::HistoryButtonClick);
    connect(EditorPanel, &TEditorPanel::HistoryChosen, this, &TMainform::HistoryPopupMenuClick);
    connect(EditorPanel, &TEditorPanel::EditorMenuRequested, this, &TMainform::EditorContextMenu);
    connect(EditorPanel, &TEditorPanel::IgnoreCheckClicked, this,
            [this](const QString &Check) { IgnoreCheckHere(FocusedGlobalIndex(), Check); });
    connect(EditorPanel, &TEditorPanel::CheckAgainClicked, this,
            [this] { CheckAgainHere(FocusedGlobalIndex()); });
    ConnectSpelling();
}

QModelIndex TMainform::FocusedNode() const
{
    return DBView->currentIndex();
}

void TMainform::DBViewFocusChanged(const QModelIndex &Node, const QModelIndex &Previous)
{
    if (!FDBValid || FKeepEditors || SameRow(Node, Previous))
        return;
    RunCommand([this, &Node] { LoadEditors(GetNodeValue(Node)); });
}

// A string row fills and enables the editors; a group row or none (Item is
// nullptr) clears and disables them, so Ctrl+Z never reaches into another string.
void TMainform::LoadEditors(const TLngItem *Item)
{
    const QScopedValueRollback Loading(FUpdateCount, FUpdateCount + 1);
    FSession->StringLoaded();
    EditorPanel->ShowString(Item);
    ShowContext(Item);
    ShowStringProblems();
    ShowMessage(QString());
    UpdateHistory(Item != nullptr);
    LookupSuggestions();
}

void TMainform::ShowStringProblems()
{
    const TStringPlace String = PlaceOf(FocusedNode());
    const TProjectProblems &Problems = FSession->Problems();
    EditorPanel->ShowProblems(Problems.LinesOf(FDB, String.Global),
                              String.Item != nullptr
                                  ? CheckNames(Problems.IgnoredFound(String.Global, *String.Item))
                                  : QStringList());
}

// Kept beside the project, not in it: the project is not modified.
void TMainform::IgnoreCheckHere(int GlobalIndex, const QString &Check)
{
    const TStringPlace String = PlaceOfGlobal(GlobalIndex);
    ShowIgnoreResult(String, FSession->IgnoreCheck(String, Check));
}

void TMainform::CheckAgainHere(int GlobalIndex)
{
    const TStringPlace String = PlaceOfGlobal(GlobalIndex);
    ShowIgnoreResult(String, FSession->RestoreChecks(String));
}

void TMainform::ShowIgnoreResult(const TStringPlace &String, const QString &Error)
{
    if (String.Item == nullptr)
        return;
    FDBViewModel->RowChanged(FDBViewModel->StringNode(String.Group, String.Position));
    ShowStringProblems();
    if (!Error.isEmpty())
        FPrompter.ShowMessage(TMessageKind::Warning, Error, TMessageButtons::Ok);
}

// The string's label as the tree shows it, with its group.
QString TMainform::RowName(const QModelIndex &Node) const
{
    if (const TStringPlace String = PlaceOf(Node); String.Item != nullptr)
        return QStringLiteral("String-%1 in %2")
            .arg(QString::number(FDB.ValueIndex(String.Item->OValueCRC) + 1),
                 FDB.GetValue(quint32(String.Group))->GroupName);
    if (Node.isValid())
        return FDB.GetValue(quint32(FDBViewModel->GroupIndexOf(Node)))->GroupName;
    return QString();
}

// The record follows the editor on every change; only its checks run again
// and only its row is repainted, so a keystroke costs work in proportion to
// the string, not the project.
void TMainform::TranslationEditChange()
{
    if (FUpdateCount > 0)
        return;
    const QModelIndex Node = FocusedNode();
    const TStringPlace String = PlaceOf(Node);
    if (String.Item != nullptr)
        FSession->TranslationEdited(String, EditorPanel->Translation());
    ShowMessage(QString());
    RecordChanged(String.Item != nullptr ? Node : QModelIndex());
}

void TMainform::IsTranslatedCheckboxClick()
{
    if (FUpdateCount > 0)
        return;
    RunCommand([this] {
        const QModelIndex Node = FocusedNode();
        if (const TStringPlace String = PlaceOf(Node); String.Item != nullptr)
            MarkCompletion(Node, String, EditorPanel->Complete());
    });
}

void TMainform::MarkCompletion(const QModelIndex &Node, const TStringPlace &String, bool Complete)
{
    FSession->CompletionSet(String, Complete);
    RecordChanged(Node);
    // A refusal said before no longer holds.
    ShowMessage(QString());
}

void TMainform::DeleteTranslationButtonClick()
{
    RunCommand([this] {
        if (!FDBValid || GetNodeValue(FocusedNode()) == nullptr)
            return;
        if (FPrompter.ShowMessage(TMessageKind::Confirmation, RevertQuestionText, TMessageButtons::YesNo) !=
            TMessageButton::Yes)
            return;
        // Looked up again: the record is not held across the question.
        if (const pLngItem Item = GetNodeValue(FocusedNode()))
            ReplaceUndoably(u"Revert Translation"_s, Item->OValue);
    });
}

void TMainform::MenuCopyClick()
{
    RunCommand([this] {
        if (const pLngItem Item = GetNodeValue(FocusedNode()))
            FPrompter.SetClipboardText(TRichEdit::CopiedText(Item->TValue));
    });
}

void TMainform::MenuCutClick()
{
    RunCommand([this] {
        if (const pLngItem Item = GetNodeValue(FocusedNode())) {
            FPrompter.SetClipboardText(TRichEdit::CopiedText(Item->TValue));
            EditorPanel->ReplaceTranslation(QString());
        }
    });
}

// The change handler stores the result: every line break (CR LF, LF, CR,
// U+2029) comes back as one CR.
void TMainform::MenuPasteClick()
{
    RunCommand([this] {
        if (GetNodeValue(FocusedNode()) == nullptr)
            return;
        const QString Text = FPrompter.ClipboardText();
        if (!Text.isNull())
            EditorPanel->PasteTranslation(Text);
    });
}

// One step of the editor's undo, as Revert Translation without its question.
void TMainform::MenuCopyNativeClick()
{
    RunCommand([this] {
        if (const pLngItem Item = GetNodeValue(FocusedNode()))
            EditorPanel->ReplaceTranslation(Item->OValue);
    });
}

void TMainform::MenuTranslationCompleteClick()
{
    EditorPanel->ClickCompletion();
}

void TMainform::MenuHistoryClick()
{
    if (EditorPanel->HistoryShown())
        HistoryButtonClick();
}

// The window's own Cut, Copy and Paste, which work on the whole translation,
// in place of the editor's, which work on the selection.
void TMainform::EditorContextMenu(TRichEdit *Editor, const QPoint &Position)
{
    RunCommand([this, Editor, &Position] {
        QMenu Menu(Editor);
        Menu.setObjectName(QStringLiteral("EditorContextMenu"));
        QAction *Undo = Menu.addAction(QStringLiteral("Undo"));
        Undo->setShortcut(QKeySequence::Undo);
        Undo->setEnabled(!Editor->isReadOnly() && Editor->document()->isUndoAvailable());
        QAction *Redo = Menu.addAction(QStringLiteral("Redo"));
        Redo->setShortcut(QKeySequence::Redo);
        Redo->setEnabled(!Editor->isReadOnly() && Editor->document()->isRedoAvailable());
        Menu.addSeparator();
        EnableMenuItems(TMenuId::Edit);
        Menu.addActions({MenuCut, MenuCopy, MenuPaste});
        Menu.addSeparator();
        QAction *SelectAll = Menu.addAction(QStringLiteral("Select All"));
        SelectAll->setShortcut(QKeySequence::SelectAll);
        SelectAll->setEnabled(!Editor->document()->isEmpty());
        if (Editor == EditorPanel->findChild<TRichEdit *>(QStringLiteral("TranslationEdit")))
            AddSpellingItems(Menu, Position);
        connect(Undo, &QAction::triggered, Editor, &QTextEdit::undo);
        connect(Redo, &QAction::triggered, Editor, &QTextEdit::redo);
        connect(SelectAll, &QAction::triggered, Editor, &QTextEdit::selectAll);
        // The menu triggers the chosen entry itself: the window's commands
        // and the entries above run once, through their triggered signal.
        FPrompter.ExecutePopupMenu(Menu, Editor->viewport()->mapToGlobal(Position));
    });
}

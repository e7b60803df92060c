// The translation editor: loading the focused string into the two editors,
// writing every change of the translation straight back into its record,
// keyword highlighting, "Translation Complete", Revert Translation and the
// Cut, Copy and Paste commands, which always work on the whole translation.
// FUpdateCount is raised while the program itself fills the editors, so the
// change handlers do not take a load for an edit.
#include "TMainform.h"

#include "TDBView.h"
#include "TDBViewModel.h"
#include "TEditorPanel.h"
#include "TRichEdit.h"
#include "model/ParaMarkers.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QToolButton>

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
    connect(EditorPanel->TranslationEdit, &QTextEdit::textChanged, this, &TMainform::TranslationEditChange);
    connect(EditorPanel->DefaultEdit, &QTextEdit::textChanged, this, &TMainform::DefaultEditChange);
    connect(EditorPanel->IsTranslatedCheckbox, &QCheckBox::toggled, this,
            &TMainform::IsTranslatedCheckboxClick);
    connect(EditorPanel->DeleteTranslationButton, &QPushButton::clicked, this,
            &TMainform::DeleteTranslationButtonClick);
    connect(EditorPanel->HistoryButton, &QToolButton::clicked, this, &TMainform::HistoryButtonClick);
    for (TRichEdit *Editor : {EditorPanel->DefaultEdit, EditorPanel->TranslationEdit}) {
        Editor->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(Editor, &QWidget::customContextMenuRequested, this,
                [this, Editor](const QPoint &Position) { EditorContextMenu(Editor, Position); });
    }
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
// nullptr) clears and disables them. Setting a text also resets the
// editor's undo history, so Ctrl+Z never reaches into another string.
void TMainform::LoadEditors(const TLngItem *Item)
{
    const QScopedValueRollback Loading(FUpdateCount, FUpdateCount + 1);
    FEditBaseJournal = nullptr;
    for (QWidget *Control : std::initializer_list<QWidget *>{
             EditorPanel->DefaultEdit, EditorPanel->TranslationEdit, EditorPanel->IsTranslatedCheckbox,
             EditorPanel->DeleteTranslationButton})
        Control->setEnabled(Item != nullptr);
    EditorPanel->DefaultEdit->LoadText(Item != nullptr ? BreaksToParaMarkers(Item->OValue) : QString());
    EditorPanel->TranslationEdit->LoadText(Item != nullptr ? BreaksToParaMarkers(Item->TValue) : QString());
    EditorPanel->IsTranslatedCheckbox->setChecked(Item != nullptr && Item->IsTranslated);
    UpdateHistory(Item != nullptr);
}

// The record follows the editor on every change; only its checks run again
// and only its row is repainted, so a keystroke costs work in proportion to
// the string, not the project. The journal gets the string's whole text once
// (after it was loaded, and in each new journal), then each change as the
// edit it is, so a keystroke in a long text writes a few bytes; the whole
// text lets a recovery onto a changed file keep the text as typed.
void TMainform::TranslationEditChange()
{
    if (FUpdateCount == 0) {
        const QModelIndex Node = FocusedNode();
        if (const pLngItem Item = GetNodeValue(Node)) {
            QString TValue = ParaMarkersToBreaks(EditorPanel->TranslationEdit->PlainText());
            if (TValue != Item->TValue) {
                const bool HasBase = FJournal != nullptr && FJournal.get() == FEditBaseJournal;
                Journal(HasBase ? JournalRecord::OfTranslationChange(StringRefOf(Node), Item->TValue, TValue)
                                : JournalRecord::OfTranslation(StringRefOf(Node), TValue));
                FEditBaseJournal = FJournal.get();
                Item->TValue = std::move(TValue);
            }
            if (FProblems.Recheck(FDBViewModel->GlobalIndexOf(Node), *Item))
                ShowProblemCount();
            FDBViewModel->RowChanged(Node);
        }
        SetModified(true);
    }
    HighlightKeywords(EditorPanel->TranslationEdit);
}

void TMainform::DefaultEditChange()
{
    HighlightKeywords(EditorPanel->DefaultEdit);
}

// The highlighter re-formats each change by itself; this only brings it in
// line with the preference, which may have changed since the last text.
void TMainform::HighlightKeywords(TRichEdit *Editor)
{
    Editor->HighlightKeywords(FSyntaxHighlight);
}

void TMainform::IsTranslatedCheckboxClick()
{
    if (FUpdateCount > 0)
        return;
    RunCommand([this] {
        const QModelIndex Node = FocusedNode();
        if (const pLngItem Item = GetNodeValue(Node))
            MarkCompletion(Node, *Item, EditorPanel->IsTranslatedCheckbox->isChecked());
    });
}

void TMainform::MarkCompletion(const QModelIndex &Node, TLngItem &Item, bool Complete)
{
    SetCompletion(Item, Complete);
    Journal(JournalRecord::OfCompletion(StringRefOf(Node), Complete));
    FDBViewModel->RowChanged(Node);
    SetModified(true);
}

void TMainform::ShowCompletion(bool Complete)
{
    const QScopedValueRollback Loading(FUpdateCount, FUpdateCount + 1);
    EditorPanel->IsTranslatedCheckbox->setChecked(Complete);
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
            EditorPanel->TranslationEdit->ReplaceText(BreaksToParaMarkers(Item->OValue));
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
            EditorPanel->TranslationEdit->ReplaceText(QString());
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
            EditorPanel->TranslationEdit->ReplaceText(TRichEdit::PastedText(Text));
    });
}

void TMainform::MenuTranslationCompleteClick()
{
    if (EditorPanel->IsTranslatedCheckbox->isEnabled())
        EditorPanel->IsTranslatedCheckbox->click();
}

void TMainform::MenuHistoryClick()
{
    if (EditorPanel->HistoryButton->isVisible())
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
        QAction *Chosen = FPrompter.ExecutePopupMenu(Menu, Editor->viewport()->mapToGlobal(Position));
        // The window's commands run through their own triggered signal.
        if (Chosen == Undo)
            Editor->undo();
        else if (Chosen == Redo)
            Editor->redo();
        else if (Chosen == SelectAll)
            Editor->selectAll();
        else if (Chosen != nullptr)
            Chosen->trigger();
    });
}

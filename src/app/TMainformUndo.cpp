// The window's own undo, apart from the editors' typing undo: the commands
// that change a string for the translator (Revert Translation, an entry of
// the history, a suggestion, Replace) and the bulk ones (Mark All
// Completed, Replace All, Pre-translate) are steps of FUndoStack. A step
// names its strings by global index and holds their texts before and after;
// a string changed since the step is left as it is. Undoing a single
// string's step focuses that string and goes through the editor, as an edit
// does; a bulk step goes through RecordReplaced and keeps the tree's place.
#include "TMainform.h"

#include "Counted.h"

#include "TDBView.h"
#include "TDBViewModel.h"
#include "TEditorPanel.h"
#include "TWindowCommand.h"
#include "operations/TProjectSession.h"
#include "operations/TextReplace.h"

#include <QAction>
#include <QUndoStack>

using namespace Qt::StringLiterals;

void TMainform::CreateUndo()
{
    FUndoStack = new QUndoStack(this);
    connect(FUndoStack, &QUndoStack::canUndoChanged, MenuUndo, &QAction::setEnabled);
    connect(FUndoStack, &QUndoStack::canRedoChanged, MenuRedo, &QAction::setEnabled);
    // The stack empties itself when it is destroyed, after the items it names
    // may have gone: each connection ends with its item.
    connect(FUndoStack, &QUndoStack::undoTextChanged, MenuUndo, [Item = MenuUndo](const QString &Text) {
        Item->setText(Text.isEmpty() ? u"Undo"_s : u"Undo %1"_s.arg(Text));
    });
    connect(FUndoStack, &QUndoStack::redoTextChanged, MenuRedo, [Item = MenuRedo](const QString &Text) {
        Item->setText(Text.isEmpty() ? u"Redo"_s : u"Redo %1"_s.arg(Text));
    });
    MenuUndo->setEnabled(false);
    MenuRedo->setEnabled(false);
}

void TMainform::MenuUndoClick()
{
    FUndoStack->undo();
}

void TMainform::MenuRedoClick()
{
    FUndoStack->redo();
}

// Only a project opened, merged or recovered has other strings than before:
// its steps no longer apply and its tree starts afresh.
bool TMainform::ReplacesStrings(TProjectReplacement How)
{
    return How == TProjectReplacement::Opened || How == TProjectReplacement::Merged ||
           How == TProjectReplacement::Recovered;
}

// Through the editor, as an edit: the session journals and rechecks it.
void TMainform::ReplaceUndoably(const QString &Text, const QString &Translation)
{
    const TStringPlace String = PlaceOf(FocusedNode());
    if (String.Item == nullptr)
        return;
    const QString Before = String.Item->TValue;
    EditorPanel->ReplaceTranslation(Translation);
    const QString After = String.Item->TValue;
    if (After != Before)
        FUndoStack->push(new TWindowCommand(Text, [this, Global = String.Global, Before, After](bool Undo) {
            SwapString(Global, Undo ? After : Before, Undo ? Before : After);
        }));
}

void TMainform::SwapString(int Global, const QString &From, const QString &To)
{
    if (!FDBValid)
        return;
    RunCommand([&] {
        GoToGlobal(Global);
        const TStringPlace String = PlaceOf(FocusedNode());
        if (String.Item == nullptr || String.Global != Global)
            return;
        if (String.Item->TValue != From)
            ShowMessage(u"%1 was changed since; it is left as it is."_s.arg(RowName(FocusedNode())));
        else
            EditorPanel->ReplaceTranslation(To);
    });
}

// The strings Mark All Completed changes, as they were.
std::vector<TMainform::TMark> TMainform::MarksBeforeAll() const
{
    std::vector<TMark> Marks;
    int Global = 0;
    for (int G = 0; G < FDB.GroupCount(); ++G)
        for (const TLngItem *Item : FDB.GetValue(quint32(G))->Items) {
            if (!Item->IsTranslated || Item->Flags.Has(TLngFlag::NewValue))
                Marks.push_back({Global, Item->IsTranslated, Item->Flags});
            ++Global;
        }
    return Marks;
}

void TMainform::SwapMarks(const std::vector<TMark> &Marks, bool Undo)
{
    if (!FDBValid)
        return;
    int First = -1;
    for (const TMark &Mark : Marks) {
        TLngItem *Item = PlaceOfGlobal(Mark.Global).Item;
        TLngFlags Marked = Mark.Flags;
        Marked.Exclude(TLngFlag::NewValue);
        const bool IsMarked = Item != nullptr && Item->IsTranslated && Item->Flags == Marked;
        const bool IsOld =
            Item != nullptr && Item->IsTranslated == Mark.Complete && Item->Flags == Mark.Flags;
        if (!(Undo ? IsMarked : IsOld))
            continue;
        Item->IsTranslated = Undo ? Mark.Complete : true;
        Item->Flags = Undo ? Mark.Flags : Marked;
        First = First < 0 ? Mark.Global : First;
    }
    FinishBulkStep(First, Undo);
}

void TMainform::SwapReplacements(const std::vector<TReplacement> &Replacements, bool Undo)
{
    if (!FDBValid)
        return;
    int First = -1;
    int Count = 0;
    for (const TReplacement &Replacement : Replacements) {
        TLngItem *Item = PlaceOfGlobal(Replacement.Global).Item;
        if (Item == nullptr || Item->TValue != (Undo ? Replacement.After : Replacement.Before))
            continue;
        Item->TValue = Undo ? Replacement.Before : Replacement.After;
        First = First < 0 ? Replacement.Global : First;
        ++Count;
    }
    FinishBulkStep(First, Undo);
    ShowMessage(Undo ? u"Replacement taken back from %1."_s.arg(Counted(Count, "translation", "translations"))
                     : u"Replaced in %1."_s.arg(Counted(Count, "translation", "translations")));
}

// An undo or redo goes to the first string it changed.
void TMainform::FinishBulkStep(int First, bool Focus)
{
    RunCommand([&] {
        RecordReplaced(TProjectReplacement::Edited);
        if (Focus && First >= 0)
            GoToGlobal(First);
    });
}

// After a change of many strings the tree shows the same rows open and the
// same string focused; the editors are filled again, as their string may
// have changed.
void TMainform::RefreshTreeKeepingPlace()
{
    std::vector<int> Expanded;
    for (int Group = 0; Group < FDB.GroupCount(); ++Group)
        if (const QModelIndex Node = FDBViewModel->GroupNode(Group);
            Node.isValid() && DBView->isExpanded(Node))
            Expanded.push_back(Group);
    int Group = -1;
    int Position = -1;
    const QModelIndex Old = FocusedNode();
    if (!FDBViewModel->RecordPlace(Old, Group, Position) && Old.isValid())
        Group = FDBViewModel->GroupIndexOf(Old.siblingAtColumn(0));
    UpdateDBView();
    if (!FDBValid)
        return;
    for (const int Open : Expanded)
        DBView->expand(FDBViewModel->GroupNode(Open));
    const QModelIndex Target = Position >= 0 ? FDBViewModel->StringNode(Group, Position)
                                             : (Group >= 0 ? FDBViewModel->GroupNode(Group) : QModelIndex());
    FocusNode(Target);
}

// The main window's side of the project tree: rebuilding it after the
// database changed its structure, turning a row into its record, the editor
// controls that follow whether a project is shown, Toggle View, the filter
// and the status bar's counts of strings with problems and strings shown.
#include "TMainform.h"

#include "TDBView.h"
#include "TDBViewModel.h"
#include "TEditorPanel.h"
#include "TFilterBar.h"
#include "TProblemsPanel.h"
#include "TSuggestionsPanel.h"
#include "model/EKorlaneError.h"
#include "operations/TProjectSession.h"

#include <QLabel>
#include <QScopedValueRollback>
#include <QSplitter>

#include <algorithm>

void TMainform::UpdateDBView()
{
    ContentChanged();
    ShowDBView();
}

void TMainform::ShowDBView()
{
    // The rows are rebuilt from scratch even when the group count is unchanged.
    if (FDB.ValueCount() < 1) {
        FDBValid = false;
        FDBViewModel->Rebuild(false);
        FilterBar->setEnabled(false);
        SetFileName(QString());
        EditorPanel->SetProjectOpen(false);
        // No row is left to take the focus, so the old texts go here.
        LoadEditors(nullptr);
        SetStatusText(0, QString());
    } else {
        EditorPanel->SetProjectOpen(true);
        FDBValid = true;
        FDBViewModel->Rebuild(true, ShownStrings());
        FilterBar->setEnabled(true);
        if (FDBViewModel->IsFiltered())
            DBView->expandAll();
        else
            DBView->KeepRoomForEveryRow();
        DBView->setCurrentIndex(FDBViewModel->index(0, 0));
        DBView->setFocus();
        SetStatusText(0, QStringLiteral("Project: %1 strings").arg(FDB.ValueCount()));
    }
    ShowProblemCount();
    RefreshProblemsList();
    ShowFilterCount();
    DBView->viewport()->update();
    // Keeps the menus' shortcuts in step with the document state.
    MenuFileClick();
    MenuEditClick();
}

pLngItem TMainform::GetNodeValue(const QModelIndex &Node) const
{
    if (!FDBValid)
        return nullptr;
    try {
        return FDBViewModel->ItemOf(Node);
    } catch (const EListIndexError &) {
        return nullptr;
    }
}

TStringPlace TMainform::PlaceOfGlobal(int GlobalIndex) const
{
    TStringPlace Place;
    if (!FDBValid || !FDB.FindValue(GlobalIndex, Place.Group, Place.Position))
        return Place;
    Place.Item = FDB.GetValue(quint32(Place.Group), quint32(Place.Position));
    Place.Global = GlobalIndex;
    return Place;
}

TStringPlace TMainform::PlaceOf(const QModelIndex &Node) const
{
    TStringPlace Place;
    if (!FDBValid || !FDBViewModel->RecordPlace(Node, Place.Group, Place.Position))
        return Place;
    try {
        Place.Item = FDB.GetValue(quint32(Place.Group), quint32(Place.Position));
        Place.Global = FDB.GlobalIndexOf(Place.Group, Place.Position);
    } catch (const EListIndexError &) {
        Place.Item = nullptr;
    }
    return Place;
}

void TMainform::DBViewToolButtonClick()
{
    if (!FDBValid)
        return;
    RunCommand([this] {
        if (FToggleViewTag == 0) {
            DBView->expandAll();
            FToggleViewTag = 1;
        } else {
            DBView->collapseAll();
            FToggleViewTag = 0;
        }
    });
}

// A key that adds to the filter's text looks only at the strings shown.
std::optional<TShownStrings> TMainform::ShownStrings()
{
    if (!FFilter.IsActive())
        return std::nullopt;
    if (FFilter.Problems)
        FSession->FinishChecks();
    const TProjectProblems &Problems = FSession->Problems();
    const TFilterIndex *Index = FFilterIndexer->Index();
    TShownStrings Shown =
        CanNarrowShown()
            ? NarrowShown(FDB, Problems, FFilter, *FDBViewModel->Shown(), FSession->ChangedStrings(), Index)
            : FilterProject(FDB, Problems, FFilter, FSession->ChangedStrings(), Index);
    FShownBasis = {FFilter, FContentRevision, FProblemsRevision};
    return Shown;
}

// The list shown is exact for its filter only while nothing it was made
// from has changed; an edited string stays shown whether it matches or not.
bool TMainform::CanNarrowShown() const
{
    return FDBViewModel->IsFiltered() && FShownBasis.Content == FContentRevision &&
           (!FShownBasis.Filter.Problems || FShownBasis.Problems == FProblemsRevision) &&
           Narrows(FShownBasis.Filter, FFilter);
}

void TMainform::ShowProblemCount()
{
    SetStatusText(3, !FDBValid ? QString()
                     : FSession->Checking()
                         ? QStringLiteral("Problems: checking")
                         : QStringLiteral("Problems: %1").arg(FSession->Problems().Count()));
}

void TMainform::ProblemsChanged(int GlobalIndex)
{
    ++FProblemsRevision;
    ShowProblemCount();
    if (GlobalIndex < 0) {
        RefreshProblemsList();
        return;
    }
    RepaintSameNative(GlobalIndex);
    if (FProblemsListShown)
        ProblemsPanel->StringChanged(GlobalIndex);
}

// An edit can change the marks of the strings that share its native text.
// A string in a closed group is not drawn, and telling the tree of it costs
// a walk over every row the tree shows: the spelling's findings for a large
// project would take seconds.
void TMainform::RepaintSameNative(int GlobalIndex)
{
    for (const int Member : FSession->Problems().SameNative(GlobalIndex)) {
        int Group = 0;
        int Position = 0;
        if (!FDB.FindValue(Member, Group, Position))
            continue;
        const QModelIndex Row = FDBViewModel->StringNode(Group, Position);
        if (Row.isValid() && DBView->isExpanded(Row.parent()))
            FDBViewModel->RowChanged(Row);
    }
}

void TMainform::ShowFilterCount()
{
    SetStatusText(4,
                  FDBValid && FDBViewModel->IsFiltered()
                      ? QStringLiteral("Shown: %1 / %2").arg(FDBViewModel->ShownCount()).arg(FDB.ValueCount())
                      : QString());
}

void TMainform::MenuFilterClick()
{
    if (FDBValid)
        FilterBar->FocusText();
}

// The list of strings shown is made here and only here: an edit that makes a
// shown string stop matching leaves it in place until the filter changes.
void TMainform::FilterChanged()
{
    const TStringFilter Filter = FilterBar->Filter();
    if (Filter == FFilter)
        return;
    RunCommand([this, &Filter] {
        if (!FFilter.IsActive() && FDBValid) {
            FExpandedBeforeFilter.clear();
            for (int Group = 0; Group < FDB.GroupCount(); ++Group)
                if (DBView->isExpanded(FDBViewModel->index(Group, 0)))
                    FExpandedBeforeFilter.push_back(Group);
        }
        FFilter = Filter;
        ShowFilteredTree();
    });
}

// The focused row stays focused when it is still shown (the editors keep
// their text), unless a filter comes on over a group row; otherwise the
// first string shown takes the focus.
void TMainform::ShowFilteredTree()
{
    if (!FDBValid) {
        ShowFilterCount();
        return;
    }
    const QModelIndex Old = FocusedNode();
    int Group = -1;
    int Position = -1;
    if (!FDBViewModel->RecordPlace(Old, Group, Position) && Old.isValid())
        Group = FDBViewModel->GroupIndexOf(Old.siblingAtColumn(0));
    FDBViewModel->Refilter(ShownStrings());
    if (FDBViewModel->IsFiltered()) {
        DBView->expandAll();
    } else {
        for (const int Expanded : FExpandedBeforeFilter)
            DBView->expand(FDBViewModel->GroupNode(Expanded));
        FExpandedBeforeFilter.clear();
    }
    QModelIndex Target = Position >= 0 ? FDBViewModel->StringNode(Group, Position)
                                       : (Group >= 0 ? FDBViewModel->GroupNode(Group) : QModelIndex());
    const bool Kept = Target.isValid() && (Position >= 0 || !FDBViewModel->IsFiltered());
    if (!Kept)
        Target = FDBViewModel->index(0, 0, FDBViewModel->index(0, 0));
    if (!Target.isValid())
        Target = FDBViewModel->index(0, 0);
    if (Kept) {
        // The same string again: the editors keep their text and its undo steps.
        const QScopedValueRollback Keeping(FKeepEditors, true);
        DBView->selectionModel()->setCurrentIndex(Target, QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
        DBView->scrollTo(Target);
    } else if (Target.isValid()) {
        FocusNode(Target);
    } else {
        LoadEditors(nullptr);
    }
    ShowFilterCount();
}

void TMainform::MenuProblemsListClick()
{
    FProblemsListShown = MenuProblemsList->isChecked();
    ProblemsPanel->setVisible(FProblemsListShown);
    ArrangeTreeSplitter();
    RefreshProblemsList();
}

void TMainform::MenuSuggestionsClick()
{
    FSuggestionsShown = MenuSuggestions->isChecked();
    SuggestionsPanel->setVisible(FSuggestionsShown);
    ArrangeTreeSplitter();
}

// A few rows for each list shown, so the tree keeps most of the height.
void TMainform::ArrangeTreeSplitter()
{
    const int Total = TreeSplitter->height();
    const int Problems = FProblemsListShown ? std::min(ProblemsListHeight, Total / 3) : 0;
    const int Suggestions = FSuggestionsShown ? std::min(SuggestionsHeight, Total / 3) : 0;
    TreeSplitter->setSizes({Total - Problems - Suggestions, Problems, Suggestions});
}

void TMainform::RefreshProblemsList()
{
    if (!FProblemsListShown)
        return;
    if (FDBValid)
        ProblemsPanel->Refresh();
    else
        ProblemsPanel->Clear();
}

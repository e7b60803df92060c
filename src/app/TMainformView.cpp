// The main window's side of the project tree: rebuilding it after the
// database changed its structure, turning a row into its record, the editor
// controls that follow whether a project is shown, and Toggle View.
#include "TMainform.h"

#include "TDBView.h"
#include "TDBViewModel.h"
#include "TEditorPanel.h"
#include "TRichEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

void TMainform::UpdateDBView()
{
    // The rows are rebuilt from scratch even when the group count is unchanged.
    if (FDB.ValueCount() < 1) {
        FDBValid = false;
        FDBViewModel->Rebuild(false);
        SetFileName(QString());
        EnableEditorControls(false);
        // No row is left to take the focus, so the old texts go here.
        LoadEditors(nullptr);
        SetStatusText(0, QString());
    } else {
        EnableEditorControls(true);
        FDBValid = true;
        FDBViewModel->Rebuild(true);
        DBView->setCurrentIndex(FDBViewModel->index(0, 0));
        DBView->setFocus();
        SetStatusText(0, QStringLiteral("Project: %1 strings").arg(FDB.ValueCount()));
    }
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
    } catch (...) {
        return nullptr;
    }
}

void TMainform::EnableEditorControls(bool Enabled)
{
    for (QWidget *Control : std::initializer_list<QWidget *>{
             EditorPanel->DeleteTranslationButton, EditorPanel->PreviousStringButton,
             EditorPanel->NextStringButton, EditorPanel->IsTranslatedCheckbox, EditorPanel->DefaultEdit,
             EditorPanel->TranslationEdit, EditorPanel->ContinueButton})
        Control->setEnabled(Enabled);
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

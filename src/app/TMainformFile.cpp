// The file commands Open, Save, Save As and Exit and the question before a
// modified project is closed. Open reads into a database of its own and takes
// it over only when the whole file was read and holds strings, so a failed
// Open leaves the shown project, its name and its modified state untouched. Unsaved work is
// never dropped silently: Open and closing ask first, and "Yes" goes on only
// after the save succeeded.
#include "TMainform.h"

#include "TFilterBar.h"

#include "TWaitCursor.h"
#include "storage/TLngProjectReader.h"
#include "storage/TLngProjectWriter.h"

#include <QCloseEvent>
#include <QFileInfo>

namespace {

// The reader keeps the database's metadata where the file has none.
void CopyMetadata(const TLngProjectDB &From, TLngProjectDB &To)
{
    To.SetLangAuthor(From.LangAuthor());
    To.SetLangName(From.LangName());
    To.SetLangComment(From.LangComment());
    To.SetLangCode(From.LangCode());
    To.SetLangVersion(From.LangVersion());
}

} // namespace

void TMainform::MenuOpenClick()
{
    if (!AskToSaveChanges())
        return;
    bool Chosen = false;
    RunCommand([this, &Chosen] { Chosen = FPrompter.ExecuteFileDialog(DBOpenDialog); });
    if (Chosen)
        OpenAndRecover(DBOpenDialog.FileName);
}

void TMainform::OpenProjectFile(const QString &FileName)
{
    if (AskToSaveChanges())
        OpenAndRecover(FileName);
}

void TMainform::OpenAndRecover(const QString &FileName)
{
    RunCommand([this, &FileName] {
        {
            TWaitCursor Wait;
            LoadProject(FileName);
        }
        OfferJournal();
    });
}

void TMainform::LoadProject(const QString &FileName)
{
    TLngProjectDB Loaded;
    CopyMetadata(FDB, Loaded);
    LoadLanguageProject(FileName, Loaded);
    FDB.Swap(Loaded);
    // A journal still open here holds changes nobody saved or gave up: it
    // stays on disk and is offered when its project is opened again.
    FJournal.reset();
    FJournalFailed = false;
    // Another project starts unfiltered, its groups closed.
    FFilter = {};
    FilterBar->SetFilter(FFilter);
    FExpandedBeforeFilter.clear();
    UpdateDBView();
    SetModified(false);
    SetFileName(FileName);
    AddRecentProject(FileName);
}

void TMainform::MenuSaveClick()
{
    SaveProject();
}

void TMainform::MenuSaveAsClick()
{
    SaveProjectAs();
}

void TMainform::MenuExitClick()
{
    close();
}

bool TMainform::SaveProject()
{
    if (!FDBValid)
        return false;
    // A file that has disappeared since (or a name never given) needs a new name.
    if (!QFileInfo(FFileName).isFile())
        return SaveProjectAs();
    return RunCommand([this] {
        TWaitCursor Wait;
        TLngProjectWriter().SaveProjectDB(FFileName, FDB);
        SetModified(false);
        EndJournal();
        AddRecentProject(FFileName);
    });
}

bool TMainform::SaveProjectAs()
{
    if (!FDBValid)
        return false;
    bool Saved = false;
    RunCommand([this, &Saved] {
        if (!FPrompter.ExecuteFileDialog(DBSaveDialog))
            return;
        TWaitCursor Wait;
        TLngProjectWriter().SaveProjectDB(DBSaveDialog.FileName, FDB);
        SetFileName(DBSaveDialog.FileName);
        SetModified(false);
        EndJournal();
        AddRecentProject(FFileName);
        Saved = true;
    });
    return Saved;
}

bool TMainform::AskToSaveChanges()
{
    if (!FModified)
        return true;
    switch (
        FPrompter.ShowMessage(TMessageKind::Confirmation, SaveQuestionText, TMessageButtons::YesNoCancel)) {
    case TMessageButton::Yes:
        return SaveProject();
    case TMessageButton::No:
        EndJournal();
        return true;
    default:
        return false;
    }
}

bool TMainform::FormCloseQuery()
{
    return AskToSaveChanges();
}

void TMainform::FormClose()
{
    SaveSettings();
}

void TMainform::closeEvent(QCloseEvent *Event)
{
    SyncJournal();
    if (!FormCloseQuery()) {
        Event->ignore();
        return;
    }
    FormClose();
    Event->accept();
}

// Leaving the window is when a crash of the desktop is likeliest to follow.
void TMainform::changeEvent(QEvent *Event)
{
    if (Event->type() == QEvent::ActivationChange && !isActiveWindow())
        SyncJournal();
    QMainWindow::changeEvent(Event);
}

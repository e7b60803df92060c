// The file commands Open, Save, Save As and Exit and the question before a
// modified project is closed. Open reads into a database of its own and takes
// it over only when the whole file was read and holds strings, so a failed
// Open leaves the shown project, its name and its modified state untouched. Unsaved work is
// never dropped silently: Open and closing ask first, and "Yes" goes on only
// after the save succeeded; "No" gives the changes (and their journal) up
// only once the project is really replaced or closed. Save does not write
// over a file that another program or window saved since it was read here
// without asking.
#include "TMainform.h"

#include "TFilterBar.h"

#include "TWaitCursor.h"
#include "operations/TProjectSession.h"
#include "storage/TLngProjectReader.h"
#include "storage/TLngProjectWriter.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QUndoStack>

const QString TMainform::FileChangedQuestionText =
    QStringLiteral("The file has been changed by another program since it was opened. Overwrite it?");

void TMainform::MenuOpenClick()
{
    if (!AskToSaveChanges())
        return;
    bool Chosen = false;
    RunCommand([this, &Chosen] { Chosen = FPrompter.ExecuteFileDialog(DBOpenDialog); });
    if (Chosen)
        OpenAndRecover(DBOpenDialog.FileName);
}

// A name given on the command line may be mistyped: said plainly, before
// any question about the shown project.
void TMainform::OpenProjectFile(const QString &FileName)
{
    if (!QFileInfo::exists(FileName)) {
        FPrompter.ShowMessage(
            TMessageKind::Warning,
            QStringLiteral("The project file \"%1\" does not exist.").arg(QDir::toNativeSeparators(FileName)),
            TMessageButtons::Ok);
        return;
    }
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
    // The reader keeps the database's metadata where the file has none.
    Loaded.SetMetadata(FDB.Metadata());
    // Seen before reading: a change made meanwhile counts as one made since.
    const TFileStamp Stamp = FileStampOf(FileName);
    LoadLanguageProject(FileName, Loaded);
    RememberPlace();
    FDB.Swap(Loaded);
    FSession->ProjectOpened(FileName, Stamp);
    // Another project starts unfiltered, its groups closed.
    FFilter = {};
    FilterBar->SetFilter(FFilter);
    FExpandedBeforeFilter.clear();
    FUndoStack->clear();
    // The filter's index is made beside the rest of the open.
    ContentChanged();
    FFilterIndexer->StartPending();
    ShowDBView();
    SetModified(false);
    SetFileName(FileName);
    AddRecentProject(FileName);
    MemoryProjectChanged();
    RestorePlace();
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
    if (!MayOverwriteFile())
        return false;
    return RunCommand([this] {
        TWaitCursor Wait;
        TLngProjectWriter().SaveProjectDB(FFileName, FDB);
        FSession->Saved(false);
        SetModified(false);
        KeepInMemory();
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
        // "German-4.3" has a suffix of sorts, so the dialog adds none.
        if (!DBSaveDialog.FileName.endsWith(QLatin1String(".LngProject"), Qt::CaseInsensitive))
            DBSaveDialog.FileName += QLatin1String(".LngProject");
        TWaitCursor Wait;
        TLngProjectWriter().SaveProjectDB(DBSaveDialog.FileName, FDB);
        SetFileName(DBSaveDialog.FileName);
        SetModified(false);
        FSession->Saved(true);
        KeepInMemory();
        AddRecentProject(FFileName);
        Saved = true;
    });
    return Saved;
}

// Compared in full: size, time to the nanosecond and identity, as a save
// within the same second, or one that kept the size, must not pass for none.
bool TMainform::MayOverwriteFile()
{
    return !FSession->FileChangedSince() ||
           FPrompter.ShowMessage(TMessageKind::Confirmation, FileChangedQuestionText,
                                 TMessageButtons::YesNo) == TMessageButton::Yes;
}

bool TMainform::AskToSaveChanges()
{
    FSession->SetChangesGivenUp(false);
    if (!FModified)
        return true;
    switch (
        FPrompter.ShowMessage(TMessageKind::Confirmation, SaveQuestionText, TMessageButtons::YesNoCancel)) {
    case TMessageButton::Yes:
        return SaveProject();
    case TMessageButton::No:
        FSession->SetChangesGivenUp(true);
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
    RememberPlace();
    SaveSettings();
}

void TMainform::closeEvent(QCloseEvent *Event)
{
    FSession->Sync();
    if (!FormCloseQuery()) {
        Event->ignore();
        return;
    }
    FSession->ProjectClosed();
    FormClose();
    Event->accept();
}

// Leaving the window is when a crash of the desktop is likeliest to follow.
void TMainform::changeEvent(QEvent *Event)
{
    if (Event->type() == QEvent::ActivationChange && !isActiveWindow())
        FSession->Sync();
    QMainWindow::changeEvent(Event);
}

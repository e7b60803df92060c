// What the editor keeps about the open project beyond its database and its
// file name: the live checks of every string and the change journal with
// everything that guards it (the lock that makes one window its writer, the
// sync timer, the journals kept aside, the file's stamp as read or saved).
// Every change to the project comes through one entry for its kind, which
// journals it and brings the checks up to date. Questions to the user are
// the window's: the session reports (a return value or a signal), never asks.
#pragma once

#include "model/TLngProjectDB.h"
#include "operations/MergeReport.h"
#include "operations/ProjectProblems.h"
#include "operations/ProjectSidecar.h"
#include "operations/TSpellChecking.h"
#include "storage/FileStamp.h"
#include "storage/TChangeJournal.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>

class QLockFile;

// One string of the project, resolved once from wherever the change came.
struct TStringPlace
{
    TLngItem *Item = nullptr;
    int Global = -1;
    int Group = -1;
    int Position = -1;
};

// The ways the whole project changes at once.
// Pretranslated: strings filled from the memory, or that filling taken back.
// Edited: translations or marks of many strings changed at once (Replace
// All, an undo or redo of a bulk step).
enum class TProjectReplacement { Opened, Merged, Recovered, AllMarked, Pretranslated, Edited };

// A journal found for the project just opened: its contents, or why they
// could not be read.
struct TJournalOffer
{
    std::optional<TJournalContents> Contents;
    bool FileChanged = false;
    QString Error;
};

struct TRecoveryResult
{
    TReplayResult Replay;
    QString KeptAs;
    // Why no new journal could be written; empty when one was.
    QString Failure;
};

class TProjectSession : public QObject
{
    Q_OBJECT

public:
    static const QString JournalElsewhereText;
    static const QString JournalFailedText;

    explicit TProjectSession(TLngProjectDB &DB, QObject *Parent = nullptr);
    ~TProjectSession() override;

    // While a large project is checked in the background (Checking), no
    // string has problems yet; FinishChecks waits for the check, for the
    // commands that need every problem.
    const TProjectProblems &Problems() const { return FProblems; }
    bool Checking() const { return FCheck != nullptr; }
    void FinishChecks();
    // Projects of at least Strings strings are checked in the background.
    void SetBackgroundCheckFrom(int Strings) { FBackgroundCheckFrom = Strings; }
    const TIgnoredChecks &IgnoredChecks() const { return FSidecar.Ignored; }

    // Spelling: the translations checked in the background after the project
    // is checked, each edited string again at once. Off, no string has a
    // spelling problem.
    TSpellChecking &Spelling() { return *FSpelling; }
    void SetSpellingEnabled(bool Enabled);
    // A command that replaces the project stops the pass over the strings it
    // replaces, which would take a core from it; Resume when it failed.
    void PauseSpelling() { FSpelling->Pause(); }
    void ResumeSpelling();
    bool SpellingEnabled() const { return FSpellingEnabled; }
    // A word the spelling check passes from now on, in this project (kept in
    // the sidecar) or in every project of its language (the translator's own
    // list). The error that kept it from the disk; empty when none.
    QString IgnoreWord(const QString &Word);
    QString AddOwnWord(const QString &Word);

    // The project's file, whose journal this is; empty while it has none.
    void SetProjectFile(const QString &FileName) { FProjectFile = FileName; }
    // Journals live in Folder (by default the user's application data,
    // never beside the project). Changing it gives up the journal owned so
    // far (left on disk); the one in the new folder is taken with the next change.
    static QString DefaultJournalFolder();
    void SetJournalFolder(const QString &Folder);
    QString JournalFile() const;

    // The changes, one entry each.
    // True when the checks of this string, or of one with its native text, changed.
    bool TranslationEdited(const TStringPlace &String, QString TValue);
    void CompletionSet(const TStringPlace &String, bool Complete);
    void PropertiesChanged();
    // A check ignored for one string, or every check of the string counting
    // again: kept beside the project file at once (the project itself is
    // not changed). The error that kept it from the disk; empty when none.
    QString IgnoreCheck(const TStringPlace &String, const QString &Check);
    QString RestoreChecks(const TStringPlace &String);
    void ProjectReplaced(TProjectReplacement How);
    // The file the next merge comes from, as it was seen before it was read:
    // the journal keeps the merge by that file, not by the whole project.
    void SetMergeFile(const QString &FileName, const TFileStamp &Stamp) { FMergeFile = {FileName, Stamp}; }
    // What the last merge found reworded, each change's string and what it
    // was before; another project, or a recovered one, has none.
    void SetMergeChanges(std::vector<TMergeChange> Changes);
    const TMergeChange *MergeChangeOf(int GlobalIndex) const;
    // Their global indexes, ascending.
    const std::vector<int> &ChangedStrings() const { return FChangedStrings; }
    // The string's whole text is in the editor again: its next edit journals it whole.
    void StringLoaded() { FEditBaseJournal = nullptr; }

    // A project was read from FileName, seen as Stamp before reading; the
    // checks ignored for its strings are read from beside it.
    void ProjectOpened(const QString &FileName, const TFileStamp &Stamp);
    // The project leaves: its journal is ended when its changes were given
    // up, else left on disk; the lock goes either way.
    void ProjectClosed();
    // "No" at the close question: the journal goes when the project does.
    void SetChangesGivenUp(bool GivenUp) { FChangesGivenUp = GivenUp; }
    // Saved to the project file; UnderNewName when that file just changed.
    void Saved(bool UnderNewName);
    // The project file was changed by another program since it was read or saved here.
    bool FileChangedSince() const;

    // Takes the open project's journal; a journal left there is offered.
    TJournalOffer FindJournal();
    // The journal offered is kept aside, never deleted.
    void DeclineJournal();
    TRecoveryResult RecoverJournal(const TJournalContents &Contents, bool FileChanged);
    // Brings the journal to the disk now, not in two seconds.
    void Sync();

signals:
    // The problems of the string at GlobalIndex changed, and perhaps those
    // of the strings with its native text; -1: the whole project was checked.
    void ProblemsChanged(int GlobalIndex);
    // Why the project has no journal; empty when it has one.
    void JournalStatusChanged(const QString &Why);
    // The ignored checks beside the project could not be read or written.
    void SidecarFailed(const QString &Message);
    // Another window owns the project's journal: said once.
    void JournalElsewhere();

private:
    void StartSpelling();
    void StartSpelling(std::vector<TSpellText> Texts);
    bool SpellingWanted() const;
    static bool PassSpells(const TLngItem &Item);
    void SpellingFound(const std::vector<TSpellFinding> &Findings);
    bool RecheckSpelling(int GlobalIndex, const TLngItem &Item);
    void RecheckSpellingOf(const QString &Word);
    void ReadSidecar();
    QString WriteSidecar(const QString &ProjectFile);
    QString IgnoredChanged(const TStringPlace &String);
    void Journal(const QByteArray &Record);
    TStringRef StringRefOf(const TStringPlace &String) const;
    void JournalFailed();
    void EndJournal(bool Saved = false);
    bool TakeJournal();
    void TakeFreshJournal();
    void LeaveJournal(bool GiveUp);
    TJournalHeader NewHeader() const;
    QByteArray MergeRecord();
    std::optional<TMergeSource> KeepMergeFile();
    void CheckAll();
    void CheckInBackground();
    void CheckFinished(quint64 Generation);
    void TakeCheckResult();
    void CheckedMeanwhile(int GlobalIndex);

    TLngProjectDB &FDB;
    TProjectProblems FProblems;
    TProjectSidecar FSidecar;
    TSpellChecking *FSpelling;
    bool FSpellingEnabled = true;
    // A sidecar that could not be read nor set aside is never written over.
    bool FSidecarReadOnly = false;
    QString FProjectFile;
    QString FJournalFolder = DefaultJournalFolder();
    std::unique_ptr<TChangeJournalWriter> FJournal;
    // The journal that holds the edited string's whole text since it was
    // loaded into the editor; its later changes go there as edits.
    const TChangeJournalWriter *FEditBaseJournal = nullptr;
    // Held while this session owns the journal of FJournalName.
    std::unique_ptr<QLockFile> FJournalLock;
    QString FJournalName;
    // Another window owns the project's journal: this one keeps none.
    bool FJournalElsewhere = false;
    bool FJournalFailed = false;
    bool FChangesGivenUp = false;
    QStringList FJournalsKeptUntilSaved;
    struct TMergeFile
    {
        QString Name;
        TFileStamp Stamp;
    };
    TMergeFile FMergeFile;
    // The chosen files of this journal's merges, kept beside it.
    QStringList FKeptMergeFiles;
    // The project's file as it was read or last saved here.
    TFileStamp FFileStamp;
    QTimer FSyncTimer;
    std::vector<TMergeChange> FMergeChanges;
    std::vector<int> FChangedStrings;
    int FBackgroundCheckFrom = 100000;
    quint64 FCheckGeneration = 0;
    // The strings changed while the check ran, checked again when it ends.
    std::vector<int> FCheckedMeanwhile;
    struct TBackgroundCheck;
    // Last, so that its thread is stopped before anything else goes.
    std::unique_ptr<TBackgroundCheck> FCheck;
};

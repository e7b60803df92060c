// The change journal of the open project: every change is appended at once,
// so a crash loses nothing; the journal reaches the disk at most two seconds
// later, and at once when the window asks (it loses the focus or closes). A
// successful save ends it, and so does "No" at the close question once the
// project is really closed or replaced. A journal has one owner, the session
// holding the lock beside it; another on the same project keeps no journal
// and says so. A declined or unreadable journal, and one whose changes could
// not all be recovered, is kept aside, never deleted.
#include "TProjectSession.h"

#include <algorithm>
#include <unistd.h>

#include "model/EKorlaneError.h"
#include "operations/TLngProjectMerger.h"
#include "storage/TAtomicFileWriter.h"
#include "storage/TLngProjectReader.h"
#include "storage/TWorker.h"
#include "storage/ThreadPriority.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

const QString TProjectSession::JournalElsewhereText =
    u"This project is open in another window. Changes made here are not protected against a crash."_s;
const QString TProjectSession::JournalFailedText =
    u"Changes since the last save cannot be kept safe from a crash."_s;

namespace {

constexpr int SyncDelayMs = 2000;

// The merge as the window makes it, from the file the journal kept.
bool RedoMerge(const QString &File, const TLngProjectDB &Before, TLngProjectDB &Merged)
{
    try {
        LoadLanguageProject(File, Merged);
    } catch (const EKorlaneError &) {
        return false;
    }
    if (Merged.ValueCount() < 1)
        return false;
    TLngProjectMerger().MergeInPlace(Merged, Before);
    return true;
}

} // namespace

// The check of a large project, made on copies of its strings (which share
// their texts) so that the window may change the project meanwhile.
struct TProjectSession::TBackgroundCheck
{
    explicit TBackgroundCheck(const TLngProjectDB &DB, const TIgnoredChecks &IgnoredChecks, quint64 Number)
        : Ignored(IgnoredChecks), LangCode(DB.LangCode()), Generation(Number)
    {
        const std::vector<const TLngItem *> InOrder = DB.ItemsInOrder();
        Copies.reserve(InOrder.size());
        for (const TLngItem *Item : InOrder)
            Copies.push_back({Item->OValueCRC, Item->OwnerCRC, Item->OValue, Item->TValue, Item->IsTranslated,
                              Item->Flags, QString()});
    }
    ~TBackgroundCheck() { Stop = true; }

    std::vector<const TLngItem *> Items() const
    {
        std::vector<const TLngItem *> Result;
        Result.reserve(Copies.size());
        for (const TLngItem &Copy : Copies)
            Result.push_back(&Copy);
        return Result;
    }

    // On the check's thread once it is done: the spelling pass's texts are
    // taken from the copies, and the copies go there, not on the window's.
    void HandCopiesToSpelling()
    {
        std::vector<TLngItem> Done = std::move(Copies);
        SpellTexts.reserve(Done.size());
        for (size_t Global = 0; Global < Done.size(); ++Global)
            if (PassSpells(Done[Global]))
                SpellTexts.push_back(
                    {int(Global), std::move(Done[Global].TValue), std::move(Done[Global].OValue)});
    }

    std::vector<TLngItem> Copies;
    std::vector<TSpellText> SpellTexts;
    TIgnoredChecks Ignored;
    qint32 LangCode = 0;
    quint64 Generation = 0;
    TProjectProblems Result;
    std::atomic<bool> Stop = false;
    // Last: joined before the rest goes.
    TWorker Worker;
};

TProjectSession::TProjectSession(TLngProjectDB &DB, QObject *Parent)
    : QObject(Parent), FDB(DB), FSpelling(new TSpellChecking(this))
{
    FSyncTimer.setSingleShot(true);
    connect(&FSyncTimer, &QTimer::timeout, this, &TProjectSession::Sync);
    connect(FSpelling, &TSpellChecking::Found, this, &TProjectSession::SpellingFound);
}

TProjectSession::~TProjectSession()
{
    FCheck.reset();
}

QString TProjectSession::DefaultJournalFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(u"Korlane/Journals"_s);
}

void TProjectSession::SetJournalFolder(const QString &Folder)
{
    LeaveJournal(false);
    FJournalFolder = Folder;
}

QString TProjectSession::JournalFile() const
{
    return JournalFileName(FJournalFolder, FProjectFile);
}

// The journal gets the string's whole text once (after it was loaded, and in
// each new journal), then each change as the edit it is, so a keystroke in a
// long text writes a few bytes; the whole text lets a recovery onto a changed
// file keep the text as typed. Only this string's checks run again.
bool TProjectSession::TranslationEdited(const TStringPlace &String, QString TValue)
{
    TLngItem &Item = *String.Item;
    if (TValue != Item.TValue) {
        const bool HasBase = FJournal != nullptr && FJournal.get() == FEditBaseJournal;
        Journal(HasBase ? JournalRecord::OfTranslationChange(StringRefOf(String), Item.TValue, TValue)
                        : JournalRecord::OfTranslation(StringRefOf(String), TValue));
        FEditBaseJournal = FJournal.get();
        Item.TValue = std::move(TValue);
    }
    CheckedMeanwhile(String.Global);
    const bool Changed = FProblems.Recheck(String.Global, Item);
    if (!(RecheckSpelling(String.Global, Item) || Changed))
        return false;
    emit ProblemsChanged(String.Global);
    return true;
}

// As the check box sets it: no longer new.
void TProjectSession::CompletionSet(const TStringPlace &String, bool Complete)
{
    SetCompletion(*String.Item, Complete);
    CheckedMeanwhile(String.Global);
    Journal(JournalRecord::OfCompletion(StringRefOf(String), Complete));
}

// The language decides which ending punctuation is right.
void TProjectSession::PropertiesChanged()
{
    Journal(JournalRecord::OfProperties(FDB));
    CheckAll();
}

// An opened or recovered project is in its journal already.
void TProjectSession::ProjectReplaced(TProjectReplacement How)
{
    if (How == TProjectReplacement::Opened || How == TProjectReplacement::Recovered)
        SetMergeChanges({});
    if (How == TProjectReplacement::Merged)
        Journal(MergeRecord());
    else if (How == TProjectReplacement::Pretranslated || How == TProjectReplacement::Edited)
        Journal(JournalRecord::OfWholeProject(FDB));
    else if (How == TProjectReplacement::AllMarked)
        Journal(JournalRecord::OfMarkAll());
    CheckAll();
}

QByteArray TProjectSession::MergeRecord()
{
    const std::optional<TMergeSource> Source = KeepMergeFile();
    FMergeFile = {};
    return Source ? JournalRecord::OfMerge(*Source) : JournalRecord::OfWholeProject(FDB);
}

// A second name for the chosen file costs no room and outlives the file's
// being replaced or deleted; on another file system it is copied. Either way
// it must still be the file that was read, or the whole project is journalled.
std::optional<TMergeSource> TProjectSession::KeepMergeFile()
{
    if (FMergeFile.Name.isEmpty() || FProjectFile.isEmpty() || FJournalFailed || FJournalElsewhere)
        return std::nullopt;
    const QString Kept = NewKeptMergeFileName(JournalFile());
    QDir().mkpath(QFileInfo(Kept).absolutePath());
    const bool Linked =
        ::link(QFile::encodeName(FMergeFile.Name).constData(), QFile::encodeName(Kept).constData()) == 0;
    if (!Linked && !QFile::copy(FMergeFile.Name, Kept))
        return std::nullopt;
    const TFileStamp Stamp = FileStampOf(Kept);
    if (FileStampOf(FMergeFile.Name) != FMergeFile.Stamp || (Linked && Stamp != FMergeFile.Stamp)) {
        QFile::remove(Kept);
        return std::nullopt;
    }
    FKeptMergeFiles << Kept;
    return TMergeSource{Kept, Stamp, QFileInfo(FMergeFile.Name).absoluteFilePath(), ProjectDigest(FDB)};
}

void TProjectSession::SetMergeChanges(std::vector<TMergeChange> Changes)
{
    std::sort(Changes.begin(), Changes.end(),
              [](const TMergeChange &A, const TMergeChange &B) { return A.String.Global < B.String.Global; });
    FMergeChanges = std::move(Changes);
    FChangedStrings.clear();
    for (const TMergeChange &Change : FMergeChanges)
        FChangedStrings.push_back(Change.String.Global);
}

const TMergeChange *TProjectSession::MergeChangeOf(int GlobalIndex) const
{
    const auto At = std::lower_bound(FChangedStrings.begin(), FChangedStrings.end(), GlobalIndex);
    if (At == FChangedStrings.end() || *At != GlobalIndex)
        return nullptr;
    return &FMergeChanges[size_t(At - FChangedStrings.begin())];
}

// A large project is shown at once and its problems follow; a check still
// running for what the project was is given up.
void TProjectSession::CheckAll()
{
    FCheck.reset();
    FCheckedMeanwhile.clear();
    if (FDB.ValueCount() >= std::max(FBackgroundCheckFrom, 1)) {
        CheckInBackground();
        return;
    }
    if (FDB.ValueCount() < 1)
        FProblems.Clear();
    else
        FProblems.Check(FDB, &FSidecar.Ignored);
    emit ProblemsChanged(-1);
    StartSpelling();
}

void TProjectSession::CheckInBackground()
{
    FProblems.Clear();
    FSpelling->Pause();
    FCheck = std::make_unique<TBackgroundCheck>(FDB, FSidecar.Ignored, ++FCheckGeneration);
    TBackgroundCheck &Check = *FCheck;
    Check.Worker.Start([this, &Check] {
        // Ended either way: a failure comes back from Join, and the check
        // is then made on the window's thread.
        const auto Finished = [this, Generation = Check.Generation] {
            QMetaObject::invokeMethod(
                this, [this, Generation] { CheckFinished(Generation); }, Qt::QueuedConnection);
        };
        try {
            // On two cores the check would otherwise take one from the keys
            // a translator types right after the open, while the filter's
            // index is being made on the other.
            YieldToForeground();
            Check.Result.Check(Check.Items(), Check.LangCode, &Check.Ignored, &Check.Stop);
            if (!Check.Stop)
                Check.HandCopiesToSpelling();
        } catch (...) {
            Finished();
            throw;
        }
        Finished();
    });
    emit ProblemsChanged(-1);
}

void TProjectSession::CheckFinished(quint64 Generation)
{
    if (FCheck && FCheck->Generation == Generation)
        TakeCheckResult();
}

void TProjectSession::FinishChecks()
{
    if (FCheck)
        TakeCheckResult();
}

// Out of memory on the way, the check is made here instead.
void TProjectSession::TakeCheckResult()
{
    std::optional<std::vector<TSpellText>> SpellTexts;
    try {
        FCheck->Worker.Join();
        FProblems = std::move(FCheck->Result);
        SpellTexts = std::move(FCheck->SpellTexts);
    } catch (const std::bad_alloc &) {
        FCheck.reset();
        FProblems.Check(FDB, &FSidecar.Ignored);
    }
    FCheck.reset();
    for (const int Global : std::exchange(FCheckedMeanwhile, {})) {
        int Group = 0;
        int Position = 0;
        if (!FDB.FindValue(Global, Group, Position))
            continue;
        const TLngItem &Item = *FDB.GetValue(quint32(Group), quint32(Position));
        FProblems.SetIgnored(Global, Item, FSidecar.Ignored.MaskOf(Item));
        // The copies were made before this edit, and no speller may have
        // been there to check it as it was typed.
        if (SpellTexts && PassSpells(Item))
            SpellTexts->push_back({Global, Item.TValue, Item.OValue});
    }
    emit ProblemsChanged(-1);
    if (SpellTexts)
        StartSpelling(std::move(*SpellTexts));
    else
        StartSpelling();
}

void TProjectSession::CheckedMeanwhile(int GlobalIndex)
{
    if (FCheck)
        FCheckedMeanwhile.push_back(GlobalIndex);
}

// The journal of the project shown so far goes with it when its changes
// were given up; otherwise they were saved, or nobody saved or gave them
// up, and it stays on disk to be offered when that project is opened again.
void TProjectSession::ProjectOpened(const QString &FileName, const TFileStamp &Stamp)
{
    ProjectClosed();
    FProjectFile = FileName;
    FFileStamp = Stamp;
    ReadSidecar();
    ProjectReplaced(TProjectReplacement::Opened);
}

// A sidecar that cannot be read is set aside, not overwritten by the next
// ignore: what it held may still be wanted.
void TProjectSession::ReadSidecar()
{
    FSidecar = TProjectSidecar();
    FSidecarReadOnly = false;
    try {
        FSidecar = TProjectSidecar::ReadBeside(FProjectFile);
    } catch (const EKorlaneError &Error) {
        const QString FileName = TProjectSidecar::FileNameOf(FProjectFile);
        const QString Aside = KeepJournalAside(FileName, u"unreadable"_s);
        const bool Moved = !Aside.isEmpty();
        emit SidecarFailed(u"The ignored checks could not be read from \"%1\": %2. %3"_s.arg(
            QDir::toNativeSeparators(FileName), Error.Message(),
            Moved ? u"It was kept as \"%1\"."_s.arg(QDir::toNativeSeparators(Aside))
                  : u"It is left as it is, and ignores are not kept this time."_s));
        FSidecarReadOnly = !Moved;
    }
}

// The sidecar follows every ignore at once; one that holds nothing goes.
QString TProjectSession::WriteSidecar(const QString &ProjectFile)
{
    if (ProjectFile.isEmpty() || FSidecarReadOnly)
        return QString();
    const QString FileName = TProjectSidecar::FileNameOf(ProjectFile);
    try {
        if (FSidecar.IsEmpty()) {
            QFile File(FileName);
            if (File.exists() && !File.remove())
                throw EFileError(FileName, File.errorString());
            return QString();
        }
        const QByteArray Json = FSidecar.ToJson();
        TAtomicFileWriter Writer(FileName);
        Writer.Write(Json.constData(), Json.size());
        Writer.Commit();
        return QString();
    } catch (const EKorlaneError &Error) {
        const QString Message =
            u"The ignored checks could not be kept beside the project: %1"_s.arg(Error.Message());
        emit SidecarFailed(Message);
        return Message;
    }
}

QString TProjectSession::IgnoreCheck(const TStringPlace &String, const QString &Check)
{
    if (String.Item == nullptr ||
        !FSidecar.Ignored.Ignore(*String.Item, FDB.GetValue(quint32(String.Group))->GroupName, Check))
        return QString();
    return IgnoredChanged(String);
}

QString TProjectSession::RestoreChecks(const TStringPlace &String)
{
    if (String.Item == nullptr || !FSidecar.Ignored.Restore(*String.Item))
        return QString();
    return IgnoredChanged(String);
}

QString TProjectSession::IgnoredChanged(const TStringPlace &String)
{
    CheckedMeanwhile(String.Global);
    if (FProblems.SetIgnored(String.Global, *String.Item, FSidecar.Ignored.MaskOf(*String.Item)))
        emit ProblemsChanged(String.Global);
    return WriteSidecar(FProjectFile);
}

void TProjectSession::ProjectClosed()
{
    LeaveJournal(FChangesGivenUp);
    FChangesGivenUp = false;
}

// Under a new name, the old name's journal has done its work and the new
// name's is this session's now.
void TProjectSession::Saved(bool UnderNewName)
{
    if (UnderNewName) {
        EndJournal(true);
        LeaveJournal(false);
    }
    FFileStamp = FileStampOf(FProjectFile);
    if (UnderNewName) {
        WriteSidecar(FProjectFile);
        TakeFreshJournal();
    } else
        EndJournal(true);
}

// Compared in full: size, time to the nanosecond and identity, as a save
// within the same second, or one that kept the size, must not pass for none.
bool TProjectSession::FileChangedSince() const
{
    return FileStampOf(FProjectFile) != FFileStamp;
}

TStringRef TProjectSession::StringRefOf(const TStringPlace &String) const
{
    return {FDB.GetValue(quint32(String.Group))->GroupName, String.Position, String.Item->OValueCRC,
            String.Item->OwnerCRC};
}

TJournalHeader TProjectSession::NewHeader() const
{
    return JournalHeaderFor(QFileInfo(FProjectFile).absoluteFilePath(), QDateTime::currentDateTimeUtc(),
                            FFileStamp);
}

// A journal that cannot be written costs its protection, never the edit:
// it is said once. The header names the file as it was read or last saved,
// which a recovery compares with the file as it is then.
void TProjectSession::Journal(const QByteArray &Record)
{
    if (FProjectFile.isEmpty() || FJournalFailed || FJournalElsewhere)
        return;
    if (!FJournalLock) {
        TakeFreshJournal();
        if (!FJournalLock)
            return;
    }
    try {
        if (!FJournal)
            FJournal = std::make_unique<TChangeJournalWriter>(FJournalName, NewHeader());
        FJournal->Append(Record);
        if (!FSyncTimer.isActive())
            FSyncTimer.start(SyncDelayMs);
    } catch (const EKorlaneError &) {
        JournalFailed();
    }
}

void TProjectSession::JournalFailed()
{
    FJournalFailed = true;
    emit JournalStatusChanged(JournalFailedText);
}

void TProjectSession::Sync()
{
    FSyncTimer.stop();
    if (!FJournal)
        return;
    try {
        FJournal->Sync();
    } catch (const EKorlaneError &) {
        JournalFailed();
    }
}

// Only the owner's journal is its to remove; another window's stays.
// Journals kept aside until a save go with a save.
void TProjectSession::EndJournal(bool Saved)
{
    FSyncTimer.stop();
    FJournal.reset();
    if (FJournalLock) {
        QFile::remove(FJournalName);
        for (const QString &Kept : std::as_const(FKeptMergeFiles))
            QFile::remove(Kept);
    }
    FKeptMergeFiles.clear();
    if (Saved) {
        for (const QString &Kept : std::as_const(FJournalsKeptUntilSaved))
            QFile::remove(Kept);
        FJournalsKeptUntilSaved.clear();
    }
    if (!FJournalElsewhere) {
        FJournalFailed = false;
        emit JournalStatusChanged(QString());
    }
}

// A lock whose process is gone (a crash) is taken over; a live owner keeps
// its lock however long it has held it, so no age makes a lock stale.
bool TProjectSession::TakeJournal()
{
    FJournalName = JournalFile();
    QDir().mkpath(QFileInfo(FJournalName).absolutePath());
    auto Lock = std::make_unique<QLockFile>(JournalLockFileName(FJournalName));
    Lock->setStaleLockTime(0);
    if (Lock->tryLock(0)) {
        FJournalLock = std::move(Lock);
        return true;
    }
    if (Lock->error() == QLockFile::LockFailedError) {
        FJournalElsewhere = true;
        emit JournalStatusChanged(JournalElsewhereText);
        emit JournalElsewhere();
    } else {
        JournalFailed();
    }
    return false;
}

// For a project that was not offered its journal: a journal found there is
// kept aside, never written over.
void TProjectSession::TakeFreshJournal()
{
    if (TakeJournal() && QFileInfo::exists(FJournalName) &&
        KeepJournalAside(FJournalName, u"found"_s).isEmpty())
        JournalFailed();
}

void TProjectSession::LeaveJournal(bool GiveUp)
{
    Sync();
    if (GiveUp)
        EndJournal();
    FJournal.reset();
    FJournalLock.reset();
    FJournalName.clear();
    FJournalsKeptUntilSaved.clear();
    FKeptMergeFiles.clear();
    FJournalElsewhere = false;
    FJournalFailed = false;
    emit JournalStatusChanged(QString());
}

// One that cannot be kept aside stays where it is, and no journal is
// written over it.
TJournalOffer TProjectSession::FindJournal()
{
    TJournalOffer Offer;
    if (!TakeJournal() || !QFileInfo::exists(FJournalName))
        return Offer;
    try {
        Offer.Contents = ReadJournal(FJournalName);
    } catch (const EKorlaneError &Error) {
        if (KeepJournalAside(FJournalName, u"damaged"_s).isEmpty())
            JournalFailed();
        Offer.Error = Error.Message();
        return Offer;
    }
    Offer.FileChanged = ProjectChangedSince(Offer.Contents->Header, FFileStamp);
    return Offer;
}

void TProjectSession::DeclineJournal()
{
    if (KeepJournalAside(FJournalName, u"declined"_s).isEmpty())
        JournalFailed();
}

// The recovered changes stay protected: they start a new journal, written
// whole and synced under a name of its own before it takes the old one's
// place in one step, so that a crash at any moment finds one of the two
// complete. A journal whose changes were not all recovered gets a second
// name first: kept for good when changes were skipped, until the project is
// saved when it was only damaged.
TRecoveryResult TProjectSession::RecoverJournal(const TJournalContents &Contents, bool FileChanged)
{
    TRecoveryResult Result;
    // A merge is made again only from a file kept beside this journal.
    const auto RedoKeptMerge = [this](const QString &File, const TLngProjectDB &Before,
                                      TLngProjectDB &Merged) {
        return IsKeptMergeFileOf(File, FJournalName) && RedoMerge(File, Before, Merged);
    };
    Result.Replay =
        ReplayJournal(Contents.Records, FDB,
                      FileChanged ? TReplayScope::StringsOnly : TReplayScope::Everything, RedoKeptMerge);
    const int Skipped = Result.Replay.Skipped;
    const QString NewName = FJournalName + u".new"_s;
    try {
        if (Skipped > 0 || Contents.DamagedAt >= 0) {
            Result.KeptAs = KeepJournalAside(FJournalName, Skipped > 0 ? u"skipped"_s : u"damaged"_s, true);
            if (Result.KeptAs.isEmpty())
                throw EFileError(FJournalName, u"cannot be kept aside"_s);
        }
        auto Writer = std::make_unique<TChangeJournalWriter>(NewName, NewHeader());
        Writer->Append(JournalRecord::OfWholeProject(FDB));
        Writer->MoveTo(FJournalName);
        FJournal = std::move(Writer);
    } catch (const EKorlaneError &Error) {
        QFile::remove(NewName);
        JournalFailed();
        Result.Failure = Error.Message();
    }
    // The merges' files go with the journal that names them.
    QStringList MergeFiles = JournalRecord::KeptMergeFiles(Contents.Records);
    MergeFiles.removeIf([this](const QString &File) { return !IsKeptMergeFileOf(File, FJournalName); });
    if (!Result.KeptAs.isEmpty() && Skipped == 0)
        FJournalsKeptUntilSaved << Result.KeptAs << MergeFiles;
    else if (Result.KeptAs.isEmpty() && Result.Failure.isEmpty())
        for (const QString &File : MergeFiles)
            QFile::remove(File);
    return Result;
}

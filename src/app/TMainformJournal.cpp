// The change journal of the open project: every change the window makes is
// appended at once, so a crash loses nothing; the journal reaches the disk
// at most two seconds later, and at once when the window loses the focus or
// closes. A successful Save ends it, and so does "No" at the close question
// once the project is really closed or replaced. A journal has one owner,
// the window holding the lock beside it; another window on the same project
// keeps no journal and says so. Opening a project whose journal is there
// offers to recover it; a declined or unreadable journal, and one whose
// changes could not all be recovered, is kept aside, never deleted.
#include "TMainform.h"

#include "TDBView.h"
#include "TDBViewModel.h"
#include "model/EKorlaneError.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

const QString TMainform::JournalElsewhereText = QStringLiteral(
    "This project is open in another window. Changes made here are not protected against a crash.");

namespace {

constexpr int SyncDelayMs = 2000;

// Texts as the user copies them: a paragraph break is a line break.
QString Copyable(QString Text)
{
    return Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString SkippedTextsReport(const std::vector<TSkippedText> &Texts, const QString &KeptAs)
{
    QStringList Lines;
    Lines << (KeptAs.isEmpty()
                  ? QStringLiteral("The journal could not be kept aside.")
                  : QStringLiteral("The journal is kept as %1.").arg(QDir::toNativeSeparators(KeptAs)));
    if (!Texts.empty())
        Lines << QString() << QStringLiteral("Translations that were not recovered:");
    for (const TSkippedText &Text : Texts)
        Lines << QString() << QStringLiteral("Group: %1").arg(Text.String.Group)
              << QStringLiteral("Native text: %1")
                     .arg(Text.OValue.isEmpty() ? QStringLiteral("(no longer known)") : Copyable(Text.OValue))
              << QStringLiteral("Translation: %1").arg(Copyable(Text.TValue));
    return Lines.join(QLatin1Char('\n'));
}

} // namespace

QString TMainform::DefaultJournalFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Korlane/Journals"));
}

void TMainform::SetJournalFolder(const QString &Folder)
{
    LeaveJournal(false);
    FJournalFolder = Folder;
}

QString TMainform::JournalFile() const
{
    return JournalFileName(FJournalFolder, FFileName);
}

TStringRef TMainform::StringRefOf(const QModelIndex &Node) const
{
    const TLngItem &Item = *GetNodeValue(Node);
    int GroupIndex = 0;
    int Position = 0;
    FDBViewModel->RecordPlace(Node, GroupIndex, Position);
    return {FDB.GetValue(quint32(GroupIndex))->GroupName, Position, Item.OValueCRC, Item.OwnerCRC};
}

// A journal that cannot be written costs its protection, never the edit:
// the status bar says so once. The header names the file as it was read or
// last saved, which a recovery compares with the file as it is then.
void TMainform::Journal(const QByteArray &Record)
{
    if (FFileName.isEmpty() || FJournalFailed || FJournalElsewhere)
        return;
    if (!FJournalLock) {
        TakeFreshJournal();
        if (!FJournalLock)
            return;
    }
    try {
        if (!FJournal)
            FJournal = std::make_unique<TChangeJournalWriter>(
                FJournalName, JournalHeaderFor(QFileInfo(FFileName).absoluteFilePath(),
                                               QDateTime::currentDateTimeUtc(), FFileStamp));
        FJournal->Append(Record);
        if (!FJournalSyncTimer->isActive())
            FJournalSyncTimer->start(SyncDelayMs);
    } catch (const EKorlaneError &) {
        JournalFailed();
    }
}

void TMainform::JournalFailed()
{
    FJournalFailed = true;
    ShowJournalStatus(QStringLiteral("Changes since the last save cannot be kept safe from a crash."));
}

void TMainform::ShowJournalStatus(const QString &Why)
{
    SetStatusText(2, Why.isEmpty() ? QString() : QStringLiteral("No journal"));
    StatusPanels[2]->setToolTip(Why);
    StatusPanels[2]->setAccessibleDescription(Why);
}

void TMainform::SyncJournal()
{
    FJournalSyncTimer->stop();
    if (!FJournal)
        return;
    try {
        FJournal->Sync();
    } catch (const EKorlaneError &) {
        JournalFailed();
    }
}

// Only the owner's journal is its to remove; another window's stays.
void TMainform::EndJournal(bool Saved)
{
    FJournalSyncTimer->stop();
    FJournal.reset();
    if (FJournalLock)
        QFile::remove(FJournalName);
    if (Saved) {
        for (const QString &Kept : std::as_const(FJournalsKeptUntilSaved))
            QFile::remove(Kept);
        FJournalsKeptUntilSaved.clear();
    }
    if (!FJournalElsewhere) {
        FJournalFailed = false;
        ShowJournalStatus(QString());
    }
}

// A lock whose process is gone (a crash) is taken over; a live owner keeps
// its lock however long it has held it, so no age makes a lock stale.
bool TMainform::TakeJournal()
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
        ShowJournalStatus(JournalElsewhereText);
        FPrompter.ShowMessage(TMessageKind::Warning, JournalElsewhereText, TMessageButtons::Ok);
    } else {
        JournalFailed();
    }
    return false;
}

void TMainform::TakeFreshJournal()
{
    if (TakeJournal() && QFileInfo::exists(FJournalName) &&
        KeepJournalAside(FJournalName, QStringLiteral("found")).isEmpty())
        JournalFailed();
}

void TMainform::LeaveJournal(bool GiveUp)
{
    SyncJournal();
    if (GiveUp)
        EndJournal();
    FJournal.reset();
    FJournalLock.reset();
    FJournalName.clear();
    FJournalsKeptUntilSaved.clear();
    FJournalElsewhere = false;
    FJournalFailed = false;
    ShowJournalStatus(QString());
}

// Called after a project was read: the window takes its journal, and a
// journal left for the same file offers its changes. One that cannot be
// kept aside stays where it is, and this window writes no journal over it.
void TMainform::OfferJournal()
{
    if (!TakeJournal() || !QFileInfo::exists(FJournalName))
        return;
    TJournalContents Contents;
    try {
        Contents = ReadJournal(FJournalName);
    } catch (const EKorlaneError &Error) {
        if (KeepJournalAside(FJournalName, QStringLiteral("damaged")).isEmpty())
            JournalFailed();
        ShowCommandError(Error.Message());
        return;
    }
    const bool FileChanged = ProjectChangedSince(Contents.Header, FFileStamp);
    const QString Question =
        QStringLiteral("Unsaved changes to this project from %1 were found. %2Recover them?")
            .arg(QLocale().toString(Contents.Header.Started.toLocalTime(), QLocale::ShortFormat),
                 FileChanged ? QStringLiteral("The file has been changed by another program since; only "
                                              "changed strings that still fit it can be recovered. ")
                             : QString());
    if (FPrompter.ShowMessage(TMessageKind::Confirmation, Question, TMessageButtons::YesNo) !=
        TMessageButton::Yes) {
        if (KeepJournalAside(FJournalName, QStringLiteral("declined")).isEmpty())
            JournalFailed();
        return;
    }
    RecoverJournal(Contents, FileChanged);
}

// The recovered changes stay protected: they start a new journal, written
// whole and synced under a name of its own before it takes the old one's
// place in one step, so that a crash at any moment finds one of the two
// complete. A journal whose changes were not all recovered gets a second
// name first: kept for good when changes were skipped, until the project is
// saved when it was only damaged.
void TMainform::RecoverJournal(const TJournalContents &Contents, bool FileChanged)
{
    const TReplayResult Result = ReplayJournal(
        Contents.Records, FDB, FileChanged ? TReplayScope::StringsOnly : TReplayScope::Everything);
    UpdateDBView();
    SetModified(true);
    const bool Damaged = Contents.DamagedAt >= 0;
    const QString NewName = FJournalName + QStringLiteral(".new");
    QString KeptAs;
    QString Failure;
    try {
        if (Result.Skipped > 0 || Damaged) {
            KeptAs = KeepJournalAside(
                FJournalName, Result.Skipped > 0 ? QStringLiteral("skipped") : QStringLiteral("damaged"),
                true);
            if (KeptAs.isEmpty())
                throw EFileError(FJournalName, QStringLiteral("cannot be kept aside"));
        }
        auto Writer = std::make_unique<TChangeJournalWriter>(
            NewName, JournalHeaderFor(QFileInfo(FFileName).absoluteFilePath(),
                                      QDateTime::currentDateTimeUtc(), FFileStamp));
        Writer->Append(JournalRecord::OfWholeProject(FDB));
        Writer->MoveTo(FJournalName);
        FJournal = std::move(Writer);
    } catch (const EKorlaneError &Error) {
        QFile::remove(NewName);
        JournalFailed();
        Failure = Error.Message();
    }
    if (!KeptAs.isEmpty() && Result.Skipped == 0)
        FJournalsKeptUntilSaved.append(KeptAs);
    ReportRecovery(Contents, Result, KeptAs, Failure);
}

void TMainform::ReportRecovery(const TJournalContents &Contents, const TReplayResult &Result,
                               const QString &KeptAs, const QString &Failure)
{
    if (!Failure.isEmpty())
        FPrompter.ShowMessage(TMessageKind::Warning,
                              QStringLiteral("A new change journal cannot be written. The recovered changes "
                                             "stay in the old journal until the project is saved; changes "
                                             "made from now on are not protected against a crash."),
                              TMessageButtons::Ok, Failure);
    if (Contents.DamagedAt >= 0) {
        const QString Kept =
            KeptAs.isEmpty() ? QStringLiteral("The journal is kept until the project is saved.")
            : Result.Skipped > 0
                ? QStringLiteral("The journal is kept as %1.").arg(QDir::toNativeSeparators(KeptAs))
                : QStringLiteral("The journal is kept as %1 until the project is saved.")
                      .arg(QDir::toNativeSeparators(KeptAs));
        FPrompter.ShowMessage(
            TMessageKind::Warning,
            QStringLiteral("The journal of this project is damaged at byte %1. Changes that could not be "
                           "read: %2%3. %4")
                .arg(Contents.DamagedAt)
                .arg(Contents.LostAtLeast ? QStringLiteral("at least ") : QString())
                .arg(Contents.Lost)
                .arg(Kept),
            TMessageButtons::Ok);
    }
    if (Result.Skipped > 0)
        FPrompter.ShowMessage(
            TMessageKind::Information,
            QStringLiteral("%1 of the %2 recovered changes no longer fit the project and were skipped.")
                .arg(Result.Skipped)
                .arg(Result.Skipped + Result.Applied),
            TMessageButtons::Ok, SkippedTextsReport(Result.SkippedTexts, KeptAs));
}

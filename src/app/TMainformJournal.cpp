// The change journal of the open project: every change the window makes is
// appended at once, so a crash loses nothing; the journal reaches the disk
// at most two seconds later, and at once when the window loses the focus or
// closes. A successful Save, or "No" at the close question, ends it. Opening
// a project whose journal is there offers to recover it; a declined or
// unreadable journal is kept aside, never deleted.
#include "TMainform.h"

#include "TDBView.h"
#include "TDBViewModel.h"
#include "model/EKorlaneError.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QStandardPaths>
#include <QTimer>

namespace {

constexpr int SyncDelayMs = 2000;

// Keeps a journal aside under a name no later journal takes.
void SetAside(const QString &FileName, const char *Why)
{
    QFile::rename(FileName, QStringLiteral("%1.%2-%3")
                                .arg(FileName, QLatin1String(Why),
                                     QString::number(QDateTime::currentMSecsSinceEpoch())));
}

} // namespace

QString TMainform::DefaultJournalFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Korlane/Journals"));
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
// the status bar says so once.
void TMainform::Journal(const QByteArray &Record)
{
    if (FFileName.isEmpty() || FJournalFailed)
        return;
    try {
        if (!FJournal) {
            const QFileInfo Project(FFileName);
            FJournal = std::make_unique<TChangeJournalWriter>(
                JournalFile(),
                TJournalHeader{QFileInfo(FFileName).absoluteFilePath(), QDateTime::currentDateTimeUtc(),
                               Project.exists() ? Project.size() : -1, Project.lastModified().toUTC()});
        }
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
    SetStatusText(2, QStringLiteral("No journal"));
    StatusPanels[2]->setToolTip(
        QStringLiteral("Changes since the last save cannot be kept safe from a crash."));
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

// After a save, or when the changes are given up, the journal has done its work.
void TMainform::EndJournal()
{
    FJournalSyncTimer->stop();
    const QString FileName = FJournal ? FJournal->FileName() : QString();
    FJournal.reset();
    FJournalFailed = false;
    SetStatusText(2, QString());
    StatusPanels[2]->setToolTip(QString());
    if (!FileName.isEmpty())
        QFile::remove(FileName);
}

// Called after a project was read: a journal left for the same file offers
// its changes.
void TMainform::OfferJournal()
{
    const QString FileName = JournalFile();
    if (!QFileInfo::exists(FileName))
        return;
    TJournalContents Contents;
    try {
        Contents = ReadJournal(FileName);
    } catch (const EKorlaneError &Error) {
        SetAside(FileName, "damaged");
        ShowCommandError(Error.Message());
        return;
    }
    const QString Question =
        QStringLiteral("Unsaved changes to this project from %1 were found. Recover them?")
            .arg(QLocale().toString(Contents.Header.Started.toLocalTime(), QLocale::ShortFormat));
    if (FPrompter.ShowMessage(TMessageKind::Confirmation, Question, TMessageButtons::YesNo) !=
        TMessageButton::Yes) {
        SetAside(FileName, "declined");
        return;
    }
    const TReplayResult Result = ReplayJournal(Contents.Records, FDB);
    UpdateDBView();
    SetModified(true);
    // The recovered changes stay protected: they start the new journal.
    QFile::remove(FileName);
    Journal(JournalRecord::OfWholeProject(FDB));
    if (Result.Skipped > 0)
        FPrompter.ShowMessage(
            TMessageKind::Information,
            QStringLiteral("%1 of the %2 recovered changes no longer fit the project and were skipped.")
                .arg(Result.Skipped)
                .arg(Result.Skipped + Result.Applied),
            TMessageButtons::Ok);
}

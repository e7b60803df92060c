// The change journal: every change the editor makes to an open project is
// appended to a small file as one record, so that work since the last Save
// survives a crash. A record is framed by its length and ends with a CRC-32
// of its length and body, so that no run of zero bytes ever reads as a
// record; a reader stops at the first record that does not check out. A
// record torn by a crash (cut short, or followed by nothing but zeros) is
// dropped; damage before the end is told apart from that, and the records
// after it that still check out are counted as lost.
// A replay applies a record only to the string it names (group, position and
// both hashes), so a journal never changes the wrong string.
#pragma once

#include "model/EKorlaneError.h"
#include "model/TLngProjectDB.h"
#include "storage/FileStamp.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// A journal that is empty, foreign or damaged before its first record.
class EJournalError : public EKorlaneError
{
public:
    using EKorlaneError::EKorlaneError;
};

// Names one string of a project the way a replay checks it.
struct TStringRef
{
    QString Group;
    qint32 Position = 0;
    quint64 OValueCRC = 0;
    quint32 OwnerCRC = 0;
};

// What the journal was started for: the project file as it was on disk.
struct TJournalHeader
{
    QString ProjectFile;
    QDateTime Started;
    qint64 FileSize = -1;
    QDateTime FileModified;
    // The rest of the file's stamp. A journal of the first version has none
    // and is compared by size and time to the millisecond.
    qint64 FileModifiedNs = 0;
    quint64 FileDevice = 0;
    quint64 FileInode = 0;
};

TJournalHeader JournalHeaderFor(const QString &ProjectFile, const QDateTime &Started, const TFileStamp &File);
// True when the project file, as it is now, is not the one the journal was
// started for: another program has changed it since.
bool ProjectChangedSince(const TJournalHeader &Header, const TFileStamp &Now);

// A merge as the journal keeps it: the chosen file kept under a name of the
// journal's (File, as it was when kept), and what the merge gave. Redone
// from that file, it must give the same again.
struct TMergeSource
{
    QString File;
    TFileStamp Stamp;
    QString ChosenFile;
    quint64 ResultDigest = 0;
};

// Every group, string and metadata value of the project, as one number.
quint64 ProjectDigest(const TLngProjectDB &DB);

namespace JournalRecord {

enum TKind : quint8 {
    Translation = 1,
    Completion = 2,
    MarkAllCompleted = 3,
    Properties = 4,
    WholeProject = 5,
    TranslationEdit = 6,
    Merge = 7
};

QByteArray OfTranslation(const TStringRef &String, const QString &TValue);
// A translation changed from Before to After, as the one edit that does it:
// where, how much of Before went and what came in. Replayed only onto a text
// of Before's length that the edit fits. When nothing of Before is kept, the
// whole text (OfTranslation), which needs no earlier state.
QByteArray OfTranslationChange(const TStringRef &String, const QString &Before, const QString &After);
QByteArray OfCompletion(const TStringRef &String, bool Complete);
QByteArray OfMarkAll();
// The project's five metadata values.
QByteArray OfProperties(const TLngProjectDB &DB);
// Every group and string with the metadata, for changes of structure (Merge).
QByteArray OfWholeProject(const TLngProjectDB &DB);
// A merge, by the file it can be redone from (a few hundred bytes where the
// whole project is hundreds of megabytes).
QByteArray OfMerge(const TMergeSource &Source);
// The files the journal's merges are kept in, as the records name them.
QStringList KeptMergeFiles(const std::vector<QByteArray> &Records);

} // namespace JournalRecord

struct TJournalContents
{
    TJournalHeader Header;
    std::vector<QByteArray> Records;
    // Bytes after the last good record: a torn or damaged tail, dropped.
    bool Torn = false;
    // Damage that is more than a torn tail: the offset of the first record
    // that does not check out, and the changes lost with it (that record and
    // the later ones that still check out; at least so many when LostAtLeast,
    // as the search for them is bounded). -1 and 0 without damage.
    qint64 DamagedAt = -1;
    int Lost = 0;
    bool LostAtLeast = false;
};

// Throws EJournalError when the bytes hold no journal header.
TJournalContents ParseJournal(const QByteArray &Bytes);
// Throws EFileError when the file cannot be read, EJournalError as above.
TJournalContents ReadJournal(const QString &FileName);

// Everything, or (when the project file was changed by another program since
// the journal began) only the changes of single strings that still fit:
// never a snapshot of the whole project, the metadata or Mark All.
enum class TReplayScope { Everything, StringsOnly };

// A translation the replay could not put back: the string's last text, so
// that it can be copied by hand.
struct TSkippedText
{
    TStringRef String;
    QString OValue; // the native text; empty when neither the project nor the journal has it
    QString TValue;
};

struct TReplayResult
{
    int Applied = 0;
    int Skipped = 0; // records that no longer fit the project, or unreadable
    // One entry a string, in the order they were first skipped.
    std::vector<TSkippedText> SkippedTexts;
};

// Merges Before with the project in File into Merged, as the window did; false
// when it cannot. A merge record is replayed only where it gives the project
// it gave then.
using TRedoMerge =
    std::function<bool(const QString &File, const TLngProjectDB &Before, TLngProjectDB &Merged)>;

TReplayResult ReplayJournal(const std::vector<QByteArray> &Records, TLngProjectDB &DB,
                            TReplayScope Scope = TReplayScope::Everything, const TRedoMerge &RedoMerge = {});

// The journal's file for a project: in Folder, named by a hash of the
// project's absolute path, so it never lands beside the project.
QString JournalFileName(const QString &Folder, const QString &ProjectFile);
// The lock beside a journal that makes one window its only writer; its name
// does not start with the journal's.
QString JournalLockFileName(const QString &JournalFile);
// A fresh name beside the journal for the file a merge came from.
QString NewKeptMergeFileName(const QString &JournalFile);
// Whether File is such a name of JournalFile's: only those are read or
// removed for a journal, whatever its records name.
bool IsKeptMergeFileOf(const QString &File, const QString &JournalFile);
// Keeps a journal under a name beside it that no later journal takes (Why
// says why); with LeaveOriginal the journal stays where it is as well. The
// new name, or an empty string when it could not be kept.
QString KeepJournalAside(const QString &FileName, const QString &Why, bool LeaveOriginal = false);

class TChangeJournalWriter
{
public:
    // Creates (or replaces) the journal and writes its header. Throws
    // EFileError naming the journal.
    TChangeJournalWriter(const QString &FileName, const TJournalHeader &Header);

    // One write call: the record reaches the system at once and survives the
    // program's death; Sync makes it survive the machine's.
    void Append(const QByteArray &Record);
    void Sync();
    // Syncs the journal, then puts it in the place of FileName in one step,
    // so that FileName is always either the old journal or the whole new
    // one; the writer appends there from then on.
    void MoveTo(const QString &FileName);
    QString FileName() const { return FFileName; }

private:
    void Write(const QByteArray &Bytes);

    QFile FFile;
    QString FFileName;
};

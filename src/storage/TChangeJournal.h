// The change journal: every change the editor makes to an open project is
// appended to a small file as one record, so that work since the last Save
// survives a crash. A record is framed by its length and ends with a CRC-32
// of its kind and payload; a reader stops at the first record that does not
// check out, which is how a record torn by a crash is recognised and dropped.
// A replay applies a record only to the string it names (group, position and
// both hashes), so a journal never changes the wrong string.
#pragma once

#include "model/EKorlaneError.h"
#include "model/TLngProjectDB.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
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
};

namespace JournalRecord {

enum TKind : quint8 {
    Translation = 1,
    Completion = 2,
    MarkAllCompleted = 3,
    Properties = 4,
    WholeProject = 5
};

QByteArray OfTranslation(const TStringRef &String, const QString &TValue);
QByteArray OfCompletion(const TStringRef &String, bool Complete);
QByteArray OfMarkAll();
// The project's five metadata values.
QByteArray OfProperties(const TLngProjectDB &DB);
// Every group and string with the metadata, for changes of structure (Merge).
QByteArray OfWholeProject(const TLngProjectDB &DB);

} // namespace JournalRecord

struct TJournalContents
{
    TJournalHeader Header;
    std::vector<QByteArray> Records;
    // Bytes after the last good record: a torn or damaged tail, dropped.
    bool Torn = false;
};

// Throws EJournalError when the bytes hold no journal header.
TJournalContents ParseJournal(const QByteArray &Bytes);
// Throws EFileError when the file cannot be read, EJournalError as above.
TJournalContents ReadJournal(const QString &FileName);

struct TReplayResult
{
    int Applied = 0;
    int Skipped = 0; // records that no longer fit the project, or unreadable
};

TReplayResult ReplayJournal(const std::vector<QByteArray> &Records, TLngProjectDB &DB);

// The journal's file for a project: in Folder, named by a hash of the
// project's absolute path, so it never lands beside the project.
QString JournalFileName(const QString &Folder, const QString &ProjectFile);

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
    QString FileName() const { return FFile.fileName(); }

private:
    void Write(const QByteArray &Bytes);

    QFile FFile;
};

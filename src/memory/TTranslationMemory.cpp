/*
 * Stores translations in one SQLite table and decides, on opening a file, whether it can be used,
 * must be left alone or has to be replaced. Open connects and runs a chain of steps: integrity
 * check, schema check, then write-ahead log and schema creation. The chain stops at the first
 * TAttempt that is not Ok, and its state picks the outcome; only Damaged leads to Replace. Reads
 * and writes find the connection again by the name in FConnection and throw EKorlaneError when it
 * is not open.
 */
#include "TTranslationMemory.h"

#include "model/EKorlaneError.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <QTimeZone>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString Driver = u"QSQLITE"_s;
// PRAGMA user_version of the schema this program writes.
constexpr int SchemaVersion = 1;
// Must match the CREATE TABLE in Prepare in names and order. CheckSchema compares the two lists
// exactly, so changing only one would make files created here count as damaged the next time they
// are opened.
const QStringList Columns = {u"id"_s,      u"language"_s, u"native"_s,  u"translation"_s,
                             u"project"_s, u"grp"_s,      u"comment"_s, u"date"_s};

// Locked and Failed leave the file untouched; Damaged makes Open rename it and start a new one.
enum class TState { Ok, Locked, Damaged, Failed };

struct TAttempt
{
    TState State = TState::Ok;
    QString Reason;
};

// The codes are compared as whole strings, so an extended code such as 261, a form of SQLITE_BUSY,
// matches neither; the search for "locked" in the text catches it.
bool IsLockError(const QSqlError &Error)
{
    // SQLITE_BUSY and SQLITE_LOCKED.
    const QString Code = Error.nativeErrorCode();
    return Code == u"5" || Code == u"6" || Error.databaseText().contains(u"locked"_s, Qt::CaseInsensitive);
}

// An error that is not a lock counts as damage, which decides whether the file is renamed.
TAttempt Failure(const QSqlError &Error)
{
    return {IsLockError(Error) ? TState::Locked : TState::Damaged, Error.databaseText()};
}

QString QuotedName(const QString &FileName)
{
    return u"\u201C%1\u201D"_s.arg(QDir::toNativeSeparators(FileName));
}

// The whole first column of Sql's rows, or the error that stopped it.
std::optional<QStringList> Column(QSqlDatabase &Db, const QString &Sql, TAttempt &Attempt)
{
    QSqlQuery Query(Db);
    if (!Query.exec(Sql)) {
        // Attempt is written only on failure, so a caller can pass the same one to several queries
        // and still find an error afterwards.
        Attempt = Failure(Query.lastError());
        return std::nullopt;
    }
    // No rows gives an empty list, which is a success and differs from nullopt.
    QStringList Values;
    while (Query.next())
        Values << Query.value(0).toString();
    return Values;
}

TAttempt CheckIntact(QSqlDatabase &Db)
{
    TAttempt Attempt;
    const auto Check = Column(Db, u"PRAGMA quick_check"_s, Attempt);
    // An intact file gives the single row "ok"; otherwise the rows describe the problems and
    // become the reason. If the query itself failed, Check is empty and Attempt carries the error.
    if (Check && *Check != QStringList{u"ok"_s})
        return {TState::Damaged, Check->join(u"; "_s)};
    return Attempt;
}

// A file of ours, an empty one, or another program's data. The three are
// read in one transaction: another window making the schema meanwhile
// would otherwise show a table without its version, a file of neither kind.
TAttempt CheckSchema(QSqlDatabase &Db, bool &Empty)
{
    TAttempt Attempt;
    if (QSqlQuery Begin(Db); !Begin.exec(u"BEGIN"_s))
        return Failure(Begin.lastError());
    const auto Version = Column(Db, u"PRAGMA user_version"_s, Attempt);
    const auto Tables = Column(Db, u"SELECT name FROM sqlite_master WHERE type = 'table'"_s, Attempt);
    // A missing table gives no rows here rather than an error, so an empty file passes this query.
    const auto Names = Column(Db, u"SELECT name FROM pragma_table_info('entries')"_s, Attempt);
    // Ends the transaction before the results are judged, so that it is closed even when one of
    // the reads failed.
    QSqlQuery(Db).exec(u"COMMIT"_s);
    if (!Version || !Tables || !Names)
        return Attempt;
    // A file SQLite has just created has no tables and version 0. Version 0 with some table in it
    // is not empty and fails the version test below.
    Empty = Tables->isEmpty() && Version->value(0) == u"0";
    if (!Empty && (Version->value(0) != QString::number(SchemaVersion) || *Names != Columns))
        return {TState::Damaged, u"it holds data of another kind"_s};
    return {};
}

// Stops at the first failing statement and may leave a transaction open; Prepare rolls it back.
TAttempt Execute(QSqlDatabase &Db, const QStringList &Statements)
{
    QSqlQuery Query(Db);
    for (const QString &Sql : Statements)
        if (!Query.exec(Sql))
            return Failure(Query.lastError());
    return {};
}

// Switching a file to the write-ahead log needs it to itself for a moment,
// and SQLite answers "locked" at once rather than wait: another window
// opening the same file at the same moment is waited for a little.
TAttempt UseWriteAheadLog(QSqlDatabase &Db)
{
    TAttempt Attempt;
    // The pauses add up to at most 40 times 25 ms, one second.
    for (int Try = 0; Try < 40; ++Try) {
        if (Column(Db, u"PRAGMA journal_mode = WAL"_s, Attempt))
            return {};
        // Only a lock can pass by waiting; other errors are returned at once.
        if (Attempt.State != TState::Locked)
            return Attempt;
        QThread::msleep(25);
    }
    return Attempt;
}

// The schema is made inside a write transaction, so a file another program
// holds locked shows here even when reading it works.
TAttempt Prepare(QSqlDatabase &Db, bool Empty)
{
    // Comes before BEGIN IMMEDIATE because SQLite cannot switch to the write-ahead log inside a
    // transaction.
    if (const TAttempt Wal = UseWriteAheadLog(Db); Wal.State != TState::Ok)
        return Wal;
    // A cache that holds the index of a large memory saves reading its
    // pages again for every entry added.
    QStringList Statements = {u"PRAGMA synchronous = NORMAL"_s, u"PRAGMA cache_size = -65536"_s,
                              u"BEGIN IMMEDIATE"_s};
    // Another window may make the same schema at the same moment.
    if (Empty)
        Statements << u"CREATE TABLE IF NOT EXISTS entries (id INTEGER PRIMARY KEY, language TEXT NOT NULL, "
                      u"native TEXT NOT NULL, "
                      "translation TEXT NOT NULL, project TEXT, grp TEXT, comment TEXT, date INTEGER, "
                      "UNIQUE (language, native, translation))"_s
                   << u"CREATE INDEX IF NOT EXISTS entries_language ON entries (language)"_s
                   << u"PRAGMA user_version = %1"_s.arg(SchemaVersion);
    // The table and its version are committed together, so CheckSchema on another connection sees
    // both or neither.
    Statements << u"COMMIT"_s;
    const TAttempt Attempt = Execute(Db, Statements);
    // If BEGIN IMMEDIATE was what failed, there is no transaction and this ROLLBACK fails without
    // effect; its result is not looked at.
    if (Attempt.State != TState::Ok)
        QSqlQuery(Db).exec(u"ROLLBACK"_s);
    return Attempt;
}

TAttempt OpenDatabase(QSqlDatabase &Db)
{
    // SQLite reads little or nothing of the file at this point, so a file that is not a database
    // usually passes here and is found by CheckIntact.
    if (!Db.open())
        return {TState::Failed, Db.lastError().text()};
    TAttempt Attempt = CheckIntact(Db);
    bool Empty = false;
    if (Attempt.State == TState::Ok)
        Attempt = CheckSchema(Db, Empty);
    if (Attempt.State == TState::Ok)
        Attempt = Prepare(Db, Empty);
    return Attempt;
}

QString UnusedName(const QString &Base)
{
    QString Name = Base;
    // Base itself is the first choice, so numbering starts at 2: Base, Base-2, Base-3.
    for (int N = 2; QFileInfo::exists(Name); ++N)
        Name = u"%1-%2"_s.arg(Base).arg(N);
    return Name;
}

// Renames the file and what SQLite keeps beside it; nothing is deleted.
bool SetAside(const QString &FileName, QString &Where)
{
    Where = UnusedName(FileName + u".unreadable-"_s +
                       QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-HHmmss"_s));
    // The main file goes first: if it cannot be renamed, the files beside it stay with it.
    // QFile::rename does not overwrite an existing file.
    if (!QFile::rename(FileName, Where))
        return false;
    // The log can hold changes not yet in the main file, and SQLite looks for it under the
    // database's name plus the suffix. Left behind, it would lie beside the new database instead.
    for (const QString &Side : {u"-wal"_s, u"-shm"_s})
        if (QFile::exists(FileName + Side))
            QFile::rename(FileName + Side, Where + Side);
    return true;
}

QDateTime DateOf(const QVariant &Seconds)
{
    if (Seconds.isNull())
        return {};
    return QDateTime::fromSecsSinceEpoch(Seconds.toLongLong(), QTimeZone::utc());
}

// Whole seconds are stored, so milliseconds are lost. An invalid date becomes a NULL, which DateOf
// turns back into an invalid date.
QVariant SecondsOf(const QDateTime &Date)
{
    return Date.isValid() ? QVariant(Date.toSecsSinceEpoch()) : QVariant(QMetaType(QMetaType::LongLong));
}

} // namespace

namespace {

// The connection stays registered even when opening fails, so the caller has to Close it. The
// options must be set before the database is opened; the timeout is in milliseconds, so a busy
// file is waited for up to two seconds.
TAttempt Connect(const QString &Connection, const QString &FileName)
{
    QSqlDatabase Db = QSqlDatabase::addDatabase(Driver, Connection);
    Db.setDatabaseName(FileName);
    Db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=2000"_s);
    return OpenDatabase(Db);
}

} // namespace

TTranslationMemory::TTranslationMemory()
{
    // Qt's connection names are shared by the whole process, and adding a name twice replaces the
    // first connection. The counter is atomic so that objects made on different threads still get
    // different names.
    static QAtomicInteger<quint64> Serial;
    FConnection = u"korlane-memory-%1"_s.arg(++Serial);
}

TTranslationMemory::~TTranslationMemory()
{
    Close();
}

QString TTranslationMemory::DefaultFileName()
{
    // Beside the change journals, whatever the program's name.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           u"/Korlane/memory.sqlite"_s;
}

TTranslationMemory::TOpened TTranslationMemory::Open(const QString &FileName)
{
    Close();
    if (!QSqlDatabase::isDriverAvailable(Driver))
        return {false,
                u"Suggestions are off: Qt's SQLite driver (package libqt6sql6-sqlite) is not installed."_s};
    const QString Folder = QFileInfo(FileName).absolutePath();
    // SQLite creates a missing file but not its folder. An existing folder counts as success.
    if (!QDir().mkpath(Folder))
        return {false,
                u"The folder %1 for the translation memory cannot be created; suggestions are off."_s.arg(
                    QuotedName(Folder))};
    const TAttempt Attempt = Connect(FConnection, FileName);
    if (Attempt.State == TState::Ok)
        return {true, {}};
    // Releases the file before Replace renames it, and frees the connection name for the second
    // Connect.
    Close();
    if (Attempt.State == TState::Locked)
        return {false,
                u"The translation memory %1 is in use by another program; suggestions are off until it is "
                "closed and the project opened again."_s.arg(QuotedName(FileName))};
    if (Attempt.State == TState::Failed)
        return {false, u"The translation memory %1 cannot be opened: %2. Suggestions are off."_s.arg(
                           QuotedName(FileName), Attempt.Reason)};
    return Replace(FileName, Attempt.Reason);
}

TTranslationMemory::TOpened TTranslationMemory::Replace(const QString &FileName, const QString &Reason)
{
    QString Where;
    if (!SetAside(FileName, Where))
        return {false, u"The translation memory %1 is unreadable (%2) and cannot be renamed to keep it; "
                       "suggestions are off."_s.arg(QuotedName(FileName), Reason)};
    // The old name is free now, so SQLite creates a new file. There is one such try; a second
    // failure is reported, not replaced again.
    const TAttempt Again = Connect(FConnection, FileName);
    if (Again.State != TState::Ok) {
        Close();
        return {false, u"The translation memory %1 was unreadable (%2) and was kept as %3, but a new one "
                       "cannot be made: %4. Suggestions are off."_s.arg(QuotedName(FileName), Reason,
                                                                        QuotedName(Where), Again.Reason)};
    }
    return {true, u"The translation memory %1 was unreadable (%2). It was kept as %3 and a new one was "
                  "started."_s.arg(QuotedName(FileName), Reason, QuotedName(Where))};
}

bool TTranslationMemory::IsOpen() const
{
    return QSqlDatabase::contains(FConnection) && QSqlDatabase::database(FConnection, false).isOpen();
}

void TTranslationMemory::Close()
{
    if (!QSqlDatabase::contains(FConnection))
        return;
    {
        // This copy must be gone before removeDatabase, or Qt warns that the connection is still
        // in use; hence the inner block.
        QSqlDatabase Db = QSqlDatabase::database(FConnection, false);
        Db.close();
    }
    QSqlDatabase::removeDatabase(FConnection);
}

namespace {

QSqlDatabase OpenConnection(const QString &Connection)
{
    // With false, Qt returns the connection as it is instead of trying to open a closed one.
    QSqlDatabase Db = QSqlDatabase::database(Connection, false);
    if (!Db.isOpen())
        throw EKorlaneError(u"The translation memory is not open."_s);
    return Db;
}

[[noreturn]] void Fail(QSqlDatabase &Db, const QSqlError &Error)
{
    // Undoes the whole batch. Error was taken before the rollback, so the message still names the
    // original failure.
    Db.rollback();
    throw EKorlaneError(u"The translation memory cannot be written: %1"_s.arg(Error.text()));
}

qsizetype CountOf(QSqlDatabase &Db)
{
    QSqlQuery Query(Db);
    if (!Query.exec(u"SELECT count(*) FROM entries"_s) || !Query.next())
        throw EKorlaneError(u"The translation memory cannot be read: %1"_s.arg(Query.lastError().text()));
    return Query.value(0).toLongLong();
}

// An undated entry never replaces a dated one.
const QString AddSql =
    u"INSERT INTO entries (language, native, translation, project, grp, comment, date) "
    "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (language, native, translation) DO UPDATE SET "
    "project = excluded.project, grp = excluded.grp, comment = excluded.comment, "
    "date = excluded.date WHERE excluded.date IS NOT NULL AND "
    "(entries.date IS NULL OR excluded.date >= entries.date)"_s;

void Bind(QSqlQuery &Query, const TMemoryEntry &E)
{
    // The positions follow the column list in AddSql; a change to one needs the same change in the
    // other.
    Query.bindValue(0, E.Language);
    Query.bindValue(1, E.Native);
    Query.bindValue(2, E.Translation);
    Query.bindValue(3, E.Project);
    Query.bindValue(4, E.Group);
    Query.bindValue(5, E.Comment);
    Query.bindValue(6, SecondsOf(E.Date));
}

} // namespace

int TTranslationMemory::Add(const std::vector<TMemoryEntry> &Entries)
{
    QSqlDatabase Db = OpenConnection(FConnection);
    // The write lock from the start: a transaction that reads first and
    // writes later fails at once, without waiting, when another connection
    // wrote in between.
    if (QSqlQuery Begin(Db); !Begin.exec(u"BEGIN IMMEDIATE"_s))
        throw EKorlaneError(u"The translation memory cannot be written: %1"_s.arg(Begin.lastError().text()));
    // Refreshed entries do not change the count, so the difference is the number of new ones: 10
    // before and 12 after adding 3 entries means 2 were new and 1 was known. The write lock keeps
    // other connections' inserts out of it.
    const qsizetype Before = CountOf(Db);
    {
        QSqlQuery Query(Db);
        if (!Query.prepare(AddSql))
            Fail(Db, Query.lastError());
        for (const TMemoryEntry &E : Entries) {
            Bind(Query, E);
            if (!Query.exec())
                Fail(Db, Query.lastError());
        }
    }
    const qsizetype After = CountOf(Db);
    if (!Db.commit())
        Fail(Db, Db.lastError());
    return int(After - Before);
}

void TTranslationMemory::ForEach(const QString &Language,
                                 const std::function<void(TMemoryEntry &&)> &Take) const
{
    QSqlDatabase Db = OpenConnection(FConnection);
    QSqlQuery Query(Db);
    // Keeps Qt from caching the rows already passed, so a large table is not held in memory. It
    // has to be set before the query runs.
    Query.setForwardOnly(true);
    // SQLite sorts NULL first, so undated entries come before dated ones; id settles equal dates.
    // The selected columns follow the order in which Take's entry is filled below.
    Query.prepare(u"SELECT native, translation, language, project, grp, comment, date FROM entries %1 "
                  "ORDER BY date, id"_s.arg(Language.isEmpty() ? QString() : u"WHERE language = ?"_s));
    if (!Language.isEmpty())
        Query.bindValue(0, Language);
    if (!Query.exec())
        throw EKorlaneError(u"The translation memory cannot be read: %1"_s.arg(Query.lastError().text()));
    while (Query.next())
        Take({Query.value(0).toString(), Query.value(1).toString(), Query.value(2).toString(),
              Query.value(3).toString(), Query.value(4).toString(), Query.value(5).toString(),
              DateOf(Query.value(6))});
}

std::vector<TMemoryEntry> TTranslationMemory::Entries(const QString &Language) const
{
    std::vector<TMemoryEntry> All;
    // Unlike ForEach, this holds all the entries at once.
    ForEach(Language, [&All](TMemoryEntry &&E) { All.push_back(std::move(E)); });
    return All;
}

qsizetype TTranslationMemory::Count() const
{
    QSqlDatabase Db = OpenConnection(FConnection);
    return CountOf(Db);
}

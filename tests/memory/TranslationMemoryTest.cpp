// The translation memory's store: adding and refreshing entries, reading
// them by language, and files that are damaged, locked or cannot be made.
#include "memory/TTranslationMemory.h"

#include "CoreApplication.h"
#include "TestFiles.h"
#include "model/EKorlaneError.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimeZone>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Built in UTC, so the times the tests compare don't depend on the time zone of the machine.
QDateTime At(qint64 Seconds)
{
    return QDateTime::fromSecsSinceEpoch(Seconds, QTimeZone::utc());
}

// Seconds of 0 gives a null QDateTime, an undated entry, not the start of 1970. Group and note are
// fixed, so a test that needs to see which of two adds was kept passes its own Project.
TMemoryEntry Entry(const QString &Native, const QString &Translation, const QString &Language, qint64 Seconds,
                   const QString &Project = u"P"_s)
{
    return {
        Native, Translation, Language, Project, u"Group"_s, u"Note"_s, Seconds ? At(Seconds) : QDateTime()};
}

class TranslationMemoryTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureCoreApplication(); }
    QString Path(const QString &Name) const { return FDir.filePath(Name); }
    // The pattern is tied to the name memory.sqlite, so this finds something only in tests that
    // give their database that name.
    QStringList SetAsideFiles() const
    {
        return QDir(FDir.path()).entryList({u"memory.sqlite.unreadable-*"_s}, QDir::Files);
    }

    QTemporaryDir FDir;
};

TEST_F(TranslationMemoryTest, AddsRefreshesAndReadsByLanguage)
{
    TTranslationMemory Memory;
    // Neither sub nor folder exists yet; opening has to make the whole path.
    const auto Opened = Memory.Open(Path(u"sub/folder/memory.sqlite"_s));
    ASSERT_TRUE(Opened.Ok) << Opened.Message.toStdString();
    EXPECT_TRUE(Opened.Message.isEmpty());
    EXPECT_EQ(Memory.Add({Entry(u"Open"_s, u"\u00d6ffnen"_s, u"de-DE"_s, 200),
                          Entry(u"Open"_s, u"Ouvrir"_s, u"fr-FR"_s, 100),
                          Entry(u"Line\rtwo \U0001F600"_s, u"Zeile\rzwei"_s, u"de-DE"_s, 0)}),
              3);
    // The same triple: newer refreshes, older or undated does not.
    EXPECT_EQ(Memory.Add({Entry(u"Open"_s, u"\u00d6ffnen"_s, u"de-DE"_s, 300, u"Newer"_s),
                          Entry(u"Open"_s, u"Ouvrir"_s, u"fr-FR"_s, 50, u"Older"_s),
                          Entry(u"Open"_s, u"Ouvrir"_s, u"fr-FR"_s, 0, u"Undated"_s),
                          Entry(u"Open"_s, u"Aufmachen"_s, u"de-DE"_s, 250)}),
              1);
    // The second Add offered four entries and returned 1: only "Aufmachen" is a new triple, and
    // refreshing "Öffnen" is not counted. So 3 + 1 entries are stored.
    EXPECT_EQ(Memory.Count(), 4);
    // The vectors are compared in order: by native text, then by translation, with "Aufmachen"
    // before "Öffnen". The refreshed entry carries both the newer time and the newer project, and
    // the undated one comes back undated.
    const std::vector<TMemoryEntry> German = {
        Entry(u"Line\rtwo \U0001F600"_s, u"Zeile\rzwei"_s, u"de-DE"_s, 0),
        Entry(u"Open"_s, u"Aufmachen"_s, u"de-DE"_s, 250),
        Entry(u"Open"_s, u"\u00d6ffnen"_s, u"de-DE"_s, 300, u"Newer"_s)};
    EXPECT_EQ(Memory.Entries(u"de-DE"_s), German);
    EXPECT_EQ(Memory.Entries(u"fr-FR"_s), std::vector{Entry(u"Open"_s, u"Ouvrir"_s, u"fr-FR"_s, 100)});
    EXPECT_EQ(Memory.Entries().size(), 4u);

    Memory.Close();
    EXPECT_FALSE(Memory.IsOpen());
    // Even an empty list throws once the memory is closed.
    EXPECT_THROW(Memory.Add({}), EKorlaneError);
    ASSERT_TRUE(Memory.Open(Path(u"sub/folder/memory.sqlite"_s)).Ok);
    EXPECT_EQ(Memory.Entries(u"de-DE"_s), German);
}

TEST_F(TranslationMemoryTest, TwoMemoriesAtOnceKeepTheirOwnConnections)
{
    // Qt keeps SQL connections in a registry by name, and adding one under a name in use replaces
    // the old one. Two memories open together therefore need different names, or the entry added
    // to the first could not be counted there.
    TTranslationMemory First;
    TTranslationMemory Second;
    ASSERT_TRUE(First.Open(Path(u"a.sqlite"_s)).Ok);
    ASSERT_TRUE(Second.Open(Path(u"b.sqlite"_s)).Ok);
    First.Add({Entry(u"A"_s, u"B"_s, u"de-DE"_s, 1)});
    EXPECT_EQ(First.Count(), 1);
    EXPECT_EQ(Second.Count(), 0);
}

// Two windows start at once on a memory that does not exist yet: while one
// makes the schema, the other must not take the half-made file for another
// program's data and set it aside.
TEST_F(TranslationMemoryTest, TwoOpeningANewFileAtOnceBothUseIt)
{
    // Whether the two openings collide depends on timing, hence many rounds. Each has its own
    // folder, so neither the folder nor the file exists when the round starts.
    for (int Round = 0; Round < 60; ++Round) {
        const QString FileName = Path(u"new-%1/memory.sqlite"_s.arg(Round));
        std::atomic<int> Ready = 0;
        TTranslationMemory::TOpened Opened[2];
        // The memory is a local of the lambda because a Qt SQL connection may be used only in the
        // thread that made it. Each side writes its own element of Opened, which is read only
        // after the join, so the results need no lock.
        const auto OpenAtOnce = [&](int Side) {
            TTranslationMemory Memory;
            ++Ready;
            // Spins instead of sleeping, so both sides leave the loop, and call Open, as close
            // together as possible.
            while (Ready < 2) {
            }
            Opened[Side] = Memory.Open(FileName);
        };
        std::thread Other(OpenAtOnce, 1);
        OpenAtOnce(0);
        Other.join();
        for (const TTranslationMemory::TOpened &Side : Opened)
            ASSERT_TRUE(Side.Ok && Side.Message.isEmpty())
                << "round " << Round << ": " << Side.Message.toStdString();
        ASSERT_TRUE(QDir(QFileInfo(FileName).path()).entryList({u"*.unreadable-*"_s}).isEmpty());
    }
}

QByteArray RealDatabase(const QString &FileName)
{
    TTranslationMemory Memory;
    // Not ASSERT_TRUE: GoogleTest's fatal assertions work only in functions that return void.
    EXPECT_TRUE(Memory.Open(FileName).Ok);
    std::vector<TMemoryEntry> Entries;
    for (int I = 0; I < 2000; ++I)
        Entries.push_back(Entry(u"Native text %1"_s.arg(I), u"Translation %1"_s.arg(I), u"de-DE"_s, I + 1));
    Memory.Add(Entries);
    Memory.Close();
    return ReadAllBytes(FileName);
}

QByteArray ForeignDatabase(const QString &FileName)
{
    {
        // The handle lives in an inner block because it must be gone before removeDatabase;
        // otherwise Qt warns that the connection is still in use.
        QSqlDatabase Db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"foreign"_s);
        Db.setDatabaseName(FileName);
        EXPECT_TRUE(Db.open());
        EXPECT_TRUE(QSqlQuery(Db).exec(u"CREATE TABLE people (name TEXT)"_s));
        Db.close();
    }
    QSqlDatabase::removeDatabase(u"foreign"_s);
    return ReadAllBytes(FileName);
}

TEST_F(TranslationMemoryTest, SetsADamagedFileAsideAndStartsANewOne)
{
    const QString Name = Path(u"memory.sqlite"_s);
    QByteArray Random(8192, '\0');
    // A fixed seed gives the same bytes in every run.
    QRandomGenerator Generator(7);
    for (char &C : Random)
        C = char(Generator.bounded(256));
    // The contents come from functions, not ready values, because two of them build a database
    // under Name and must run after the folder has been emptied for their case.
    const struct
    {
        const char *Case;
        std::function<QByteArray()> Make;
    } Cases[] = {
        {"random bytes", [&] { return Random; }},
        {"truncated database", [&] { return RealDatabase(Name).first(RealDatabase(Name).size() / 2); }},
        {"another program's database", [&] { return ForeignDatabase(Name); }},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Case);
        // Removes the files set aside by the previous case too, so the count of exactly one below
        // belongs to this case.
        for (const QString &Old : QDir(FDir.path()).entryList(QDir::Files))
            QFile::remove(Path(Old));
        const QByteArray Damaged = C.Make();
        WriteAllBytes(Name, Damaged);
        TTranslationMemory Memory;
        const auto Opened = Memory.Open(Name);
        // Opening succeeds despite the damage. The message is then not an error but tells the user
        // where the old file went, and its bytes must be unchanged there.
        ASSERT_TRUE(Opened.Ok) << Opened.Message.toStdString();
        const QStringList Aside = SetAsideFiles();
        ASSERT_EQ(Aside.size(), 1) << DirEntries(FDir.path()).join(u' ').toStdString();
        EXPECT_TRUE(Opened.Message.contains(Aside[0])) << Opened.Message.toStdString();
        EXPECT_EQ(ReadAllBytes(Path(Aside[0])), Damaged);
        EXPECT_EQ(Memory.Add({Entry(u"A"_s, u"B"_s, u"de-DE"_s, 1)}), 1);
        EXPECT_EQ(Memory.Count(), 1);
    }
}

TEST_F(TranslationMemoryTest, LeavesAFileAnotherProgramLocksAlone)
{
    const QString Name = Path(u"memory.sqlite"_s);
    // In WAL mode an exclusive transaction still lets others read and stops only their writes;
    // with the exclusive locking mode reads are refused as well. Opening must recognise both as a
    // file in use, not as a damaged one.
    const struct
    {
        const char *Case;
        QString Setup;
    } Cases[] = {
        {"a memory being written", u"PRAGMA journal_mode = WAL"_s},
        {"a database locked whole", u"PRAGMA locking_mode = EXCLUSIVE"_s},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Case);
        RealDatabase(Name);
        const QByteArray Before = ReadAllBytes(Name);
        {
            QSqlDatabase Holder = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"holder"_s);
            Holder.setDatabaseName(Name);
            ASSERT_TRUE(Holder.open());
            QSqlQuery Query(Holder);
            ASSERT_TRUE(Query.exec(C.Setup));
            ASSERT_TRUE(Query.exec(u"BEGIN EXCLUSIVE"_s));
            TTranslationMemory Memory;
            const auto Opened = Memory.Open(Name);
            EXPECT_FALSE(Opened.Ok);
            EXPECT_FALSE(Memory.IsOpen());
            EXPECT_TRUE(Opened.Message.contains(u"in use by another program"_s))
                << Opened.Message.toStdString();
            EXPECT_TRUE(SetAsideFiles().isEmpty());
            EXPECT_EQ(ReadAllBytes(Name), Before);
            // In exclusive locking mode SQLite keeps its lock after the transaction ends, so it is
            // closing the connection that frees the file for the next case.
            Query.exec(u"ROLLBACK"_s);
            Holder.close();
        }
        QSqlDatabase::removeDatabase(u"holder"_s);
    }
}

TEST_F(TranslationMemoryTest, AFailedAddThrowsAndKeepsNothingOfIt)
{
    const QString Name = Path(u"memory.sqlite"_s);
    TTranslationMemory Memory;
    ASSERT_TRUE(Memory.Open(Name).Ok);
    {
        QSqlDatabase Holder = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"writer"_s);
        Holder.setDatabaseName(Name);
        ASSERT_TRUE(Holder.open());
        QSqlQuery Query(Holder);
        // Takes the write lock after the memory was opened, so it is Add that fails and not Open.
        ASSERT_TRUE(Query.exec(u"BEGIN IMMEDIATE"_s));
        try {
            Memory.Add({Entry(u"A"_s, u"B"_s, u"de-DE"_s, 1)});
            ADD_FAILURE() << "no error";
        } catch (const EKorlaneError &Error) {
            EXPECT_TRUE(Error.Message().contains(u"locked"_s)) << Error.what();
        }
        Query.exec(u"ROLLBACK"_s);
        Holder.close();
    }
    QSqlDatabase::removeDatabase(u"writer"_s);
    EXPECT_EQ(Memory.Count(), 0);
    // The same entry goes in once the lock is released, so the failed call left the memory usable.
    EXPECT_EQ(Memory.Add({Entry(u"A"_s, u"B"_s, u"de-DE"_s, 1)}), 1);
}

TEST_F(TranslationMemoryTest, AFolderThatCannotBeMadeLeavesNoMemory)
{
    // A plain file where a folder is needed makes the path impossible whatever rights the user
    // running the test has.
    WriteAllBytes(Path(u"file"_s), "not a folder");
    TTranslationMemory Memory;
    const auto Opened = Memory.Open(Path(u"file/sub/memory.sqlite"_s));
    EXPECT_FALSE(Opened.Ok);
    EXPECT_FALSE(Memory.IsOpen());
    EXPECT_TRUE(Opened.Message.contains(u"cannot be created"_s)) << Opened.Message.toStdString();
}

} // namespace

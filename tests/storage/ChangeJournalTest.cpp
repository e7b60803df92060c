// The change journal: each kind of record replays to the project the direct
// change gives, a torn or damaged tail is dropped, a foreign or empty file is
// refused, records that no longer fit are skipped, and what was appended
// survives the writer being killed.
#include "model/StringHash.h"
#include "storage/TChangeJournal.h"
#include "storage/TLngProjectWriter.h"

#include "TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void FillProject(TLngProjectDB &DB)
{
    DB.SetLangCode(1031);
    DB.SetLangAuthor(QStringLiteral("Anna"));
    const char *Texts[][3] = {
        {"Menu", "Open", "\u00d6ffnen"}, {"Menu", "Open", "Open"}, {"Dialog", "Close", "Close"}};
    quint32 Owner = 0;
    for (const auto &[Group, OValue, TValue] : Texts)
        DB.AddValue(QString::fromUtf8(Group), QString::fromUtf8(OValue), QString::fromUtf8(TValue), QString(),
                    StringHash64(QString::fromUtf8(OValue)), ++Owner, false, TLngFlag::NewValue);
}

TStringRef RefOf(const TLngProjectDB &DB, int Group, int Position)
{
    const TLngItem &Item = *DB.GetValue(quint32(Group), quint32(Position));
    return {DB.GetValue(quint32(Group))->GroupName, Position, Item.OValueCRC, Item.OwnerCRC};
}

QByteArray SavedBytes(const TLngProjectDB &DB, const QString &Path)
{
    TLngProjectWriter().SaveProjectDB(Path, DB);
    return ReadAllBytes(Path);
}

class ChangeJournal : public ::testing::Test
{
protected:
    QString Path(const char *Name) const { return Dir.filePath(QLatin1String(Name)); }
    TJournalHeader Header() const
    {
        return {QStringLiteral("/work/German.LngProject"),
                QDateTime::fromMSecsSinceEpoch(1734260000000, Qt::UTC), 1234,
                QDateTime::fromMSecsSinceEpoch(1734250000000, Qt::UTC)};
    }

    QTemporaryDir Dir;
};

// Each change made directly and through the journal gives the same project.
TEST_F(ChangeJournal, EveryKindOfRecordReplaysToTheDirectChange)
{
    struct TCase
    {
        const char *Name;
        std::function<QByteArray(TLngProjectDB &)> Change; // changes DB, returns its record
    };
    const TCase Cases[] = {
        {"translation",
         [](TLngProjectDB &DB) {
             DB.GetValue(0, 1)->TValue = QStringLiteral("\u00d6ffnen\rneu \U0001F600");
             return JournalRecord::OfTranslation(RefOf(DB, 0, 1), DB.GetValue(0, 1)->TValue);
         }},
        {"completion",
         [](TLngProjectDB &DB) {
             SetCompletion(*DB.GetValue(1, 0), true);
             return JournalRecord::OfCompletion(RefOf(DB, 1, 0), true);
         }},
        {"mark all",
         [](TLngProjectDB &DB) {
             DB.MarkAllCompleted();
             return JournalRecord::OfMarkAll();
         }},
        {"properties",
         [](TLngProjectDB &DB) {
             DB.SetLangCode(1033);
             DB.SetLangVersion({1, 2, 3, 4});
             DB.SetLangComment(QStringLiteral("  blanks kept  "));
             return JournalRecord::OfProperties(DB);
         }},
        {"whole project",
         [](TLngProjectDB &DB) {
             DB.AddValue(QStringLiteral("New"), QStringLiteral("Added"), QStringLiteral("Neu"),
                         QStringLiteral("c"), 7, 8, true, TLngFlag::ProVersion);
             return JournalRecord::OfWholeProject(DB);
         }},
    };
    TLngProjectDB Direct;
    FillProject(Direct);
    std::vector<QByteArray> Records;
    for (const TCase &Case : Cases)
        Records.push_back(Case.Change(Direct));
    {
        TChangeJournalWriter Writer(Path("j/a.journal"), Header());
        for (const QByteArray &Record : Records)
            Writer.Append(Record);
        Writer.Sync();
    }
    const TJournalContents Read = ReadJournal(Path("j/a.journal"));
    EXPECT_EQ(Read.Header.ProjectFile, Header().ProjectFile);
    EXPECT_EQ(Read.Header.Started, Header().Started);
    EXPECT_EQ(Read.Header.FileSize, 1234);
    EXPECT_EQ(Read.Header.FileModified, Header().FileModified);
    EXPECT_FALSE(Read.Torn);
    ASSERT_EQ(Read.Records.size(), Records.size());

    // Replayed one kind at a time on a fresh project, and all together.
    for (size_t Count = 1; Count <= Records.size(); ++Count) {
        SCOPED_TRACE(Cases[Count - 1].Name);
        TLngProjectDB Expected;
        FillProject(Expected);
        for (size_t I = 0; I < Count; ++I)
            Cases[I].Change(Expected);
        TLngProjectDB Replayed;
        FillProject(Replayed);
        const TReplayResult Result = ReplayJournal(
            std::vector<QByteArray>(Read.Records.begin(), Read.Records.begin() + qsizetype(Count)), Replayed);
        EXPECT_EQ(Result.Applied, int(Count));
        EXPECT_EQ(Result.Skipped, 0);
        EXPECT_EQ(SavedBytes(Replayed, Path("replayed.LngProject")),
                  SavedBytes(Expected, Path("expected.LngProject")));
    }
}

TEST_F(ChangeJournal, ATornOrDamagedTailIsDroppedAndTheRecordsBeforeItKept)
{
    TLngProjectDB DB;
    FillProject(DB);
    {
        TChangeJournalWriter Writer(Path("a.journal"), Header());
        for (const char *Text : {"eins", "zwei", "drei"})
            Writer.Append(JournalRecord::OfTranslation(RefOf(DB, 0, 0), QString::fromLatin1(Text)));
    }
    const QByteArray Whole = ReadAllBytes(Path("a.journal"));
    const qsizetype LastSize =
        JournalRecord::OfTranslation(RefOf(DB, 0, 0), QStringLiteral("drei")).size() + 8;
    struct TCase
    {
        const char *Name;
        QByteArray Bytes;
        size_t Kept;
        bool Torn;
    };
    QByteArray Flipped = Whole;
    Flipped[Whole.size() - LastSize - 10] = char(Flipped[Whole.size() - LastSize - 10] ^ 0x20);
    const TCase Cases[] = {
        {"whole", Whole, 3, false},
        {"last record cut short", Whole.left(Whole.size() - 3), 2, true},
        {"only the length of the last", Whole.left(Whole.size() - LastSize + 4), 2, true},
        {"a byte of the second changed", Flipped, 1, true},
        {"garbage after the last", Whole + "\x05\0\0\0xyz", 3, true},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TJournalContents Read = ParseJournal(Case.Bytes);
        EXPECT_EQ(Read.Records.size(), Case.Kept);
        EXPECT_EQ(Read.Torn, Case.Torn);
    }
}

TEST_F(ChangeJournal, AForeignEmptyOrHeaderlessFileIsNoJournal)
{
    const QByteArray Good = [this] {
        TChangeJournalWriter Writer(Path("a.journal"), Header());
        return ReadAllBytes(Path("a.journal"));
    }();
    for (const QByteArray &Bytes : {QByteArray(), QByteArray("<?xml version=\"1.0\"?>\r\n"), Good.left(20),
                                    Good.left(Good.size() - 1)}) {
        EXPECT_THROW(ParseJournal(Bytes), EJournalError) << Bytes.size();
    }
    WriteAllBytes(Path("notes.journal"), "Buy milk");
    try {
        ReadJournal(Path("notes.journal"));
        ADD_FAILURE() << "no error";
    } catch (const EJournalError &Error) {
        EXPECT_TRUE(Error.Message().contains("notes.journal")) << Error.Message().toStdString();
    }
    EXPECT_THROW(ReadJournal(Path("missing.journal")), EFileError);
}

TEST_F(ChangeJournal, RecordsThatNoLongerFitTheProjectAreSkipped)
{
    TLngProjectDB DB;
    FillProject(DB);
    TStringRef Moved = RefOf(DB, 0, 1);
    Moved.Position = 5;
    TStringRef OtherHash = RefOf(DB, 0, 1);
    OtherHash.OValueCRC ^= 1;
    TStringRef OtherOwner = RefOf(DB, 0, 1);
    OtherOwner.OwnerCRC = 99;
    TStringRef NoGroup = RefOf(DB, 0, 1);
    NoGroup.Group = QStringLiteral("menu");
    const std::vector<QByteArray> Records = {
        JournalRecord::OfTranslation(Moved, QStringLiteral("x")),
        JournalRecord::OfTranslation(OtherHash, QStringLiteral("x")),
        JournalRecord::OfCompletion(OtherOwner, true),
        JournalRecord::OfTranslation(NoGroup, QStringLiteral("x")),
        QByteArray("\x09unknown kind"),
        QByteArray(),
        JournalRecord::OfTranslation(RefOf(DB, 0, 1), QStringLiteral("fits")).left(12),
        JournalRecord::OfTranslation(RefOf(DB, 0, 1), QStringLiteral("fits")),
    };
    const QByteArray Before = SavedBytes(DB, Path("before.LngProject"));
    const TReplayResult Result = ReplayJournal(Records, DB);
    EXPECT_EQ(Result.Applied, 1);
    EXPECT_EQ(Result.Skipped, 7);
    EXPECT_EQ(DB.GetValue(0, 1)->TValue, "fits");
    DB.GetValue(0, 1)->TValue = QStringLiteral("Open");
    EXPECT_EQ(SavedBytes(DB, Path("after.LngProject")), Before);
}

// Appended records reach the system at once: a writer killed without any
// flush or close leaves every one of them readable.
TEST_F(ChangeJournal, EveryAppendedRecordSurvivesTheWriterBeingKilled)
{
    TLngProjectDB DB;
    FillProject(DB);
    const QString FileName = Path("killed.journal");
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        TChangeJournalWriter Writer(FileName, Header());
        for (int I = 0; I < 500; ++I)
            Writer.Append(JournalRecord::OfTranslation(RefOf(DB, 0, 0), QString::number(I)));
        raise(SIGKILL);
        _exit(0);
    }
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == SIGKILL);
    const TJournalContents Read = ReadJournal(FileName);
    EXPECT_EQ(Read.Records.size(), 500u);
    EXPECT_FALSE(Read.Torn);
    ReplayJournal(Read.Records, DB);
    EXPECT_EQ(DB.GetValue(0, 0)->TValue, "499");
}

TEST(JournalFileName, LivesInTheGivenFolderNamedByTheProjectsAbsolutePath)
{
    const QString A = JournalFileName(QStringLiteral("/data/journals"), QStringLiteral("/work/a.LngProject"));
    EXPECT_TRUE(A.startsWith(QStringLiteral("/data/journals/")));
    EXPECT_TRUE(A.endsWith(QStringLiteral(".journal")));
    EXPECT_EQ(A, JournalFileName(QStringLiteral("/data/journals"), QStringLiteral("/work/./a.LngProject")));
    EXPECT_NE(A, JournalFileName(QStringLiteral("/data/journals"), QStringLiteral("/work/b.LngProject")));
}

} // namespace

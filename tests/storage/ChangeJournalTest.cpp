// The change journal: each kind of record replays to the project the direct
// change gives, a torn or damaged tail is dropped, zeros are never records,
// damage before the end is measured, a foreign or empty file is refused,
// records that no longer fit are skipped with their texts kept, a changed
// project file is recognised, and what was appended survives the writer
// being killed or moved into place.
#include "model/StringHash.h"
#include "storage/TChangeJournal.h"
#include "storage/TLngProjectWriter.h"

#include "TestFiles.h"

#include <QDataStream>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <zlib.h>

#include <csignal>
#include <functional>
#include <limits>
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

// A translation edit written by hand, as a damaged or foreign journal could
// hold it.
QByteArray EditRecord(const TStringRef &String, qint64 Length, qint64 Position, qint64 Removed,
                      const QString &Inserted)
{
    QByteArray Body;
    QDataStream Stream(&Body, QIODevice::WriteOnly);
    Stream.setVersion(QDataStream::Qt_6_0);
    Stream << quint8(JournalRecord::TranslationEdit) << String.Group << String.Position << String.OValueCRC
           << String.OwnerCRC << Length << Position << Removed << Inserted;
    return Body;
}

class ChangeJournal : public ::testing::Test
{
protected:
    QString Path(const char *Name) const { return Dir.filePath(QLatin1String(Name)); }
    TJournalHeader Header() const
    {
        return {QStringLiteral("/work/German.LngProject"),
                QDateTime::fromMSecsSinceEpoch(1734260000000, QTimeZone::utc()), 1234,
                QDateTime::fromMSecsSinceEpoch(1734250000000, QTimeZone::utc())};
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
        {"translation edit",
         [](TLngProjectDB &DB) {
             const QString Before = DB.GetValue(0, 1)->TValue;
             DB.GetValue(0, 1)->TValue.insert(3, QStringLiteral("\u00e4"));
             return JournalRecord::OfTranslationChange(RefOf(DB, 0, 1), Before, DB.GetValue(0, 1)->TValue);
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

// A change of a long translation is journaled as the edit it is: a few
// bytes, which replay to exactly the text the editor had, whatever the edit.
TEST_F(ChangeJournal, ATranslationEditIsJournaledSmallAndReplaysToTheExactText)
{
    const QString Long = QStringLiteral("Ein langer Absatz, der sich wiederholt. ").repeated(2000);
    const QString Pair = QStringLiteral("\U0001F600");
    struct TCase
    {
        const char *Name;
        QString Before;
        QString After;
        qsizetype MostInserted; // code units the record must carry at most
    };
    const TCase Cases[] = {
        {"insert at the start", Long, QStringLiteral("Neu: ") + Long, 5},
        {"insert in the middle", Long, Long.left(40000) + QStringLiteral("x") + Long.mid(40000), 1},
        {"insert at the end", Long, Long + QStringLiteral("!"), 1},
        {"insert a letter already beside it", Long, Long.left(2) + QStringLiteral("n") + Long.mid(2), 1},
        {"delete", Long, Long.left(100) + Long.mid(150), 0},
        {"replace", Long, Long.left(500) + QStringLiteral("Satz") + Long.mid(507), 4},
        {"paste across a paragraph break", Long + QStringLiteral("\r") + Long,
         Long.left(79990) + QStringLiteral("eingef\u00fcgt") + Long.mid(10), 10},
        {"a surrogate pair for another with the same first half", Long + Pair + Long,
         Long + QStringLiteral("\U0001F601") + Long, 2},
        {"a character between two pairs", Long + Pair + Pair + Long,
         Long + Pair + QStringLiteral("-") + Pair + Long, 1},
        {"a pair taken out of a row of them", Pair.repeated(3) + Long, Pair.repeated(2) + Long, 0},
        {"everything new", QStringLiteral("alt"), QStringLiteral("neu"), 3},
        {"from nothing", QString(), QStringLiteral("neu"), 3},
        {"to nothing", Long, QString(), 0},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TLngProjectDB DB;
        FillProject(DB);
        DB.GetValue(0, 1)->TValue = Case.Before;
        const QByteArray Record =
            JournalRecord::OfTranslationChange(RefOf(DB, 0, 1), Case.Before, Case.After);
        EXPECT_LE(Record.size(), 100 + 2 * Case.MostInserted);
        const TReplayResult Result = ReplayJournal({Record}, DB);
        EXPECT_EQ(Result.Applied, 1);
        EXPECT_EQ(DB.GetValue(0, 1)->TValue, Case.After);
        EXPECT_EQ(DB.GetValue(0, 0)->TValue, "\u00d6ffnen");
    }
    // One letter changed, wherever it stands.
    const QString Text = Long.left(1100);
    for (qsizetype At = 0; At < Text.size(); ++At) {
        QString After = Text;
        After[At] = QLatin1Char('#');
        TLngProjectDB DB;
        FillProject(DB);
        DB.GetValue(0, 1)->TValue = Text;
        const QByteArray Record = JournalRecord::OfTranslationChange(RefOf(DB, 0, 1), Text, After);
        ASSERT_LE(Record.size(), 102) << At;
        ReplayJournal({Record}, DB);
        ASSERT_EQ(DB.GetValue(0, 1)->TValue, After) << At;
    }
}

// Keystroke after keystroke, each journaled from the text the one before
// left, and a whole project in between that the later edits build on.
TEST_F(ChangeJournal, EditsInARowReplayOneOnAnother)
{
    TLngProjectDB Direct;
    FillProject(Direct);
    TLngProjectDB Replayed;
    FillProject(Replayed);
    std::vector<QByteArray> Records;
    const auto Edit = [&](int Group, int Position, const std::function<void(QString &)> &Change) {
        QString &Text = Direct.GetValue(quint32(Group), quint32(Position))->TValue;
        const QString Before = Text;
        Change(Text);
        Records.push_back(JournalRecord::OfTranslationChange(RefOf(Direct, Group, Position), Before, Text));
    };
    qsizetype At = 1;
    for (const char *Typed : {"S", "c", "h", "l", "i", "e", "s", "s", "e", "n"})
        Edit(0, 0, [Typed, &At](QString &Text) { Text.insert(At++, QLatin1String(Typed)); });
    Edit(0, 0, [](QString &Text) { Text.remove(0, 1); });
    Records.push_back(JournalRecord::OfWholeProject(Direct));
    Edit(0, 0, [](QString &Text) { Text.append(QStringLiteral(" \u2026")); });
    Edit(1, 0, [](QString &Text) { Text.replace(QStringLiteral("os"), QStringLiteral("\r")); });
    const TReplayResult Result = ReplayJournal(Records, Replayed);
    EXPECT_EQ(Result.Skipped, 0);
    EXPECT_EQ(Replayed.GetValue(0, 0)->TValue, QStringLiteral("Schliessenffnen \u2026"));
    EXPECT_EQ(SavedBytes(Replayed, Path("replayed.LngProject")),
              SavedBytes(Direct, Path("direct.LngProject")));
}

// An edit is made on one text; on a text of another length, or where its
// place lies outside the text, it would garble it and is skipped.
TEST_F(ChangeJournal, ATranslationEditThatNoLongerFitsIsSkipped)
{
    TLngProjectDB DB;
    FillProject(DB);
    const TStringRef Ref = RefOf(DB, 0, 1);
    TStringRef OtherHash = Ref;
    OtherHash.OValueCRC ^= 1;
    const QByteArray Fits = EditRecord(Ref, 4, 4, 0, QStringLiteral("!"));
    const QByteArray Misfits[] = {
        JournalRecord::OfTranslationChange(Ref, QStringLiteral("Open it"), QStringLiteral("Open it!")),
        EditRecord(Ref, 3, 0, 1, QStringLiteral("x")),
        EditRecord(Ref, 4, 5, 0, QStringLiteral("x")),
        EditRecord(Ref, 4, 3, 2, QStringLiteral("x")),
        EditRecord(Ref, 4, -1, 1, QStringLiteral("x")),
        EditRecord(Ref, 4, 1, -1, QStringLiteral("x")),
        EditRecord(Ref, 4, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(), QString()),
        EditRecord(OtherHash, 4, 0, 0, QStringLiteral("x")),
        Fits.left(Fits.size() - 1),
    };
    for (const QByteArray &Record : Misfits) {
        const TReplayResult Result = ReplayJournal({Record}, DB);
        EXPECT_EQ(Result.Skipped, 1);
        EXPECT_EQ(DB.GetValue(0, 1)->TValue, "Open");
    }
    EXPECT_EQ(ReplayJournal({Fits}, DB).Applied, 1);
    EXPECT_EQ(DB.GetValue(0, 1)->TValue, "Open!");
}

// Once an edit of a string is skipped, its text is not the one the later
// edits were made on: they are skipped too, even where one fits by length,
// until a whole text of the string applies. Other strings go on.
TEST_F(ChangeJournal, EditsAfterASkippedOneWaitForAWholeText)
{
    TLngProjectDB DB;
    FillProject(DB);
    const TStringRef Open = RefOf(DB, 0, 1);
    const TStringRef Close = RefOf(DB, 1, 0);
    const std::vector<QByteArray> Records = {
        EditRecord(Open, 3, 0, 0, QStringLiteral("x")),  // made on a text of 3: skipped
        EditRecord(Open, 4, 0, 0, QStringLiteral("y")),  // fits by length alone: skipped
        EditRecord(Close, 5, 5, 0, QStringLiteral("!")), // another string: applied
        JournalRecord::OfTranslation(Open, QStringLiteral("Neu")),
        EditRecord(Open, 3, 3, 0, QStringLiteral("!")), // on the whole text: applied
    };
    const TReplayResult Result = ReplayJournal(Records, DB);
    EXPECT_EQ(Result.Applied, 3);
    EXPECT_EQ(Result.Skipped, 2);
    EXPECT_EQ(DB.GetValue(0, 1)->TValue, "Neu!");
    EXPECT_EQ(DB.GetValue(1, 0)->TValue, "Close!");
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

// Three translations of one string, framed one after another.
class JournalBytes : public ChangeJournal
{
protected:
    void SetUp() override
    {
        FillProject(DB);
        TChangeJournalWriter Writer(Path("a.journal"), Header());
        for (const char *Text : {"eins", "zwei", "drei", "vier", "fuenf"}) {
            Records.push_back(JournalRecord::OfTranslation(RefOf(DB, 0, 0), QString::fromLatin1(Text)));
            Writer.Append(Records.back());
        }
        Whole = ReadAllBytes(Path("a.journal"));
        // Where each record's frame starts.
        qsizetype End = Whole.size();
        for (auto Record = Records.rbegin(); Record != Records.rend(); ++Record)
            Starts.insert(Starts.begin(), End -= Record->size() + 8);
    }

    TLngProjectDB DB;
    std::vector<QByteArray> Records;
    QByteArray Whole;
    std::vector<qsizetype> Starts;
};

// A file system may extend a file without its data after a crash: zeros
// are a torn tail, never records, however many and wherever the cut.
TEST_F(JournalBytes, ZerosAreATornTailAndNeverRecords)
{
    struct TCase
    {
        const char *Name;
        QByteArray Bytes;
        size_t Kept;
    };
    QByteArray LastZeroed = Whole;
    LastZeroed.replace(Starts[4] + 4, Whole.size() - Starts[4] - 4,
                       QByteArray(Whole.size() - Starts[4] - 4, '\0'));
    const TCase Cases[] = {
        {"one zero", Whole + QByteArray(1, '\0'), 5},
        {"a zero frame", Whole + QByteArray(8, '\0'), 5},
        {"a block of zeros", Whole + QByteArray(4096, '\0'), 5},
        {"the last record's body and checksum zeroed", LastZeroed, 4},
        {"the last record cut, then zeros", Whole.left(Whole.size() - 5) + QByteArray(3000, '\0'), 4},
        {"all records zeroed", Whole.left(Starts[0]) + QByteArray(Whole.size() - Starts[0], '\0'), 0},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TJournalContents Read = ParseJournal(Case.Bytes);
        EXPECT_EQ(Read.Records, std::vector<QByteArray>(Records.begin(), Records.begin() + Case.Kept));
        EXPECT_TRUE(Read.Torn);
        EXPECT_EQ(Read.DamagedAt, -1);
        EXPECT_EQ(Read.Lost, 0);
    }
}

// Damage before the end is not a torn tail: it says where, and counts the
// changes lost with it, that record and the later ones that still check out.
TEST_F(JournalBytes, DamageBeforeTheEndIsPlacedAndItsLostChangesCounted)
{
    struct TCase
    {
        const char *Name;
        qsizetype Flip; // offset of a byte to flip, or -1
        QByteArray Bytes;
        size_t Kept;
        qint64 DamagedAt;
        int Lost;
    };
    QByteArray ZeroedSecond = Whole;
    ZeroedSecond.replace(Starts[1], Starts[2] - Starts[1], QByteArray(Starts[2] - Starts[1], '\0'));
    const QByteArray Junk("\x03\0\0\0abcWXYZ-and-more", 20);
    const TCase Cases[] = {
        {"a byte of the second's text", Starts[1] + 20, Whole, 1, Starts[1], 4},
        {"a byte of the second's length", Starts[1] + 1, Whole, 1, Starts[1], 4},
        {"a byte of the fourth's checksum", Starts[4] - 2, Whole, 3, Starts[3], 2},
        {"the second zeroed", -1, ZeroedSecond, 1, Starts[1], 4},
        {"a bad frame with more after it", -1, Whole + Junk, 5, Whole.size(), 1},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QByteArray Bytes = Case.Bytes;
        if (Case.Flip >= 0)
            Bytes[Case.Flip] = char(Bytes[Case.Flip] ^ 0x04);
        const TJournalContents Read = ParseJournal(Bytes);
        EXPECT_EQ(Read.Records, std::vector<QByteArray>(Records.begin(), Records.begin() + Case.Kept));
        EXPECT_TRUE(Read.Torn);
        EXPECT_EQ(Read.DamagedAt, Case.DamagedAt);
        EXPECT_EQ(Read.Lost, Case.Lost);
        EXPECT_FALSE(Read.LostAtLeast);
    }
}

// Lengths that all fit make every byte a candidate; the search for later
// records stops at a bound instead of taking quadratic time, and says so.
TEST_F(JournalBytes, TheSearchPastDamageIsBoundedAndThenCountsAtLeast)
{
    QByteArray Bytes = Whole.left(Starts[1]) + QByteArray("\x01\0\0\0\0\0\0\0", 8);
    for (int I = 0; I < (1 << 20); ++I)
        Bytes.append("\0\0\x20\0", 4);
    const TJournalContents Read = ParseJournal(Bytes);
    EXPECT_EQ(Read.Records.size(), 1u);
    EXPECT_EQ(Read.DamagedAt, Starts[1]);
    EXPECT_TRUE(Read.LostAtLeast);
    EXPECT_GE(Read.Lost, 1);
}

// A journal of the first version, whose checksums cover the bodies alone,
// still reads; its zeros are no records either.
TEST_F(JournalBytes, AJournalOfTheFirstVersionStillReads)
{
    const auto Frame = [](const QByteArray &Body) {
        QByteArray Out;
        for (int Shift = 0; Shift < 32; Shift += 8)
            Out.append(char((Body.size() >> Shift) & 0xFF));
        const quint32 Crc =
            quint32(crc32(0, reinterpret_cast<const Bytef *>(Body.data()), uInt(Body.size())));
        Out += Body;
        for (int Shift = 0; Shift < 32; Shift += 8)
            Out.append(char((Crc >> Shift) & 0xFF));
        return Out;
    };
    QByteArray HeaderBody;
    {
        QDataStream Stream(&HeaderBody, QIODevice::WriteOnly);
        Stream.setVersion(QDataStream::Qt_6_0);
        Stream << Header().ProjectFile << Header().Started << Header().FileSize << Header().FileModified;
    }
    QByteArray Old = QByteArray("KORLANE-JOURNAL\x01", 16) + Frame(HeaderBody);
    for (const QByteArray &Record : Records)
        Old += Frame(Record);
    const TJournalContents Read = ParseJournal(Old + QByteArray(64, '\0'));
    EXPECT_EQ(Read.Header.ProjectFile, Header().ProjectFile);
    EXPECT_EQ(Read.Header.FileSize, 1234);
    EXPECT_EQ(Read.Header.FileModifiedNs, 0);
    EXPECT_EQ(Read.Records, Records);
    EXPECT_TRUE(Read.Torn);
    EXPECT_EQ(Read.DamagedAt, -1);
}

TEST(ProjectChangedSince, ComparesSizeTimeToTheNanosecondAndIdentity)
{
    const TFileStamp Seen{5000, 1734250000123456789, 41, 7};
    const TJournalHeader Header =
        JournalHeaderFor(QStringLiteral("/p.LngProject"), QDateTime::currentDateTimeUtc(), Seen);
    // The first version's header: size and time to the millisecond only.
    TJournalHeader Old = Header;
    Old.FileModifiedNs = 0;
    Old.FileDevice = 0;
    Old.FileInode = 0;
    struct TCase
    {
        const char *Name;
        TFileStamp Now;
        bool Changed;
        bool ChangedForOld;
    };
    const TCase Cases[] = {
        {"as seen", Seen, false, false},
        {"other size", {5001, Seen.ModifiedNs, 41, 7}, true, true},
        {"a microsecond later", {5000, Seen.ModifiedNs + 1000, 41, 7}, true, false},
        {"a millisecond later", {5000, Seen.ModifiedNs + 1000000, 41, 7}, true, true},
        {"another file in its place", {5000, Seen.ModifiedNs, 41, 8}, true, false},
        {"on another device", {5000, Seen.ModifiedNs, 42, 7}, true, false},
        {"gone", TFileStamp(), true, true},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(ProjectChangedSince(Header, Case.Now), Case.Changed);
        EXPECT_EQ(ProjectChangedSince(Old, Case.Now), Case.ChangedForOld);
        EXPECT_EQ(Case.Now == Seen, !Case.Changed);
    }
}

TEST_F(ChangeJournal, AFileStampTellsAReplacedFileOfTheSameSizeAndTime)
{
    const QString File = Path("p.LngProject");
    WriteAllBytes(File, "12345");
    const TFileStamp Before = FileStampOf(File);
    EXPECT_EQ(Before.Size, 5);
    EXPECT_NE(Before.Inode, 0u);
    EXPECT_EQ(FileStampOf(File), Before);
    EXPECT_EQ(FileStampOf(Path("missing")).Size, -1);
    // Replaced by another file of the same size and time.
    WriteAllBytes(Path("other"), "54321");
    ASSERT_TRUE(QFile::remove(File));
    ASSERT_TRUE(QFile::rename(Path("other"), File));
    QFile Other(File);
    ASSERT_TRUE(Other.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        Other.setFileTime(QDateTime::fromMSecsSinceEpoch(Before.ModifiedNs / 1000000, QTimeZone::utc()),
                          QFileDevice::FileModificationTime));
    Other.close();
    const TFileStamp After = FileStampOf(File);
    EXPECT_EQ(After.Size, Before.Size);
    EXPECT_NE(After.Inode, Before.Inode);
    EXPECT_NE(After, Before);
}

// Only changes of single strings are replayed onto a changed project; what
// is skipped comes back as texts to copy, one a string with its last text,
// the native text found by its hash in the project or in a snapshot.
TEST_F(ChangeJournal, OnlyStringChangesReplayOntoAChangedFileAndSkippedTextsAreKept)
{
    TLngProjectDB Session;
    FillProject(Session);
    Session.AddValue(QStringLiteral("Gone"), QStringLiteral("Removed"), QStringLiteral("Entfernt"), QString(),
                     StringHash64(QStringLiteral("Removed")), 9, false, TLngFlags());
    Session.AddValue(QStringLiteral("Gone"), QStringLiteral("Kept"), QStringLiteral("Kept"), QString(),
                     StringHash64(QStringLiteral("Kept")), 10, false, TLngFlags());
    Session.GetValue(0, 0)->TValue = QStringLiteral("Offnen");
    TStringRef Moved = RefOf(Session, 1, 0); // "Close", which the file moved into another group
    TStringRef NoLonger = RefOf(Session, 0, 0);
    NoLonger.OValueCRC = 12345; // a native text found nowhere
    const std::vector<QByteArray> Records = {
        JournalRecord::OfWholeProject(Session),
        JournalRecord::OfTranslation(Moved, QStringLiteral("Schlie")),
        JournalRecord::OfTranslation(RefOf(Session, 0, 1), QStringLiteral("fits")),
        JournalRecord::OfProperties(Session),
        JournalRecord::OfMarkAll(),
        JournalRecord::OfTranslation(Moved, QStringLiteral("Schlie\xdf"
                                                           "en\rjetzt")),
        JournalRecord::OfTranslation(NoLonger, QStringLiteral("lost")),
        JournalRecord::OfTranslation(RefOf(Session, 2, 0), QStringLiteral("Entfernt!")),
        JournalRecord::OfTranslation(RefOf(Session, 2, 1), QStringLiteral("Behalten")),
    };
    // The file as another program left it.
    TLngProjectDB DB;
    DB.AddValue(QStringLiteral("Menu"), QStringLiteral("Open"), QStringLiteral("Auf"), QString(),
                StringHash64(QStringLiteral("Open")), 1, false, TLngFlags());
    DB.AddValue(QStringLiteral("Menu"), QStringLiteral("Open"), QStringLiteral("Open"), QString(),
                StringHash64(QStringLiteral("Open")), 2, false, TLngFlags());
    DB.AddValue(QStringLiteral("Other"), QStringLiteral("Close"), QStringLiteral("Close"), QString(),
                StringHash64(QStringLiteral("Close")), 3, false, TLngFlags());
    const TReplayResult Result = ReplayJournal(Records, DB, TReplayScope::StringsOnly);
    EXPECT_EQ(Result.Applied, 1);
    EXPECT_EQ(Result.Skipped, 8);
    EXPECT_EQ(DB.GetValue(0, 0)->TValue, "Auf");
    EXPECT_EQ(DB.GetValue(0, 1)->TValue, "fits");
    EXPECT_EQ(DB.LangAuthor(), "");
    EXPECT_FALSE(DB.GetValue(0, 0)->IsTranslated);

    struct TExpected
    {
        const char *Group;
        const char *OValue;
        const char *TValue;
    };
    const TExpected Expected[] = {
        {"Menu", "Open", "Offnen"},       // the snapshot's text, not the file's
        {"Gone", "Removed", "Entfernt!"}, // the snapshot's string, typed on
        {"Dialog", "Close",
         "Schlie\xc3\x9f"
         "en\rjetzt"},                // the last one typed; native text by hash
        {"Menu", "", "lost"},         // a native text found nowhere
        {"Gone", "Kept", "Behalten"}, // native text from the snapshot
    };
    ASSERT_EQ(Result.SkippedTexts.size(), std::size(Expected));
    for (size_t I = 0; I < std::size(Expected); ++I) {
        SCOPED_TRACE(I);
        EXPECT_EQ(Result.SkippedTexts[I].String.Group, QString::fromUtf8(Expected[I].Group));
        EXPECT_EQ(Result.SkippedTexts[I].OValue, QString::fromUtf8(Expected[I].OValue));
        EXPECT_EQ(Result.SkippedTexts[I].TValue, QString::fromUtf8(Expected[I].TValue));
    }
}

// A new journal is written whole beside the old one and then takes its
// place in one step; the writer goes on appending there.
// Onto a changed project, edits of strings that still fit replay too; edits
// typed on a whole text that was skipped are applied to the kept text, so it
// is the text as typed.
TEST_F(ChangeJournal, EditsReplayOntoAChangedFileAndKeepSkippedTextsAsTyped)
{
    TLngProjectDB DB;
    FillProject(DB);
    const TStringRef Fits = RefOf(DB, 0, 1);
    TStringRef Moved = RefOf(DB, 1, 0);
    Moved.Group = QStringLiteral("Elsewhere");
    const std::vector<QByteArray> Records = {
        JournalRecord::OfTranslationChange(Fits, QStringLiteral("Open"), QStringLiteral("Opened")),
        JournalRecord::OfTranslation(Moved, QStringLiteral("Schlie\u00dfen")),
        JournalRecord::OfTranslationChange(Moved, QStringLiteral("Schlie\u00dfen"),
                                           QStringLiteral("Schlie\u00dfen!")),
        JournalRecord::OfTranslationChange(Moved, QStringLiteral("Schlie\u00dfen!"),
                                           QStringLiteral("Sch\u00f6n!")),
    };
    const TReplayResult Result = ReplayJournal(Records, DB, TReplayScope::StringsOnly);
    EXPECT_EQ(Result.Applied, 1);
    EXPECT_EQ(Result.Skipped, 3);
    EXPECT_EQ(DB.GetValue(0, 1)->TValue, "Opened");
    ASSERT_EQ(Result.SkippedTexts.size(), 1u);
    EXPECT_EQ(Result.SkippedTexts[0].String.Group, "Elsewhere");
    EXPECT_EQ(Result.SkippedTexts[0].TValue, "Sch\u00f6n!");
}

TEST_F(ChangeJournal, AJournalMovedIntoPlaceReplacesTheOldOneAndGoesOn)
{
    TLngProjectDB DB;
    FillProject(DB);
    const QString Final = Path("j/a.journal");
    {
        TChangeJournalWriter Old(Final, Header());
        Old.Append(JournalRecord::OfMarkAll());
    }
    const QByteArray OldBytes = ReadAllBytes(Final);
    TChangeJournalWriter Writer(Final + ".new", Header());
    Writer.Append(JournalRecord::OfWholeProject(DB));
    EXPECT_EQ(ReadAllBytes(Final), OldBytes);
    const QString Linked = KeepJournalAside(Final, QStringLiteral("skipped"), true);
    const QString Second = KeepJournalAside(Final, QStringLiteral("skipped"), true);
    Writer.MoveTo(Final);
    Writer.Append(JournalRecord::OfProperties(DB));
    EXPECT_EQ(Writer.FileName(), Final);
    EXPECT_FALSE(QFile::exists(Final + ".new"));
    const TJournalContents Read = ReadJournal(Final);
    ASSERT_EQ(Read.Records.size(), 2u);
    EXPECT_EQ(Read.Records[0], JournalRecord::OfWholeProject(DB));
    EXPECT_FALSE(Read.Torn);
    // The old journal's bytes stay under each name it was kept as.
    EXPECT_TRUE(Linked.startsWith(Final + ".skipped-")) << Linked.toStdString();
    EXPECT_NE(Second, Linked);
    EXPECT_EQ(ReadAllBytes(Linked), OldBytes);
    EXPECT_EQ(ReadAllBytes(Second), OldBytes);
    const QString Moved = KeepJournalAside(Final, QStringLiteral("declined"));
    EXPECT_FALSE(QFile::exists(Final));
    EXPECT_EQ(ReadJournal(Moved).Records.size(), 2u);
}

// The journal's lock: its name is none of the journal's own names; a second
// lock in the same process is refused (two windows of one program), a live
// owner keeps it however old it is, and a dead one's is taken over.
TEST_F(ChangeJournal, TheLockHasOneOwnerAndADeadOnesIsTakenOver)
{
    const QString Journal = JournalFileName(Path("j"), QStringLiteral("/work/a.LngProject"));
    const QString LockName = JournalLockFileName(Journal);
    EXPECT_FALSE(QFileInfo(LockName).fileName().startsWith(QFileInfo(Journal).fileName()));
    EXPECT_EQ(QFileInfo(LockName).absolutePath(), QFileInfo(Journal).absolutePath());
    QDir().mkpath(Path("j"));
    {
        QLockFile First(LockName);
        First.setStaleLockTime(0);
        ASSERT_TRUE(First.tryLock(0));
        QFile Aged(LockName);
        ASSERT_TRUE(Aged.open(QIODevice::ReadWrite));
        ASSERT_TRUE(Aged.setFileTime(QDateTime::fromMSecsSinceEpoch(1000000000000, QTimeZone::utc()),
                                     QFileDevice::FileModificationTime));
        Aged.close();
        QLockFile Second(LockName);
        Second.setStaleLockTime(0);
        EXPECT_FALSE(Second.tryLock(0));
        EXPECT_EQ(Second.error(), QLockFile::LockFailedError);
    }
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        QLockFile Lock(LockName);
        _exit(Lock.tryLock(0) ? 0 : 1);
    }
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
    QLockFile Taker(LockName);
    Taker.setStaleLockTime(0);
    qint64 Pid = 0;
    QString Host;
    QString App;
    ASSERT_TRUE(Taker.getLockInfo(&Pid, &Host, &App));
    EXPECT_EQ(Pid, Child);
    EXPECT_TRUE(Taker.tryLock(0));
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

namespace {

// A merge record replays only from the very file kept, and only where the
// merge made again gives the project it gave.
TEST(MergeRecord, ReplaysOnlyFromTheKeptFileToTheSameProject)
{
    QTemporaryDir Dir;
    const QString Kept = Dir.filePath(QStringLiteral("kept.LngProject"));
    WriteAllBytes(Kept, "kept");
    TLngProjectDB Merged;
    FillProject(Merged);
    Merged.GetValue(0, 0)->TValue = QStringLiteral("Merged");
    const TMergeSource Source{Kept, FileStampOf(Kept), QStringLiteral("/chosen.LngProject"),
                              ProjectDigest(Merged)};
    const auto GivesMerged = [&](const QString &, const TLngProjectDB &, TLngProjectDB &Into) {
        FillProject(Into);
        Into.GetValue(0, 0)->TValue = QStringLiteral("Merged");
        return true;
    };
    const auto GivesOther = [&](const QString &, const TLngProjectDB &, TLngProjectDB &Into) {
        FillProject(Into);
        Into.GetValue(0, 0)->TValue = QStringLiteral("Other");
        return true;
    };
    const auto Fails = [](const QString &, const TLngProjectDB &, TLngProjectDB &) { return false; };
    struct TCase
    {
        const char *Name;
        TRedoMerge Redo;
        TMergeSource Record;
        int Applied;
    };
    TMergeSource Touched = Source;
    Touched.Stamp.ModifiedNs += 1;
    TMergeSource Missing = Source;
    Missing.File = Dir.filePath(QStringLiteral("gone.LngProject"));
    const TCase Cases[] = {{"the same project again", GivesMerged, Source, 1},
                           {"another project", GivesOther, Source, 0},
                           {"a merge that cannot be made", Fails, Source, 0},
                           {"no way to merge", TRedoMerge(), Source, 0},
                           {"a kept file touched since", GivesMerged, Touched, 0},
                           {"a kept file gone", GivesMerged, Missing, 0}};
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TLngProjectDB DB;
        FillProject(DB);
        const TReplayResult Result =
            ReplayJournal({JournalRecord::OfMerge(Case.Record)}, DB, TReplayScope::Everything, Case.Redo);
        EXPECT_EQ(Result.Applied, Case.Applied);
        EXPECT_EQ(DB.GetValue(0, 0)->TValue, Case.Applied == 1 ? "Merged" : "\u00d6ffnen");
    }
    // Never onto a file changed by another program since.
    TLngProjectDB DB;
    FillProject(DB);
    EXPECT_EQ(
        ReplayJournal({JournalRecord::OfMerge(Source)}, DB, TReplayScope::StringsOnly, GivesMerged).Applied,
        0);
    EXPECT_EQ(JournalRecord::KeptMergeFiles({JournalRecord::OfMarkAll(), JournalRecord::OfMerge(Source)}),
              QStringList{Kept});
}

// Only a name given beside the journal is a kept merge file; a record that
// names any other file gets it neither read nor removed.
TEST(MergeRecord, OnlyANameBesideTheJournalIsAKeptFile)
{
    const QString Journal = QStringLiteral("/data/Journals/0123.journal");
    const QString Fresh = NewKeptMergeFileName(QStringLiteral("/data/Journals/./0123.journal"));
    EXPECT_TRUE(Fresh.startsWith(QStringLiteral("/data/Journals/0123.journal.merge-")))
        << Fresh.toStdString();
    const struct
    {
        const char *File;
        bool Kept;
    } Cases[] = {{"/data/Journals/0123.journal.merge-17", true},
                 {"/data/Journals/sub/../0123.journal.merge-17", true},
                 {"/data/Journals/0123.journal.merge-17/../../../home/anna/work.LngProject", false},
                 {"/data/Journals/0123.journal", false},
                 {"/data/Journals/4567.journal.merge-17", false},
                 {"/data/0123.journal.merge-17", false},
                 {"0123.journal.merge-17", false},
                 {"/home/anna/work.LngProject", false}};
    for (const auto &Case : Cases)
        EXPECT_EQ(IsKeptMergeFileOf(QString::fromUtf8(Case.File), Journal), Case.Kept) << Case.File;
    EXPECT_TRUE(IsKeptMergeFileOf(Fresh, Journal));
}

// Every part of the project counts in its digest.
TEST(ProjectDigest, ChangesWithEveryPartOfTheProject)
{
    TLngProjectDB Base;
    FillProject(Base);
    const std::function<void(TLngProjectDB &)> Changes[] = {
        [](TLngProjectDB &DB) { DB.SetLangAuthor(QStringLiteral("Bert")); },
        [](TLngProjectDB &DB) { DB.GetValue(0, 1)->TValue = QStringLiteral("Auf"); },
        [](TLngProjectDB &DB) { DB.GetValue(0, 0)->IsTranslated = true; },
        [](TLngProjectDB &DB) { DB.GetValue(0, 0)->Flags = TLngFlags(); },
        [](TLngProjectDB &DB) { DB.GetValue(1, 0)->Comment = QStringLiteral("c"); },
        [](TLngProjectDB &DB) { DB.GetValue(1)->GroupName = QStringLiteral("Dialogs"); },
        [](TLngProjectDB &DB) { DB.GetValue(1, 0)->OwnerCRC += 1; },
        // The same texts, cut elsewhere.
        [](TLngProjectDB &DB) {
            DB.GetValue(0, 0)->TValue = QStringLiteral("\u00d6ffnenO");
            DB.GetValue(0, 1)->TValue = QStringLiteral("pen");
        },
    };
    for (size_t I = 0; I < std::size(Changes); ++I) {
        TLngProjectDB Changed;
        FillProject(Changed);
        Changes[I](Changed);
        EXPECT_NE(ProjectDigest(Changed), ProjectDigest(Base)) << I;
    }
    TLngProjectDB Same;
    FillProject(Same);
    EXPECT_EQ(ProjectDigest(Same), ProjectDigest(Base));
}

// A merge record holds the digest, which a recovery compares with one made
// anew: the values stay what earlier builds wrote, for parts small and large
// (a text longer than any buffer, and many strings).
TEST(ProjectDigest, StaysWhatEarlierBuildsWrote)
{
    TLngProjectDB Small;
    FillProject(Small);
    TLngProjectDB Large;
    FillProject(Large);
    Large.GetValue(0, 0)->TValue = QString(100000, QChar(u'\u00e4'));
    for (int I = 0; I < 5000; ++I)
        Large.AddValue(QStringLiteral("Many"), QString::number(I), QStringLiteral("#%1").arg(I), QString(),
                       StringHash64(QString::number(I)), 0, I % 2 == 0, TLngFlags());
    EXPECT_EQ(ProjectDigest(Small), 0x65ee366cb6ad1b04u);
    EXPECT_EQ(ProjectDigest(Large), 0xac246f7d504e3745u);
}

} // namespace

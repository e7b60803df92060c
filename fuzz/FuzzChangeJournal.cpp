// Fuzz target: a change journal made of arbitrary bytes.
//
// Reading may fail only with a journal error, and what it reports of damage
// must agree with itself; whatever records it kept are replayed onto a small
// project, whole and (as onto a changed file) strings only, which must never
// throw, and written into a new journal (moved into place as a recovery
// does), which must read back as the same header and records, also with a
// tail of zeros behind it and, with a byte of an earlier record flipped, as
// damage at that record. The input as a text, and every translation a
// replay left, are journaled as edits from the texts before them and must
// replay to exactly themselves.
#include "FuzzSupport.h"

#include "model/StringHash.h"
#include "storage/TChangeJournal.h"

namespace {

void FillProject(TLngProjectDB &DB)
{
    for (const char *Text : {"Open", "Open", "Close"})
        DB.AddValue(QStringLiteral("Menu"), QString::fromLatin1(Text), QString::fromLatin1(Text), QString(),
                    StringHash64(QString::fromLatin1(Text)), 1, false, TLngFlags());
}

TStringRef RefOf(const TLngProjectDB &DB, quint32 Group, quint32 Position)
{
    const TLngItem &Item = *DB.GetValue(Group, Position);
    return {DB.GetValue(Group)->GroupName, qint32(Position), Item.OValueCRC, Item.OwnerCRC};
}

// The edit from Before to After, replayed onto a fresh project whose first
// string holds Before, must leave After there.
void CheckEdit(const QString &Before, const QString &After)
{
    TLngProjectDB DB;
    FillProject(DB);
    DB.GetValue(0, 0)->TValue = Before;
    const QByteArray Record = JournalRecord::OfTranslationChange(RefOf(DB, 0, 0), Before, After);
    const TReplayResult Result = ReplayJournal({Record}, DB);
    FUZZ_CHECK(Result.Applied == 1 && DB.GetValue(0, 0)->TValue == After, After);
}

void Replay(const std::vector<QByteArray> &Records, TReplayScope Scope)
{
    TLngProjectDB DB;
    FillProject(DB);
    const TReplayResult Result = ReplayJournal(Records, DB, Scope);
    FUZZ_CHECK(Result.Applied + Result.Skipped == int(Records.size()), QString::number(Result.Applied));
    FUZZ_CHECK(Result.SkippedTexts.size() <= size_t(DB.ValueCount()) + Records.size() * 4,
               QString::number(Result.SkippedTexts.size()));
    for (int G = 0; G < DB.GroupCount(); ++G)
        for (const TLngItem *Item : DB.GetValue(quint32(G))->Items)
            CheckEdit(QStringLiteral("Open"), Item->TValue);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArray Input = InputBytes(Data, Size);
    TJournalContents Contents;
    try {
        Contents = ParseJournal(Input);
    } catch (const EJournalError &) {
        return 0;
    }
    FUZZ_CHECK((Contents.DamagedAt >= 0) == (Contents.Lost > 0), QString::number(Contents.Lost));
    FUZZ_CHECK(Contents.DamagedAt < 0 || (Contents.Torn && Contents.DamagedAt < Input.size()),
               QString::number(Contents.DamagedAt));
    for (const QByteArray &Record : Contents.Records)
        FUZZ_CHECK(!Record.isEmpty(), QString());
    Replay(Contents.Records, TReplayScope::Everything);
    Replay(Contents.Records, TReplayScope::StringsOnly);

    const QString Text = InputText(Data, Size);
    CheckEdit(QStringLiteral("Open"), Text);
    CheckEdit(Text, Text.left(Text.size() / 2) + QStringLiteral("\U0001F600") + Text.mid(Text.size() / 3));

    const QString Path = ScratchPath("again.journal");
    {
        TChangeJournalWriter Writer(Path + ".new", Contents.Header);
        for (const QByteArray &Record : Contents.Records)
            Writer.Append(Record);
        Writer.MoveTo(Path);
    }
    const TJournalContents Again = ReadJournal(Path);
    FUZZ_CHECK(!Again.Torn, Path);
    FUZZ_CHECK(Again.Records == Contents.Records, QString::number(Again.Records.size()));
    FUZZ_CHECK(Again.Header.ProjectFile == Contents.Header.ProjectFile, Again.Header.ProjectFile);
    FUZZ_CHECK(Again.Header.FileSize == Contents.Header.FileSize, QString::number(Again.Header.FileSize));
    FUZZ_CHECK(Again.Header.FileInode == Contents.Header.FileInode, QString::number(Again.Header.FileInode));

    const QByteArray Bytes = ReadScratchFile(Path);
    const TJournalContents Zeroed = ParseJournal(Bytes + QByteArray(qsizetype(Size % 5000) + 1, '\0'));
    FUZZ_CHECK(Zeroed.Records == Contents.Records && Zeroed.Torn && Zeroed.DamagedAt < 0,
               QString::number(Zeroed.DamagedAt));

    // Every record but the last is followed by one that checks out.
    if (Contents.Records.size() >= 2) {
        const size_t Hit = Size % (Contents.Records.size() - 1);
        qsizetype Start = Bytes.size();
        for (size_t I = Contents.Records.size(); I-- > Hit;)
            Start -= Contents.Records[I].size() + 8;
        QByteArray Flipped = Bytes;
        const qsizetype At = Start + qsizetype(Size % size_t(Contents.Records[Hit].size() + 8));
        Flipped[At] = char(Flipped[At] ^ (1 << (Size % 8)));
        const TJournalContents Damaged = ParseJournal(Flipped);
        FUZZ_CHECK(Damaged.Records.size() == Hit && Damaged.DamagedAt == Start &&
                       (Damaged.Lost >= 2 || Damaged.LostAtLeast),
                   QString::number(Damaged.DamagedAt));
    }
    return 0;
}

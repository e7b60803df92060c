// Fuzz target: a change journal made of arbitrary bytes.
//
// Reading may fail only with a journal error; whatever records it kept are
// replayed onto a small project, which must never throw, and written into a
// new journal, which must read back as the same header and records.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    TJournalContents Contents;
    try {
        Contents = ParseJournal(InputBytes(Data, Size));
    } catch (const EJournalError &) {
        return 0;
    }
    TLngProjectDB DB;
    FillProject(DB);
    const TReplayResult Result = ReplayJournal(Contents.Records, DB);
    FUZZ_CHECK(Result.Applied + Result.Skipped == int(Contents.Records.size()), QString::number(Result.Applied));

    const QString Path = ScratchPath("again.journal");
    {
        TChangeJournalWriter Writer(Path, Contents.Header);
        for (const QByteArray &Record : Contents.Records)
            Writer.Append(Record);
    }
    const TJournalContents Again = ReadJournal(Path);
    FUZZ_CHECK(!Again.Torn, Path);
    FUZZ_CHECK(Again.Records == Contents.Records, QString::number(Again.Records.size()));
    FUZZ_CHECK(Again.Header.ProjectFile == Contents.Header.ProjectFile, Again.Header.ProjectFile);
    FUZZ_CHECK(Again.Header.FileSize == Contents.Header.FileSize, QString::number(Again.Header.FileSize));
    return 0;
}

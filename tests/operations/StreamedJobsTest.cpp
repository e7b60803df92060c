// Statistics, validation and the language file made straight from a project
// file must give byte for byte what they give of the loaded project, with
// the same errors; where the file's layout or order does not allow it, the
// streamed job must say so instead of answering.
#include "model/EKorlaneError.h"
#include "model/TLngProjectDB.h"
#include "operations/ProjectStatistic.h"
#include "operations/ProjectValidation.h"
#include "operations/TLngProjectExporter.h"
#include "storage/TLngProjectReader.h"
#include "storage/TLngProjectWriter.h"

#include "TestFiles.h"

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Three groups; value hashes shared across groups (200, 300), so a failing
// string takes the number of an earlier one that passes; placeholders and
// ellipses that fail; entities, non-ASCII, a surrogate pair, empty texts.
void WriteProject(const QString &Path)
{
    TLngProjectDB DB;
    DB.SetLangAuthor(u"A & B"_s);
    DB.SetLangName(u"Deutsch"_s);
    DB.SetLangCode(1031);
    DB.SetLangVersion({2, 1, 0, 7});
    // The records of one group stand together, as the streamed validation and export need; the
    // variants break this on purpose. A record's place here is also its entry number in the file,
    // counted from zero, so adding or moving one shifts the entries that the variants edit.
    const struct
    {
        const char16_t *Group, *Native, *Translation;
        quint64 Hash;
        TLngFlags Flags;
    } Records[] = {
        {u"Menu", u"Open %s...", u"\u00d6ffnen %s...", 100, {}},
        {u"Menu", u"Save", u"Speichern", 200, {}},
        {u"Menu", u"R&D <b>'q'</b>", u"", 300, TLngFlag::NewValue},
        {u"Menu", u"\U0001F600 x", u"\U0001F600 y...", 400, {}},
        {u"Dialogs \u00e4", u"two\r\nlines %d", u"zwei\r\nZeilen", 500, TLngFlag::DontTranslate},
        {u"Dialogs \u00e4", u"", u"", 600, {}},
        {u"Dialogs \u00e4", u"Save %s", u"Sichern", 200, TLngFlag::NewValue},
        {u"Dialogs \u00e4", u"a = b", u"a = \"b\"", 700, {}},
        {u"Last", u"End", u"Ende", 800, {}},
        {u"Last", u"Quit...", u"Beenden", 300, {}},
    };
    quint32 Number = 0;
    for (const auto &R : Records) {
        // The running number also sets the translated mark: 0, 3, 6 and 9 are left unmarked and
        // the other six are marked, so the statistic has both kinds to count.
        DB.AddValue(QString::fromUtf16(R.Group), QString::fromUtf16(R.Native),
                    QString::fromUtf16(R.Translation), u"c"_s, R.Hash, Number, Number % 3 != 0, R.Flags);
        ++Number;
    }
    TLngProjectWriter().SaveProjectDB(Path, DB);
}

// Change turns the bytes the writer produced into the file under test. Streams is indexed by the
// job number passed to ExpectSame: 0 for the statistic, 1 for the validation, 2 for the language
// file.
struct TVariant
{
    const char *Name;
    std::function<QByteArray(const QByteArray &)> Change;
    // Whether stats, validate and export-lng each read it straight.
    bool Streams[3];
};

void PrintTo(const TVariant &Variant, std::ostream *Out)
{
    *Out << Variant.Name;
}

// The two escaped bytes are the UTF-8 form of "ä", as it stands in the file. The edits work on raw
// bytes, so the text searched for must match the stored form exactly.
const QByteArray Dialogs = "Group=\"Dialogs \xc3\xa4\"";

// A group that comes back after another one still allows the statistic, which only counts, but
// neither the validation nor the export. A bad hash or an irregular layout stops all three. True
// does not promise success, only the same outcome as loading, which may be an error.
const TVariant Variants[] = {
    {"AsWritten", [](const QByteArray &B) { return B; }, {true, true, true}},
    {"LfOnly", [](const QByteArray &B) { return QByteArray(B).replace("\r\n", "\n"); }, {true, true, true}},
    {"GroupNameInOtherCase",
     [](const QByteArray &B) { return InEntry(B, "Entry-5", Dialogs, "Group=\"DIALOGS \xc3\xa4\""); },
     {true, true, true}},
    {"GroupNameWithEntitiesInOtherCase",
     [](const QByteArray &B) {
         // Gives two neighbouring records group names that differ in letter case only, even inside
         // the entity, so a comparison that ignores case has to see one group.
         return InEntry(InEntry(B, "Entry-8", "Last", "L&amp;t"), "Entry-9", "Last", "l&AMP;T");
     },
     {true, true, true}},
    {"GroupComesBack",
     [](const QByteArray &B) { return InEntry(B, "Entry-8", "Last", "Menu"); },
     {true, false, false}},
    {"GroupComesBackInOtherCase",
     [](const QByteArray &B) { return InEntry(B, "Entry-9", "Last", "mENU"); },
     {true, false, false}},
    {"TranslationItemMissing",
     [](const QByteArray &B) { return InEntry(B, "Entry-5", "\t\tTValue=\"\"\r\n", ""); },
     {true, true, true}},
    {"TranslationTooLong",
     [](const QByteArray &B) {
         // Entry-2 is the record written with an empty translation, which is why the empty item
         // can be found and filled here.
         return InEntry(B, "Entry-2", "TValue=\"\"", "TValue=\"" + QByteArray(70000, 'x') + '"');
     },
     {true, true, true}},
    {"BadHashAtTheSeventhRecord",
     [](const QByteArray &B) { return InEntry(B, "Entry-6", "OValueHash=\"200\"", "OValueHash=\"2x0\""); },
     {false, false, false}},
    {"IrregularLayout",
     [](const QByteArray &B) { return InEntry(B, "Entry-4", "\t\tOwnerHash", "\r\n\t\tOwnerHash"); },
     {false, false, false}},
    {"NoStrings",
     [](const QByteArray &B) { return B.left(B.indexOf("\t<Entry-0")) + "</Language-Project>\r\n"; },
     {true, true, true}},
};

// What a job gives: its text, or its error.
template <typename Fn> QString Outcome(Fn &&Job)
{
    // Turns an error into text with a prefix, so that errors can be compared like results. Only
    // EKorlaneError is caught; any other exception leaves the function and fails the test.
    try {
        return Job();
    } catch (const EKorlaneError &Error) {
        return u"error: "_s + Error.Message();
    }
}

class StreamedJobs : public ::testing::TestWithParam<TVariant>
{
protected:
    void SetUp() override
    {
        WriteProject(FPath);
        // The change is applied to the file just written, because the edits look for the writer's
        // own layout.
        WriteAllBytes(FPath, GetParam().Change(ReadAllBytes(FPath)));
    }

    // The job of the loaded project, or the load's error.
    QString Loaded(const std::function<QString(const TLngProjectDB &)> &Job)
    {
        return Outcome([&] {
            // Loads into a new database for every job, inside Outcome, so no job sees the traces
            // of another and an error while loading becomes the result.
            TLngProjectDB DB;
            LoadLanguageProject(FPath, DB);
            return Job(DB);
        });
    }

    // The streamed job's text; "(loads)" when it leaves the file to loading.
    static QString Streamed(const std::function<std::optional<QString>()> &Job)
    {
        return Outcome([&] { return Job().value_or(u"(loads)"_s); });
    }

    // Loaded is worked out by the caller in any case but compared only when the job should stream.
    // Otherwise the streamed job must have declined; an error or an answer from it is a failure
    // too.
    void ExpectSame(int Job, const QString &Streamed, const QString &Loaded)
    {
        if (GetParam().Streams[Job])
            EXPECT_EQ(Streamed, Loaded);
        else
            EXPECT_EQ(Streamed, u"(loads)"_s);
    }

    // FDir must stay declared before FPath: members are initialised in the order of declaration,
    // and FPath asks FDir for its path.
    QTemporaryDir FDir;
    const QString FPath = FDir.filePath(u"p.LngProject"_s);
};

// Applies Write to a result that is there and passes a missing one on, which Streamed then shows
// as "(loads)". An empty text thus remains a real answer, as for a validation without findings.
template <typename T, typename Fn> std::optional<QString> Text(const std::optional<T> &Result, Fn &&Write)
{
    return Result ? std::optional(Write(*Result)) : std::nullopt;
}

QString Figures(const TLngStatistic &S)
{
    return QStringLiteral("%1 %2 %3").arg(S.Total).arg(S.Translated).arg(S.New);
}

TEST_P(StreamedJobs, GiveWhatTheLoadedProjectGives)
{
    ExpectSame(0, Streamed([&] { return Text(StreamStatistic(FPath), Figures); }),
               Loaded([](const TLngProjectDB &DB) { return Figures(GenerateStatistic(DB)); }));
    const auto Lines = [](const QStringList &Report) { return Report.join(u'\n'); };
    ExpectSame(1, Streamed([&] { return Text(StreamValidation(FPath), Lines); }),
               Loaded([&](const TLngProjectDB &DB) { return Lines(ValidateProject(DB)); }));
    // The exporter is made anew for each setting, and both routes use the same one, so they differ
    // only in where the strings come from.
    for (const bool Compressed : {true, false}) {
        TLngProjectExporter Exporter;
        Exporter.SetUseCompression(Compressed);
        // A fixed date keeps the two exports from differing when the day changes between them.
        Exporter.SetExportDate(QDate(2024, 2, 29));
        const QString Out = FDir.filePath(u"out.lng"_s);
        // Reads the output as hexadecimal text, which makes any bytes comparable as a QString.
        // Both routes write to the same path, but each calls this right after its own writing, so
        // it does not matter which of them C++ evaluates first.
        const auto Bytes = [&Out] { return QString::fromLatin1(ReadAllBytes(Out).toHex()); };
        ExpectSame(2, Streamed([&]() -> std::optional<QString> {
                       // Streaming the export takes two steps: the table is collected from the
                       // project file first, and the language file is written only if there is
                       // one. Without a table the job declines before touching the output.
                       const std::optional<TLngStringTable> Table = Exporter.StreamStringTable(FPath);
                       if (!Table)
                           return std::nullopt;
                       Exporter.StringTableToLng(Out, *Table, true);
                       return Bytes();
                   }),
                   Loaded([&](const TLngProjectDB &DB) {
                       Exporter.ProjectDBtoLng(Out, DB, true);
                       return Bytes();
                   }));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, StreamedJobs, ::testing::ValuesIn(Variants),
                         [](const auto &Info) { return std::string(Info.param.Name); });

} // namespace

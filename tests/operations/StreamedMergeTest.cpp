// The merge made straight from the files must write byte for byte the file
// that loading both projects, merging in place and saving writes, and count
// what the merge report counts, with the same errors; where the files'
// layout or order does not allow it, it must say so instead.
#include "operations/StreamedMerge.h"
#include "model/EKorlaneError.h"
#include "model/TLngProjectDB.h"
#include "operations/MergeReport.h"
#include "operations/TLngProjectMerger.h"
#include "storage/TLngProjectReader.h"
#include "storage/TLngProjectWriter.h"

#include "TestFiles.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The hash is chosen by hand and not derived from Native, so a row can keep its hash while its
// text changes, or share a hash with another row.
struct TRecord
{
    const char16_t *Group, *Native, *Translation;
    quint64 Hash;
    bool Translated;
    TLngFlags Flags;
};

// Old and new files get the same author, language name and code; only the records and the version
// differ between them.
void WriteRecords(const QString &Path, std::initializer_list<TRecord> Records, TLngVersion Version)
{
    TLngProjectDB DB;
    DB.SetLangAuthor(u"A & B"_s);
    DB.SetLangName(u"Deutsch"_s);
    DB.SetLangCode(1031);
    DB.SetLangVersion(Version);
    quint32 Number = 0;
    // The number grows with each record and makes the fourth text unique: "c 0", "c 1" and so on.
    // NewTextsOtherwiseStored relies on finding "c 0" in the first entry.
    for (const TRecord &R : Records)
        DB.AddValue(QString::fromUtf16(R.Group), QString::fromUtf16(R.Native),
                    QString::fromUtf16(R.Translation), u"c "_s + QString::number(Number++), R.Hash, 7,
                    R.Translated, R.Flags);
    TLngProjectWriter().SaveProjectDB(Path, DB);
}

// Kept (one with a native text of its own, one whose hashes an old string
// has twice), reworded, dropped with and without a translation of the
// translator's own, new; entities, line ends, non-ASCII, empty texts.
void WriteOld(const QString &Path)
{
    // The hash 200 appears twice, as "Speichern" and as "Sichern", so the merge has to pick one of
    // them for the single new "Save". Hash 700 has no partner in the new file and is the string
    // that gets dropped.
    WriteRecords(Path,
                 {{u"Menu", u"Open %s...", u"\u00d6ffnen %s...", 100, true, {}},
                  {u"Menu", u"Save", u"Speichern", 200, true, {}},
                  {u"Menu", u"R&D <b>'q'</b>", u"F&E <b>'q'</b>", 300, true, {}},
                  {u"Menu", u"Close the window", u"Das Fenster schlie\u00dfen", 400, false, {}},
                  {u"Dialogs \u00e4", u"two\r\nlines", u"zwei\r\nZeilen", 500, true, {}},
                  {u"Dialogs \u00e4", u"", u"", 600, false, {}},
                  {u"Dialogs \u00e4", u"Save", u"Sichern", 200, true, {}},
                  {u"Dialogs \u00e4", u"Delete everything", u"Alles l\u00f6schen", 700, true, {}},
                  {u"Last", u"End", u"End", 800, false, {}},
                  {u"Last", u"\U0001F600 smile", u"\U0001F600 l\u00e4cheln", 900, true, {}}},
                 {2, 0, 0, 1});
}

void WriteNew(const QString &Path)
{
    // Hash 900 stays while its text goes from "smile" to "smiles", so that string is kept with a
    // new native text. "Close the windows" has the new hash 401 and can be matched with the old
    // 400 only by its similar text. Hashes 1000 and 1100 have no counterpart, and 1000 already
    // brings a translation of its own.
    WriteRecords(Path,
                 {{u"Menu", u"Open %s...", u"Open %s...", 100, false, {}},
                  {u"Menu", u"Save", u"Save", 200, false, TLngFlag::ProVersion},
                  {u"Menu", u"R&D <b>'q'</b>", u"R&D <b>'q'</b>", 300, false, {}},
                  {u"Menu", u"Close the windows", u"Close the windows", 401, false, {}},
                  {u"Menu", u"Brand new text", u"Schon da", 1000, true, TLngFlag::DontTranslate},
                  {u"Dialogs \u00e4", u"two\r\nlines", u"two\r\nlines", 500, false, {}},
                  {u"Dialogs \u00e4", u"", u"", 600, false, TLngFlag::NewValue},
                  {u"Last", u"End", u"End", 800, false, {}},
                  {u"Last", u"\U0001F600 smiles", u"\U0001F600 smiles", 900, false, {}},
                  {u"Extra", u"Nothing like before", u"Nothing like before", 1100, false, {}}},
                 {3, 1, 0, 0});
}

using TChange = std::function<QByteArray(const QByteArray &)>;

// Each variant changes the two files separately, but there is a single Streams flag: one
// unsuitable file is enough for the whole merge to decline.
struct TVariant
{
    const char *Name;
    TChange ChangeOld;
    TChange ChangeNew;
    bool Streams;
};

void PrintTo(const TVariant &Variant, std::ostream *Out)
{
    *Out << Variant.Name;
}

QByteArray AsWritten(const QByteArray &Bytes)
{
    return Bytes;
}

QByteArray LfOnly(const QByteArray &Bytes)
{
    // QByteArray::replace changes the array it is called on, so it works on a copy and leaves the
    // argument as it was.
    return QByteArray(Bytes).replace("\r\n", "\n");
}

// Texts whose stored form is not the writer's: an entity in capitals, a
// bare '&' and apostrophe, a byte that is no UTF-8.
QByteArray OldTextsOtherwiseStored(const QByteArray &Bytes)
{
    // Entry-1 and Entry-9 are the old "Speichern" and "lächeln". The byte 0xFF never occurs in
    // valid UTF-8, so the streamed merge has to treat it just as loading and saving would.
    return InEntry(InEntry(Bytes, "Entry-1", "Speichern", "Spei&AMP;chern"), "Entry-9", "l\xc3\xa4", "l\xff");
}

QByteArray NewTextsOtherwiseStored(const QByteArray &Bytes)
{
    // By the rules of XML the second edit reads "<NothingA". The streamed merge must not copy such
    // a spelling unless saving the loaded project would write it the same way.
    return InEntry(InEntry(Bytes, "Entry-0", "c 0", "it's a & b"), "Entry-9", "Nothing", "&lt;Nothing&#x41;");
}

QByteArray GroupComesBack(const QByteArray &Bytes)
{
    // Works for both files because Entry-8 belongs to "Last" in each. Afterwards "Menu" appears
    // again behind "Dialogs", so the records of one group no longer stand together.
    return InEntry(Bytes, "Entry-8", "Last", "Menu");
}

QByteArray BadHash(const QByteArray &Bytes)
{
    // Puts "9x" in front of the digits, so the old file's 200 becomes "9x200", which is no number.
    return InEntry(Bytes, "Entry-6", "OValueHash=\"", "OValueHash=\"9x");
}

QByteArray NoStrings(const QByteArray &Bytes)
{
    // Keeps everything before the first entry and closes the root element again, which leaves a
    // well-formed project with its header but no strings.
    return Bytes.left(Bytes.indexOf("\t<Entry-0")) + "</Language-Project>\r\n";
}

// "000200" is the same number as "200", so hashes must be compared by value and not by their
// spelling. In the row with the missing item, the line break is searched for as "&#13;&#10;", the
// form in which the writer stores it.
const TVariant Variants[] = {
    {"AsWritten", AsWritten, AsWritten, true},
    {"LfOnly", LfOnly, LfOnly, true},
    {"NewGroupNameInOtherCase", AsWritten,
     [](const QByteArray &B) { return InEntry(B, "Entry-6", "Dialogs", "DIALOGS"); }, true},
    {"OldTextsOtherwiseStored", OldTextsOtherwiseStored, AsWritten, true},
    {"NewTextsOtherwiseStored", AsWritten, NewTextsOtherwiseStored, true},
    {"HashWithLeadingZeros", AsWritten,
     [](const QByteArray &B) { return InEntry(B, "Entry-1", "OValueHash=\"200\"", "OValueHash=\"000200\""); },
     true},
    {"TranslationItemMissing", AsWritten,
     [](const QByteArray &B) { return InEntry(B, "Entry-5", "\t\tTValue=\"two&#13;&#10;lines\"\r\n", ""); },
     true},
    {"OldGroupComesBack", GroupComesBack, AsWritten, false},
    {"NewGroupComesBack", AsWritten, GroupComesBack, false},
    {"OldBadHash", BadHash, AsWritten, false},
    {"NewBadHash", AsWritten, BadHash, false},
    {"NewIrregular", AsWritten,
     [](const QByteArray &B) { return InEntry(B, "Entry-4", "\t\tOwnerHash", "\r\n\t\tOwnerHash"); }, false},
    {"OldWithoutStrings", NoStrings, AsWritten, true},
    {"NewWithoutStrings", AsWritten, NoStrings, true},
};

// What a merge gives: its counts, or its error.
QString Outcome(const std::function<QString()> &Merge)
{
    // Makes an error comparable with the counts of the other route. Exceptions of other types are
    // not caught and fail the test.
    try {
        return Merge();
    } catch (const EKorlaneError &Error) {
        return u"error: "_s + Error.Message();
    }
}

QString CountsText(const TMergeCounts &Counts)
{
    return QStringLiteral("%1 kept, %2 new, %3 changed, %4 dropped")
        .arg(Counts.Kept)
        .arg(Counts.New)
        .arg(Counts.Changed)
        .arg(Counts.Dropped);
}

class StreamedMerge : public ::testing::TestWithParam<TVariant>
{
protected:
    // Both files are written first and changed afterwards, since the changes search for the
    // writer's own layout. A variant that leaves one side alone uses AsWritten for it.
    void SetUp() override
    {
        WriteOld(FOld);
        WriteNew(FNew);
        WriteAllBytes(FOld, GetParam().ChangeOld(ReadAllBytes(FOld)));
        WriteAllBytes(FNew, GetParam().ChangeNew(ReadAllBytes(FNew)));
    }

    QString Loaded(const QString &Out) const
    {
        return Outcome([&] {
            TLngProjectDB OldDB;
            TLngProjectDB NewDB;
            LoadLanguageProject(FOld, OldDB);
            LoadLanguageProject(FNew, NewDB);
            // The merge turns NewDB into the result, which is then saved. The returned Sources are
            // needed as well, because the report is built after the merge from the merged project,
            // the old one and these indices.
            const std::vector<int> Sources =
                TLngProjectMerger().MergeInPlace(NewDB, OldDB, TLngProjectMerger::TOldTexts::Shared);
            TLngProjectWriter().SaveProjectDB(Out, NewDB);
            const TMergeReport R = BuildMergeReport(NewDB, OldDB, Sources);
            // The values are matched by position, so they have to stay in the order kept, new,
            // changed, dropped.
            return CountsText({qsizetype(R.Kept.size()), qsizetype(R.New.size()), qsizetype(R.Changed.size()),
                               qsizetype(R.Dropped.size())});
        });
    }

    QString Streamed(const QString &Out) const
    {
        return Outcome([&] {
            const std::optional<TMergeCounts> Counts = StreamMerge(FOld, FNew, Out);
            // Only a missing result becomes "(loads)"; a merge that counts nothing still gives its
            // line of zeros.
            return Counts ? CountsText(*Counts) : u"(loads)"_s;
        });
    }

    // Must stay in front of the two paths: members are initialised in the order of declaration,
    // and both paths are built from this folder.
    QTemporaryDir FDir;
    const QString FOld = FDir.filePath(u"old.LngProject"_s);
    const QString FNew = FDir.filePath(u"new.LngProject"_s);
};

TEST_P(StreamedMerge, WritesAndCountsWhatTheLoadedMergeDoes)
{
    // The "this->" is needed here and on the next line, because the new variable already hides the
    // method of the same name in its own initialiser. The routes write to separate files, so both
    // outputs are there to be compared.
    const QString Loaded = this->Loaded(FDir.filePath(u"loaded.LngProject"_s));
    const QString Streamed = this->Streamed(FDir.filePath(u"streamed.LngProject"_s));
    // When the merge has to decline, the result of the loaded route is not looked at, as it may be
    // counts or an error.
    if (!GetParam().Streams) {
        EXPECT_EQ(Streamed, u"(loads)"_s);
        return;
    }
    EXPECT_EQ(Streamed.toStdString(), Loaded.toStdString());
    // Equal counts do not prove equal files, so the bytes are compared as well.
    EXPECT_EQ(ReadAllBytes(FDir.filePath(u"streamed.LngProject"_s)),
              ReadAllBytes(FDir.filePath(u"loaded.LngProject"_s)));
    // Compares through a string_view, since == between two char pointers would compare addresses
    // and not the text.
    if (GetParam().Name == std::string_view("AsWritten")) {
        // The new file's ten strings are 7 + 2 + 1: hashes 100, 200, 300, 500, 600, 800 and 900
        // are kept, 1000 and 1100 are new, and 401 is the changed one. Of the old strings only 700
        // counts as dropped; the second one with hash 200 does not.
        EXPECT_EQ(Streamed, u"7 kept, 2 new, 1 changed, 1 dropped"_s) << "every kind of string is there";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, StreamedMerge, ::testing::ValuesIn(Variants),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST(StreamedMergeOutput, LeavesAnOutputItCannotWriteToTheLoadedMerge)
{
    QTemporaryDir Dir;
    WriteOld(Dir.filePath(u"old.LngProject"_s));
    WriteNew(Dir.filePath(u"new.LngProject"_s));
    // The folder of the output does not exist. The merge must answer with an empty result and not
    // throw, since an exception would fail this test.
    EXPECT_FALSE(StreamMerge(Dir.filePath(u"old.LngProject"_s), Dir.filePath(u"new.LngProject"_s),
                             Dir.filePath(u"no-such-folder/out.LngProject"_s)));
    // The same holds for an input that is missing: no error from here, just no result.
    EXPECT_FALSE(StreamMerge(Dir.filePath(u"old.LngProject"_s), Dir.filePath(u"missing.LngProject"_s),
                             Dir.filePath(u"out.LngProject"_s)));
    // The folder must hold the two inputs and nothing else, so neither a half-written output nor a
    // temporary file may be left behind by the declined merges.
    EXPECT_EQ(DirEntries(Dir.path()), QStringList({u"new.LngProject"_s, u"old.LngProject"_s}));
}

} // namespace

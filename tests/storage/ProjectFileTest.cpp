// The language project file: the exact bytes written, the reading rules
// (numbering, defaults, conversions) and round trips of every field.
#include "storage/TLngProjectDBFile.h"
#include "storage/TLngProjectReader.h"
#include "storage/TLngProjectWriter.h"

#include "ProjectFileText.h"
#include "TestFiles.h"
#include "model/EKorlaneError.h"
#include "model/StringHash.h"
#include "model/TLngProjectDB.h"

using namespace Qt::StringLiterals;

namespace {

// GoogleTest builds a new fixture for each test, so each starts with an empty folder and an empty
// database. Several Load calls within one test share the same FDB, which is how the tests see what
// a load replaces and what it keeps.
class ProjectFileTest : public ::testing::Test
{
protected:
    QString Path(const char16_t *Name) const { return FDir.filePath(QString::fromUtf16(Name)); }

    // Loads Bytes as a project file into FDB; returns the error text, empty on success.
    QString Load(const QByteArray &Bytes)
    {
        // Every call overwrites the same file. Tests of error messages look for this name in the
        // text, so it must change together with them.
        WriteAllBytes(Path(u"in.LngProject"), Bytes);
        try {
            TLngProjectReader().LoadProjectDB(Path(u"in.LngProject"), FDB);
        } catch (const EKorlaneError &Error) {
            // What was loaded before the error stays in FDB, and callers may inspect it.
            // Exceptions of unrelated types are not caught and fail the test.
            return Error.Message();
        }
        return {};
    }

    QTemporaryDir FDir;
    TLngProjectDB FDB;
};

// Pins the file format down to the byte, then loads the result into a second database, so that
// values left in FDB cannot pass for loaded ones.
TEST_F(ProjectFileTest, WritesTheDocumentedExampleByteForByte)
{
    FDB.SetLangAuthor(u"Translator"_s);
    FDB.SetLangName(u"Deutsch"_s);
    FDB.SetLangCode(1031);
    FDB.SetLangVersion({2, 0, 1, 0});
    const QString Native = u"Save changes to \"%s\"?"_s;
    // Both hashes are checked before they are used, so a changed hash function fails here and not
    // as a puzzling difference in the file. The same two numbers appear below as OValueHash and
    // OwnerHash.
    ASSERT_EQ(StringHash64(Native), 10605924572523155240ull);
    ASSERT_EQ(StringHash32(u"SaveDialog"), 168512947u);
    FDB.AddValue(u"SaveDialog"_s, Native, u"\u00c4nderungen an \"%s\" speichern?"_s, QString(),
                 StringHash64(Native), StringHash32(u"SaveDialog"), true, TLngFlag::NewValue);
    TLngProjectWriter().SaveProjectDB(Path(u"example.LngProject"), FDB);

    // The layout has one attribute per line, the closing bracket on the line of the last
    // attribute, tabs for depth and CR LF ends. Empty texts are written as empty attributes and
    // not left out. Quotes become &quot;, while the umlaut stays as its two UTF-8 bytes.
    const QByteArray Expected = CrLfLines({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                           "<!-- K-O-Labs Language Project -->",
                                           "<Language-Project>",
                                           "\t<General",
                                           "\t\tAuthor=\"Translator\"",
                                           "\t\tComment=\"\">",
                                           "\t</General>",
                                           "\t<Language",
                                           "\t\tName=\"Deutsch\"",
                                           "\t\tCode=\"1031\">",
                                           "\t</Language>",
                                           "\t<Version",
                                           "\t\tMajor=\"2\"",
                                           "\t\tMinor=\"0\"",
                                           "\t\tHigh=\"1\"",
                                           "\t\tLow=\"0\">",
                                           "\t</Version>",
                                           "\t<Entry-0",
                                           "\t\tGroup=\"SaveDialog\"",
                                           "\t\tOValueHash=\"10605924572523155240\"",
                                           "\t\tOwnerHash=\"168512947\"",
                                           "\t\tOValue=\"Save changes to &quot;%s&quot;?\"",
                                           "\t\tTValue=\"\xc3\x84nderungen an &quot;%s&quot; speichern?\"",
                                           "\t\tTranslated=\"1\"",
                                           "\t\tDoNotTranslate=\"0\"",
                                           "\t\tProVersion=\"0\"",
                                           "\t\tNewValue=\"1\"",
                                           "\t\tComment=\"\">",
                                           "\t</Entry-0>",
                                           "</Language-Project>"});
    EXPECT_EQ(ReadAllBytes(Path(u"example.LngProject")), Expected);

    TLngProjectDB Loaded;
    TLngProjectReader().LoadProjectDB(Path(u"example.LngProject"), Loaded);
    ASSERT_EQ(Loaded.ValueCount(), 1);
    const pLngItem Item = Loaded.GetValue(0, 0);
    EXPECT_EQ(Item->TValue, u"\u00c4nderungen an \"%s\" speichern?"_s);
    EXPECT_TRUE(Item->IsTranslated);
    EXPECT_EQ(Item->Flags, TLngFlags(TLngFlag::NewValue));
    EXPECT_EQ(Loaded.LangVersion(), (TLngVersion{2, 0, 1, 0}));
}

TEST_F(ProjectFileTest, SaveAndLoadRoundTripEveryField)
{
    FDB.SetLangAuthor(u"A & \"B\""_s);
    FDB.SetLangComment(u"line\r\nnext"_s);
    FDB.SetLangName(u"\u65e5\u672c\u8a9e"_s);
    FDB.SetLangCode(-5);
    FDB.SetLangVersion({65535, 1, 0, 7});
    // Each text holds something a careless attribute writer or reader would change: markup
    // characters, a lone CR, a lone LF, a character outside the 16-bit range, nothing at all, and
    // a leading tab.
    const QStringList Texts{u"quote \" amp & lt < gt > apos '"_s,
                            u"para\rbreak"_s,
                            u"lf\nhere"_s,
                            u"\U0001F600 \u00e9"_s,
                            QString(),
                            u"\ttab"_s};
    // Twelve items fall into three groups of four by I % 3, and the shifted indexes send the texts
    // through all three text fields. For I = 4 the group is the unnamed one, OValue is the empty
    // text, TValue the one with the tab and Comment the one with the quotes. I % 8 yields each
    // combination of the three flag bits, and the hashes lie near the top of their ranges.
    for (int I = 0; I < 12; ++I) {
        const QString Group = I % 3 == 0 ? u"First"_s : (I % 3 == 1 ? QString() : u"Tr\u00e4ger"_s);
        FDB.AddValue(Group, Texts[I % Texts.size()], Texts[(I + 1) % Texts.size()],
                     Texts[(I + 2) % Texts.size()], 0xFFFFFFFFFFFFFFF0ull + quint64(I),
                     quint32(4294967295u - quint32(I)), I % 2 == 0, TLngFlags::FromByte(quint8(I % 8)));
    }
    TLngProjectWriter().SaveProjectDB(Path(u"rt.LngProject"), FDB);
    TLngProjectDB Loaded;
    // A value that differs from the saved one, so that a loader which skips the author is noticed.
    Loaded.SetLangAuthor(u"previous"_s);
    TLngProjectReader().LoadProjectDB(Path(u"rt.LngProject"), Loaded);

    EXPECT_EQ(Loaded.LangAuthor(), FDB.LangAuthor());
    EXPECT_EQ(Loaded.LangComment(), FDB.LangComment());
    EXPECT_EQ(Loaded.LangName(), FDB.LangName());
    EXPECT_EQ(Loaded.LangCode(), -5);
    EXPECT_EQ(Loaded.LangVersion(), FDB.LangVersion());
    ASSERT_EQ(Loaded.GroupCount(), 3);
    ASSERT_EQ(Loaded.ValueCount(), 12);
    // Items are compared by group and position, so the order within each group has to survive the
    // trip too.
    for (int G = 0; G < 3; ++G) {
        EXPECT_EQ(Loaded.GetValue(G)->GroupName, FDB.GetValue(G)->GroupName);
        for (int P = 0; P < 4; ++P) {
            const pLngItem A = FDB.GetValue(G, P);
            const pLngItem B = Loaded.GetValue(G, P);
            EXPECT_EQ(B->OValueCRC, A->OValueCRC);
            EXPECT_EQ(B->OwnerCRC, A->OwnerCRC);
            EXPECT_EQ(B->OValue, A->OValue);
            EXPECT_EQ(B->TValue, A->TValue);
            EXPECT_EQ(B->Comment, A->Comment);
            EXPECT_EQ(B->IsTranslated, A->IsTranslated);
            EXPECT_EQ(B->Flags, A->Flags);
        }
    }
    // Saving the loaded project again gives the same bytes.
    TLngProjectWriter().SaveProjectDB(Path(u"rt2.LngProject"), Loaded);
    EXPECT_EQ(ReadAllBytes(Path(u"rt2.LngProject")), ReadAllBytes(Path(u"rt.LngProject")));
}

TEST_F(ProjectFileTest, EmptyProjectHasMetadataOnly)
{
    FDB.SetLangName(u"Deutsch"_s);
    TLngProjectWriter().SaveProjectDB(Path(u"empty.LngProject"), FDB);
    const QByteArray Bytes = ReadAllBytes(Path(u"empty.LngProject"));
    // Those are the 17 lines up to the end of the version block and the closing root line; the
    // twelve lines of an entry are absent.
    EXPECT_EQ(Bytes.count('\n'), 18);
    EXPECT_FALSE(Bytes.contains("Entry-"));
    TLngProjectDB Loaded;
    // Loading must drop this record. Without it, an empty result would not show that old strings
    // are cleared.
    Loaded.AddValue(u"x"_s, u"y"_s);
    TLngProjectReader().LoadProjectDB(Path(u"empty.LngProject"), Loaded);
    EXPECT_EQ(Loaded.GroupCount(), 0);
    EXPECT_EQ(Loaded.LangName(), u"Deutsch"_s);
}

// Saving does not merge into what is there: an entry of the old file with no counterpart in the
// database is gone afterwards.
TEST_F(ProjectFileTest, SaveReplacesTheWholeFile)
{
    WriteAllBytes(Path(u"p.LngProject"),
                  ProjectHead + EntryLines(0, "Old", "1", "2", "old") + "</Language-Project>\r\n");
    TLngProjectWriter().SaveProjectDB(Path(u"p.LngProject"), FDB);
    EXPECT_FALSE(ReadAllBytes(Path(u"p.LngProject")).contains("Entry-0"));
}

// Entries are looked up by their running number until one has no value hash, and neither case is
// an error. With entries 0, 1 and 3 the search ends at the missing 2, giving two records. With an
// empty hash in entry 1 only entry 0 is loaded, although entry 2 is complete. Whoever removes an
// entry by hand must therefore renumber those after it.
TEST_F(ProjectFileTest, ReadingStopsAtTheFirstGapOrEmptyHash)
{
    EXPECT_EQ(Load(ProjectHead + EntryLines(0, "G", "1", "0", "a") + EntryLines(1, "G", "2", "0", "b") +
                   EntryLines(3, "G", "3", "0", "c")),
              QString());
    EXPECT_EQ(FDB.ValueCount(), 2);
    EXPECT_EQ(Load(ProjectHead + EntryLines(0, "G", "1", "0", "a") + EntryLines(1, "G", "", "0", "b") +
                   EntryLines(2, "G", "3", "0", "c")),
              QString());
    EXPECT_EQ(FDB.ValueCount(), 1);
}

TEST_F(ProjectFileTest, HashesAreTakenAsStoredInDecimalOrHex)
{
    // The numbers are kept as the file gives them, in the forms the integer conversion accepts: "
    // $FF" becomes 255, "0x10" becomes 16 and " +7" becomes 7. Entry-0 holds the largest value of
    // each width, 2^64 - 1 and 2^32 - 1.
    ASSERT_EQ(Load(ProjectHead + EntryLines(0, "G", "18446744073709551615", "4294967295", "a") +
                   EntryLines(1, "G", "  $FF", "0x10", "b") + EntryLines(2, "G", "0x1", " +7", "c")),
              QString());
    ASSERT_EQ(FDB.ValueCount(), 3);
    EXPECT_EQ(FDB.GetValue(0, 0)->OValueCRC, 18446744073709551615ull);
    EXPECT_EQ(FDB.GetValue(0, 0)->OwnerCRC, 4294967295u);
    EXPECT_EQ(FDB.GetValue(0, 1)->OValueCRC, 255u);
    EXPECT_EQ(FDB.GetValue(0, 1)->OwnerCRC, 16u);
    EXPECT_EQ(FDB.GetValue(0, 2)->OValueCRC, 1u);
    EXPECT_EQ(FDB.GetValue(0, 2)->OwnerCRC, 7u);
}

// The two hashes go into Entry-1 as they stand, and Quoted is the piece the error message must
// contain.
struct TBadHashCase
{
    const char *Name;
    const char *ValueHash;
    const char *OwnerHash; // nullptr: the item is missing
    const char *Quoted;
};

void PrintTo(const TBadHashCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base next
// to the one ProjectFileTest already has.
class BadHashes : public ProjectFileTest, public ::testing::WithParamInterface<TBadHashCase>
{
};

TEST_P(BadHashes, FailAfterTheRecordsBeforeThem)
{
    // The file's own author replaces this one even though the load fails later. A failed load is
    // not rolled back: metadata and the records before the bad one remain, so a caller who must
    // keep the old contents has to load into a separate database.
    FDB.SetLangAuthor(u"kept"_s);
    const QString Error =
        Load(ProjectHead + CrLfLines({"\t<General", "\t\tAuthor=\"New\">", "\t</General>"}) +
             EntryLines(0, "G", "1", "0", "a") +
             EntryLines(1, "G", GetParam().ValueHash, GetParam().OwnerHash, "b"));
    // The offending text must appear in the message exactly as it stands in the file.
    EXPECT_TRUE(Error.contains(QString::fromUtf8(GetParam().Quoted))) << Error.toStdString();
    EXPECT_TRUE(Error.contains(u"in.LngProject"_s)) << Error.toStdString();
    EXPECT_EQ(FDB.ValueCount(), 1);
    EXPECT_EQ(FDB.LangAuthor(), u"New"_s);
}

// Texts such as "%2%1" look like the place marks of QString::arg, so a message filled in by
// repeated calls would replace parts of the quoted text. 4294967296 is 2^32, one more than the
// owner hash can hold. A missing owner hash is reported like an empty one, whereas an empty value
// hash ends the reading without an error.
INSTANTIATE_TEST_SUITE_P(
    Entries, BadHashes,
    ::testing::Values(TBadHashCase{"ValueHashNotANumber", "12x", "0", "'12x'"},
                      TBadHashCase{"ValueHashTooLarge", "18446744073709551616", "0",
                                   "'18446744073709551616'"},
                      TBadHashCase{"ValueHashNegative", "-1", "0", "'-1'"},
                      TBadHashCase{"ValueHashWithPlaceMarks", "%2%1", "0",
                                   "'%2%1' is not a valid value hash (Entry-1/OValueHash)"},
                      TBadHashCase{"OwnerHashWithPlaceMarks", "5", "%1",
                                   "'%1' is not a valid owner hash (Entry-1/OwnerHash)"},
                      TBadHashCase{"OwnerHashMissing", "5", nullptr, "''"},
                      TBadHashCase{"OwnerHashEmpty", "5", "", "''"},
                      TBadHashCase{"OwnerHashTooLarge", "5", "4294967296", "'4294967296'"},
                      TBadHashCase{"OwnerHashNegative", "5", "-1", "'-1'"},
                      TBadHashCase{"OwnerHashTrailingSpace", "5", "7 ", "'7 '"}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// Records are read in batches whose texts are decoded on two threads: every
// record keeps its own texts across the batches, groups run on across them,
// and a bad hash in a later batch still stops at its own entry.
TEST_F(ProjectFileTest, LargeProjectsReadInOrderAcrossBatchesUpToABadHash)
{
    // Enough records for several batches. The bad entry follows the last good one, so its number
    // in the message is 9000.
    constexpr int Good = 9000;
    QByteArray Bytes = ProjectHead;
    for (int N = 0; N < Good; ++N) {
        // Text and hash both come from N, so a text that lands at the wrong record shows up
        // against its number.
        const QByteArray Text = "text \xc3\xa4 " + QByteArray::number(N);
        Bytes +=
            EntryLines(N, N < 4100 ? "First" : "Second", QByteArray::number(N + 1).constData(), "0", Text);
    }
    Bytes += EntryLines(Good, "Second", "bad", "0", "last");
    const QString Error = Load(Bytes);
    EXPECT_TRUE(Error.contains(u"'bad' is not a valid value hash (Entry-9000/OValueHash)"_s))
        << Error.toStdString();
    ASSERT_EQ(FDB.ValueCount(), Good);
    ASSERT_EQ(FDB.GroupCount(), 2);
    // The first group covers records 0 to 4099 and must not be split or begun anew where one batch
    // ends and the next starts.
    EXPECT_EQ(FDB.GetValue(0)->Items.size(), 4100u);
    // The numbers lie on both sides of 2048, 4096 and 8192, at the change of group between 4099
    // and 4100, and at both ends.
    for (const int N : {0, 2047, 2048, 4095, 4096, 4099, 4100, 8191, 8192, 8999}) {
        int Group = 0;
        int Position = 0;
        // FindValue turns a number running through all groups into a group and a position. 4100
        // has to come out as the first item of the second group.
        ASSERT_TRUE(FDB.FindValue(N, Group, Position));
        const TLngItem &Item = *FDB.GetValue(quint32(Group), quint32(Position));
        EXPECT_EQ(Item.OValue, QStringLiteral("text \u00e4 %1").arg(N)) << N;
        EXPECT_EQ(Item.OValueCRC, quint64(N + 1)) << N;
    }
}

// The texts read share blocks of memory: each must still behave as a string
// of its own when changed in place, outlive the database as a copy, and end
// in a null character.
TEST_F(ProjectFileTest, TextsReadTogetherBehaveAsStringsOfTheirOwn)
{
    constexpr int Count = 600;
    QByteArray Bytes = ProjectHead;
    for (int N = 0; N < Count; ++N)
        Bytes +=
            EntryLines(N, "G", QByteArray::number(N + 1).constData(), "0", "text " + QByteArray::number(N));
    ASSERT_EQ(Load(Bytes), QString());
    ASSERT_EQ(FDB.ValueCount(), Count);
    // Looks the item up anew on each call, so it must not be used once the database has been
    // cleared.
    const auto Item = [this](int N) { return FDB.GetValue(0, quint32(N)); };
    const auto Expected = [](int N) { return QStringLiteral("text %1").arg(N); };
    for (int N = 0; N < Count; ++N) {
        const QString &Text = Item(N)->OValue;
        ASSERT_EQ(Text, Expected(N));
        // Reads one place past the last character. Code that hands the text to an interface
        // expecting a terminated string depends on the null there.
        ASSERT_EQ(Text.utf16()[Text.size()], 0) << N;
    }

    // Changes in place of the first, a middle and the last text of a block.
    Item(0)->OValue += u" and more text than the block has room for"_s;
    // Writing through data() must give this text a buffer of its own if its memory is shared, or
    // the write could reach others.
    Item(1)->OValue.data()[0] = u'T';
    Item(2)->OValue.resize(2);
    Item(3)->OValue.squeeze();
    Item(Count - 1)->OValue.append(u'!');
    Item(4)->OValue.clear();
    EXPECT_EQ(Item(0)->OValue, Expected(0) + u" and more text than the block has room for"_s);
    EXPECT_EQ(Item(1)->OValue, u"Text 1"_s);
    EXPECT_EQ(Item(2)->OValue, u"te"_s);
    EXPECT_EQ(Item(3)->OValue, Expected(3));
    EXPECT_EQ(Item(Count - 1)->OValue, Expected(Count - 1) + u'!');
    EXPECT_TRUE(Item(4)->OValue.isEmpty());
    // The untouched neighbours, 5 to 598, are read again: growing or shrinking a text must not
    // have written over the ones beside it.
    for (int N = 5; N < Count - 1; ++N)
        ASSERT_EQ(Item(N)->OValue, Expected(N)) << N;

    // Copies outlive the database that read them.
    const QString Copy = Item(7)->OValue;
    // An empty text is copied as well, as it may be stored in a different way from one with
    // characters.
    const QString Comment = Item(7)->Comment;
    // Ends the items themselves. From here on Copy has to keep alive whatever memory it refers to.
    FDB.ClearDB();
    EXPECT_EQ(Copy, Expected(7));
    EXPECT_TRUE(Comment.isEmpty());
}

// A large project's texts share blocks that start on a huge page boundary,
// after room the string class does not know of. A text left alone in its
// block, so changed in place rather than copied, must still grow, shrink and
// move within it safely.
TEST_F(ProjectFileTest, ATextAloneInALargeBlockChangesInPlaceSafely)
{
    // Each text is its number followed by 1000 letters, so the OValue texts alone take about 6 MB
    // as UTF-16.
    constexpr int Count = 3000;
    const QByteArray Filler(1000, 'f');
    QByteArray Bytes = ProjectHead;
    for (int N = 0; N < Count; ++N)
        Bytes +=
            EntryLines(N, "G", QByteArray::number(N + 1).constData(), "0", QByteArray::number(N) + Filler);
    ASSERT_EQ(Load(Bytes), QString());
    ASSERT_EQ(FDB.ValueCount(), Count);
    // Taken from the two ends and the middle of the project, so that the three are unlikely to
    // share a block.
    QString First = FDB.GetValue(0, 0)->OValue;
    QString Middle = FDB.GetValue(0, Count / 2)->OValue;
    QString Last = FDB.GetValue(0, Count - 1)->OValue;
    // Drops every other user of the blocks. Only now are the three strings the sole owners, which
    // lets them be changed in place.
    FDB.ClearDB();
    const QString Tail = QString(Filler);
    // Prepending comes first because it makes the string look for free room in front of its text,
    // where the block holds the room that is not the string's own.
    First.prepend(u"before "_s);
    // 5000 more characters on a text of 1004 force it to grow far beyond its old size, and the
    // next line then needs room in front.
    Middle.append(QString(5000, u'+'));
    Middle.prepend(u'<');
    // Four characters are just the digits "2999" before the filler. squeeze then asks for the
    // spare room to be given up.
    Last.resize(4);
    Last.squeeze();
    First.append(u'!');
    EXPECT_EQ(First, u"before 0"_s + Tail + u'!');
    EXPECT_EQ(Middle, u'<' + QString::number(Count / 2) + Tail + QString(5000, u'+'));
    EXPECT_EQ(Last, u"2999"_s);
}

// The file is written straight from the database; it must be, byte for
// byte, what the generic store writes for the same items in the same order.
TEST_F(ProjectFileTest, TheWriterWritesWhatTheGenericStoreWrites)
{
    FDB.SetLangAuthor(u"A & B <x> \"q\" 'a'"_s);
    FDB.SetLangComment(u"line\r\nnext \u00e4\U0001F600"_s);
    FDB.SetLangName(u""_s);
    FDB.SetLangCode(-5);
    FDB.SetLangVersion({65535, 0, 7, 1});
    FDB.AddValue(u"G & <1>"_s, u"a\rb"_s, u"\u00fc'\"&"_s, u"c"_s, 18446744073709551615ull, 4294967295u, true,
                 TLngFlag::DontTranslate | TLngFlag::NewValue);
    // Nothing but empty texts and zeros still makes a full entry, in a group without a name.
    FDB.AddValue(u""_s, u""_s, QString(), QString(), 0, 0, false, {});
    // A high surrogate without its partner cannot be expressed in UTF-8, so both writers have to
    // replace it in the same way.
    FDB.AddValue(u"G & <1>"_s, QString(u'\xd800') + u"x"_s, u">"_s, u"\n"_s, 5, 6, false,
                 TLngFlag::ProVersion);
    // OValue ends in a high surrogate and TValue begins with a low one. Together they would form
    // U+1F600, so a writer that carried its encoder state from one text into the next would join
    // them.
    FDB.AddValue(u"G & <1>"_s, u"end"_s + QChar(u'\xd83d'), QString(u'\xde00') + u"<"_s, u"\u20ac"_s, 7, 8,
                 true, {});
    // Texts larger than the writer's buffer, one with characters to escape.
    FDB.AddValue(u"Long"_s, QString(100000, u'\u4e2d'),
                 QString(150000, u'x') + u"<&>"_s + QString(150000, u'y'), QString(), 9, 10, false, {});

    TLngProjectDBFile Store(Path(u"store.LngProject"), false);
    // The store receives sections and items in the order in which the project writer puts them
    // out. A field added to the format needs its line here at the same place, or the two files
    // differ.
    Store.WriteString(u"General"_s, u"Author"_s, FDB.LangAuthor());
    Store.WriteString(u"General"_s, u"Comment"_s, FDB.LangComment());
    Store.WriteString(u"Language"_s, u"Name"_s, FDB.LangName());
    Store.WriteInteger(u"Language"_s, u"Code"_s, FDB.LangCode());
    for (const auto &[Name, Value] :
         {std::pair{u"Major"_s, FDB.LangVersion().Major}, std::pair{u"Minor"_s, FDB.LangVersion().Minor},
          std::pair{u"High"_s, FDB.LangVersion().High}, std::pair{u"Low"_s, FDB.LangVersion().Low}})
        Store.WriteInteger(u"Version"_s, Name, Value);
    // The number runs on through the groups and does not follow the order of adding. The three
    // items of the first group become entries 0 to 2, so the unnamed item added second is Entry-3.
    int Number = 0;
    for (int G = 0; G < FDB.GroupCount(); ++G) {
        const TLngGroup &Group = *FDB.GetValue(quint32(G));
        for (const TLngItem *Item : Group.Items) {
            const QString Entry = QStringLiteral("Entry-%1").arg(Number++);
            // Flags are stored as the texts "1" and "0", one item for each flag.
            const auto Flag = [&](TLngFlag F) { return Item->Flags.Has(F) ? u"1"_s : u"0"_s; };
            Store.WriteString(Entry, u"Group"_s, Group.GroupName);
            Store.WriteString(Entry, u"OValueHash"_s, QString::number(Item->OValueCRC));
            Store.WriteString(Entry, u"OwnerHash"_s, QString::number(Item->OwnerCRC));
            Store.WriteString(Entry, u"OValue"_s, Item->OValue);
            Store.WriteString(Entry, u"TValue"_s, Item->TValue);
            Store.WriteString(Entry, u"Translated"_s, Item->IsTranslated ? u"1"_s : u"0"_s);
            Store.WriteString(Entry, u"DoNotTranslate"_s, Flag(TLngFlag::DontTranslate));
            Store.WriteString(Entry, u"ProVersion"_s, Flag(TLngFlag::ProVersion));
            Store.WriteString(Entry, u"NewValue"_s, Flag(TLngFlag::NewValue));
            Store.WriteString(Entry, u"Comment"_s, Item->Comment);
        }
    }
    // The store's file is read for the comparison below, so its contents have to be written out
    // before that.
    Store.UpdateFile();
    TLngProjectWriter().SaveProjectDB(Path(u"writer.LngProject"), FDB);
    EXPECT_EQ(ReadAllBytes(Path(u"writer.LngProject")), ReadAllBytes(Path(u"store.LngProject")));
}

TEST_F(ProjectFileTest, MissingMetadataKeepsThePreviousValues)
{
    FDB.SetLangAuthor(u"Earlier"_s);
    FDB.SetLangCode(1036);
    FDB.SetLangVersion({1, 2, 3, 4});
    // The name is given as two literals because a hex escape takes in every hex digit after it,
    // and the "a" of "ais" would be read as part of \xa7. The code and two of the version numbers
    // are left out on purpose.
    ASSERT_EQ(Load(ProjectHead + CrLfLines({"\t<Language",
                                            "\t\tName=\"Fran\xc3\xa7"
                                            "ais\">",
                                            "\t</Language>", "\t<Version", "\t\tMajor=\"70000\"",
                                            "\t\tLow=\"junk\">", "\t</Version>"})),
              QString());
    EXPECT_EQ(FDB.LangAuthor(), u"Earlier"_s);
    EXPECT_EQ(FDB.LangName(), u"Fran\u00e7ais"_s);
    EXPECT_EQ(FDB.LangCode(), 1036);
    // Major keeps the low 16 bits of 70000, which is 70000 - 65536 = 4464. Minor and High are
    // missing and Low is no number, so these three keep their earlier values.
    EXPECT_EQ(FDB.LangVersion(), (TLngVersion{4464, 2, 3, 4}));
}

// Group names are matched without regard to case, so "a" joins "A" and the first spelling stays.
// Saving writes group by group and numbers anew: a2 was Entry-2 in the file read and becomes
// Entry-1, ahead of b1.
TEST_F(ProjectFileTest, GroupsGatherTheirRecords)
{
    ASSERT_EQ(Load(ProjectHead + EntryLines(0, "A", "1", "0", "a1") + EntryLines(1, "B", "2", "0", "b1") +
                   EntryLines(2, "a", "3", "0", "a2")),
              QString());
    ASSERT_EQ(FDB.GroupCount(), 2);
    EXPECT_EQ(FDB.GetValue(0, 1)->OValue, u"a2"_s);
    TLngProjectWriter().SaveProjectDB(Path(u"out.LngProject"), FDB);
    const QByteArray Saved = ReadAllBytes(Path(u"out.LngProject"));
    EXPECT_LT(Saved.indexOf("OValue=\"a2\""), Saved.indexOf("OValue=\"b1\""));
    EXPECT_TRUE(Saved.contains("\t<Entry-1\r\n\t\tGroup=\"A\""));
}

// Only the two hashes are needed for a record. A missing group name puts it into the unnamed
// group, and missing texts and marks read as empty and unset.
TEST_F(ProjectFileTest, MissingItemsTakeTheirDefaults)
{
    ASSERT_EQ(Load(ProjectHead +
                   CrLfLines({"\t<Entry-0", "\t\tOValueHash=\"9\"", "\t\tOwnerHash=\"0\">", "\t</Entry-0>"})),
              QString());
    ASSERT_EQ(FDB.ValueCount(), 1);
    const pLngItem Item = FDB.GetValue(0, 0);
    EXPECT_EQ(FDB.GetValue(0)->GroupName, QString());
    EXPECT_EQ(Item->OValue, QString());
    EXPECT_EQ(Item->TValue, QString());
    EXPECT_FALSE(Item->IsTranslated);
    EXPECT_TRUE(Item->Flags.IsEmpty());
}

TEST_F(ProjectFileTest, FilesThatAreNoProjectsLoadEmpty)
{
    FDB.SetLangName(u"kept"_s);
    // Gives the first load something to clear. The language name, by contrast, must outlast every
    // one of these loads.
    FDB.AddValue(u"old"_s, u"old"_s);
    // The binary sample needs its length because of the NULs, and 20 bytes end it inside the root
    // tag. The last sample holds a complete entry under another root, so it is the root tag that
    // decides whether entries are read.
    for (const QByteArray &Junk :
         {QByteArray(), QByteArray("just text"), QByteArray("\0\0\xff\xfe\r\r\n\x01<Language-Project", 20),
          QByteArray(
              "<?xml?>\n<Other-Project>\n<Entry-0\nOValueHash=\"1\"\nOwnerHash=\"0\">\n</Entry-0>\n")}) {
        EXPECT_EQ(Load(Junk), QString());
        EXPECT_EQ(FDB.GroupCount(), 0);
        EXPECT_EQ(FDB.LangName(), u"kept"_s);
    }
    // A missing file is no error either.
    FDB.AddValue(u"old"_s, u"old"_s);
    TLngProjectReader().LoadProjectDB(Path(u"missing.LngProject"), FDB);
    EXPECT_EQ(FDB.GroupCount(), 0);
    // A directory is no project and says so.
    EXPECT_THROW(TLngProjectReader().LoadProjectDB(FDir.path(), FDB), EFileError);
}

// Commands that work on a project load it through LoadLanguageProject: a file
// that loads but gives no strings is refused, naming the file.
TEST_F(ProjectFileTest, LanguageProjectMustHoldStrings)
{
    TLngProjectDB Empty;
    Empty.SetLangName(u"Deutsch"_s);
    TLngProjectWriter().SaveProjectDB(Path(u"empty.LngProject"), Empty);
    TLngProjectDB One;
    One.SetLangName(u"Deutsch"_s);
    One.AddValue(u"G"_s, u"Open"_s);
    TLngProjectWriter().SaveProjectDB(Path(u"one.LngProject"), One);
    // Looks a little like an entry but has no project root, so it loads without an error and gives
    // no strings.
    WriteAllBytes(Path(u"notes.txt"), "Shopping:\r\n- milk\r\n- <Entry-0 OValueHash=\"1\">\r\n");

    const struct
    {
        const char16_t *File;
        int Strings; // 0: refused
        // The reason for the files that load empty. Only the missing file states another one,
        // since the plain reader would accept it silently.
        const char16_t *Why = u"holds no strings; is it a language project file?";
    } Cases[] = {{u"notes.txt", 0},
                 {u"empty.LngProject", 0},
                 {u"missing.LngProject", 0, u"the file does not exist"},
                 {u"one.LngProject", 1}};
    // Every case gets its own database, so the string of one file cannot count for another.
    for (const auto &Case : Cases) {
        SCOPED_TRACE(QString::fromUtf16(Case.File).toStdString());
        TLngProjectDB Loaded;
        QString Refusal;
        try {
            LoadLanguageProject(Path(Case.File), Loaded);
        } catch (const ENoStringsError &Error) {
            // A refusal may arrive as either of the two types. Both are reduced to their message,
            // which is what the cases compare.
            Refusal = Error.Message();
        } catch (const EFileError &Error) {
            Refusal = Error.Message();
        }
        if (Case.Strings == 0) {
            // The path is shown with the separators of the platform, so the expected text has to
            // be converted the same way on Windows.
            EXPECT_EQ(Refusal,
                      QDir::toNativeSeparators(Path(Case.File)) + u": "_s + QString::fromUtf16(Case.Why));
        } else {
            EXPECT_EQ(Refusal, QString());
            EXPECT_EQ(Loaded.ValueCount(), Case.Strings);
            EXPECT_EQ(Loaded.LangName(), u"Deutsch"_s);
        }
    }
    // Other load errors pass unchanged.
    WriteAllBytes(Path(u"bad.LngProject"), ProjectHead + EntryLines(0, "G", "12x", "0", "a"));
    TLngProjectDB Loaded;
    // A bad hash keeps its own error type and is not turned into the message about missing
    // strings, although no record was loaded here either.
    EXPECT_THROW(LoadLanguageProject(Path(u"bad.LngProject"), Loaded), EConvertError);
}

// A project that went through another editor may have lost its CR characters or the case of its
// root tag, and must still load.
TEST_F(ProjectFileTest, RootTagInAnyCaseAndLfLineEnds)
{
    QByteArray Bytes = ProjectHead + EntryLines(0, "G", "1", "0", "a");
    Bytes.replace("\r\n", "\n");
    Bytes.replace("<Language-Project>", "<LANGUAGE-project>");
    ASSERT_EQ(Load(Bytes), QString());
    EXPECT_EQ(FDB.ValueCount(), 1);
}

TEST_F(ProjectFileTest, FailedSaveLeavesThePreviousFile)
{
    // This path names a plain file and is then used as if it were a folder. The save must fail
    // without touching that file or leaving a temporary one beside it.
    const QString Target = Path(u"keep.LngProject");
    WriteAllBytes(Target, "previous");
    // The file's directory is a file: the save cannot even start.
    EXPECT_THROW(TLngProjectWriter().SaveProjectDB(Target + u"/x.LngProject"_s, FDB), EFileError);
    EXPECT_EQ(ReadAllBytes(Target), "previous");
    EXPECT_EQ(DirEntries(FDir.path()), QStringList{u"keep.LngProject"_s});
}

} // namespace

namespace {

// Inputs far from what the writer produces: each must load, giving what the
// reading rules say, without a crash.
TEST_F(ProjectFileTest, HostileInputsLoad)
{
    // One huge line without any line end.
    EXPECT_EQ(Load(ProjectHead + "\t<Entry-0" + QByteArray(8 << 20, 'x')), QString());
    // The 8 MiB line holds no value hash, so there is no first entry and the project is empty.
    EXPECT_EQ(FDB.ValueCount(), 0);

    // An entry with very many items, the needed ones last.
    QByteArray Wide = "\t<Entry-0\r\n";
    // 50000 unknown items stand before the two hashes. They must be passed over without a limit on
    // their number that would hide the ones at the end.
    for (int I = 0; I < 50000; ++I)
        Wide += "\t\tItem" + QByteArray::number(I) + "=\"v\"\r\n";
    Wide += "\t\tOValueHash=\"5\"\r\n\t\tOwnerHash=\"6\">\r\n\t</Entry-0>\r\n";
    EXPECT_EQ(Load(ProjectHead + Wide), QString());
    ASSERT_EQ(FDB.ValueCount(), 1);
    EXPECT_EQ(FDB.GetValue(0, 0)->OwnerCRC, 6u);

    // Invalid UTF-8 and NUL bytes inside texts.
    EXPECT_EQ(
        Load(ProjectHead + EntryLines(0, "\xff\xfe", "1", "0", "a\xc3\x28\xed\xa0\x80z") +
             QByteArray(
                 "\t<Entry-1\r\n\t\tOValueHash=\"2\"\r\n\t\tOwnerHash=\"0\"\r\n\t\tOValue=\"n\0ul\">\r\n",
                 63)),
        QString());
    // The second entry has neither a group nor a closing tag and still counts. Its missing group
    // places it in the unnamed group, which is why it is found at group 1.
    ASSERT_EQ(FDB.ValueCount(), 2);
    // The byte C3 lacks its second byte and the next three encode a surrogate, which UTF-8
    // forbids. Decoding puts U+FFFD in their place and goes on, so the z at the end survives.
    EXPECT_TRUE(FDB.GetValue(0, 0)->OValue.startsWith(u"a\ufffd"_s));
    EXPECT_TRUE(FDB.GetValue(0, 0)->OValue.endsWith(u"z"_s));
    // Neither byte can occur in UTF-8, and each becomes one replacement character.
    EXPECT_EQ(FDB.GetValue(0)->GroupName, u"\ufffd\ufffd"_s);
    // The NUL is an ordinary character of the text. The expected string needs its length of 4, or
    // it would end after the n.
    EXPECT_EQ(FDB.GetValue(1, 0)->OValue, QString::fromUtf16(u"n\0ul", 4));
}

TEST_F(ProjectFileTest, NamesWithSpacesAndNonAsciiCharacters)
{
    FDB.AddValue(u"G"_s, u"x"_s);
    // The folder has to be made first, because saving does not create missing folders.
    ASSERT_TRUE(QDir(FDir.path()).mkdir(u"Projekt \u00dcbersetzung"_s));
    const QString Target = FDir.filePath(u"Projekt \u00dcbersetzung/\u65e5\u672c \u00e9.LngProject"_s);
    TLngProjectWriter().SaveProjectDB(Target, FDB);
    TLngProjectDB Loaded;
    TLngProjectReader().LoadProjectDB(Target, Loaded);
    EXPECT_EQ(Loaded.ValueCount(), 1);
}

} // namespace

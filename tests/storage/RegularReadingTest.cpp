// Files as the writer lays them out are read block by block straight into
// the database; every other file goes through the generic store. Both ways
// must give the same database and the same error, wherever the blocks end,
// and the writer's own files (with any line ends) must take the fast way.
#include "storage/TLngProjectReader.h"
#include "storage/TLngProjectWriter.h"

#include "TestFiles.h"
#include "model/EKorlaneError.h"
#include "model/TLngProjectDB.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Texts read together share blocks; each must still end in its own null.
QString Quoted(const QString &Text)
{
    // A null text and an empty one print differently, "(null)" against "[]", so a load that turns
    // one into the other shows up as a changed dump.
    if (Text.isNull())
        return QStringLiteral("(null)");
    // Reads the code unit just past the last one. A QString that owns its data keeps a null there,
    // and this catches a text cut out of a shared block without one, which an ordinary comparison
    // of contents would miss.
    if (Text.utf16()[Text.size()] != 0)
        return QStringLiteral("(unterminated)");
    // The brackets keep leading and trailing spaces visible.
    return u'[' + Text + u']';
}

// Everything a load gives, as one text to compare.
QString Dump(const TLngProjectDB &DB, const QString &Error)
{
    // The four texts go in with one arg call, so place markers are not looked for inside them
    // during that step. The later arg calls do scan the whole result, so test texts may hold "%s"
    // or "%d" but not '%' followed by a digit.
    const TLngVersion Version = DB.LangVersion();
    QString Out = QStringLiteral("error %1\nmeta %2 %3 %4 %5 %6.%7.%8.%9\n")
                      .arg(Error, Quoted(DB.LangAuthor()), Quoted(DB.LangComment()), Quoted(DB.LangName()))
                      .arg(DB.LangCode())
                      .arg(Version.Major)
                      .arg(Version.Minor)
                      .arg(Version.High)
                      .arg(Version.Low);
    // Groups and their items are printed in database order, so two loads with the same records in
    // another order give different dumps.
    for (int G = 0; G < DB.GroupCount(); ++G) {
        const TLngGroup &Group = *DB.GetValue(quint32(G));
        Out += QStringLiteral("group %1\n").arg(Quoted(Group.GroupName));
        for (const TLngItem *Item : Group.Items)
            Out += QStringLiteral("  %1 %2 %3 %4 %5 %6 %7\n")
                       .arg(Item->OValueCRC)
                       .arg(Item->OwnerCRC)
                       .arg(Quoted(Item->OValue), Quoted(Item->TValue), Quoted(Item->Comment))
                       .arg(Item->IsTranslated)
                       .arg(Item->Flags.ToByte());
    }
    return Out;
}

// Starts from the reader's defaults and changes the block size alone, so the tests run with the
// other options as users of the reader get them.
TLngProjectReader::TOptions WithBlockSize(qsizetype BlockSize)
{
    TLngProjectReader::TOptions Options = TLngProjectReader::DefaultOptions();
    Options.BlockSize = BlockSize;
    return Options;
}

// The route is kept apart from the dump because the two ways must agree on the dump while
// differing in the route.
struct TLoad
{
    QString Dump;
    bool Regular = false;
};

// Loads Path into a fresh database and dumps it even when the load throws. What a failed load
// leaves behind is therefore compared too, along with the message. Exceptions other than
// EKorlaneError are not caught and fail the test.
TLoad Load(const QString &Path, TLngProjectReader::TPath Way, qsizetype BlockSize)
{
    TLngProjectDB DB;
    // Metadata the file lacks keeps what the database had.
    DB.SetLangAuthor(u"before"_s);
    DB.SetLangCode(77);
    TLngProjectReader Reader(Way, WithBlockSize(BlockSize));
    QString Error;
    try {
        Reader.LoadProjectDB(Path, DB);
    } catch (const EKorlaneError &Failure) {
        Error = Failure.Message();
    }
    return {Dump(DB, Error), Reader.ReadRegularly()};
}

// A project with what texts can hold: entities, line ends, non-ASCII, a
// surrogate pair, '?', '=', empty texts, several groups and every flag.
QByteArray WrittenProject(const QString &Path)
{
    // Leaves the file at Path and also returns its bytes, so a caller can change them and write
    // them back over the same file. The variants below search for exact texts and hashes from this
    // data, so changing a value here can break them.
    TLngProjectDB DB;
    DB.SetLangAuthor(u"A & B <x> \"q\""_s);
    DB.SetLangComment(u"line\r\nnext \u00e4"_s);
    DB.SetLangName(u"Deutsch"_s);
    DB.SetLangCode(1031);
    DB.SetLangVersion({2, 1, 0, 7});
    const QString Texts[] = {u"Save?"_s,
                             u"a = b"_s,
                             u"R&D <b>'q'</b>"_s,
                             u"\u00e4\u00f6\u00fc \u4e2d\u6587"_s,
                             u"\U0001F600 x"_s,
                             u"two\r\nlines"_s,
                             u""_s,
                             u"%s of %d"_s};
    // Records 0 to 14 go to the first group, 15 to 29 to the second and 30 to 39 to the third.
    for (int N = 0; N < 40; ++N) {
        const QString Group = N < 15 ? u"Main Menu"_s : (N < 30 ? u"Dialogs \u00e4"_s : u"Last"_s);
        const QString &Text = Texts[N % 8];
        // The number added to the native text makes it unique: record 0 is "Save?0" and record 6,
        // whose base text is empty, is "6". Every third translation is null, while record 11 has
        // an empty one. The value hash wraps at 64 bits: record 0 gives 0 and record 2 gives
        // 4354685564936845354. Owner hashes are 7919 for record 1 and 15838 for record 2.
        DB.AddValue(Group, Text + QString::number(N), N % 3 ? Texts[(N + 3) % 8] : QString(),
                    Texts[(N + 5) % 8], quint64(N) * 0x9E3779B97F4A7C15ull, quint32(N * 7919), N % 2 == 0,
                    TLngFlags::FromByte(quint8(N % 8)));
    }
    TLngProjectWriter().SaveProjectDB(Path, DB);
    return ReadAllBytes(Path);
}

// Changes every occurrence, so "Entry-3" also matches inside "Entry-30". The check reports a
// variant whose search text is gone, which would otherwise test an unchanged file without notice.
QByteArray Replaced(QByteArray Bytes, const QByteArray &From, const QByteArray &To)
{
    EXPECT_TRUE(Bytes.contains(From)) << From.toStdString();
    return Bytes.replace(From, To);
}

// The lines of entry Name, from its opening line to its closing line's end.
QByteArray EntryText(const QByteArray &Bytes, const QByteArray &Name)
{
    // The line end in the search keeps "Entry-2" from matching "Entry-20". It also means Bytes
    // must still have the writer's CR LF line ends and contain the entry, as a failed search is
    // not checked here.
    const qsizetype Start = Bytes.indexOf("\t<" + Name + "\r\n");
    const QByteArray Close = "\t</" + Name + ">\r\n";
    const qsizetype End = Bytes.indexOf(Close, Start) + Close.size();
    return Bytes.mid(Start, End - Start);
}

// Cuts the entry out and puts it back just before the root's closing tag, so the content stays the
// same and the order alone changes.
QByteArray Moved(const QByteArray &Bytes, const QByteArray &Name)
{
    const QByteArray Entry = EntryText(Bytes, Name);
    QByteArray Out = Bytes;
    Out.remove(Out.indexOf(Entry), Entry.size());
    return Replaced(Out, "</Language-Project>", Entry + "</Language-Project>");
}

// The file with the value hash of Entry-2 replaced.
QByteArray WithValueHash(const QByteArray &Bytes, const QByteArray &Hash)
{
    QByteArray Out = Bytes;
    const QByteArray Item = "\t\tOValueHash=\"";
    // The search for the item starts at the opening line of Entry-2, so the first match is that
    // entry's own hash. The old digits are replaced up to the closing quote, which lets the new
    // hash have another length.
    const qsizetype At = Out.indexOf(Item, Out.indexOf("\t<Entry-2\r\n")) + Item.size();
    return Out.replace(At, Out.indexOf('"', At) - At, Hash);
}

// One way to change the writer's file. Regular says whether the fast way is expected to read the
// result; equal dumps are demanded in either case.
struct TVariant
{
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char *Name;
    std::function<QByteArray(const QByteArray &)> Change;
    bool Regular;
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const TVariant &Variant, std::ostream *Out)
{
    *Out << Variant.Name;
}

const TVariant Variants[] = {
    {"AsWritten", [](const QByteArray &B) { return B; }, true},
    {"LfOnly", [](const QByteArray &B) { return QByteArray(B).replace("\r\n", "\n"); }, true},
    {"CrOnly", [](const QByteArray &B) { return QByteArray(B).replace("\r\n", "\r"); }, true},
    {"NoFinalLineEnd", [](const QByteArray &B) { return B.chopped(2); }, true},
    {"MixedLineEnds",
     [](const QByteArray &B) {
         // Lines ending in 0" get a bare LF, those ending in 1" a bare CR, and the others keep CR
         // LF, so all three kinds meet in one file.
         return QByteArray(B).replace("0\"\r\n", "0\"\n").replace("1\"\r\n", "1\"\r");
     },
     true},
    {"InvalidUtf8InTexts",
     [](const QByteArray &B) {
         // Covers lead bytes without their continuation, a four-byte sequence cut after two bytes,
         // an encoded surrogate and a byte that UTF-8 does not use. Both ways must decode them to
         // the same text.
         return Replaced(Replaced(B, "Save?", "Sa\xc3\xe4ve\xf0\x9f?"), "a = b", "a \xed\xa0\x80= \xff");
     },
     true},
    {"AnyXmlDeclaration",
     [](const QByteArray &B) { return Replaced(B, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "junk"); },
     true},
    {"ItemNamesInOtherCase", [](const QByteArray &B) { return Replaced(B, "\t\tOValue=", "\t\toVALUE="); },
     true},
    {"ItemsReorderedRepeatedAndUnknown",
     [](const QByteArray &B) {
         // Record 1 gets an unknown item and a second owner hash. As 7919 and 5 differ, the dumps
         // part if the two ways choose different ones.
         return Replaced(B, "\t\tOwnerHash=\"7919\"\r\n",
                         "\t\tExtra=\"x\"\r\n\t\tOwnerHash=\"7919\"\r\n\t\tOwnerHash=\"5\"\r\n");
     },
     true},
    {"MetadataMissingAndInOtherCase",
     [](const QByteArray &B) {
         QByteArray Out = B;
         Out.remove(Out.indexOf(EntryText(B, "Version")), EntryText(B, "Version").size());
         return Out.replace("General", "gENERAL");
     },
     true},
    {"NoRecords",
     [](const QByteArray &B) {
         // Keeps the head and closes the root at once, which leaves a project without groups.
         const qsizetype First = B.indexOf("\t<Entry-0");
         return B.left(First) + "</Language-Project>\r\n";
     },
     true},
    {"EntriesOutOfOrder", [](const QByteArray &B) { return Replaced(B, "Entry-3", "Entry-9999"); }, false},
    {"RecordNameInOtherCase",
     [](const QByteArray &B) { return Replaced(B, "\t<Entry-2\r\n", "\t<entry-2\r\n"); }, false},
    {"DuplicateEntry",
     [](const QByteArray &B) {
         return Replaced(B, "</Language-Project>", EntryText(B, "Entry-0") + "</Language-Project>");
     },
     false},
    {"MetadataAfterRecords", [](const QByteArray &B) { return Moved(B, "Language"); }, false},
    {"MetadataTwice",
     [](const QByteArray &B) {
         // The repeated entry has "Z" in place of "A &amp;", so the two copies differ and the dump
         // tells which one counted.
         return Replaced(B, "\t<Entry-0\r\n",
                         EntryText(B, "General").replace("A &amp;", "Z") + "\t<Entry-0\r\n");
     },
     false},
    {"MissingValueHash", [](const QByteArray &B) { return Replaced(B, "\t\tOValueHash=\"0\"\r\n", ""); },
     false},
    {"EmptyValueHash",
     [](const QByteArray &B) { return Replaced(B, "\t\tOValueHash=\"0\"\r\n", "\t\tOValueHash=\"\"\r\n"); },
     false},
    {"BadValueHash",
     [](const QByteArray &B) { return Replaced(B, "\t\tOwnerHash=\"7919\"", "\t\tOwnerHash=\"-4\""); },
     false},
    // Hashes are read eight digits at a step: a byte just past '9' in one must count.
    {"ValueHashWithAColonAmongItsDigits",
     [](const QByteArray &B) {
         QByteArray Out = B;
         const QByteArray Item = "\t\tOValueHash=\"";
         const qsizetype At = Out.indexOf(Item, Out.indexOf("\t<Entry-2\r\n")) + Item.size();
         // The hash of record 2 has 19 digits. Index 12 lies in the second step of eight, which
         // covers 8 to 15, so the colon lands inside a full step and not among the digits left
         // over.
         EXPECT_GE(Out.indexOf('"', At) - At, 16);
         Out[At + 12] = ':';
         return Out;
     },
     false},
    {"LargestValueHash", [](const QByteArray &B) { return WithValueHash(B, "18446744073709551615"); }, true},
    {"ValueHashOnePastTheLargest",
     [](const QByteArray &B) { return WithValueHash(B, "18446744073709551616"); }, false},
    {"MissingOwnerHash", [](const QByteArray &B) { return Replaced(B, "\t\tOwnerHash=\"15838\"\r\n", ""); },
     false},
    {"BlankLine", [](const QByteArray &B) { return Replaced(B, "\t<Entry-4\r\n", "\r\n\t<Entry-4\r\n"); },
     false},
    {"SpacesForTabs", [](const QByteArray &B) { return Replaced(B, "\t\tTValue=", "    TValue="); }, false},
    {"SpaceForOneTab", [](const QByteArray &B) { return Replaced(B, "\t\tTValue=", " \tTValue="); }, false},
    {"RawMarkupInValue", [](const QByteArray &B) { return Replaced(B, "Save?0", "Save?>0"); }, false},
    // Values of one character are ended without a search: markup there must count.
    {"MarkupAsAOneCharacterValue",
     [](const QByteArray &B) { return Replaced(B, "\t\tNewValue=\"0\"", "\t\tNewValue=\">\""); }, false},
    {"QuoteInValue", [](const QByteArray &B) { return Replaced(B, "Save?0", "Sa\"ve?0"); }, false},
    {"ValueWithoutItsOpeningQuote",
     [](const QByteArray &B) { return Replaced(B, "\t\tTranslated=\"1\"", "\t\tTranslated=x1\""); }, false},
    {"ItemNameOneLetterOff",
     [](const QByteArray &B) { return Replaced(B, "\t\tDoNotTranslate=", "\t\tDoNotTranslata="); }, true},
    // Long values are searched many bytes at a step; a character anywhere in a step must count.
    {"LongValue",
     [](const QByteArray &B) {
         // The escaped ampersand is legal, so this long value stays on the fast way, unlike the
         // next two variants.
         return Replaced(B, "Save?0", "Save? and a much longer text &amp; 0123456789 ok 0");
     },
     true},
    {"RawMarkupDeepInALongValue",
     [](const QByteArray &B) {
         // The raw '<' stands 29 bytes into the value, well past its start.
         return Replaced(B, "Save?0", "Save? and a much longer text < 0123456789 ok 0");
     },
     false},
    {"QuoteDeepInALongValue",
     [](const QByteArray &B) {
         // The stray quote stands 40 bytes into the value and would end it early.
         return Replaced(B, "Save?0", "Save? and a much longer text, 0123456789\" ok 0");
     },
     false},
    {"TextAfterRoot",
     [](const QByteArray &B) { return B + "\t<Entry-40\r\n\t\tOValueHash=\"1\">\r\n\t</Entry-40>\r\n"; },
     false},
    {"TruncatedInAnEntry",
     [](const QByteArray &B) { return B.left(B.indexOf("\t\tTValue", B.indexOf("\t<Entry-20"))); }, false},
    {"OtherDefinition", [](const QByteArray &B) { return Replaced(B, "K-O-Labs", "Other"); }, false},
    {"RootInOtherCase",
     [](const QByteArray &B) { return Replaced(B, "<Language-Project>", "<LANGUAGE-project>"); }, false},
    {"EntryClosedByAnotherName",
     [](const QByteArray &B) { return Replaced(B, "\t</Entry-6>", "\t</Entry-66>"); }, false},
    {"HeadNamedLikeARecord", [](const QByteArray &B) { return Replaced(B, "General", "ENTRY-1"); }, false},
    {"EmptyFile", [](const QByteArray &) { return QByteArray(); }, false},
};

class RegularReading : public ::testing::TestWithParam<TVariant>
{
protected:
    // Every test gets its own directory, removed with the fixture, so variants do not share a
    // file.
    QTemporaryDir FDir;
};

TEST_P(RegularReading, GivesWhatTheGenericStoreGivesWhereverBlocksEnd)
{
    // The path is used twice: the writer fills it first, then the changed bytes replace that file
    // before any load.
    const QString Path = FDir.filePath(u"p.LngProject"_s);
    const QByteArray Bytes = GetParam().Change(WrittenProject(Path));
    WriteAllBytes(Path, Bytes);
    // The generic load is the reference for all block sizes. It must also report that the fast way
    // was not used, or the comparison would prove nothing.
    const TLoad Generic = Load(Path, TLngProjectReader::TPath::GenericStoreOnly, 1 << 20);
    EXPECT_FALSE(Generic.Regular);
    // Size 1 puts a block end after every byte, so also inside line ends, entities and multi-byte
    // characters. Sizes 3, 50 and 1000 shift the ends about, and 2 MiB holds the whole file in one
    // block.
    for (const qsizetype BlockSize :
         {qsizetype(1), qsizetype(3), qsizetype(50), qsizetype(1000), qsizetype(1) << 21}) {
        const TLoad Regular = Load(Path, TLngProjectReader::TPath::RegularFirst, BlockSize);
        EXPECT_EQ(Regular.Regular, GetParam().Regular) << "block " << BlockSize;
        // Stops at the first block size that differs, since further ones would mostly repeat the
        // same long dump.
        ASSERT_EQ(Regular.Dump, Generic.Dump) << "block " << BlockSize;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, RegularReading, ::testing::ValuesIn(Variants),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// An export reads only the translations: the records are otherwise whole.
TEST(RegularReadingForExport, LeavesOutOnlyNativeTextsAndComments)
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(u"p.LngProject"_s);
    WrittenProject(Path);
    TLngProjectDB Whole;
    TLngProjectReader().LoadProjectDB(Path, Whole);
    for (int G = 0; G < Whole.GroupCount(); ++G)
        for (TLngItem *Item : Whole.GetValue(quint32(G))->Items) {
            // The texts are set to null, not to empty, and the dump tells these apart. A
            // translations-only load must therefore leave them null and still match in groups,
            // hashes, translations and flags.
            Item->OValue = QString();
            Item->Comment = QString();
        }
    for (const qsizetype BlockSize : {qsizetype(50), qsizetype(1) << 20}) {
        TLngProjectDB Translations;
        TLngProjectReader Reader(TLngProjectReader::TPath::RegularFirst, WithBlockSize(BlockSize));
        Reader.SetTranslationsOnly(true);
        Reader.LoadProjectDB(Path, Translations);
        EXPECT_TRUE(Reader.ReadRegularly());
        EXPECT_EQ(Dump(Translations, QString()), Dump(Whole, QString())) << "block " << BlockSize;
    }
}

} // namespace

namespace {

// The lines where two long dumps first part, for the failure's message.
QString FirstDifference(const QString &A, const QString &B)
{
    const QStringList LinesA = A.split(u'\n');
    const QStringList LinesB = B.split(u'\n');
    // Compares up to the shorter dump. Lines are cut to 200 characters because one of them can
    // hold over a million.
    for (qsizetype I = 0; I < qMin(LinesA.size(), LinesB.size()); ++I)
        if (LinesA[I] != LinesB[I])
            return QStringLiteral("line %1: %2 / %3").arg(I).arg(LinesA[I].left(200), LinesB[I].left(200));
    // Reached when all shared lines agree, so the dumps can differ only in their number of lines.
    return QStringLiteral("%1 / %2 lines").arg(LinesA.size()).arg(LinesB.size());
}

// One translation far longer than a text block, then hundreds of records:
// the records of one batch are decoded in two halves, and the second half
// needs a text block of its own while the first is still being filled.
TEST(RegularReadingOfLongTexts, ABatchSplitOverTwoTextBlocksKeepsEveryText)
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(u"long.LngProject"_s);
    TLngProjectDB Written;
    Written.SetLangAuthor(u"A"_s);
    Written.SetLangComment(u"C"_s);
    Written.SetLangName(u"Deutsch"_s);
    // The piece is 24 code units long and mixes characters that need escaping, two-byte letters
    // and a surrogate pair. Repeated 50000 times it gives a translation of 1200000 units.
    const QString Piece = u"Schlie\u00dfen & <\u00f6ffnen> \U0001F600 "_s;
    Written.AddValue(u"Long"_s, u"long one"_s, Piece.repeated(1200000 / Piece.size()), u"c"_s, 1, 0, true,
                     TLngFlags());
    // The repeat counts vary with N, so text lengths keep changing and do not line up with block
    // ends. Record 1 has a translation of 26 pieces and its number, 625 units.
    for (int N = 1; N < 300; ++N) {
        const QString Number = QString::number(N);
        Written.AddValue(N < 150 ? u"First"_s : u"Second"_s, Number + Piece.repeated(20 + N % 7),
                         Piece.repeated(25 + N % 5) + Number, Number + Piece.repeated(N % 3),
                         quint64(N) * 977, quint32(N), N % 2 == 0, TLngFlags());
    }
    TLngProjectWriter().SaveProjectDB(Path, Written);
    // Here the expected dump comes from the database that was written, not from a generic load, so
    // a mistake shared by both ways would also show.
    const QString Expected = Dump(Written, QString());

    // Both sizes are far smaller than the long translation, so it runs over many file blocks
    // either way.
    for (const qsizetype BlockSize : {qsizetype(64), qsizetype(1) << 16}) {
        for (const auto Way :
             {TLngProjectReader::TPath::RegularFirst, TLngProjectReader::TPath::GenericStoreOnly}) {
            SCOPED_TRACE(QStringLiteral("block %1, %2")
                             .arg(BlockSize)
                             .arg(Way == TLngProjectReader::TPath::RegularFirst ? "regular" : "generic")
                             .toStdString());
            TLngProjectDB DB;
            TLngProjectReader Reader(Way, WithBlockSize(BlockSize));
            Reader.LoadProjectDB(Path, DB);
            EXPECT_EQ(Reader.ReadRegularly(), Way == TLngProjectReader::TPath::RegularFirst);
            const QString Loaded = Dump(DB, QString());
            // Compares with == inside EXPECT_TRUE so that a failure prints the first differing
            // line and not two dumps of over a million characters.
            EXPECT_TRUE(Loaded == Expected) << FirstDifference(Loaded, Expected).toStdString();
        }
    }
}

} // namespace

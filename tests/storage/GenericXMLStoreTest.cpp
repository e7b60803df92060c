// The generic XML store: escaping, the exact file layout, the reading rules
// with their tolerances, and the typed reads.
#include "storage/TGenericXMLParserUTF8.h"

#include "TestFiles.h"
#include "storage/StoredText.h"
#include "storage/TBLAnsiTextFileReader.h"

#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// Checks the text coding in StoredText first and then the store built on it. The coding tests
// mostly compare the fast routines with a plain reference, either Qt's own UTF-8 decoder followed
// by Unescape or Escape followed by toUtf8, over inputs that shift the interesting bytes across
// block borders. The store tests feed bytes through Parse or write through the store's methods,
// then look at the raw content with Dump, at the written file, or at the typed reads. Dump shows
// stored bytes without unescaping, while ReadString returns the decoded text.
const QByteArray Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- Generic XML Definition -->\r\n";

// A store parsed from the given bytes.
std::unique_ptr<TGenericXMLParserUTF8> Parse(const QByteArray &Bytes)
{
    auto Store = std::make_unique<TGenericXMLParserUTF8>();
    TBLAnsiTextFileReader Reader = TBLAnsiTextFileReader::FromBytes(Bytes);
    Store->Append(Reader);
    return Store;
}

// "Entry{Item=value,...};..." of a store's raw content, for compact comparisons.
QString Dump(const TGenericXMLParserUTF8 &Store)
{
    QString Out;
    for (int E = 0; E < Store.EntryCount(); ++E) {
        Out += QString::fromUtf8(Store.EntryName(E)) + u'{';
        for (int I = 0; I < Store.ItemCount(E); ++I) {
            if (I > 0)
                Out += u',';
            // Names and values are not unescaped here, so a stored "&lt;" appears as "&lt;" in the
            // expected strings. A name that itself ends in "=" gives two of them in a row.
            Out += QString::fromUtf8(Store.ItemName(E, I)) + u'=' + QString::fromUtf8(Store.ItemValue(E, I));
        }
        Out += u"};";
    }
    return Out;
}

struct TEscapeCase
{
    const char16_t *Text;
    const char16_t *Escaped;
};

void PrintTo(const TEscapeCase &Case, std::ostream *Out)
{
    *Out << QString::fromUtf16(Case.Escaped).toStdString();
}

class Escaping : public ::testing::TestWithParam<TEscapeCase>
{
};

TEST_P(Escaping, EscapesAndComesBack)
{
    const QString Text = QString::fromUtf16(GetParam().Text);
    const QString Escaped = StoredText::Escape(Text);
    EXPECT_EQ(Escaped, QString::fromUtf16(GetParam().Escaped));
    // Going back must be a single pass. The text "&amp;quot;" is stored as "&amp;amp;quot;", and a
    // second pass over the result would turn it into a bare quote.
    EXPECT_EQ(StoredText::Unescape(Escaped), Text);
}

// Line breaks become numeric entities because an item has to stay on one line of the file, while a
// tab is left as it is. Characters outside ASCII are not turned into entities either.
INSTANTIATE_TEST_SUITE_P(
    Texts, Escaping,
    ::testing::Values(TEscapeCase{u"R&D", u"R&amp;D"}, TEscapeCase{u"a\r\nb", u"a&#13;&#10;b"},
                      TEscapeCase{u"&lt;", u"&amp;lt;"}, TEscapeCase{u"say \"x\"", u"say &quot;x&quot;"},
                      TEscapeCase{u"it's", u"it&apos;s"}, TEscapeCase{u"<b>", u"&lt;b&gt;"},
                      TEscapeCase{u"tab\there", u"tab\there"}, TEscapeCase{u"&amp;quot;", u"&amp;amp;quot;"},
                      TEscapeCase{u"\u00c4 \U0001F600", u"\u00c4 \U0001F600"}, TEscapeCase{u"", u""}));

// The writer encodes straight into the file's buffer, eight ASCII code units
// at a time where it can: what it writes must be Escape(Text).toUtf8(), with
// the special character at every place of a block of eight and at its ends.
TEST(EscapedUtf8, WritesWhatEscapingAndEncodingGive)
{
    std::vector<QString> Texts;
    // Beside the characters that need an entity, these are the borders of the UTF-8 lengths:
    // U+007F is the last of one byte, U+07FF the last of two, U+0800 the first of three, and the
    // emoji takes four. The last two are lone surrogates, which have no encoding of their own, so
    // the writer must replace them as toUtf8 does.
    const QString Specials[] = {u"&"_s,      u"\r"_s,     u"\n"_s,         u"\""_s,       u"'"_s,
                                u"<"_s,      u">"_s,      u"\u00e4"_s,     u"\u20ac"_s,   u"\u07ff"_s,
                                u"\u0800"_s, u"\u007f"_s, u"\U0001F600"_s, QChar(0xD800), QChar(0xDC00)};
    for (const QString &Special : Specials)
        for (int Before = 0; Before <= 17; ++Before)
            for (const int After : {0, 1, 7, 8, 9})
                Texts.push_back(QString(Before, u'a') + Special + QString(After, u'z'));
    Texts.push_back(QString());
    Texts.push_back(u"Plain text of more than eight characters, no entity at all"_s);
    for (const QString &Text : Texts) {
        // The byte 0xFF never occurs in UTF-8, so a place that is counted in the length but was
        // not written shows up as a difference.
        QByteArray Out(StoredText::EscapedUtf8Room(Text) + 1, '\xff');
        // WriteEscapedUtf8 returns the position after its last byte, and the distance from the
        // start is the length.
        const qsizetype Length = StoredText::WriteEscapedUtf8(Text, Out.data()) - Out.constData();
        // Callers size their buffer by EscapedUtf8Room, so it must be an upper limit for any text.
        // Here the test stops at once if the limit is passed.
        ASSERT_LE(Length, StoredText::EscapedUtf8Room(Text));
        EXPECT_EQ(Out.left(Length), StoredText::Escape(Text).toUtf8()) << Text.toStdString();
    }
}

TEST(Unescaping, EntitiesIgnoreLetterCaseAndUnknownOnesStay)
{
    EXPECT_EQ(StoredText::Unescape(u"&AMP; &Quot; &APOS; &LT;&GT;"_s), u"& \" ' <>"_s);
    // Names outside the known set, other numeric entities and an entity without its semicolon are
    // kept letter for letter.
    EXPECT_EQ(StoredText::Unescape(u"&nbsp; &#65; &amp"_s), u"&nbsp; &#65; &amp"_s);
    // Only ASCII letters fold: a long s is not an "s".
    EXPECT_EQ(StoredText::Unescape(u"&apo\u017f;"_s), u"&apo\u017f;"_s);
}

// Stored texts are decoded straight into a buffer: what comes out must be
// what QString::fromUtf8 makes of the same bytes, however broken they are,
// except that a leading byte-order mark is a character of the text.
TEST(Decoding, InvalidUtf8DecodesAsQtDoesAndALeadingBomStays)
{
    // The list holds sequences cut short at the end, continuation bytes without a leading byte,
    // overlong forms, an encoded surrogate, a value above the Unicode range and a broken letter
    // between two long ASCII runs.
    const QByteArray Broken[] = {"",
                                 "plain",
                                 "\xc3",
                                 "ab\xc3",
                                 "\xe2\x82",
                                 "x\xf0\x9f\x98",
                                 "\x80\x80 lone continuations",
                                 "\xc0\xaf overlong",
                                 "\xed\xa0\x80 encoded surrogate",
                                 "\xf4\x90\x80\x80 beyond U+10FFFF",
                                 "\xff\xfe",
                                 "mid \xef\xbb\xbf mark",
                                 QByteArray(40, 'a') + "\xe4\xbd" + QByteArray(40, 'b')};
    for (const QByteArray &Bytes : Broken)
        EXPECT_EQ(StoredText::Decode(Bytes), QString::fromUtf8(Bytes)) << Bytes.toHex().data();
    // fromUtf8 would drop this mark, so the expected text is written out. The literal is split
    // because "a" is a hex digit and would otherwise be read as part of the escape before it.
    EXPECT_EQ(StoredText::Decode("\xef\xbb\xbf"
                                 "a"),
              u"\ufeffa"_s);
    // A leading byte without its continuation becomes one replacement character and must not
    // swallow the "&" after it, or the entity would be lost.
    EXPECT_EQ(StoredText::Decode("\xc3&amp;\xe2&LT;"), u"\ufffd&\ufffd<"_s);
    // Null and empty are kept apart: a null view gives a null string, an empty view with an
    // address gives an empty string that is not null.
    EXPECT_TRUE(StoredText::Decode(QByteArrayView()).isNull());
    EXPECT_FALSE(StoredText::Decode(QByteArrayView("", 0)).isNull());
}

// Well-formed texts take a way of their own: every code point, alone and
// beside ASCII runs and entities, must come out as Qt decodes and unescapes it.
TEST(Decoding, EveryCodePointDecodesAsQtDoesBesideEntities)
{
    const auto Expected = [](const QByteArray &Bytes) {
        return StoredText::Unescape(QString::fromUtf8(Bytes));
    };
    QByteArray Bytes;
    for (char32_t Code = 1; Code <= 0x10FFFF; ++Code) {
        // Surrogates are not characters on their own and have no well-formed UTF-8, so they do not
        // belong in this test.
        if (QChar::isSurrogate(Code))
            continue;
        // A leading mark is dropped by fromUtf8 but kept here: never first.
        Bytes += "x" + QString::fromUcs4(&Code, 1).toUtf8() + (Code % 3 ? "&amp;" : "abcdefghij&LT;");
        // Checking in batches of a little over 400 bytes keeps more than a million code points
        // quick and still mixes neighbours of different lengths. The last code point forces a
        // check of whatever is left.
        if (Bytes.size() > 400 || Code == 0x10FFFF) {
            ASSERT_EQ(StoredText::Decode(Bytes), Expected(Bytes)) << Bytes.toHex().data();
            Bytes.clear();
        }
    }
    // Cut-off entities, entities side by side and entities next to letters of several bytes.
    // "&aMp;lt;" must give "&lt;", not "<", because the result of one replacement is not read
    // again.
    const QByteArray Entities[] = {"&",
                                   "a&",
                                   "&am",
                                   "&amp",
                                   "&amp;&",
                                   "&#1;",
                                   "&#13;&#10;",
                                   "\xc3\xa4&apos;&quot;&gt;",
                                   "&&amp;;",
                                   "&aMp;lt;",
                                   "\xe2\x82\xac&#10;\xf0\x9f\x98\x80&Quot;"};
    for (const QByteArray &Text : Entities)
        EXPECT_EQ(StoredText::Decode(Text), Expected(Text)) << Text.data();
}

// Accented texts are decoded sixteen bytes at a time: wherever a block
// starts, ends inside a letter or meets anything else, the text must come
// out as Qt decodes and unescapes it.
TEST(Decoding, AccentedTextsDecodeAsQtDoesWhereverBlocksFall)
{
    const QByteArray Accented = "Ünäblé tö synchrönïzé thé dïctïönäry (Файл) Schließen ÄÖÜ";
    const QByteArray Inserts[] = {
        "", "&apos;", "\x80", "\xc3x", "\xc0\xaf", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xc3"};
    // The padding moves the text against the blocks. With Pad 4 and no insert, the "ö" of "tö"
    // lies on bytes 15 and 16, so a block of sixteen counted from the start ends in the middle of
    // that letter.
    for (qsizetype Pad = 0; Pad < 18; ++Pad)
        for (const QByteArray &Insert : Inserts)
            for (const qsizetype At :
                 {qsizetype(0), qsizetype(15), qsizetype(16), qsizetype(31), Accented.size()}) {
                const QByteArray Bytes =
                    QByteArray(Pad, 'a') + Accented.first(At) + Insert + Accented.sliced(At);
                EXPECT_EQ(StoredText::Decode(Bytes), StoredText::Unescape(QString::fromUtf8(Bytes)))
                    << Bytes.toHex().data();
            }
}

// The stored form the writer would write again for the decoded text, and no
// other, may be copied as it is.
TEST(WrittenForm, IsWhatWritingTheDecodedTextGives)
{
    // The reference answer: decode the stored bytes, write the text again, and compare the result
    // with what was there.
    const auto Rewritten = [](QByteArrayView Stored) {
        const QString Text = StoredText::Decode(Stored);
        QByteArray Out(StoredText::EscapedUtf8Room(Text) + 8, '\0');
        return Out.left(StoredText::WriteEscapedUtf8(Text, Out.data()) - Out.constData());
    };
    // Gives the index of the first quote, angle bracket or line break, or the size if there is
    // none. An apostrophe does not count: it does not end the scan, though the writer would store
    // it as "&apos;".
    const auto FirstMarkup = [](const QByteArray &Bytes) {
        qsizetype At = 0;
        while (At < Bytes.size() && std::string_view("\"<>\r\n").find(Bytes[At]) == std::string_view::npos)
            ++At;
        return At;
    };
    const QByteArray Long(17, 'a');
    // Several cases decode well but would be written differently: "&AMP;" comes back as "&amp;",
    // "a & b" as "a &amp; b" and "it's" with "&apos;". The last one needs its length given, since
    // a plain literal would end at the zero byte.
    std::vector<QByteArray> Cases = {"",
                                     "a &amp; b",
                                     "&quot;&apos;&lt;&gt;&#10;&#13;",
                                     "&AMP;",
                                     "&amp",
                                     "a & b",
                                     "it's",
                                     "&#x41;",
                                     "\xc3\xa4",
                                     "\xe6\x96\x87",
                                     "\xf0\x9f\x98\x80",
                                     "\xef\xbb\xbf"
                                     "bom",
                                     "\xc0\xaf",
                                     "\xed\xa0\x80",
                                     "\xc3",
                                     "\xe6\x96",
                                     QByteArray("nul\0byte", 8)};
    // Each byte value is tried alone and between two runs of 17 letters, so that it is met both in
    // a short text and after a full block of sixteen.
    for (int Byte = 0; Byte < 256; ++Byte)
        for (const QByteArray &Before : {QByteArray(), Long})
            Cases.push_back(Before + char(Byte) + Before);
    // Accented letters checked sixteen bytes at a time, cut anywhere.
    const QByteArray Accented = QByteArray("\xc3\xa4").repeated(9);
    // Nine letters of two bytes make 18 bytes, more than one block, on each side of the odd part.
    // The padding then shifts where the blocks cut them.
    for (qsizetype Pad = 0; Pad < 18; ++Pad)
        for (const char *Odd : {"", "\xc3", "\xa4",
                                "\xc3"
                                "a",
                                "\xc1\xbf", "\xe6\x96\x87", "&", "&amp;", "'", "\"", "\r"})
            Cases.push_back(QByteArray(Pad, 'a') + Accented + Odd + Accented);
    for (const QByteArray &Stored : Cases) {
        EXPECT_EQ(StoredText::IsWrittenForm(Stored), Rewritten(Stored) == Stored) << Stored.toHex().data();
        // The same told on the way to a value's end, whatever follows it.
        const QByteArray Line = Stored + "\"\xc3" + Long;
        bool Written = false;
        const qsizetype End =
            StoredText::WrittenFormEnd(Line.data(), Line.data() + Line.size(), Written) - Line.data();
        // The scan has to stop at the first markup. If Stored has none, that is the quote added
        // above, at index Stored.size().
        EXPECT_EQ(End, FirstMarkup(Stored)) << Stored.toHex().data();
        // When markup comes earlier, Written speaks only of the bytes before it and cannot be
        // compared with the whole. For "<" between two runs of 17, End is 17 of 35 bytes.
        if (End == Stored.size()) {
            EXPECT_EQ(Written, Rewritten(Stored) == Stored) << Stored.toHex().data();
        }
    }
    EXPECT_TRUE(StoredText::IsWrittenForm(Long + "&amp;\xc3\xa4" + Long));
    EXPECT_FALSE(StoredText::IsWrittenForm(Long + "&Amp;" + Long));
}

TEST(GenericXMLStore, WritesTheDocumentedLayout)
{
    QTemporaryDir Dir;
    // With false the store starts empty and only takes the file name. The tests that read a file
    // back pass true.
    TGenericXMLParserUTF8 Store(Dir.filePath(u"store.xml"_s), false);
    Store.WriteString(u"General"_s, u"Author"_s, u"R&D"_s);
    Store.WriteInteger(u"General"_s, u"Code"_s, 1031);
    Store.UpdateFile();
    // Each item has a line of its own and the ">" of the start tag follows the last item, so
    // adding an item moves it. The "&" of the value is escaped.
    EXPECT_EQ(ReadAllBytes(Store.FileName()),
              CrLfLines({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<!-- Generic XML Definition -->",
                         "<Generic-Definition>", "\t<General", "\t\tAuthor=\"R&amp;D\"", "\t\tCode=\"1031\">",
                         "\t</General>", "</Generic-Definition>"}));
}

TEST(GenericXMLStore, RoundTripsEveryTextAndEmptyEntries)
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(u"sub/store.xml"_s);
    // The folder has to exist before UpdateFile writes into it.
    ASSERT_TRUE(QDir(Dir.path()).mkdir(u"sub"_s));
    const QStringList Values{u"a\r\nb"_s,
                             u"&lt;"_s,
                             u"tab\tin"_s,
                             u"it's \"q\" <x> & y"_s,
                             u"\u00c4\u00f6 \u4e2d \U0001F600"_s,
                             QString(),
                             u"  spaced  "_s,
                             u"#PARA"_s};
    {
        TGenericXMLParserUTF8 Store(Path, false);
        Store.WriteString(u"Empty"_s, u"x"_s, u"1"_s);
        // A deleted entry must leave no trace in the file, which is why two entries are counted
        // below and not three.
        Store.DeleteEntry(u"Empty"_s);
        for (int I = 0; I < Values.size(); ++I)
            Store.WriteString(u"Values"_s, QStringLiteral("V%1").arg(I), Values[I]);
        Store.WriteString(u"Odd \"name\" & <more>"_s, u"it\u00e9m"_s, u"v"_s);
        Store.UpdateFile();
    }
    TGenericXMLParserUTF8 Store(Path, true);
    EXPECT_EQ(Store.EntryCount(), 2);
    // The default differs from all the values, so an empty value mistaken for a missing item would
    // come back as "default" and fail.
    for (int I = 0; I < Values.size(); ++I)
        EXPECT_EQ(Store.ReadString(u"Values"_s, QStringLiteral("V%1").arg(I), u"default"_s), Values[I]) << I;
    EXPECT_EQ(Store.ReadString(u"Odd \"name\" & <more>"_s, u"it\u00e9m"_s, QString()), u"v"_s);
    // EntryName returns the stored form with its entities, so it is decoded before the comparison.
    EXPECT_EQ(StoredText::Decode(Store.EntryName(1)), u"Odd \"name\" & <more>"_s);

    // An entry without items: two lines, read back without items.
    TGenericXMLParserUTF8 Bare(Dir.filePath(u"bare.xml"_s), false);
    Bare.EntryFor(u"Lonely"_s);
    Bare.UpdateFile();
    // Splitting at "\n" leaves the "\r" on each piece. Pieces 0 to 2 are the declaration, the
    // comment and the root tag, so the entry is at 3 and 4. Its start line has no ">" because no
    // item line follows to carry it.
    EXPECT_EQ(ReadAllBytes(Bare.FileName()).split('\n').mid(3, 2),
              (QList<QByteArray>{"\t<Lonely\r", "\t</Lonely>\r"}));
    EXPECT_EQ(Dump(TGenericXMLParserUTF8(Bare.FileName(), true)), u"Lonely{};"_s);
}

TEST(GenericXMLStore, WriteReplacesInPlaceAndAppendsNewItems)
{
    TGenericXMLParserUTF8 Store;
    Store.WriteString(u"E"_s, u"A"_s, u"1"_s);
    Store.WriteString(u"E"_s, u"B"_s, u"2"_s);
    Store.WriteString(u"e"_s, u"a"_s, u"3"_s); // folds onto E/A, keeps the stored names
    Store.WriteString(u"E"_s, u"C"_s, u"4"_s);
    Store.WriteBool(u"F"_s, u"T"_s, true);
    Store.WriteBool(u"F"_s, u"N"_s, false);
    // Written as a difference because 2147483648 does not fit an int, so negating that literal
    // would not give an int.
    Store.WriteInteger(u"F"_s, u"I"_s, -2147483647 - 1);
    EXPECT_EQ(Dump(Store), u"E{A=3,B=2,C=4};F{T=1,N=0,I=-2147483648};"_s);
}

TEST(GenericXMLStore, WriteStoredKeepsTheBytesAndReplacesLikeWriteString)
{
    TGenericXMLParserUTF8 Store;
    const int Entry = Store.EntryFor(u"E"_s);
    Store.WriteStored(Entry, u"A"_s, "12");
    // WriteStored takes bytes that are escaped already and adds nothing. The WriteString of "&"
    // below therefore ends in the same stored "&amp;", not in a doubled one.
    Store.WriteStored(Entry, u"B"_s, "&amp;");
    Store.WriteStored(Entry, u"a"_s, "3");
    Store.WriteString(Entry, u"B"_s, u"&"_s);
    Store.WriteStored(Entry, u"C"_s, QByteArrayView(""));
    EXPECT_EQ(Dump(Store), u"E{A=3,B=&amp;,C=};"_s);
    EXPECT_EQ(Store.ReadString(Entry, u"B"_s, QString()), u"&"_s);
    EXPECT_EQ(Store.ReadStored(Entry, u"A"_s), "3");
    // A value taken from the store itself.
    for (int N = 0; N < 64; ++N)
        Store.WriteStored(Entry, u"D"_s, Store.ReadStored(Entry, u"B"_s));
    // The source of each write lies in the store being changed, so a write that disturbed it
    // before copying could leave other bytes here.
    EXPECT_EQ(Store.ReadStored(Entry, u"D"_s), "&amp;");
}

TEST(GenericXMLStore, LookupFoldsAsciiLettersOnly)
{
    auto Store = Parse(Head + CrLfLines({"<Generic-Definition>", "\t<General", "\t\tAuthor=\"x\"",
                                         "\t\t\xc3\xa9t\xc3\xa9=\"e\">", "\t</General>"}));
    EXPECT_EQ(Store->ReadString(u"GENERAL"_s, u"author"_s, u"d"_s), u"x"_s);
    EXPECT_EQ(Store->ReadString(u"general"_s, u"\u00e9t\u00e9"_s, u"d"_s), u"e"_s);
    // The "T" folds onto "t", but the accented capitals do not fold, so the name is not found and
    // the default comes back.
    EXPECT_EQ(Store->ReadString(u"general"_s, u"\u00c9T\u00c9"_s, u"d"_s), u"d"_s);
    EXPECT_EQ(Store->ReadString(u"Missing"_s, u"author"_s, u"d"_s), u"d"_s);
}

TEST(GenericXMLStore, DuplicateNamesGiveTheFirstAndDeleteRemovesIt)
{
    auto Store = Parse(Head + CrLfLines({"<Generic-Definition>", "<A", "v=\"1\">", "</A>", "<a", "v=\"2\"",
                                         "v=\"3\">", "</a>"}));
    EXPECT_EQ(Store->ReadString(u"A"_s, u"v"_s, QString()), u"1"_s);
    // The name folds, so "a" deletes the first entry, "A". The second then answers to the same
    // name, and the first of its two equal items gives "2".
    Store->DeleteEntry(u"a"_s);
    EXPECT_EQ(Store->ReadString(u"A"_s, u"v"_s, QString()), u"2"_s);
    // Deleting an unknown name changes nothing.
    Store->DeleteEntry(u"nothing"_s);
    EXPECT_EQ(Store->EntryCount(), 1);
}

struct TParseCase
{
    const char *Name;
    QByteArray Body; // lines after the XML declaration
    const char16_t *Expected;
};

void PrintTo(const TParseCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class ParsingRules : public ::testing::TestWithParam<TParseCase>
{
};

TEST_P(ParsingRules, ReadsWhatItRecognises)
{
    // The content of the declaration is nonsense on purpose, as the reader does not depend on it.
    auto Store = Parse("<?xml whatever?>\r\n" + GetParam().Body);
    EXPECT_EQ(Dump(*Store), QString::fromUtf16(GetParam().Expected));
}

// Expected strings are in Dump's form. In "A ==1" the name is "A =" and the value 1, and "=y" is
// an item with an empty name. In MissingEndLine the line "<F" ends the open entry E without
// opening F, so B belongs to no entry and is dropped, and G is the next one read.
INSTANTIATE_TEST_SUITE_P(
    Files, ParsingRules,
    ::testing::Values(
        TParseCase{"Standard",
                   "<!-- c "
                   "-->\r\n<Generic-Definition>\r\n\t<E\r\n\t\tA=\"1\"\r\n\t\tB=\"2\">\r\n\t</E>\r\n</"
                   "Generic-Definition>\r\n",
                   u"E{A=1,B=2};"},
        TParseCase{"RootTagInOtherCase", "<GENERIC-definition>\n<E\nA=\"1\">\n</E>\n", u"E{A=1};"},
        TParseCase{"OtherRootTagGivesNothing", "<Other>\n<E\nA=\"1\">\n</E>\n", u""},
        TParseCase{"NoRootTagGivesNothing", "<E\nA=\"1\">\n</E>\n", u""},
        TParseCase{"LinesBeforeRootAreSkipped",
                   "junk\r\n\t\t\t<Generic-Definition>\r\n<E\r\nA=\"1\">\r\n</E>\r\n", u"E{A=1};"},
        TParseCase{"SpacesAndCommentsInBody",
                   "<Generic-Definition>\n   <E   \n  <!-- note -->\n \t A=\"1\" \n\n</E>\n", u"E{A=1};"},
        TParseCase{"ItemOutsideEntryDropped", "<Generic-Definition>\nA=\"1\"\n<E\nB=\"2\">\n</E>\n",
                   u"E{B=2};"},
        TParseCase{"TextAfterValueLost", "<Generic-Definition>\n<E\nA=\"1\" B=\"2\">\n</E>\n", u"E{A=1};"},
        TParseCase{"ValueWithoutClosingQuote", "<Generic-Definition>\n<E\nA=\"open\n</E>\n", u"E{A=};"},
        // The start line counts as a dropped item line; the end line then opens "E".
        TParseCase{"ItemOnStartLineIsAnItemLine", "<Generic-Definition>\n<E A=\"1\">\n</E>\n", u"E{};"},
        TParseCase{"EmptyElementStaysOpen", "<Generic-Definition>\n<E/>\nA=\"1\"\n</E>\n<F\nB=\"2\">\n</F>\n",
                   u"E/{A=1};F{B=2};"},
        TParseCase{"MissingEndLine", "<Generic-Definition>\n<E\nA=\"1\"\n<F\nB=\"2\">\n<G\nC=\"3\">\n</G>\n",
                   u"E{A=1};G{C=3};"},
        TParseCase{"EntryNamedAsTagIsSkipped",
                   "<Generic-Definition>\n<generic-definition\nA=\"1\">\n</generic-definition>\n", u""},
        TParseCase{"NameIsTextBeforeEqualsQuote", "<Generic-Definition>\n<E\nA = \"1\"\n=\"y\">\n</E>\n",
                   u"E{A ==1,=y};"},
        TParseCase{"EscapesStayStored", "<Generic-Definition>\n<E\nA=\"&lt;&amp;\">\n</E>\n",
                   u"E{A=&lt;&amp;};"},
        // Without "-->" only the bytes before position 3 of the line go.
        TParseCase{"UnclosedComment", "<Generic-Definition>\n<!-- open\nA=\"1\">\n</E>\n<E <!-- x\n</E>\n",
                   u"-- open{A=1};E <!-- x{};"},
        TParseCase{"XmlDeclarationInBody", "<Generic-Definition>\n<E\n<?XML a=\"1\"?>\n</E>\n",
                   u"E{?XML a=1};"},
        // Lines without markup that strip to nothing or to the root's name.
        TParseCase{"BareTagAndEmptyLinesAreSkipped",
                   "<Generic-Definition>\n<E\nA=\"1\">\nGENERIC-definition\n>\n</E>\n", u"E{A=1};"},
        TParseCase{"EmptyFileAfterDeclaration", "", u""}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST(GenericXMLStore, AppendAddsAfterExistingEntriesAndKeepsFileName)
{
    QTemporaryDir Dir;
    const QString Other = Dir.filePath(u"other.xml"_s);
    WriteAllBytes(Other, Head + CrLfLines({"<Generic-Definition>", "<B", "x=\"2\">", "</B>"}));
    TGenericXMLParserUTF8 Store(Dir.filePath(u"mine.xml"_s), false);
    Store.WriteString(u"A"_s, u"x"_s, u"1"_s);
    Store.Append(Other);
    // A file that does not exist adds nothing and leaves the entries already there alone.
    Store.Append(Dir.filePath(u"missing.xml"_s));
    EXPECT_EQ(Dump(Store), u"A{x=1};B{x=2};"_s);
    // Appending takes over the entries of the other file but not its name.
    EXPECT_EQ(Store.FileName(), Dir.filePath(u"mine.xml"_s));
    // A missing file parses to an empty store.
    EXPECT_EQ(TGenericXMLParserUTF8(Dir.filePath(u"missing.xml"_s), true).EntryCount(), 0);
}

TEST(GenericXMLStore, InvalidUtf8ReadsAsReplacementCharacter)
{
    // The literal is split before "b", which is a hex digit and would otherwise join the escape.
    // The single bad byte becomes one replacement character and the letters around it survive.
    auto Store = Parse(Head + "<Generic-Definition>\r\n<E\r\nA=\"a\xff"
                              "b\">\r\n</E>\r\n");
    EXPECT_EQ(Store->ReadString(u"E"_s, u"A"_s, QString()), u"a\ufffdb"_s);
}

struct TTypedCase
{
    const char *Value; // nullptr: the item is missing
    qint32 Integer;    // ReadInteger with default -1
    bool Bool;         // ReadBool with default false
};

void PrintTo(const TTypedCase &Case, std::ostream *Out)
{
    *Out << (Case.Value ? '"' + std::string(Case.Value) + '"' : std::string("missing"));
}

class TypedReads : public ::testing::TestWithParam<TTypedCase>
{
};

TEST_P(TypedReads, ConvertLikeTheFileExpects)
{
    TGenericXMLParserUTF8 Store;
    // Another item makes sure the entry exists, so that in the first case only the item is
    // missing.
    Store.WriteString(u"E"_s, u"Other"_s, u"x"_s);
    if (GetParam().Value)
        Store.WriteString(u"E"_s, u"V"_s, QString::fromUtf8(GetParam().Value));
    EXPECT_EQ(Store.ReadInteger(u"E"_s, u"V"_s, -1), GetParam().Integer);
    EXPECT_EQ(Store.ReadBool(u"E"_s, u"V"_s, false), GetParam().Bool);
}

// Integers keep their low 32 bits: 4294967297 is 2^32 + 1 and gives 1, 4294967294 is 2^32 - 2 and
// gives -2, and -2147483649 wraps round to 2147483647. Twenty nines do not fit 64 bits either, so
// the default is returned, as for text that is no number. "$" starts a hexadecimal number. As a
// bool, a value that is present is false only for the exact text "0", so "", "00" and even "false"
// are true.
INSTANTIATE_TEST_SUITE_P(Values, TypedReads,
                         ::testing::Values(TTypedCase{nullptr, -1, false}, TTypedCase{"", -1, true},
                                           TTypedCase{"0", 0, false}, TTypedCase{"1", 1, true},
                                           TTypedCase{"00", 0, true}, TTypedCase{" 0", 0, true},
                                           TTypedCase{"12abc", -1, true}, TTypedCase{"4294967297", 1, true},
                                           TTypedCase{"4294967294", -2, true},
                                           TTypedCase{"-2147483649", 2147483647, true},
                                           TTypedCase{"$10", 16, true}, TTypedCase{"false", -1, true},
                                           TTypedCase{"99999999999999999999", -1, true}));

TEST(GenericXMLStore, MissingBoolUsesDefault)
{
    TGenericXMLParserUTF8 Store;
    // Here even the entry is missing. The default true shows that the false in the table above
    // came from the default and is not a fixed answer.
    EXPECT_TRUE(Store.ReadBool(u"E"_s, u"V"_s, true));
    EXPECT_EQ(Store.ReadInteger(u"E"_s, u"V"_s, 70), 70);
}

} // namespace

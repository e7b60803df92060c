// Fuzz target: the generic XML store reading arbitrary bytes.
//
// Parsing never fails, and the parsed store keeps its invariants: no line
// break in a name or value, no quote in a value or item name, lookups that
// give the first entry or item of a name. Written to a file and parsed again,
// the store comes back unchanged wherever the line layout can carry its names
// and values; and every text stored through WriteString reads back exactly.
#include "FuzzSupport.h"

#include "storage/StoredText.h"
#include "storage/TBLAnsiTextFileReader.h"
#include "storage/TGenericXMLParserUTF8.h"
#include "storage/UnitShuffle.h"

#include <QStringList>

#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// Lookups and rewrites cost per entry; longer inputs are checked on a prefix.
constexpr int MaxCheckedEntries = 200;

bool IsBlank(char C)
{
    return quint8(C) <= 0x20;
}

bool HasAnyOf(const QByteArray &Bytes, std::string_view Set)
{
    for (const char C : Bytes)
        if (Set.find(C) != std::string_view::npos)
            return true;
    return false;
}

// Names and values as parsed can hold what the layout cannot write back: the
// markup characters, blanks at a line's edge, an entry line that strips to
// nothing or to the root tag. These say when a parsed text is free of them.
// A name ending in '?' loses it from its closing line, where "?>" is markup:
// the tag and a '?' then close the definition instead.
bool EntryNameSurvives(const QByteArray &Name, const QByteArray &Tag)
{
    return !Name.isEmpty() && !IsBlank(Name.front()) && !IsBlank(Name.back()) && !HasAnyOf(Name, "<>\"") &&
           std::string_view("/?!").find(Name.front()) == std::string_view::npos &&
           Name.toLower() != Tag.toLower() &&
           !(Name.endsWith('?') && Name.chopped(1).toLower() == Tag.toLower());
}

bool ItemNameSurvives(const QByteArray &Name)
{
    return (Name.isEmpty() || !IsBlank(Name.front())) && !HasAnyOf(Name, "<>\"");
}

bool ValueSurvives(const QByteArray &Value)
{
    return !HasAnyOf(Value, "<>\"");
}

bool IsCanonical(const QByteArray &Stored)
{
    return StoredText::Escape(StoredText::Decode(Stored)).toUtf8() == Stored;
}

QString Show(const QByteArray &Bytes)
{
    return QString::fromLatin1(Bytes.toPercentEncoding());
}

void CheckInvariants(const TGenericXMLParserUTF8 &Store)
{
    for (int E = 0; E < Store.EntryCount(); ++E) {
        const QByteArray Name = Store.EntryName(E);
        FUZZ_CHECK(!Name.isEmpty() && !HasAnyOf(Name, "\r\n"), Show(Name));
        for (int I = 0; I < Store.ItemCount(E); ++I) {
            FUZZ_CHECK(!HasAnyOf(Store.ItemName(E, I), "\r\n\""), Show(Store.ItemName(E, I)));
            FUZZ_CHECK(!HasAnyOf(Store.ItemValue(E, I), "\r\n\""), Show(Store.ItemValue(E, I)));
        }
    }
}

// The store's index against a walk in list order, for names that a lookup
// can spell (the escaped form of their decoded text is the stored form).
void CheckLookups(const TGenericXMLParserUTF8 &Store)
{
    const int Entries = qMin(Store.EntryCount(), MaxCheckedEntries);
    for (int E = 0; E < Entries; ++E) {
        const QByteArray Name = Store.EntryName(E);
        if (!IsCanonical(Name))
            continue;
        int First = 0;
        while (Store.EntryName(First).toLower() != Name.toLower())
            ++First;
        const QString Text = StoredText::Decode(Name);
        FUZZ_CHECK(Store.FindEntry(Text) == First, Show(Name));
        for (int I = 0; I < Store.ItemCount(E); ++I) {
            const QByteArray Item = Store.ItemName(E, I);
            if (!IsCanonical(Item))
                continue;
            int FirstItem = 0;
            while (Store.ItemName(E, FirstItem).toLower() != Item.toLower())
                ++FirstItem;
            const QString ItemText = StoredText::Decode(Item);
            if (First == E) {
                FUZZ_CHECK(Store.FindItem(E, ItemText) == FirstItem, Show(Item));
                FUZZ_CHECK(Store.ReadString(Text, ItemText, u"default"_s) ==
                               StoredText::Decode(Store.ItemValue(E, FirstItem)),
                           Show(Item));
            }
        }
    }
}

bool SameStore(const TGenericXMLParserUTF8 &A, const TGenericXMLParserUTF8 &B)
{
    if (A.EntryCount() != B.EntryCount())
        return false;
    for (int E = 0; E < A.EntryCount(); ++E) {
        if (A.EntryName(E) != B.EntryName(E) || A.ItemCount(E) != B.ItemCount(E))
            return false;
        for (int I = 0; I < A.ItemCount(E); ++I)
            if (A.ItemName(E, I) != B.ItemName(E, I) || A.ItemValue(E, I) != B.ItemValue(E, I))
                return false;
    }
    return true;
}

bool Survives(const TGenericXMLParserUTF8 &Store)
{
    for (int E = 0; E < Store.EntryCount(); ++E) {
        if (!EntryNameSurvives(Store.EntryName(E), Store.DefinitionTag()))
            return false;
        for (int I = 0; I < Store.ItemCount(E); ++I)
            if (!ItemNameSurvives(Store.ItemName(E, I)) || !ValueSurvives(Store.ItemValue(E, I)))
                return false;
    }
    return true;
}

// The parsed store written out and read back.
void CheckRewrite(TGenericXMLParserUTF8 &Parsed)
{
    Parsed.SetFileName(ScratchPath("rewritten.xml"));
    Parsed.UpdateFile();
    const TGenericXMLParserUTF8 Again(Parsed.FileName(), true);
    if (Survives(Parsed))
        FUZZ_CHECK(SameStore(Parsed, Again), Show(ReadScratchFile(Parsed.FileName())));
}

// Every decoded name and value, and the whole input as one text, stored
// through the write operations under plain names, must read back exactly.
void CheckWrittenTexts(const TGenericXMLParserUTF8 &Parsed, const QByteArray &Input)
{
    QStringList Texts{QString::fromUtf8(Input)};
    const int Entries = qMin(Parsed.EntryCount(), MaxCheckedEntries);
    for (int E = 0; E < Entries; ++E) {
        Texts << StoredText::Decode(Parsed.EntryName(E));
        for (int I = 0; I < Parsed.ItemCount(E); ++I)
            Texts << StoredText::Decode(Parsed.ItemName(E, I)) << StoredText::Decode(Parsed.ItemValue(E, I));
    }
    TGenericXMLParserUTF8 Written(ScratchPath("written.xml"), false);
    for (int T = 0; T < Texts.size(); ++T)
        Written.WriteString(QStringLiteral("E%1").arg(T / 8), QStringLiteral("I%1").arg(T % 8), Texts[T]);
    Written.UpdateFile();
    const TGenericXMLParserUTF8 Read(Written.FileName(), true);
    FUZZ_CHECK(SameStore(Written, Read), Show(ReadScratchFile(Written.FileName())));
    for (int T = 0; T < Texts.size(); ++T) {
        const QString Entry = QStringLiteral("E%1").arg(T / 8);
        const QString Item = QStringLiteral("I%1").arg(T % 8);
        FUZZ_CHECK(Read.ReadString(Entry, Item, QString()) == Texts[T], Texts[T]);
        FUZZ_CHECK(Read.ReadBool(Entry, Item, false) == (Texts[T] != u"0"), Texts[T]);
        Read.ReadInteger(Entry, Item, 0);
    }
}

// Decoded blocks are packed by shuffles where the processor has them: the
// input decodes the same the other way, and half the inputs are parsed so.
void CheckUnitPacking(const QByteArray &Input)
{
#if defined(__SSE2__)
    UnitShuffle::SetShuffles(false);
    const QString OneByOne = StoredText::Decode(Input);
    UnitShuffle::SetShuffles(true);
    FUZZ_CHECK(StoredText::Decode(Input) == OneByOne, QStringLiteral("the packings differ"));
    UnitShuffle::SetShuffles(Input.size() % 2 == 0);
#else
    Q_UNUSED(Input);
#endif
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArray Input = InputBytes(Data, Size);
    CheckUnitPacking(Input);
    TBLAnsiTextFileReader Reader = TBLAnsiTextFileReader::FromBytes(Input);
    TGenericXMLParserUTF8 Parsed;
    Parsed.Append(Reader);
    FUZZ_CHECK(Reader.Eof(), QStringLiteral("lines left unread"));
    CheckInvariants(Parsed);
    CheckLookups(Parsed);
    CheckRewrite(Parsed);
    CheckWrittenTexts(Parsed, Input);
    return 0;
}

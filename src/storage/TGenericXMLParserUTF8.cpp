// Parsing follows the store's own line layout with a few tolerances: each
// line is trimmed and stripped of its markup, then taken as an item line
// (it holds "=" and a double quote) or as an entry line (it opens an entry,
// or closes the open one). Nothing in a file's content is an error.
#include "TGenericXMLParserUTF8.h"

#include "IntegerText.h"
#include "TBLAnsiTextFileReader.h"
#include "TXMLFileLines.h"
#include "model/AsciiText.h"
#include "model/EKorlaneError.h"
#include "model/HugePages.h"

#include <QFileInfo>
#include <QHashFunctions>
#include <QStringDecoder>
#include <QStringEncoder>
#include <functional>
#include <limits>
#include <string_view>

namespace {

// Qt 6.4 searches even single bytes through its general substring search;
// these plain searches are what a million lines a load need.
bool Has(const QByteArray &Line, char C)
{
    return memchr(Line.constData(), C, size_t(Line.size())) != nullptr;
}

qsizetype FindChar(const QByteArray &Line, char C, qsizetype From = 0)
{
    if (From >= Line.size())
        return -1;
    const void *At = memchr(Line.constData() + From, C, size_t(Line.size() - From));
    return At ? static_cast<const char *>(At) - Line.constData() : -1;
}

qsizetype Find(const QByteArray &Line, std::string_view Pattern)
{
    const size_t At = std::string_view(Line.constData(), size_t(Line.size())).find(Pattern);
    return At == std::string_view::npos ? -1 : qsizetype(At);
}

void RemoveFirst(QByteArray &Line, std::string_view Pattern)
{
    const qsizetype At = Find(Line, Pattern);
    if (At >= 0)
        Line.remove(At, qsizetype(Pattern.size()));
}

// Removes the markup of one line, each step at its first occurrence only.
void StripMarkup(QByteArray &Line)
{
    qsizetype Tabs = 0;
    while (Tabs < 3 && Tabs < Line.size() && Line[Tabs] == '\t')
        ++Tabs;
    Line.remove(0, Tabs);
    if (Has(Line, '<')) {
        RemoveFirst(Line, "<?xml");
        const qsizetype Open = Find(Line, "<!--");
        if (Open >= 0) {
            // 1-based positions; a missing "-->" counts as position 0.
            const qsizetype Close = Find(Line, "-->");
            const qsizetype Count = (Close >= 0 ? Close + 1 : 0) + 3 - (Open + 1);
            if (Count > 0)
                Line.remove(Open, Count);
        }
    }
    if (Has(Line, '?'))
        RemoveFirst(Line, "?>");
    if (Has(Line, '<')) {
        RemoveFirst(Line, "</");
        RemoveFirst(Line, "<");
    }
    const qsizetype Close = FindChar(Line, '>');
    if (Close >= 0)
        Line.remove(Close, 1);
}

QByteArrayView Trimmed(QByteArrayView Line)
{
    qsizetype Start = 0;
    qsizetype End = Line.size();
    while (Start < End && quint8(Line[Start]) <= 0x20)
        ++Start;
    while (End > Start && quint8(Line[End - 1]) <= 0x20)
        --End;
    return Line.sliced(Start, End - Start);
}

void SetBytes(QByteArray &Target, QByteArrayView Source)
{
    Target.resize(Source.size());
    if (!Source.isEmpty())
        memcpy(Target.data(), Source.data(), size_t(Source.size()));
}

bool IsPlainAsciiName(QStringView Name)
{
    for (const QChar C : Name) {
        const char16_t U = C.unicode();
        if (U >= 0x80 || U == u'&' || U == u'\r' || U == u'\n' || U == u'"' || U == u'\'' || U == u'<' ||
            U == u'>')
            return false;
    }
    return true;
}

} // namespace

TXMLDefinition TGenericXMLParserUTF8::InitDefinition()
{
    return {QByteArrayLiteral("<!-- Generic XML Definition -->"), QByteArrayLiteral("Generic-Definition")};
}

TGenericXMLParserUTF8::TGenericXMLParserUTF8() : TGenericXMLParserUTF8(InitDefinition())
{
}

TGenericXMLParserUTF8::TGenericXMLParserUTF8(const QString &FileName, bool ParseFile)
    : TGenericXMLParserUTF8(InitDefinition(), FileName, ParseFile)
{
}

TGenericXMLParserUTF8::TGenericXMLParserUTF8(const TXMLDefinition &Definition)
    : XMLDefinition(Definition.Definition), XMLDefinitionTag(Definition.DefinitionTag)
{
}

TGenericXMLParserUTF8::TGenericXMLParserUTF8(const TXMLDefinition &Definition, const QString &FileName,
                                             bool ParseFile)
    : TGenericXMLParserUTF8(Definition)
{
    XMLFileName = FileName;
    if (ParseFile)
        ParseXMLFile();
}

TGenericXMLParserUTF8::~TGenericXMLParserUTF8() = default;

TGenericXMLParserUTF8::TSpan TGenericXMLParserUTF8::Allot(qsizetype Length)
{
    // Spans count in 32 bits; a store of over 4 GiB of text is no project.
    if (quint64(FArena.size()) + quint64(Length) > std::numeric_limits<quint32>::max())
        throw EKorlaneError(QStringLiteral("%1: the file is too large to be read").arg(XMLFileName));
    const TSpan Span{quint32(FArena.size()), quint32(Length)};
    if (Length > 0)
        FArena.resize(FArena.size() + Length);
    return Span;
}

TGenericXMLParserUTF8::TSpan TGenericXMLParserUTF8::Store(QByteArrayView Bytes)
{
    const TSpan Span = Allot(Bytes.size());
    if (!Bytes.isEmpty())
        memcpy(FArena.data() + Span.Offset, Bytes.data(), size_t(Bytes.size()));
    return Span;
}

QByteArrayView TGenericXMLParserUTF8::View(TSpan Span) const
{
    return QByteArrayView(FArena.constData() + Span.Offset, Span.Length);
}

TGenericXMLParserUTF8::TSpan TGenericXMLParserUTF8::StoreName(const QString &Name)
{
    if (!IsPlainAsciiName(Name))
        return Store(NameKey(Name));
    // A plain ASCII name is its own stored form, byte for byte.
    const TSpan Span = Allot(Name.size());
    char *D = FArena.data() + Span.Offset;
    for (const QChar C : Name)
        *D++ = char(C.unicode());
    return Span;
}

int TGenericXMLParserUTF8::AppendEntry(QByteArrayView Name)
{
    const int Index = int(XMLEntries.size());
    XMLEntries.push_back(TXMLEntryUTF8{Store(Name), -1, -1, 0});
    IndexEntry(Index);
    return Index;
}

void TGenericXMLParserUTF8::AppendItem(int EntryIndex, TSpan Name, TSpan Value)
{
    const qint32 Id = qint32(FItems.size());
    FItems.push_back(TXMLItemUTF8{Name, Value, -1});
    TXMLEntryUTF8 &Entry = XMLEntries[size_t(EntryIndex)];
    if (Entry.LastItem < 0)
        Entry.FirstItem = Id;
    else
        FItems[size_t(Entry.LastItem)].Next = Id;
    Entry.LastItem = Id;
    ++Entry.Count;
}

namespace {

// Bytes and plain ASCII names hash alike, so a name can be looked up
// without building its stored form. FNV-1a's low bits depend only on the low
// bits before them: a file of names made to agree there would fall into one
// run of slots and load in quadratic time. A per-process seed and a final
// mix of all 64 bits take that away.
template <typename TName> size_t FoldedHash(TName Name)
{
    size_t Hash = 14695981039346656037ull ^ QHashSeed::globalSeed();
    for (const auto C : Name) {
        if constexpr (std::is_same_v<TName, QStringView>)
            Hash = (Hash ^ quint8(AsciiLower(char(C.unicode())))) * 1099511628211ull;
        else
            Hash = (Hash ^ quint8(AsciiLower(C))) * 1099511628211ull;
    }
    Hash ^= Hash >> 33;
    Hash *= 0xff51afd7ed558ccdull;
    Hash ^= Hash >> 33;
    return Hash;
}

} // namespace

template <typename TName> int TGenericXMLParserUTF8::LookUpEntry(TName Name) const
{
    if (FEntrySlots.empty())
        return -1;
    const size_t Mask = FEntrySlots.size() - 1;
    for (size_t Slot = FoldedHash(Name) & Mask;; Slot = (Slot + 1) & Mask) {
        const qint32 Index = FEntrySlots[Slot];
        if (Index < 0 || AsciiEqualsFolded(View(XMLEntries[size_t(Index)].EntryName), Name))
            return Index;
    }
}

void TGenericXMLParserUTF8::IndexEntry(int Index)
{
    if (size_t(FIndexedEntries + 1) * 2 > FEntrySlots.size()) {
        FEntrySlots.assign(std::max<size_t>(64, FEntrySlots.size() * 2), -1);
        FIndexedEntries = 0;
        for (int I = 0; I < Index; ++I)
            InsertEntrySlot(I);
    }
    InsertEntrySlot(Index);
}

void TGenericXMLParserUTF8::InsertEntrySlot(int Index)
{
    const QByteArrayView Name = View(XMLEntries[size_t(Index)].EntryName);
    const size_t Mask = FEntrySlots.size() - 1;
    for (size_t Slot = FoldedHash(Name) & Mask;; Slot = (Slot + 1) & Mask) {
        const qint32 Existing = FEntrySlots[Slot];
        if (Existing < 0) {
            FEntrySlots[Slot] = Index;
            ++FIndexedEntries;
            return;
        }
        // The first entry of a name wins.
        if (AsciiEqualsFolded(View(XMLEntries[size_t(Existing)].EntryName), Name))
            return;
    }
}

void TGenericXMLParserUTF8::RebuildEntryIndex()
{
    FEntrySlots.clear();
    FIndexedEntries = 0;
    for (int I = 0; I < int(XMLEntries.size()); ++I)
        IndexEntry(I);
}

void TGenericXMLParserUTF8::ParseXMLFile()
{
    if (!QFileInfo::exists(XMLFileName))
        return;
    TBLAnsiTextFileReader Reader(XMLFileName);
    Append(Reader);
}

void TGenericXMLParserUTF8::Append(const QString &FileName)
{
    if (!QFileInfo::exists(FileName))
        return;
    TBLAnsiTextFileReader Reader(FileName);
    Append(Reader);
}

void TGenericXMLParserUTF8::Append(TBLAnsiTextFileReader &Reader)
{
    if (Reader.LnCount() == 0)
        return;
    const QByteArray Tag = AsciiLowerBytes(XMLDefinitionTag);
    Reader.ReadLnView(); // the XML declaration, whatever it says

    QByteArray Lower;
    bool InBody = false;
    while (!Reader.Eof() && !InBody) {
        Lower = AsciiLowerBytes(Reader.ReadLnView());
        StripMarkup(Lower);
        InBody = Lower == Tag;
    }
    if (!InBody)
        return;

    // Items are never more than lines; reserving keeps the list from moving.
    FItems.reserve(FItems.size() + size_t(Reader.LnCount()));
    FArena.reserve(FArena.size() + Reader.Size());
    AdviseHugePages(FItems.data() + FItems.size(),
                    (FItems.capacity() - FItems.size()) * sizeof(TXMLItemUTF8));
    AdviseHugePages(FArena.constData() + FArena.size(), size_t(FArena.capacity() - FArena.size()));
    QByteArray Content;
    std::vector<TSpan> Names;
    int OpenEntry = -1;
    while (!Reader.Eof()) {
        const QByteArrayView Line = Trimmed(Reader.ReadLnView());
        QByteArrayView Stripped;
        bool Skip = false;
        bool IsItem = false;
        const std::string_view Text(Line.data(), size_t(Line.size()));
        const size_t Close = Text.find('>');
        if (Text.find('<') == std::string_view::npos && Text.find('?') == std::string_view::npos) {
            // The usual item line: of all markup only a '>' can be there.
            Stripped = Line;
            if (!Text.empty() && Close == Text.size() - 1) {
                Stripped = Line.chopped(1);
            } else if (Close != std::string_view::npos) {
                SetBytes(Content, Line);
                Content.remove(qsizetype(Close), 1);
                Stripped = Content;
            }
            Skip = Stripped.isEmpty() || AsciiEqualsFolded(Stripped, Tag);
            IsItem = Stripped.contains('=') && Stripped.contains('"');
        } else if (Text.find("<?") != std::string_view::npos) {
            // "<?xml" is stripped case-sensitively from the content but
            // matches "<?XML" in the lower-case copy: strip both.
            SetBytes(Content, Line);
            Lower = AsciiLowerBytes(Line);
            StripMarkup(Lower);
            StripMarkup(Content);
            Stripped = Content;
            Skip = Lower.isEmpty() || Lower == Tag;
            IsItem = Has(Lower, '=') && Has(Lower, '"');
        } else {
            // Otherwise both copies strip alike and differ only in letter case.
            SetBytes(Content, Line);
            StripMarkup(Content);
            Stripped = Content;
            Skip = Content.isEmpty() || AsciiEqualsFolded(Content, Tag);
            IsItem = Has(Content, '=') && Has(Content, '"');
        }
        if (Skip)
            continue;
        if (IsItem) {
            if (OpenEntry < 0)
                continue;
            const std::string_view Item(Stripped.data(), size_t(Stripped.size()));
            const size_t Quote = Item.find('"');
            const size_t End = Item.find('"', Quote + 1);
            const QByteArrayView Name = Stripped.first(qMax<qsizetype>(qsizetype(Quote) - 1, 0));
            const QByteArrayView Value =
                End == std::string_view::npos
                    ? QByteArrayView()
                    : Stripped.sliced(qsizetype(Quote) + 1, qsizetype(End - Quote) - 1);
            // Entries repeat the same few item names: each is stored once.
            TSpan NameSpan;
            const auto Known =
                std::find_if(Names.begin(), Names.end(), [&](TSpan Span) { return View(Span) == Name; });
            if (Known != Names.end()) {
                NameSpan = *Known;
            } else {
                NameSpan = Store(Name);
                if (Names.size() < 32)
                    Names.push_back(NameSpan);
            }
            AppendItem(OpenEntry, NameSpan, Store(Value));
        } else if (OpenEntry >= 0) {
            OpenEntry = -1;
        } else {
            OpenEntry = AppendEntry(Stripped);
        }
    }
}

void TGenericXMLParserUTF8::UpdateFile()
{
    TXMLFileLines Lines(XMLFileName, {XMLDefinition, XMLDefinitionTag});
    for (const TXMLEntryUTF8 &Entry : XMLEntries) {
        Lines.BeginEntry(View(Entry.EntryName));
        for (qint32 Id = Entry.FirstItem; Id >= 0; Id = FItems[size_t(Id)].Next)
            Lines.Item(View(FItems[size_t(Id)].ItemName), View(FItems[size_t(Id)].ItemValue));
        Lines.EndEntry();
    }
    Lines.Commit();
}

QByteArray TGenericXMLParserUTF8::NameKey(const QString &Name)
{
    return EscapeText(Name).toUtf8();
}

int TGenericXMLParserUTF8::FindEntry(const QString &Entry) const
{
    if (IsPlainAsciiName(Entry))
        return LookUpEntry(QStringView(Entry));
    return LookUpEntry(QByteArrayView(NameKey(Entry)));
}

qint32 TGenericXMLParserUTF8::FindItemId(int EntryIndex, const QString &Item) const
{
    if (EntryIndex < 0)
        return -1;
    const qint32 First = XMLEntries[size_t(EntryIndex)].FirstItem;
    // Names of plain ASCII need neither escaping nor encoding: compare them
    // as they are, without building the stored form.
    if (IsPlainAsciiName(Item)) {
        for (qint32 Id = First; Id >= 0; Id = FItems[size_t(Id)].Next)
            if (AsciiEqualsFolded(View(FItems[size_t(Id)].ItemName), QStringView(Item)))
                return Id;
        return -1;
    }
    const QByteArray Key = NameKey(Item);
    for (qint32 Id = First; Id >= 0; Id = FItems[size_t(Id)].Next)
        if (AsciiEqualsFolded(View(FItems[size_t(Id)].ItemName), Key))
            return Id;
    return -1;
}

int TGenericXMLParserUTF8::FindItem(int EntryIndex, const QString &Item) const
{
    const qint32 Wanted = FindItemId(EntryIndex, Item);
    if (Wanted < 0)
        return -1;
    int Position = 0;
    for (qint32 Id = XMLEntries[size_t(EntryIndex)].FirstItem; Id != Wanted; Id = FItems[size_t(Id)].Next)
        ++Position;
    return Position;
}

qint32 TGenericXMLParserUTF8::ItemId(int EntryIndex, int ItemIndex) const
{
    const TXMLEntryUTF8 &Entry = XMLEntries.at(size_t(EntryIndex));
    if (ItemIndex < 0 || ItemIndex >= Entry.Count)
        throw EListIndexError(ItemIndex);
    qint32 Id = Entry.FirstItem;
    for (int I = 0; I < ItemIndex; ++I)
        Id = FItems[size_t(Id)].Next;
    return Id;
}

int TGenericXMLParserUTF8::EntryFor(const QString &Entry)
{
    const int Index = FindEntry(Entry);
    if (Index >= 0)
        return Index;
    const int NewIndex = int(XMLEntries.size());
    XMLEntries.push_back(TXMLEntryUTF8{StoreName(Entry), -1, -1, 0});
    IndexEntry(NewIndex);
    return NewIndex;
}

void TGenericXMLParserUTF8::WriteString(int EntryIndex, const QString &Item, const QString &Value)
{
    WriteStored(EntryIndex, Item, EscapeText(Value).toUtf8());
}

void TGenericXMLParserUTF8::WriteStored(int EntryIndex, const QString &Item, QByteArrayView Stored)
{
    // A view of this store's own bytes (from ReadStored) would not survive
    // the arena growing.
    const char *const Arena = FArena.constData();
    if (!Stored.isEmpty() && std::less_equal<>()(Arena, Stored.data()) &&
        std::less<>()(Stored.data(), Arena + FArena.size())) {
        const QByteArray Copy = Stored.toByteArray();
        WriteStored(EntryIndex, Item, Copy);
        return;
    }
    const TSpan ValueSpan = Store(Stored);
    const qint32 Id = FindItemId(EntryIndex, Item);
    if (Id >= 0)
        FItems[size_t(Id)].ItemValue = ValueSpan;
    else
        AppendItem(EntryIndex, StoreName(Item), ValueSpan);
}

void TGenericXMLParserUTF8::WriteString(const QString &Entry, const QString &Item, const QString &Value)
{
    WriteString(EntryFor(Entry), Item, Value);
}

void TGenericXMLParserUTF8::WriteInteger(const QString &Entry, const QString &Item, qint32 Value)
{
    WriteString(Entry, Item, QString::number(Value));
}

void TGenericXMLParserUTF8::WriteBool(const QString &Entry, const QString &Item, bool Value)
{
    WriteString(Entry, Item, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString TGenericXMLParserUTF8::ReadString(int EntryIndex, const QString &Item, const QString &Default) const
{
    const qint32 Id = FindItemId(EntryIndex, Item);
    if (Id < 0)
        return Default;
    return ItemToUTF16(View(FItems[size_t(Id)].ItemValue));
}

QString TGenericXMLParserUTF8::ReadString(const QString &Entry, const QString &Item,
                                          const QString &Default) const
{
    return ReadString(FindEntry(Entry), Item, Default);
}

qint32 TGenericXMLParserUTF8::ReadInteger(const QString &Entry, const QString &Item, qint32 Default) const
{
    qint64 Value = 0;
    if (!TryTextToInt64(ReadString(Entry, Item, QString::number(Default)), Value))
        return Default;
    return qint32(quint32(quint64(Value) & 0xFFFFFFFFu));
}

QByteArrayView TGenericXMLParserUTF8::ReadStored(int EntryIndex, const QString &Item) const
{
    const qint32 Id = FindItemId(EntryIndex, Item);
    return Id < 0 ? QByteArrayView() : View(FItems[size_t(Id)].ItemValue);
}

bool TGenericXMLParserUTF8::ReadBool(int EntryIndex, const QString &Item, bool Default) const
{
    // Only the text "0" is false; no escaped form decodes to it.
    const qint32 Id = FindItemId(EntryIndex, Item);
    if (Id < 0)
        return Default;
    return View(FItems[size_t(Id)].ItemValue) != "0";
}

bool TGenericXMLParserUTF8::ReadBool(const QString &Entry, const QString &Item, bool Default) const
{
    return ReadBool(FindEntry(Entry), Item, Default);
}

void TGenericXMLParserUTF8::DeleteEntry(const QString &Entry)
{
    const int Index = FindEntry(Entry);
    if (Index < 0)
        return;
    XMLEntries.erase(XMLEntries.begin() + Index);
    RebuildEntryIndex();
}

QByteArray TGenericXMLParserUTF8::EntryName(int EntryIndex) const
{
    return View(XMLEntries.at(size_t(EntryIndex)).EntryName).toByteArray();
}

int TGenericXMLParserUTF8::ItemCount(int EntryIndex) const
{
    return XMLEntries.at(size_t(EntryIndex)).Count;
}

QByteArray TGenericXMLParserUTF8::ItemName(int EntryIndex, int ItemIndex) const
{
    return View(FItems[size_t(ItemId(EntryIndex, ItemIndex))].ItemName).toByteArray();
}

QByteArray TGenericXMLParserUTF8::ItemValue(int EntryIndex, int ItemIndex) const
{
    return View(FItems[size_t(ItemId(EntryIndex, ItemIndex))].ItemValue).toByteArray();
}

QString TGenericXMLParserUTF8::ItemToUTF16(QByteArrayView Item)
{
    if (Item.isNull())
        return QString();
    QString Out(Item.size(), Qt::Uninitialized);
    Out.truncate(DecodeItem(Item, reinterpret_cast<char16_t *>(Out.data())));
    return Out;
}

qsizetype TGenericXMLParserUTF8::DecodeItem(QByteArrayView Item, char16_t *Out)
{
    // QString::fromUtf8 would drop a leading byte-order mark; in a stored
    // text it is a character (U+FEFF) and must come back. A stateless decoder
    // of its own per text: nothing carries over from the text before.
    QStringDecoder Decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QChar *const Start = reinterpret_cast<QChar *>(Out);
    const qsizetype Length = Decoder.appendToBuffer(Start, Item) - Start;
    if (Item.isEmpty() || !memchr(Item.data(), '&', size_t(Item.size())))
        return Length;
    return UnescapeInPlace(Out, Length);
}

namespace {

// The entity of each character that has one; they all lie below '?'.
struct TEntities
{
    std::u16string_view Of[u'?'] = {};
    constexpr TEntities()
    {
        Of[u'&'] = u"&amp;";
        Of[u'\r'] = u"&#13;";
        Of[u'\n'] = u"&#10;";
        Of[u'"'] = u"&quot;";
        Of[u'\''] = u"&apos;";
        Of[u'<'] = u"&lt;";
        Of[u'>'] = u"&gt;";
    }
    std::u16string_view operator()(char16_t C) const { return C < u'?' ? Of[C] : std::u16string_view(); }
};
constexpr TEntities Entity;

} // namespace

QString TGenericXMLParserUTF8::EscapeText(const QString &Text)
{
    const qsizetype N = Text.size();
    const char16_t *P = reinterpret_cast<const char16_t *>(Text.constData());
    qsizetype Extra = 0;
    for (qsizetype I = 0; I < N; ++I)
        Extra += qMax<qsizetype>(qsizetype(Entity(P[I]).size()) - 1, 0);
    if (Extra == 0)
        return Text;
    // One pass gives the same as the seven passes in table order: no
    // replacement inserts a character that a later pass replaces.
    QString Out(N + Extra, Qt::Uninitialized);
    char16_t *D = reinterpret_cast<char16_t *>(Out.data());
    for (qsizetype I = 0; I < N; ++I) {
        const std::u16string_view Replacement = Entity(P[I]);
        if (Replacement.empty()) {
            *D++ = P[I];
        } else {
            memcpy(D, Replacement.data(), Replacement.size() * 2);
            D += Replacement.size();
        }
    }
    return Out;
}

char *TGenericXMLParserUTF8::WriteEscapedUtf8(const QString &Text, char *Out)
{
    // Runs between the characters to escape are encoded as they are. A
    // surrogate sends the text the long way: toUtf8 writes a lone one as
    // '?', the encoder otherwise.
    QStringEncoder Encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    char *const Start = Out;
    const char16_t *const Begin = reinterpret_cast<const char16_t *>(Text.constData());
    const char16_t *const End = Begin + Text.size();
    const char16_t *Run = Begin;
    for (const char16_t *At = Begin; At != End; ++At) {
        if (QChar::isSurrogate(*At)) {
            const QByteArray Bytes = EscapeText(Text).toUtf8();
            memcpy(Start, Bytes.constData(), size_t(Bytes.size()));
            return Start + Bytes.size();
        }
        const std::u16string_view Replacement = Entity(*At);
        if (Replacement.empty())
            continue;
        Out = Encoder.appendToBuffer(Out, QStringView(Run, At));
        for (const char16_t C : Replacement)
            *Out++ = char(C);
        Run = At + 1;
    }
    return Encoder.appendToBuffer(Out, QStringView(Run, End));
}

QString TGenericXMLParserUTF8::UnescapeText(const QString &Text)
{
    if (!Text.contains(u'&'))
        return Text;
    QString Out = Text;
    Out.truncate(UnescapeInPlace(reinterpret_cast<char16_t *>(Out.data()), Out.size()));
    return Out;
}

qsizetype TGenericXMLParserUTF8::UnescapeInPlace(char16_t *Text, qsizetype Length)
{
    // One left-to-right pass gives the same as replacing the entities one
    // after another with "&amp;" last: entities cannot overlap, and no
    // replacement forms a new entity with its neighbours. The text only
    // shrinks, so it is written over itself.
    static const struct
    {
        QStringView Entity;
        char16_t Character;
    } Entities[] = {{u"&quot;", u'"'}, {u"&apos;", u'\''}, {u"&lt;", u'<'}, {u"&gt;", u'>'},
                    {u"&#10;", u'\n'}, {u"&#13;", u'\r'},  {u"&amp;", u'&'}};
    char16_t *D = Text;
    for (qsizetype I = 0; I < Length;) {
        const char16_t C = Text[I];
        bool Replaced = false;
        if (C == u'&' && I + 1 < Length) {
            const QStringView Rest(Text + I, Length - I);
            const char16_t Second = AsciiUpper(Text[I + 1]);
            for (const auto &E : Entities) {
                if (AsciiUpper(E.Entity[1].unicode()) == Second && StartsWithAsciiFolded(Rest, E.Entity)) {
                    *D++ = E.Character;
                    I += E.Entity.size();
                    Replaced = true;
                    break;
                }
            }
        }
        if (!Replaced) {
            *D++ = C;
            ++I;
        }
    }
    return D - Text;
}

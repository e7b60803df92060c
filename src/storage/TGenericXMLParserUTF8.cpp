// Parsing follows the store's own line layout with a few tolerances: each
// line is trimmed and stripped of its markup, then taken as an item line
// (it holds "=" and a double quote) or as an entry line (it opens an entry,
// or closes the open one). A classifier sorts the lines, the loop of Append
// builds the entries from them. Nothing in a file's content is an error.
#include "TGenericXMLParserUTF8.h"

#include "IntegerText.h"
#include "StoredText.h"
#include "TBLAnsiTextFileReader.h"
#include "TXMLFileLines.h"
#include "model/AsciiText.h"
#include "model/EKorlaneError.h"
#include "model/HugePages.h"

#include <QFileInfo>
#include <QHashFunctions>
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

namespace {

// Reads up to the root's opening line; false when there is none.
bool SkipToBody(TBLAnsiTextFileReader &Reader, const QByteArray &Tag)
{
    Reader.ReadLnView(); // the XML declaration, whatever it says
    QByteArray Lower;
    while (!Reader.Eof()) {
        Lower = AsciiLowerBytes(Reader.ReadLnView());
        StripMarkup(Lower);
        if (Lower == Tag)
            return true;
    }
    return false;
}

enum class TLineKind { Skip, Item, Entry };

// A trimmed body line, stripped of its markup: an item line holds "=" and
// a double quote; any other opens an entry or closes the open one.
struct TBodyLine
{
    TLineKind Kind;
    QByteArrayView Stripped;
};

// Stripped views may point into the classifier's own buffers, so a line's
// view lasts until the next line is classified.
class TLineClassifier
{
public:
    explicit TLineClassifier(const QByteArray &Tag) : FTag(Tag) {}

    TBodyLine Classify(QByteArrayView Line)
    {
        const std::string_view Text(Line.data(), size_t(Line.size()));
        if (Text.find('<') == std::string_view::npos && Text.find('?') == std::string_view::npos)
            return Plain(Line, Text.find('>'));
        if (Text.find("<?") != std::string_view::npos)
            return Declaration(Line);
        // Otherwise both copies strip alike and differ only in letter case.
        SetBytes(FContent, Line);
        StripMarkup(FContent);
        return Kind(FContent.isEmpty() || AsciiEqualsFolded(FContent, FTag),
                    Has(FContent, '=') && Has(FContent, '"'), FContent);
    }

private:
    static TBodyLine Kind(bool Skip, bool IsItem, QByteArrayView Stripped)
    {
        return {Skip ? TLineKind::Skip : IsItem ? TLineKind::Item : TLineKind::Entry, Stripped};
    }

    // The usual item line: of all markup only a '>' can be there.
    TBodyLine Plain(QByteArrayView Line, size_t Close)
    {
        QByteArrayView Stripped = Line;
        if (!Line.isEmpty() && Close == size_t(Line.size()) - 1) {
            Stripped = Line.chopped(1);
        } else if (Close != std::string_view::npos) {
            SetBytes(FContent, Line);
            FContent.remove(qsizetype(Close), 1);
            Stripped = FContent;
        }
        return Kind(Stripped.isEmpty() || AsciiEqualsFolded(Stripped, FTag),
                    Stripped.contains('=') && Stripped.contains('"'), Stripped);
    }

    // "<?xml" is stripped case-sensitively from the content but matches
    // "<?XML" in the lower-case copy: strip both.
    TBodyLine Declaration(QByteArrayView Line)
    {
        SetBytes(FContent, Line);
        FLower = AsciiLowerBytes(Line);
        StripMarkup(FLower);
        StripMarkup(FContent);
        return Kind(FLower.isEmpty() || FLower == FTag, Has(FLower, '=') && Has(FLower, '"'), FContent);
    }

    const QByteArray &FTag;
    QByteArray FContent;
    QByteArray FLower;
};

} // namespace

void TGenericXMLParserUTF8::Append(TBLAnsiTextFileReader &Reader)
{
    if (Reader.LnCount() == 0)
        return;
    const QByteArray Tag = AsciiLowerBytes(XMLDefinitionTag);
    if (!SkipToBody(Reader, Tag))
        return;
    ReserveFor(Reader);
    TLineClassifier Classifier(Tag);
    std::vector<TSpan> Names;
    int OpenEntry = -1;
    while (!Reader.Eof()) {
        const TBodyLine Line = Classifier.Classify(Trimmed(Reader.ReadLnView()));
        if (Line.Kind == TLineKind::Item) {
            if (OpenEntry >= 0)
                AppendItemLine(OpenEntry, Line.Stripped, Names);
        } else if (Line.Kind == TLineKind::Entry) {
            OpenEntry = OpenEntry >= 0 ? -1 : AppendEntry(Line.Stripped);
        }
    }
}

void TGenericXMLParserUTF8::ReserveFor(const TBLAnsiTextFileReader &Reader)
{
    // Items are never more than lines; reserving keeps the list from moving.
    FItems.reserve(FItems.size() + size_t(Reader.LnCount()));
    FArena.reserve(FArena.size() + Reader.Size());
    AdviseHugePages(FItems.data() + FItems.size(),
                    (FItems.capacity() - FItems.size()) * sizeof(TXMLItemUTF8));
    AdviseHugePages(FArena.constData() + FArena.size(), size_t(FArena.capacity() - FArena.size()));
}

// The name runs up to the first double quote, less the '=' before it; the
// value up to the second, and a value without its closing quote is empty.
void TGenericXMLParserUTF8::AppendItemLine(int EntryIndex, QByteArrayView Stripped, std::vector<TSpan> &Names)
{
    const std::string_view Item(Stripped.data(), size_t(Stripped.size()));
    const size_t Quote = Item.find('"');
    const size_t End = Item.find('"', Quote + 1);
    const QByteArrayView Name = Stripped.first(qMax<qsizetype>(qsizetype(Quote) - 1, 0));
    const QByteArrayView Value = End == std::string_view::npos
                                     ? QByteArrayView()
                                     : Stripped.sliced(qsizetype(Quote) + 1, qsizetype(End - Quote) - 1);
    const TSpan NameSpan = StoreItemName(Name, Names);
    AppendItem(EntryIndex, NameSpan, Store(Value));
}

// Entries repeat the same few item names: each is stored once.
TGenericXMLParserUTF8::TSpan TGenericXMLParserUTF8::StoreItemName(QByteArrayView Name,
                                                                  std::vector<TSpan> &Names)
{
    const auto Known =
        std::find_if(Names.begin(), Names.end(), [&](TSpan Span) { return View(Span) == Name; });
    if (Known != Names.end())
        return *Known;
    const TSpan Span = Store(Name);
    if (Names.size() < 32)
        Names.push_back(Span);
    return Span;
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
    return StoredText::Escape(Name).toUtf8();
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
    WriteStored(EntryIndex, Item, StoredText::Escape(Value).toUtf8());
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
    return StoredText::Decode(View(FItems[size_t(Id)].ItemValue));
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

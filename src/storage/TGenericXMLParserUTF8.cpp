// Parsing follows the store's own line layout with a few tolerances: each
// line is trimmed and stripped of its markup, then taken as an item line
// (it holds "=" and a double quote) or as an entry line (it opens an entry,
// or closes the open one). Nothing in a file's content is an error.
#include "TGenericXMLParserUTF8.h"

#include "IntegerText.h"
#include "TBLAnsiTextFileReader.h"
#include "TBLAnsiTextFileWriter.h"
#include "model/AsciiText.h"

#include <QFileInfo>

namespace {

void RemoveFirst(QByteArray &Line, QByteArrayView Pattern)
{
    const qsizetype At = Line.indexOf(Pattern);
    if (At >= 0)
        Line.remove(At, Pattern.size());
}

// Removes the markup of one line, each step at its first occurrence only.
void StripMarkup(QByteArray &Line)
{
    qsizetype Tabs = 0;
    while (Tabs < 3 && Tabs < Line.size() && Line[Tabs] == '\t')
        ++Tabs;
    Line.remove(0, Tabs);
    if (Line.contains('<')) {
        RemoveFirst(Line, "<?xml");
        const qsizetype Open = Line.indexOf("<!--");
        if (Open >= 0) {
            // 1-based positions; a missing "-->" counts as position 0.
            const qsizetype Close = Line.indexOf("-->");
            const qsizetype Count = (Close >= 0 ? Close + 1 : 0) + 3 - (Open + 1);
            if (Count > 0)
                Line.remove(Open, Count);
        }
    }
    RemoveFirst(Line, "?>");
    if (Line.contains('<')) {
        RemoveFirst(Line, "</");
        RemoveFirst(Line, "<");
    }
    RemoveFirst(Line, ">");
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

} // namespace

TXMLDefinition TGenericXMLParserUTF8::InitDefinition()
{
    return {QByteArrayLiteral("<!-- Generic XML Definition -->"), QByteArrayLiteral("Generic-Definition")};
}

TGenericXMLParserUTF8::TGenericXMLParserUTF8() : TGenericXMLParserUTF8(InitDefinition()) {}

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

TGenericXMLParserUTF8::TSpan TGenericXMLParserUTF8::Store(QByteArrayView Bytes)
{
    const TSpan Span{FArena.size(), Bytes.size()};
    FArena.append(Bytes.data(), Bytes.size());
    return Span;
}

QByteArrayView TGenericXMLParserUTF8::View(TSpan Span) const
{
    return QByteArrayView(FArena.constData() + Span.Offset, Span.Length);
}

int TGenericXMLParserUTF8::AppendEntry(QByteArrayView Name)
{
    const int Index = int(XMLEntries.size());
    XMLEntries.push_back(TXMLEntryUTF8{Store(Name), {}});
    IndexEntry(Name, Index);
    return Index;
}

void TGenericXMLParserUTF8::IndexEntry(QByteArrayView Name, int Index)
{
    // The first entry of a name wins.
    const QByteArray Key = AsciiLowerBytes(Name);
    if (!FEntryIndex.contains(Key))
        FEntryIndex.insert(Key, Index);
}

void TGenericXMLParserUTF8::RebuildEntryIndex()
{
    FEntryIndex.clear();
    for (int I = 0; I < int(XMLEntries.size()); ++I)
        IndexEntry(View(XMLEntries[size_t(I)].EntryName), I);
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

    QByteArray Content;
    int OpenEntry = -1;
    while (!Reader.Eof()) {
        const QByteArrayView Line = Trimmed(Reader.ReadLnView());
        SetBytes(Content, Line);
        bool Skip = false;
        bool IsItem = false;
        if (Line.contains("<?")) {
            // "<?xml" is stripped case-sensitively from the content but
            // matches "<?XML" in the lower-case copy: strip both.
            Lower = AsciiLowerBytes(Line);
            StripMarkup(Lower);
            StripMarkup(Content);
            Skip = Lower.isEmpty() || Lower == Tag;
            IsItem = Lower.contains('=') && Lower.contains('"');
        } else {
            // Otherwise both copies strip alike and differ only in letter case.
            StripMarkup(Content);
            Skip = Content.isEmpty() || AsciiEqualsFolded(Content, Tag);
            IsItem = Content.contains('=') && Content.contains('"');
        }
        if (Skip)
            continue;
        if (IsItem) {
            if (OpenEntry < 0)
                continue;
            const qsizetype Quote = Content.indexOf('"');
            const QByteArrayView Name = QByteArrayView(Content).first(qMax<qsizetype>(Quote - 1, 0));
            const qsizetype Close = Content.indexOf('"', Quote + 1);
            const QByteArrayView Value = Close < 0 ? QByteArrayView()
                                                   : QByteArrayView(Content).sliced(Quote + 1, Close - Quote - 1);
            TXMLItemUTF8 Item;
            Item.ItemName = Store(Name);
            Item.ItemValue = Store(Value);
            XMLEntries[size_t(OpenEntry)].Entry.push_back(Item);
        } else if (OpenEntry >= 0) {
            OpenEntry = -1;
        } else {
            OpenEntry = AppendEntry(Content);
        }
    }
}

void TGenericXMLParserUTF8::UpdateFile()
{
    TBLAnsiTextFileWriter Writer(XMLFileName);
    Writer.WriteLn("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    Writer.WriteLn(XMLDefinition);
    Writer.WriteLn("<" + XMLDefinitionTag + ">");
    QByteArray Line;
    for (const TXMLEntryUTF8 &Entry : XMLEntries) {
        const QByteArrayView Name = View(Entry.EntryName);
        Line = "\t<";
        Line += Name;
        Writer.WriteLn(Line);
        for (size_t I = 0; I < Entry.Entry.size(); ++I) {
            Line = "\t\t";
            Line += View(Entry.Entry[I].ItemName);
            Line += "=\"";
            Line += View(Entry.Entry[I].ItemValue);
            Line += I + 1 < Entry.Entry.size() ? "\"" : "\">";
            Writer.WriteLn(Line);
        }
        Line = "\t</";
        Line += Name;
        Line += '>';
        Writer.WriteLn(Line);
    }
    Writer.WriteLn("</" + XMLDefinitionTag + ">");
    Writer.Commit();
}

QByteArray TGenericXMLParserUTF8::NameKey(const QString &Name)
{
    return EscapeText(Name).toUtf8();
}

int TGenericXMLParserUTF8::FindEntry(const QString &Entry) const
{
    return FEntryIndex.value(AsciiLowerBytes(NameKey(Entry)), -1);
}

int TGenericXMLParserUTF8::FindItem(int EntryIndex, const QString &Item) const
{
    if (EntryIndex < 0)
        return -1;
    const QByteArray Key = NameKey(Item);
    const auto &Items = XMLEntries[size_t(EntryIndex)].Entry;
    for (size_t I = 0; I < Items.size(); ++I) {
        if (AsciiEqualsFolded(View(Items[I].ItemName), Key))
            return int(I);
    }
    return -1;
}

int TGenericXMLParserUTF8::EntryFor(const QString &Entry)
{
    const int Index = FindEntry(Entry);
    return Index >= 0 ? Index : AppendEntry(NameKey(Entry));
}

void TGenericXMLParserUTF8::WriteString(int EntryIndex, const QString &Item, const QString &Value)
{
    const TSpan ValueSpan = Store(EscapeText(Value).toUtf8());
    const int ItemIndex = FindItem(EntryIndex, Item);
    auto &Items = XMLEntries[size_t(EntryIndex)].Entry;
    if (ItemIndex >= 0)
        Items[size_t(ItemIndex)].ItemValue = ValueSpan;
    else
        Items.push_back(TXMLItemUTF8{Store(NameKey(Item)), ValueSpan});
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
    const int ItemIndex = FindItem(EntryIndex, Item);
    if (ItemIndex < 0)
        return Default;
    return ItemToUTF16(View(XMLEntries[size_t(EntryIndex)].Entry[size_t(ItemIndex)].ItemValue));
}

QString TGenericXMLParserUTF8::ReadString(const QString &Entry, const QString &Item, const QString &Default) const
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

bool TGenericXMLParserUTF8::ReadBool(int EntryIndex, const QString &Item, bool Default) const
{
    return ReadString(EntryIndex, Item, Default ? QStringLiteral("1") : QStringLiteral("0"))
           != QLatin1String("0");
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
    return int(XMLEntries.at(size_t(EntryIndex)).Entry.size());
}

QByteArray TGenericXMLParserUTF8::ItemName(int EntryIndex, int ItemIndex) const
{
    return View(XMLEntries.at(size_t(EntryIndex)).Entry.at(size_t(ItemIndex)).ItemName).toByteArray();
}

QByteArray TGenericXMLParserUTF8::ItemValue(int EntryIndex, int ItemIndex) const
{
    return View(XMLEntries.at(size_t(EntryIndex)).Entry.at(size_t(ItemIndex)).ItemValue).toByteArray();
}

QString TGenericXMLParserUTF8::ItemToUTF16(QByteArrayView Item)
{
    return UnescapeText(QString::fromUtf8(Item));
}

QString TGenericXMLParserUTF8::EscapeText(const QString &Text)
{
    qsizetype I = 0;
    const qsizetype N = Text.size();
    const QChar *P = Text.constData();
    auto Special = [](char16_t C) {
        return C == u'&' || C == u'\r' || C == u'\n' || C == u'"' || C == u'\'' || C == u'<' || C == u'>';
    };
    while (I < N && !Special(P[I].unicode()))
        ++I;
    if (I == N)
        return Text;
    // One pass gives the same as the seven passes in table order: no
    // replacement inserts a character that a later pass replaces.
    QString Out = Text.left(I);
    Out.reserve(N + 16);
    for (; I < N; ++I) {
        switch (P[I].unicode()) {
        case u'&': Out += u"&amp;"; break;
        case u'\r': Out += u"&#13;"; break;
        case u'\n': Out += u"&#10;"; break;
        case u'"': Out += u"&quot;"; break;
        case u'\'': Out += u"&apos;"; break;
        case u'<': Out += u"&lt;"; break;
        case u'>': Out += u"&gt;"; break;
        default: Out += P[I];
        }
    }
    return Out;
}

QString TGenericXMLParserUTF8::UnescapeText(const QString &Text)
{
    if (!Text.contains(u'&'))
        return Text;
    QString Out = Text;
    // "&amp;" last, so that an entity written literally comes back unchanged.
    ReplaceAllAsciiFolded(Out, u"&quot;", u"\"");
    ReplaceAllAsciiFolded(Out, u"&apos;", u"'");
    ReplaceAllAsciiFolded(Out, u"&lt;", u"<");
    ReplaceAllAsciiFolded(Out, u"&gt;", u">");
    ReplaceAllAsciiFolded(Out, u"&#10;", u"\n");
    ReplaceAllAsciiFolded(Out, u"&#13;", u"\r");
    ReplaceAllAsciiFolded(Out, u"&amp;", u"&");
    return Out;
}

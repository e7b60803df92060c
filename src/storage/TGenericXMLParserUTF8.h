// A small in-memory store of named entries, each an ordered list of
// name/value items, kept in a line-oriented UTF-8 XML dialect: one construct
// per line, an entry as an element whose attributes are its items.
//
// Names and values are held as they stand in the file (escaped UTF-8) and are
// decoded only when read (StoredText). Lookups compare names with ASCII letters folded and
// return the first match; names need not be unique.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

class TBLAnsiTextFileReader;

// The comment line written as line 2 and the root element's name.
struct TXMLDefinition
{
    QByteArray Definition;
    QByteArray DefinitionTag;
};

class TGenericXMLParserUTF8
{
public:
    TGenericXMLParserUTF8();
    // Parses FileName at once when ParseFile is true (a missing file gives an
    // empty store). Throws EFileError when the file exists but cannot be read.
    TGenericXMLParserUTF8(const QString &FileName, bool ParseFile);
    virtual ~TGenericXMLParserUTF8();

    static TXMLDefinition InitDefinition();

    QString FileName() const { return XMLFileName; }
    void SetFileName(const QString &FileName) { XMLFileName = FileName; }
    QByteArray Definition() const { return XMLDefinition; }
    QByteArray DefinitionTag() const { return XMLDefinitionTag; }

    // Writes the whole store to FileName, replacing the file atomically.
    void UpdateFile();
    // Parses another file; its entries follow the existing ones.
    void Append(const QString &FileName);
    // Parses lines from a reader (the file's bytes, already loaded).
    void Append(TBLAnsiTextFileReader &Reader);

    void WriteString(const QString &Entry, const QString &Item, const QString &Value);
    void WriteInteger(const QString &Entry, const QString &Item, qint32 Value);
    void WriteBool(const QString &Entry, const QString &Item, bool Value);
    QString ReadString(const QString &Entry, const QString &Item, const QString &Default) const;
    qint32 ReadInteger(const QString &Entry, const QString &Item, qint32 Default) const;
    bool ReadBool(const QString &Entry, const QString &Item, bool Default) const;
    void DeleteEntry(const QString &Entry);

    // Index-based access for callers that read many items of one entry.
    int FindEntry(const QString &Entry) const;
    // The item's position in its entry, or -1.
    int FindItem(int EntryIndex, const QString &Item) const;
    // Finds or appends the entry and returns its index.
    int EntryFor(const QString &Entry);
    void WriteString(int EntryIndex, const QString &Item, const QString &Value);
    // Stores Stored as the value byte for byte, the write-side twin of
    // ReadStored: for texts that need no escaping, such as numbers.
    void WriteStored(int EntryIndex, const QString &Item, QByteArrayView Stored);
    QString ReadString(int EntryIndex, const QString &Item, const QString &Default) const;
    // The stored (escaped UTF-8) value, or a null view when the item is missing.
    QByteArrayView ReadStored(int EntryIndex, const QString &Item) const;
    bool ReadBool(int EntryIndex, const QString &Item, bool Default) const;

    // Calls Visit(Name, Value) with each item of the entry in order, as stored.
    template <typename Fn> void ForEachItem(int EntryIndex, Fn &&Visit) const
    {
        for (qint32 Id = XMLEntries.at(size_t(EntryIndex)).FirstItem; Id >= 0; Id = FItems[size_t(Id)].Next)
            Visit(View(FItems[size_t(Id)].ItemName), View(FItems[size_t(Id)].ItemValue));
    }

    // The entries and items as stored (escaped UTF-8).
    int EntryCount() const { return int(XMLEntries.size()); }
    QByteArray EntryName(int EntryIndex) const;
    int ItemCount(int EntryIndex) const;
    QByteArray ItemName(int EntryIndex, int ItemIndex) const;
    QByteArray ItemValue(int EntryIndex, int ItemIndex) const;

protected:
    explicit TGenericXMLParserUTF8(const TXMLDefinition &Definition);
    TGenericXMLParserUTF8(const TXMLDefinition &Definition, const QString &FileName, bool ParseFile);

    QByteArray XMLDefinition;
    QByteArray XMLDefinitionTag;

private:
    // Names and values are runs of bytes in FArena. Items of all entries live
    // in one list, each entry's items chained in order, so an entry costs no
    // allocation of its own; a large project holds about a million items.
    struct TSpan
    {
        quint32 Offset = 0;
        quint32 Length = 0;
    };
    struct TXMLItemUTF8
    {
        TSpan ItemName;
        TSpan ItemValue;
        qint32 Next = -1;
    };
    struct TXMLEntryUTF8
    {
        TSpan EntryName;
        qint32 FirstItem = -1;
        qint32 LastItem = -1;
        qint32 Count = 0;
    };

    void ParseXMLFile();
    void ReserveFor(const TBLAnsiTextFileReader &Reader);
    void AppendItemLine(int EntryIndex, QByteArrayView Stripped, std::vector<TSpan> &Names);
    TSpan StoreItemName(QByteArrayView Name, std::vector<TSpan> &Names);
    TSpan Allot(qsizetype Length);
    TSpan Store(QByteArrayView Bytes);
    TSpan StoreName(const QString &Name);
    QByteArrayView View(TSpan Span) const;
    static QByteArray NameKey(const QString &Name);
    int AppendEntry(QByteArrayView Name);
    void AppendItem(int EntryIndex, TSpan Name, TSpan Value);
    // The item's index in FItems, or -1.
    qint32 FindItemId(int EntryIndex, const QString &Item) const;
    qint32 ItemId(int EntryIndex, int ItemIndex) const;
    template <typename TName> int LookUpEntry(TName Name) const;
    void IndexEntry(int Index);
    void InsertEntrySlot(int Index);
    void RebuildEntryIndex();

    QString XMLFileName;
    std::vector<TXMLEntryUTF8> XMLEntries;
    std::vector<TXMLItemUTF8> FItems;
    QByteArray FArena;
    // Open addressing over entry indexes by folded name: the first entry of a
    // name is the one kept. Size a power of two, at most half full.
    std::vector<qint32> FEntrySlots;
    int FIndexedEntries = 0;
};

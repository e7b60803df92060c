// The file is written straight from the database in the generic store's
// layout (TXMLFileLines), without building a store first. Nothing of an
// existing file survives; the file itself is replaced only once the whole
// text is written. A record's items follow the one list of their names
// (StoredText.h), whose order the reader's fast scan expects.
#include "TLngProjectWriter.h"

#include "StoredText.h"
#include "TLngProjectDBFile.h"
#include "TXMLFileLines.h"
#include "model/TLngProjectDB.h"

#include <charconv>

namespace {

// Numbers and "0"/"1" need no escaping; they are written as formatted. A
// number's view lasts until the next one is formatted.
class TDecimal
{
public:
    QByteArrayView operator()(quint64 Value)
    {
        const auto Result = std::to_chars(FDigits, FDigits + sizeof FDigits, Value);
        return QByteArrayView(FDigits, Result.ptr - FDigits);
    }

private:
    char FDigits[20];
};

QByteArrayView Bool(bool Value)
{
    return Value ? QByteArrayView("1") : QByteArrayView("0");
}

// The record's items in the list's order, which the reader expects.
void WriteRecord(TXMLFileLines &Lines, TDecimal &Decimal, QByteArrayView GroupName, const TLngItem &Item)
{
    using namespace RecordItem;
    Lines.Item(Names[Group], GroupName);
    Lines.Item(Names[OValueHash], Decimal(Item.OValueCRC));
    Lines.Item(Names[OwnerHash], Decimal(Item.OwnerCRC));
    Lines.TextItem(Names[OValue], Item.OValue);
    Lines.TextItem(Names[TValue], Item.TValue);
    Lines.Item(Names[Translated], Bool(Item.IsTranslated));
    Lines.Item(Names[DoNotTranslate], Bool(Item.Flags.Has(TLngFlag::DontTranslate)));
    Lines.Item(Names[ProVersion], Bool(Item.Flags.Has(TLngFlag::ProVersion)));
    Lines.Item(Names[NewValue], Bool(Item.Flags.Has(TLngFlag::NewValue)));
    Lines.TextItem(Names[Comment], Item.Comment);
}

} // namespace

void TLngProjectWriter::WriteMetadata(TXMLFileLines &Lines, const TLngMetadata &Metadata)
{
    const auto Number = [](qint64 Value) { return QByteArray::number(Value); };
    Lines.BeginEntry("General");
    Lines.TextItem("Author", Metadata.Author);
    Lines.TextItem("Comment", Metadata.Comment);
    Lines.EndEntry();
    Lines.BeginEntry("Language");
    Lines.TextItem("Name", Metadata.Name);
    Lines.Item("Code", Number(Metadata.Code));
    Lines.EndEntry();
    Lines.BeginEntry("Version");
    Lines.Item("Major", Number(Metadata.Version.Major));
    Lines.Item("Minor", Number(Metadata.Version.Minor));
    Lines.Item("High", Number(Metadata.Version.High));
    Lines.Item("Low", Number(Metadata.Version.Low));
    Lines.EndEntry();
}

void TLngProjectWriter::SaveProjectDB(const QString &FileName, const TLngProjectDB &ProjectDB)
{
    TXMLFileLines Lines(FileName, TLngProjectDBFile::InitDefinition());
    WriteMetadata(Lines, ProjectDB.Metadata());

    TDecimal Decimal;
    QByteArray EntryName = "Entry-";
    quint64 ItemID = 0;
    for (int G = 0; G < ProjectDB.GroupCount(); ++G) {
        const TLngGroup &Group = *ProjectDB.GetValue(quint32(G));
        const QByteArray GroupName = StoredText::Escape(Group.GroupName).toUtf8();
        for (const TLngItem *Item : Group.Items) {
            EntryName.resize(6);
            EntryName += Decimal(ItemID++);
            Lines.BeginEntry(EntryName);
            WriteRecord(Lines, Decimal, GroupName, *Item);
            Lines.EndEntry();
        }
    }
    Lines.Commit();
}

// The file is written straight from the database, line by line, in the
// layout the generic store gives it (TGenericXMLParserUTF8::UpdateFile): an
// entry's element line, one line per item with the last closing the
// element's start tag, and the end tag. Nothing of an existing file
// survives; the file itself is replaced only once the whole text is written.
#include "TLngProjectWriter.h"

#include "TBLAnsiTextFileWriter.h"
#include "TLngProjectDBFile.h"
#include "model/TLngProjectDB.h"

#include <charconv>

namespace {

// The lines of one entry. An item is held back until the next one comes,
// because only the last item's line closes the start tag.
class TEntryLines
{
public:
    explicit TEntryLines(TBLAnsiTextFileWriter &Writer) : FWriter(Writer) {}

    void Begin(QByteArrayView Name)
    {
        FName = Name.toByteArray();
        FLine.resize(0);
        FLine += "\t<";
        FLine += Name;
        FWriter.WriteLn(FLine);
        FPending = false;
    }
    // A value as stored: escaped UTF-8.
    void Stored(QByteArrayView Name, QByteArrayView Value)
    {
        FlushItem("\"");
        FLine.resize(0);
        FLine += "\t\t";
        FLine += Name;
        FLine += "=\"";
        FLine += Value;
        FPending = true;
    }
    void Text(QByteArrayView Name, const QString &Value)
    {
        Stored(Name, TGenericXMLParserUTF8::EscapeText(Value).toUtf8());
    }
    void End()
    {
        FlushItem("\">");
        FLine.resize(0);
        FLine += "\t</";
        FLine += FName;
        FLine += '>';
        FWriter.WriteLn(FLine);
    }

private:
    void FlushItem(QByteArrayView Close)
    {
        if (!FPending)
            return;
        FLine += Close;
        FWriter.WriteLn(FLine);
        FPending = false;
    }

    TBLAnsiTextFileWriter &FWriter;
    QByteArray FName;
    QByteArray FLine;
    bool FPending = false;
};

} // namespace

void TLngProjectWriter::SaveProjectDB(const QString &FileName, const TLngProjectDB &ProjectDB)
{
    const TXMLDefinition Definition = TLngProjectDBFile::InitDefinition();
    TBLAnsiTextFileWriter Writer(FileName);
    Writer.WriteLn("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    Writer.WriteLn(Definition.Definition);
    Writer.WriteLn("<" + Definition.DefinitionTag + ">");

    TEntryLines Entry(Writer);
    const auto Number = [](qint64 Value) { return QByteArray::number(Value); };
    const TLngVersion Version = ProjectDB.LangVersion();
    Entry.Begin("General");
    Entry.Text("Author", ProjectDB.LangAuthor());
    Entry.Text("Comment", ProjectDB.LangComment());
    Entry.End();
    Entry.Begin("Language");
    Entry.Text("Name", ProjectDB.LangName());
    Entry.Stored("Code", Number(ProjectDB.LangCode()));
    Entry.End();
    Entry.Begin("Version");
    Entry.Stored("Major", Number(Version.Major));
    Entry.Stored("Minor", Number(Version.Minor));
    Entry.Stored("High", Number(Version.High));
    Entry.Stored("Low", Number(Version.Low));
    Entry.End();

    // Numbers and "0"/"1" need no escaping; they are written as formatted.
    const auto Bool = [](bool Value) { return Value ? QByteArrayView("1") : QByteArrayView("0"); };
    char Digits[20];
    const auto Decimal = [&Digits](quint64 Value) {
        const auto Result = std::to_chars(Digits, Digits + sizeof Digits, Value);
        return QByteArrayView(Digits, Result.ptr - Digits);
    };
    QByteArray EntryName = "Entry-";
    quint64 ItemID = 0;
    for (int G = 0; G < ProjectDB.GroupCount(); ++G) {
        const TLngGroup &Group = *ProjectDB.GetValue(quint32(G));
        const QByteArray GroupName = TGenericXMLParserUTF8::EscapeText(Group.GroupName).toUtf8();
        for (const TLngItem *Item : Group.Items) {
            EntryName.resize(6);
            EntryName += Decimal(ItemID++);
            Entry.Begin(EntryName);
            Entry.Stored("Group", GroupName);
            Entry.Stored("OValueHash", Decimal(Item->OValueCRC));
            Entry.Stored("OwnerHash", Decimal(Item->OwnerCRC));
            Entry.Text("OValue", Item->OValue);
            Entry.Text("TValue", Item->TValue);
            Entry.Stored("Translated", Bool(Item->IsTranslated));
            Entry.Stored("DoNotTranslate", Bool(Item->Flags.Has(TLngFlag::DontTranslate)));
            Entry.Stored("ProVersion", Bool(Item->Flags.Has(TLngFlag::ProVersion)));
            Entry.Stored("NewValue", Bool(Item->Flags.Has(TLngFlag::NewValue)));
            Entry.Text("Comment", Item->Comment);
            Entry.End();
        }
    }
    Writer.WriteLn("</" + Definition.DefinitionTag + ">");
    Writer.Commit();
}

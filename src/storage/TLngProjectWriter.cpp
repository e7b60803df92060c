// The file is written straight from the database in the generic store's
// layout (TXMLFileLines), without building a store first. Nothing of an
// existing file survives; the file itself is replaced only once the whole
// text is written.
#include "TLngProjectWriter.h"

#include "TLngProjectDBFile.h"
#include "TXMLFileLines.h"
#include "model/TLngProjectDB.h"

#include <charconv>

void TLngProjectWriter::SaveProjectDB(const QString &FileName, const TLngProjectDB &ProjectDB)
{
    TXMLFileLines Lines(FileName, TLngProjectDBFile::InitDefinition());
    const auto Text = [&Lines](QByteArrayView Name, const QString &Value) { Lines.TextItem(Name, Value); };
    const auto Number = [](qint64 Value) { return QByteArray::number(Value); };
    const TLngVersion Version = ProjectDB.LangVersion();
    Lines.BeginEntry("General");
    Text("Author", ProjectDB.LangAuthor());
    Text("Comment", ProjectDB.LangComment());
    Lines.EndEntry();
    Lines.BeginEntry("Language");
    Text("Name", ProjectDB.LangName());
    Lines.Item("Code", Number(ProjectDB.LangCode()));
    Lines.EndEntry();
    Lines.BeginEntry("Version");
    Lines.Item("Major", Number(Version.Major));
    Lines.Item("Minor", Number(Version.Minor));
    Lines.Item("High", Number(Version.High));
    Lines.Item("Low", Number(Version.Low));
    Lines.EndEntry();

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
            Lines.BeginEntry(EntryName);
            Lines.Item("Group", GroupName);
            Lines.Item("OValueHash", Decimal(Item->OValueCRC));
            Lines.Item("OwnerHash", Decimal(Item->OwnerCRC));
            Text("OValue", Item->OValue);
            Text("TValue", Item->TValue);
            Lines.Item("Translated", Bool(Item->IsTranslated));
            Lines.Item("DoNotTranslate", Bool(Item->Flags.Has(TLngFlag::DontTranslate)));
            Lines.Item("ProVersion", Bool(Item->Flags.Has(TLngFlag::ProVersion)));
            Lines.Item("NewValue", Bool(Item->Flags.Has(TLngFlag::NewValue)));
            Text("Comment", Item->Comment);
            Lines.EndEntry();
        }
    }
    Lines.Commit();
}

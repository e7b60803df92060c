// The store is built anew for every save, so nothing of an existing file
// survives; the file itself is replaced only once the whole store is written.
#include "TLngProjectWriter.h"

#include "TLngProjectDBFile.h"
#include "model/TLngProjectDB.h"

#include <charconv>

void TLngProjectWriter::SaveProjectDB(const QString &FileName, const TLngProjectDB &ProjectDB)
{
    TLngProjectDBFile Store(FileName, false);
    // The stored texts take about as many bytes as they have characters, and
    // each entry about 100 more for its names, numbers and group.
    qsizetype Bytes = 0;
    for (int G = 0; G < ProjectDB.GroupCount(); ++G) {
        const TLngGroup &Group = *ProjectDB.GetValue(quint32(G));
        for (const TLngItem *Item : Group.Items)
            Bytes += Item->OValue.size() + Item->TValue.size() + Item->Comment.size() + Group.GroupName.size() + 100;
    }
    Store.Reserve(ProjectDB.ValueCount() + 3, ProjectDB.ValueCount() * 10 + 8, Bytes + 1024);
    WriteGeneral(Store, ProjectDB);
    WriteEntries(Store, ProjectDB);
    Store.UpdateFile();
}

void TLngProjectWriter::WriteGeneral(TLngProjectDBFile &Store, const TLngProjectDB &ProjectDB)
{
    const TLngVersion Version = ProjectDB.LangVersion();
    Store.WriteString(QStringLiteral("General"), QStringLiteral("Author"), ProjectDB.LangAuthor());
    Store.WriteString(QStringLiteral("General"), QStringLiteral("Comment"), ProjectDB.LangComment());
    Store.WriteString(QStringLiteral("Language"), QStringLiteral("Name"), ProjectDB.LangName());
    Store.WriteInteger(QStringLiteral("Language"), QStringLiteral("Code"), ProjectDB.LangCode());
    Store.WriteInteger(QStringLiteral("Version"), QStringLiteral("Major"), Version.Major);
    Store.WriteInteger(QStringLiteral("Version"), QStringLiteral("Minor"), Version.Minor);
    Store.WriteInteger(QStringLiteral("Version"), QStringLiteral("High"), Version.High);
    Store.WriteInteger(QStringLiteral("Version"), QStringLiteral("Low"), Version.Low);
}

void TLngProjectWriter::WriteEntries(TLngProjectDBFile &Store, const TLngProjectDB &ProjectDB)
{
    if (ProjectDB.GroupCount() == 0)
        return;
    FItemID = 0;
    for (int G = 0; G < ProjectDB.GroupCount(); ++G)
        WriteGroup(Store, *ProjectDB.GetValue(quint32(G)));
}

void TLngProjectWriter::WriteGroup(TLngProjectDBFile &Store, const TLngGroup &Group)
{
    // Numbers and "0"/"1" need no escaping, so they are stored as they are
    // formatted, without a string of their own for each record.
    const auto Bool = [](bool Value) { return Value ? QByteArrayView("1") : QByteArrayView("0"); };
    char Digits[20];
    const auto Decimal = [&Digits](quint64 Value) {
        const auto Result = std::to_chars(Digits, Digits + sizeof Digits, Value);
        return QByteArrayView(Digits, Result.ptr - Digits);
    };
    QString EntryName = QStringLiteral("Entry-");
    for (const TLngItem *Item : Group.Items) {
        EntryName.resize(6);
        EntryName += QLatin1StringView(Decimal(quint64(FItemID)));
        const int Entry = Store.EntryFor(EntryName);
        ++FItemID;
        Store.WriteString(Entry, QStringLiteral("Group"), Group.GroupName);
        Store.WriteStored(Entry, QStringLiteral("OValueHash"), Decimal(Item->OValueCRC));
        Store.WriteStored(Entry, QStringLiteral("OwnerHash"), Decimal(Item->OwnerCRC));
        Store.WriteString(Entry, QStringLiteral("OValue"), Item->OValue);
        Store.WriteString(Entry, QStringLiteral("TValue"), Item->TValue);
        Store.WriteStored(Entry, QStringLiteral("Translated"), Bool(Item->IsTranslated));
        Store.WriteStored(Entry, QStringLiteral("DoNotTranslate"), Bool(Item->Flags.Has(TLngFlag::DontTranslate)));
        Store.WriteStored(Entry, QStringLiteral("ProVersion"), Bool(Item->Flags.Has(TLngFlag::ProVersion)));
        Store.WriteStored(Entry, QStringLiteral("NewValue"), Bool(Item->Flags.Has(TLngFlag::NewValue)));
        Store.WriteString(Entry, QStringLiteral("Comment"), Item->Comment);
    }
}

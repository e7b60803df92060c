// Records are read from "Entry-0" on until the first entry that is missing
// or has no value hash; the hashes are taken as stored, never recomputed.
#include "TLngProjectReader.h"

#include "IntegerText.h"
#include "TLngProjectDBFile.h"
#include "model/AsciiText.h"
#include "model/EKorlaneError.h"
#include "model/TLngProjectDB.h"

#include <QFileInfo>
#include <limits>

namespace {

// Hash items are converted from their stored bytes: a valid number is plain
// digits, so decoding matters only for the text the error quotes.
QString Decoded(QByteArrayView Stored)
{
    return TGenericXMLParserUTF8::ItemToUTF16(Stored);
}

quint64 ValueHashFromText(QByteArrayView Stored, const QString &EntryName)
{
    quint64 Value = 0;
    if (!TryTextToUInt64(Stored, Value))
        throw EConvertError(
            QStringLiteral("'%1' is not a valid value hash (%2/OValueHash)").arg(Decoded(Stored), EntryName));
    return Value;
}

quint32 OwnerHashFromText(QByteArrayView Stored, const QString &EntryName)
{
    qint64 Value = 0;
    if (!TryTextToInt64(Stored, Value) || Value < 0 || Value > qint64(std::numeric_limits<quint32>::max()))
        throw EConvertError(
            QStringLiteral("'%1' is not a valid owner hash (%2/OwnerHash)").arg(Decoded(Stored), EntryName));
    return quint32(Value);
}

} // namespace

void TLngProjectReader::LoadProjectDB(const QString &FileName, TLngProjectDB &ProjectDB)
{
    ProjectDB.ClearDB();
    if (!QFileInfo::exists(FileName))
        return;
    const TLngProjectDBFile Store(FileName, true);
    ReadGeneral(Store, ProjectDB);
    try {
        ReadEntries(Store, ProjectDB);
    } catch (const EConvertError &Error) {
        throw EConvertError(QStringLiteral("%1 in %2").arg(Error.Message(), FileName));
    }
}

void TLngProjectReader::ReadGeneral(const TLngProjectDBFile &Store, TLngProjectDB &ProjectDB)
{
    ProjectDB.SetLangAuthor(Store.ReadString(QStringLiteral("General"), QStringLiteral("Author"), ProjectDB.LangAuthor()));
    ProjectDB.SetLangComment(
        Store.ReadString(QStringLiteral("General"), QStringLiteral("Comment"), ProjectDB.LangComment()));
    ProjectDB.SetLangName(Store.ReadString(QStringLiteral("Language"), QStringLiteral("Name"), ProjectDB.LangName()));
    ProjectDB.SetLangCode(Store.ReadInteger(QStringLiteral("Language"), QStringLiteral("Code"), ProjectDB.LangCode()));
    TLngVersion Version = ProjectDB.LangVersion();
    const QString Entry = QStringLiteral("Version");
    Version.Major = quint16(Store.ReadInteger(Entry, QStringLiteral("Major"), Version.Major));
    Version.Minor = quint16(Store.ReadInteger(Entry, QStringLiteral("Minor"), Version.Minor));
    Version.High = quint16(Store.ReadInteger(Entry, QStringLiteral("High"), Version.High));
    Version.Low = quint16(Store.ReadInteger(Entry, QStringLiteral("Low"), Version.Low));
    ProjectDB.SetLangVersion(Version);
}

void TLngProjectReader::ReadEntries(const TLngProjectDBFile &Store, TLngProjectDB &ProjectDB)
{
    ProjectDB.Reserve(Store.EntryCount());
    const QString ValueHash = QStringLiteral("OValueHash");
    for (int N = 0; N < std::numeric_limits<qint32>::max(); ++N) {
        const QString EntryName = QStringLiteral("Entry-") + QString::number(N);
        const int EntryIndex = Store.FindEntry(EntryName);
        if (Store.ReadStored(EntryIndex, ValueHash).isEmpty())
            return;
        ReadEntry(Store, EntryIndex, EntryName, ProjectDB);
    }
}

void TLngProjectReader::ReadEntry(const TLngProjectDBFile &Store, int EntryIndex, const QString &EntryName,
                                  TLngProjectDB &ProjectDB)
{
    // One walk over the entry's items finds all ten, each by its first
    // occurrence, as ten separate look-ups would.
    enum TField { Group, OValueHash, OwnerHash, OValue, TValue, Translated, DoNotTranslate, ProVersion, NewValue,
                  Comment, FieldCount };
    static const QByteArrayView Names[FieldCount] = {"Group",  "OValueHash", "OwnerHash",      "OValue",
                                                     "TValue", "Translated", "DoNotTranslate", "ProVersion",
                                                     "NewValue", "Comment"};
    QByteArrayView Stored[FieldCount];
    bool Found[FieldCount] = {};
    Store.ForEachItem(EntryIndex, [&](QByteArrayView Name, QByteArrayView Value) {
        for (int F = 0; F < FieldCount; ++F) {
            if (AsciiEqualsFolded(Name, Names[F])) {
                if (!Found[F]) {
                    Found[F] = true;
                    Stored[F] = Value;
                }
                return;
            }
        }
    });
    const auto Text = [&](TField F) { return Found[F] ? TGenericXMLParserUTF8::ItemToUTF16(Stored[F]) : QString(); };
    // Only the text "0" is false; no escaped form decodes to it.
    const auto Bool = [&](TField F) { return Found[F] && Stored[F] != "0"; };

    TLngFlags Flags;
    Flags.Set(TLngFlag::DontTranslate, Bool(DoNotTranslate));
    Flags.Set(TLngFlag::ProVersion, Bool(ProVersion));
    Flags.Set(TLngFlag::NewValue, Bool(NewValue));
    const quint64 ValueCRC = ValueHashFromText(Stored[OValueHash], EntryName);
    const quint32 OwnerCRC = OwnerHashFromText(Stored[OwnerHash], EntryName);
    QString GroupName;
    if (Found[Group] && !Stored[Group].isEmpty()) {
        if (Stored[Group] != QByteArrayView(FLastGroupStored)) {
            FLastGroupName = TGenericXMLParserUTF8::ItemToUTF16(Stored[Group]);
            FLastGroupStored = Stored[Group].toByteArray();
        }
        GroupName = FLastGroupName;
    } else {
        GroupName = Text(Group);
    }
    ProjectDB.AddValue(GroupName, Text(OValue), Text(TValue), Text(Comment), ValueCRC, OwnerCRC, Bool(Translated),
                       Flags);
}

void LoadLanguageProject(const QString &FileName, TLngProjectDB &ProjectDB)
{
    TLngProjectReader().LoadProjectDB(FileName, ProjectDB);
    if (ProjectDB.ValueCount() == 0)
        throw ENoStringsError(FileName);
}

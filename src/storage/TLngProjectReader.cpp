// Records are read from "Entry-0" on until the first entry that is missing
// or has no value hash; the hashes are taken as stored, never recomputed.
#include "TLngProjectReader.h"

#include "IntegerText.h"
#include "TLngProjectDBFile.h"
#include "model/AsciiText.h"
#include "model/EKorlaneError.h"
#include "model/TLngProjectDB.h"

#include <QFileInfo>
#include <exception>
#include <limits>
#include <thread>
#include <vector>

namespace {

// Hash items are converted from their stored bytes: a valid number is plain
// digits, so decoding matters only for the text the error quotes.
QString Decoded(QByteArrayView Stored)
{
    return TGenericXMLParserUTF8::ItemToUTF16(Stored);
}

// The entry's name is made only for the error.
quint64 ValueHashFromText(QByteArrayView Stored, int Number)
{
    quint64 Value = 0;
    if (!TryTextToUInt64(Stored, Value))
        throw EConvertError(QStringLiteral("'%1' is not a valid value hash (Entry-%2/OValueHash)")
                                .arg(Decoded(Stored))
                                .arg(Number));
    return Value;
}

quint32 OwnerHashFromText(QByteArrayView Stored, int Number)
{
    qint64 Value = 0;
    if (!TryTextToInt64(Stored, Value) || Value < 0 || Value > qint64(std::numeric_limits<quint32>::max()))
        throw EConvertError(QStringLiteral("'%1' is not a valid owner hash (Entry-%2/OwnerHash)")
                                .arg(Decoded(Stored))
                                .arg(Number));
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

namespace {

enum TField { Group, OValueHash, OwnerHash, OValue, TValue, Translated, DoNotTranslate, ProVersion, NewValue,
              Comment, FieldCount };

} // namespace

// One entry's items as stored, found by one walk over them (each by its first
// occurrence, as ten separate look-ups would), and its three texts decoded.
struct TLngProjectReader::TEntryFields
{
    QByteArrayView Stored[FieldCount];
    bool Found[FieldCount] = {};
    QString Texts[3]; // OValue, TValue, Comment
    qsizetype Offset[3] = {};
    qsizetype Length[3] = {};
};

// Entries go in batches: the items of a batch are found in order, their
// texts (UTF-8 to UTF-16, unescaping, one allocation each: the bulk of the
// work) are decoded on both cores, then the records are added in order, so
// the database and any error come out as from one pass.
void TLngProjectReader::ReadEntries(const TLngProjectDBFile &Store, TLngProjectDB &ProjectDB)
{
    ProjectDB.Reserve(Store.EntryCount());
    const QString ValueHash = QStringLiteral("OValueHash");
    constexpr int BatchSize = 4096;
    std::vector<TEntryFields> Batch(BatchSize);
    QString EntryName = QStringLiteral("Entry-");
    int First = 0;
    bool Done = false;
    while (!Done) {
        int Count = 0;
        for (; Count < BatchSize; ++Count) {
            if (First + Count == std::numeric_limits<qint32>::max()) {
                Done = true;
                break;
            }
            EntryName.resize(6);
            EntryName += QString::number(First + Count);
            const int EntryIndex = Store.FindEntry(EntryName);
            if (Store.ReadStored(EntryIndex, ValueHash).isEmpty()) {
                Done = true;
                break;
            }
            CollectEntry(Store, EntryIndex, Batch[size_t(Count)]);
        }
        DecodeTexts(Batch, Count);
        for (int Index = 0; Index < Count; ++Index)
            AddEntry(Batch[size_t(Index)], First + Index, ProjectDB);
        First += Count;
    }
}

void TLngProjectReader::CollectEntry(const TLngProjectDBFile &Store, int EntryIndex, TEntryFields &Fields)
{
    static const QByteArrayView Names[FieldCount] = {"Group",  "OValueHash", "OwnerHash",      "OValue",
                                                     "TValue", "Translated", "DoNotTranslate", "ProVersion",
                                                     "NewValue", "Comment"};
    Fields = TEntryFields();
    Store.ForEachItem(EntryIndex, [&](QByteArrayView Name, QByteArrayView Value) {
        for (int F = 0; F < FieldCount; ++F) {
            if (AsciiEqualsFolded(Name, Names[F])) {
                if (!Fields.Found[F]) {
                    Fields.Found[F] = true;
                    Fields.Stored[F] = Value;
                }
                return;
            }
        }
    });
}

// The texts of entries From to To are decoded one after another into one
// buffer, then moved into one block that their strings share (each holding a
// reference, as a copy of a string would). A record's texts are then no heap
// blocks of their own: far fewer allocations and less memory per text. A
// string that is changed later gets a block of its own as usual; the shared
// block goes when its last string does.
void TLngProjectReader::DecodeRange(std::vector<TEntryFields> &Batch, int From, int To, TScratch &Scratch)
{
    static constexpr TField TextFields[3] = {OValue, TValue, Comment};
    size_t Room = 0;
    for (int Index = From; Index < To; ++Index)
        for (const TField F : TextFields)
            Room += size_t(Batch[size_t(Index)].Stored[F].size()) + 1;
    if (Scratch.Size < Room) {
        Scratch.Buffer = std::make_unique_for_overwrite<char16_t[]>(Room);
        Scratch.Size = Room;
    }
    char16_t *const Buffer = Scratch.Buffer.get();
    qsizetype Used = 0;
    for (int Index = From; Index < To; ++Index) {
        TEntryFields &Fields = Batch[size_t(Index)];
        for (int T = 0; T < 3; ++T) {
            if (!Fields.Found[TextFields[T]])
                continue;
            const qsizetype Length = TGenericXMLParserUTF8::DecodeItem(Fields.Stored[TextFields[T]], Buffer + Used);
            Fields.Offset[T] = Used;
            Fields.Length[T] = Length;
            // Strings end in a null character, as every QString does.
            Buffer[Used + Length] = 0;
            Used += Length + 1;
        }
    }
    if (Used == 0)
        return;
    using TData = QTypedArrayData<char16_t>;
    const auto [Header, Data] = TData::allocate(Used);
    Q_CHECK_PTR(Data);
    memcpy(Data, Buffer, size_t(Used) * sizeof(char16_t));
    // Holds the block's first reference until every string has its own.
    const QStringPrivate Owner(Header, Data, 0);
    for (int Index = From; Index < To; ++Index) {
        TEntryFields &Fields = Batch[size_t(Index)];
        for (int T = 0; T < 3; ++T) {
            if (!Fields.Found[TextFields[T]]) {
                Fields.Texts[T] = QString();
            } else if (Fields.Length[T] == 0) {
                Fields.Texts[T] = QString(0, Qt::Uninitialized);
            } else {
                Header->ref();
                Fields.Texts[T] = QString(QStringPrivate(Header, Data + Fields.Offset[T], Fields.Length[T]));
            }
        }
    }
}

void TLngProjectReader::DecodeTexts(std::vector<TEntryFields> &Batch, int Count)
{
    // A second thread only pays for itself on a large batch.
    if (Count < 256) {
        DecodeRange(Batch, 0, Count, FScratch[0]);
        return;
    }
    const int Half = Count / 2;
    std::exception_ptr Failure;
    std::thread Helper([&] {
        try {
            DecodeRange(Batch, Half, Count, FScratch[1]);
        } catch (...) {
            Failure = std::current_exception();
        }
    });
    try {
        DecodeRange(Batch, 0, Half, FScratch[0]);
    } catch (...) {
        Helper.join();
        throw;
    }
    Helper.join();
    if (Failure)
        std::rethrow_exception(Failure);
}

void TLngProjectReader::AddEntry(TEntryFields &Fields, int Number, TLngProjectDB &ProjectDB)
{
    // Only the text "0" is false; no escaped form decodes to it.
    const auto Bool = [&](TField F) { return Fields.Found[F] && Fields.Stored[F] != "0"; };
    TLngFlags Flags;
    Flags.Set(TLngFlag::DontTranslate, Bool(DoNotTranslate));
    Flags.Set(TLngFlag::ProVersion, Bool(ProVersion));
    Flags.Set(TLngFlag::NewValue, Bool(NewValue));
    const quint64 ValueCRC = ValueHashFromText(Fields.Stored[OValueHash], Number);
    const quint32 OwnerCRC = OwnerHashFromText(Fields.Stored[OwnerHash], Number);
    QString GroupName;
    const QByteArrayView StoredGroup = Fields.Stored[Group];
    if (Fields.Found[Group] && !StoredGroup.isEmpty()) {
        if (StoredGroup != QByteArrayView(FLastGroupStored)) {
            FLastGroupName = TGenericXMLParserUTF8::ItemToUTF16(StoredGroup);
            FLastGroupStored = StoredGroup.toByteArray();
        }
        GroupName = FLastGroupName;
    } else if (Fields.Found[Group]) {
        GroupName = TGenericXMLParserUTF8::ItemToUTF16(StoredGroup);
    }
    ProjectDB.AddValue(GroupName, Fields.Texts[0], Fields.Texts[1], Fields.Texts[2], ValueCRC, OwnerCRC,
                       Bool(Translated), Flags);
    // The batch's slot is used again: its texts now belong to the record.
    for (QString &Text : Fields.Texts)
        Text = QString();
}

void LoadLanguageProject(const QString &FileName, TLngProjectDB &ProjectDB)
{
    TLngProjectReader().LoadProjectDB(FileName, ProjectDB);
    if (ProjectDB.ValueCount() == 0)
        throw ENoStringsError(FileName);
}

// The language file is a 940-byte header and one record per string, in
// database order, the records optionally as one zlib stream. Records are
// streamed through the compressor as they are produced, so the export of a
// database needs no memory in proportion to the project; the compressor runs
// on a second thread. Made straight from a project file, the records are held
// compressed until the count that comes before them is known.
#include "TLngProjectExporter.h"

#include "ByteSinks.h"
#include "model/EKorlaneError.h"
#include "model/ParaMarkers.h"
#include "model/StringHash.h"
#include "storage/RegularRecordWalk.h"
#include "storage/TLngProjectReader.h"

#include <QtEndian>
#include <iterator>
#include <type_traits>
#include <vector>

using namespace LngFileFormat;

namespace {

constexpr qsizetype MaxCountedLength = 0xFFFF;

// Writes Value in decimal so that it ends just before End; returns where it starts.
char16_t *DecimalBefore(char16_t *End, quint64 Value)
{
    do {
        *--End = char16_t(u'0' + Value % 10);
        Value /= 10;
    } while (Value != 0);
    return End;
}

// Walks every record in database order with its 1-based global number.
template <typename Fn> void ForEachRecord(const TLngProjectDB &ProjectDB, Fn &&Visit)
{
    int Number = 0;
    for (int G = 0; G < ProjectDB.GroupCount(); ++G)
        for (const TLngItem *Item : ProjectDB.GetValue(quint32(G))->Items)
            Visit(*Item, ++Number);
}

QString TooLong(quint32 Number, qsizetype Length)
{
    return QStringLiteral("String %1 has a translation of %2 characters; a language file "
                          "holds at most %3 characters per string.")
        .arg(Number)
        .arg(Length)
        .arg(MaxCountedLength);
}

void WriteRecord(TByteSink &Stream, quint32 OwnerCRC, quint64 OValueCRC, QStringView TValue)
{
    WriteUInt32(Stream, OwnerCRC);
    WriteUInt64(Stream, OValueCRC);
    WriteCountedString(Stream, TValue);
}

// One record as the file holds it, its translation decoded straight behind
// the hashes and the length, so that it goes to the sink in one piece.
class TRecordBuffer
{
public:
    // The bytes the record of Fields may take at most.
    static qsizetype Room(const TEntryFields &Fields)
    {
        // A text decodes to at most as many code units as it has bytes.
        return 2 * (HeadUnits + Fields.Stored[RecordItem::TValue].size());
    }

    // Writes the record at Out, which has Room(Fields) bytes and is aligned
    // for code units; returns its size and sets Length to the translation's
    // length in code units.
    static qsizetype WriteAt(const TEntryFields &Fields, char *Out, qsizetype &Length)
    {
        char16_t *const Text = reinterpret_cast<char16_t *>(Out) + HeadUnits;
        const QByteArrayView Stored = Fields.Stored[RecordItem::TValue];
        Length = Fields.Found[RecordItem::TValue] ? StoredText::DecodeInto(Stored, Text) : 0;
        qToLittleEndian<quint32>(Fields.OwnerCRC, Out);
        qToLittleEndian<quint64>(Fields.ValueCRC, Out + 4);
        qToLittleEndian<quint16>(quint16(Length), Out + 12);
        if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN)
            qToLittleEndian<quint16>(Text, Length, Text);
        return 2 * (HeadUnits + Length);
    }

    // Returns the translation's length in code units.
    qsizetype Fill(const TEntryFields &Fields)
    {
        const size_t Units = size_t(Room(Fields) / 2);
        if (FUnits.size() < Units)
            FUnits.resize(Units);
        qsizetype Length = 0;
        FSize = WriteAt(Fields, reinterpret_cast<char *>(FUnits.data()), Length);
        return Length;
    }
    void WriteTo(TByteSink &Stream) const
    {
        Stream.Write(reinterpret_cast<const char *>(FUnits.data()), FSize);
    }

private:
    // The 14 bytes of owner hash, value hash and length.
    static constexpr qsizetype HeadUnits = 7;
    std::vector<char16_t> FUnits;
    qsizetype FSize = 0;
};

// Counts the record of Length code units; false when it is not to be
// written: after a translation too long the records are only counted, and
// the file is refused, unless a later record sends the export the long way.
bool CountRecord(TLngStringTable &Table, qsizetype Length)
{
    ++Table.Count;
    if (Length > MaxCountedLength && Table.Refusal.isEmpty())
        Table.Refusal = TooLong(Table.Count, Length);
    return Table.Refusal.isEmpty();
}

// Into a sink of the threaded kind a record is decoded where it will stand
// in the sink's buffer, without a copy in between.
template <typename TSink>
bool StreamRecords(TRegularRecordWalk &Walk, const QString &ProjectFile, TSink &Stream,
                   TLngStringTable &Table)
{
    TGroupOrder Order;
    TRecordBuffer Record;
    return Walk.Run(ProjectFile, [&](const TEntryFields &Fields) {
        if (!Order.Follows(Fields))
            return false;
        if constexpr (std::is_same_v<TSink, TThreadedSink>) {
            char *const Room = Stream.Room(TRecordBuffer::Room(Fields));
            if (Room && quintptr(Room) % alignof(char16_t) == 0) {
                qsizetype Length = 0;
                const qsizetype Size = TRecordBuffer::WriteAt(Fields, Room, Length);
                if (CountRecord(Table, Length))
                    Stream.Used(Size);
                return true;
            }
        }
        if (CountRecord(Table, Record.Fill(Fields)))
            Record.WriteTo(Stream);
        return true;
    });
}

} // namespace

void TLngProjectExporter::ProjectDBtoLng(const QString &FileName, const TLngProjectDB &ProjectDB,
                                         bool Official)
{
    // Refuse before the file is touched: the 16-bit length cannot count it.
    ForEachRecord(ProjectDB, [](const TLngItem &Item, int Number) {
        if (Item.TValue.size() > MaxCountedLength)
            throw EKorlaneError(TooLong(quint32(Number), Item.TValue.size()));
    });
    TFileSink Stream(FileName);
    WriteFileHeader(Stream);
    WriteLanguageHeader(Stream, ProjectDB.Metadata(), Official);
    WriteStringTable(Stream, ProjectDB);
    Stream.Commit();
}

std::optional<TLngStringTable> TLngProjectExporter::StreamStringTable(const QString &ProjectFile) const
{
    TLngStringTable Table;
    Table.Compressed = FUseCompression;
    TMemorySink Records;
    // Small blocks: a record's bytes are still in the cache when its
    // translation is decoded after the block's scan.
    TRegularRecordWalk Walk(128 * 1024);
    bool Regular = false;
    if (FUseCompression) {
        // Beside the walk: taking turns with it on one core, the compressor
        // ran a fifth slower than on a core of its own, which cost more CPU
        // than the hand-overs do.
        TDeflateSink Compressor(Records);
        TThreadedSink Beside(Compressor);
        Regular = StreamRecords(Walk, ProjectFile, Beside, Table);
        Beside.Finish();
        if (Regular)
            Compressor.Finish();
    } else {
        Regular = StreamRecords(Walk, ProjectFile, Records, Table);
    }
    if (!Regular)
        return std::nullopt;
    Table.Metadata = StoredMetadata(Walk.Head(), TLngMetadata());
    Table.Records = Records.Pieces();
    return Table;
}

void TLngProjectExporter::StringTableToLng(const QString &FileName, const TLngStringTable &Table,
                                           bool Official)
{
    if (!Table.Refusal.isEmpty())
        throw EKorlaneError(Table.Refusal);
    TFileSink Stream(FileName);
    WriteFileHeader(Stream);
    WriteLanguageHeader(Stream, Table.Metadata, Official);
    WriteUInt32(Stream, Table.Count);
    WriteUInt8(Stream, Table.Compressed ? 1 : 0);
    for (const QByteArray &Piece : Table.Records)
        Stream.Write(Piece);
    Stream.Commit();
}

void TLngProjectExporter::WriteFileHeader(TByteSink &Stream)
{
    Stream.Write("BLF\x0D\0\0\0\0", 8);
}

void TLngProjectExporter::WriteLanguageHeader(TByteSink &Stream, const TLngMetadata &Metadata, bool Official)
{
    const QDate Today = FExportDate.value_or(QDate::currentDate());
    WriteUInt32(Stream, quint32(Metadata.Code));
    WriteFixedString(Stream, Metadata.Author, 100);
    WriteFixedString(Stream, Metadata.Name, 100);
    WriteFixedString(Stream, Metadata.Comment, 255);
    WriteUInt8(Stream, quint8(Clamp(Today.day(), 1, 31)));
    WriteUInt8(Stream, quint8(Clamp(Today.month(), 1, 12)));
    WriteUInt16(Stream, quint16(Clamp(Today.year(), 1, 9999)));
    WriteVersion(Stream, Metadata.Version);
    WriteUInt8(Stream, Official ? 1 : 0);
}

void TLngProjectExporter::WriteStringTable(TByteSink &Stream, const TLngProjectDB &ProjectDB)
{
    WriteUInt32(Stream, quint32(ProjectDB.ValueCount()));
    WriteUInt8(Stream, FUseCompression ? 1 : 0);
    if (!FUseCompression) {
        WriteStrings(Stream, ProjectDB);
        return;
    }
    TDeflateSink Compressor(Stream);
    TThreadedSink Beside(Compressor);
    WriteStrings(Beside, ProjectDB);
    Beside.Finish();
    Compressor.Finish();
}

void TLngProjectExporter::WriteStrings(TByteSink &Stream, const TLngProjectDB &ProjectDB)
{
    ForEachRecord(ProjectDB, [&Stream](const TLngItem &Item, int) {
        WriteRecord(Stream, Item.OwnerCRC, Item.OValueCRC, Item.TValue);
    });
}

quint32 TLngProjectExporter::CSVRowKey(const TLngItem &Item)
{
    // The two numbers' decimal texts, one after the other, built without a
    // string of their own: this runs for every row.
    char16_t Text[30];
    char16_t *const End = Text + std::size(Text);
    char16_t *Start = DecimalBefore(End, Item.OwnerCRC);
    Start = DecimalBefore(Start, Item.OValueCRC);
    return StringHash32(QStringView(Start, End));
}

void TLngProjectExporter::ProjectDBtoCSV(const QString &FileName, const TLngProjectDB &ProjectDB)
{
    TFileSink Stream(FileName);
    Stream.Write("\xFF\xFE", 2);
    // One line buffer for all rows keeps its room from row to row.
    QString Line;
    ForEachRecord(ProjectDB, [&](const TLngItem &Item, int) {
        char16_t Key[10];
        char16_t *const KeyEnd = Key + std::size(Key);
        Line.resize(0);
        Line.append(QStringView(DecimalBefore(KeyEnd, CSVRowKey(Item)), KeyEnd));
        Line += u';';
        Line += BreaksToParaMarkers(Item.OValue);
        Line += u';';
        Line += BreaksToParaMarkers(Item.TValue);
        Line += u';';
        Line += Item.Comment;
        Line += u"\r\n";
        WriteCodeUnits(Stream, Line);
    });
    Stream.Commit();
}

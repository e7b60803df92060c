// The language file is a 940-byte header and one record per string, in
// database order, the records optionally as one zlib stream. Records are
// streamed through the compressor as they are produced, so the export needs
// no memory in proportion to the project.
#include "TLngProjectExporter.h"

#include "ByteSinks.h"
#include "model/EKorlaneError.h"
#include "model/ParaMarkers.h"
#include "model/StringHash.h"

#include <iterator>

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

} // namespace

void TLngProjectExporter::ProjectDBtoLng(const QString &FileName, const TLngProjectDB &ProjectDB,
                                         bool Official)
{
    // Refuse before the file is touched: the 16-bit length cannot count it.
    ForEachRecord(ProjectDB, [](const TLngItem &Item, int Number) {
        if (Item.TValue.size() > MaxCountedLength)
            throw EKorlaneError(
                QStringLiteral("String %1 has a translation of %2 characters; a language file "
                               "holds at most %3 characters per string.")
                    .arg(Number)
                    .arg(Item.TValue.size())
                    .arg(MaxCountedLength));
    });
    TFileSink Stream(FileName);
    WriteFileHeader(Stream);
    WriteLanguageHeader(Stream, ProjectDB, Official);
    WriteStringTable(Stream, ProjectDB);
    Stream.Commit();
}

void TLngProjectExporter::WriteFileHeader(TByteSink &Stream)
{
    Stream.Write("BLF\x0D\0\0\0\0", 8);
}

void TLngProjectExporter::WriteLanguageHeader(TByteSink &Stream, const TLngProjectDB &ProjectDB,
                                              bool Official)
{
    const QDate Today = FExportDate.value_or(QDate::currentDate());
    WriteUInt32(Stream, quint32(ProjectDB.LangCode()));
    WriteFixedString(Stream, ProjectDB.LangAuthor(), 100);
    WriteFixedString(Stream, ProjectDB.LangName(), 100);
    WriteFixedString(Stream, ProjectDB.LangComment(), 255);
    WriteUInt8(Stream, quint8(Clamp(Today.day(), 1, 31)));
    WriteUInt8(Stream, quint8(Clamp(Today.month(), 1, 12)));
    WriteUInt16(Stream, quint16(Clamp(Today.year(), 1, 9999)));
    WriteVersion(Stream, ProjectDB.LangVersion());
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
    WriteStrings(Compressor, ProjectDB);
    Compressor.Finish();
}

void TLngProjectExporter::WriteStrings(TByteSink &Stream, const TLngProjectDB &ProjectDB)
{
    ForEachRecord(ProjectDB, [&Stream](const TLngItem &Item, int) {
        WriteUInt32(Stream, Item.OwnerCRC);
        WriteUInt64(Stream, Item.OValueCRC);
        WriteCountedString(Stream, Item.TValue);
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

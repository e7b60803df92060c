// The language file and the CSV export, checked byte by byte against layouts
// worked out by hand from the file formats.
#include "operations/TLngProjectExporter.h"

#include "TestFiles.h"
#include "model/EKorlaneError.h"
#include "model/StringHash.h"
#include "operations/LngFileFormat.h"

#include <QtEndian>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

quint16 U16(const QByteArray &B, int At)
{
    return qFromLittleEndian<quint16>(B.constData() + At);
}

// The raw pointer needs no alignment, which matters here because the record count starts at the
// odd offset 935. At is not checked, so four bytes from there on must lie inside B.
quint32 U32(const QByteArray &B, int At)
{
    return qFromLittleEndian<quint32>(B.constData() + At);
}

// Gives the text's bytes without a terminator, two for each code unit, so a surrogate pair takes
// four. The units are copied in the machine's own byte order; comparing them with file bytes
// presupposes a little-endian host.
QByteArray Utf16(const QString &Text)
{
    return QByteArray(reinterpret_cast<const char *>(Text.utf16()), Text.size() * 2);
}

// Unpacks one zlib stream and fails the calling test if the stream is cut short, damaged or
// followed by more bytes. It reports with EXPECT, so the caller still gets whatever could be
// unpacked.
QByteArray Inflate(const QByteArray &Data)
{
    z_stream Z{};
    EXPECT_EQ(inflateInit(&Z), Z_OK);
    QByteArray Out;
    char Buffer[4096];
    Z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Data.constData()));
    Z.avail_in = uInt(Data.size());
    int Result = Z_OK;
    // Z_OK means that there is more to do, so the buffer is emptied and offered again. A cut
    // stream cannot loop for ever, because inflate answers Z_BUF_ERROR once it can make no
    // progress.
    while (Result == Z_OK) {
        Z.next_out = reinterpret_cast<Bytef *>(Buffer);
        Z.avail_out = sizeof Buffer;
        Result = inflate(&Z, Z_NO_FLUSH);
        // avail_out is the space left free: with 1000 of the 4096 bytes free, 3096 are new output.
        Out.append(Buffer, int(sizeof Buffer - Z.avail_out));
    }
    EXPECT_EQ(Result, Z_STREAM_END);
    EXPECT_EQ(Z.avail_in, 0u) << "bytes after the zlib stream";
    inflateEnd(&Z);
    return Out;
}

// One zlib stream with the settings the language file prescribes.
QByteArray DeflateLevelOne(const QByteArray &Data)
{
    z_stream Z{};
    EXPECT_EQ(deflateInit2(&Z, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound needs the initialised stream and gives a size that one call with Z_FINISH
    // cannot exceed, so no loop is needed. The spare bytes are cut off by total_out afterwards.
    QByteArray Out(qsizetype(deflateBound(&Z, uLong(Data.size()))), '\0');
    Z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Data.constData()));
    Z.avail_in = uInt(Data.size());
    Z.next_out = reinterpret_cast<Bytef *>(Out.data());
    Z.avail_out = uInt(Out.size());
    EXPECT_EQ(deflate(&Z, Z_FINISH), Z_STREAM_END);
    Out.resize(qsizetype(Z.total_out));
    deflateEnd(&Z);
    return Out;
}

// GoogleTest builds a new fixture for each test, so a test starts with an empty project and its
// own directory, which QTemporaryDir removes at the end. A test fills FDB first and then calls
// ExportLng, which writes to the same path each time and can be called repeatedly to compare two
// exports of one project.
class ExporterTest : public ::testing::Test
{
protected:
    QByteArray ExportLng(bool Compressed, bool Official = false)
    {
        TLngProjectExporter Exporter;
        Exporter.SetUseCompression(Compressed);
        // The date goes into the header, so a fixed one keeps the expected bytes independent of
        // the day the test runs.
        Exporter.SetExportDate(QDate(2024, 12, 31));
        Exporter.ProjectDBtoLng(Path(), FDB, Official);
        return ReadAllBytes(Path());
    }
    QString Path() const { return FDir.filePath(u"out.lng"_s); }

    QTemporaryDir FDir;
    TLngProjectDB FDB;
};

TEST_F(ExporterTest, HeaderFieldsStandAtTheirOffsets)
{
    FDB.SetLangCode(-2);
    FDB.SetLangAuthor(QString(100, u'A'));
    FDB.SetLangName(u"Deutsch"_s);
    // 515 is 0x0203 and 65535 is the largest 16-bit value, so a part written with swapped bytes or
    // in a single byte would show.
    FDB.SetLangVersion({2, 1, 515, 65535});
    // The bytes of both hashes all differ, so a swapped or shifted one shows in the record.
    FDB.AddValue(u"G"_s, u"native"_s, QString(), QString(), 0x1122334455667788ull, 0xAABBCCDDu, false,
                 TLngFlag::DontTranslate);
    const QByteArray B = ExportLng(false, true);

    // 940 bytes of header and one record of 14: four for the owner hash, eight for the value hash,
    // two for the length. The untranslated item marked DontTranslate adds no text, not even its
    // native one.
    ASSERT_EQ(B.size(), 954);
    EXPECT_EQ(B.first(8), QByteArray("BLF\x0D\0\0\0\0", 8));
    EXPECT_EQ(qint32(U32(B, 8)), -2);
    // A 100-unit author fills its field: no terminator, the name starts at 212.
    EXPECT_EQ(B.mid(12, 200), Utf16(QString(100, u'A')));
    EXPECT_EQ(B.mid(212, 14), Utf16(u"Deutsch"_s));
    EXPECT_EQ(B.mid(226, 186), QByteArray(186, '\0'));
    // The comment field holds 255 code units and stays zero when no comment is set.
    EXPECT_EQ(B.mid(412, 510), QByteArray(510, '\0'));
    // Day 31 is 1F, month 12 is 0C, and the year 2024 is 0x07E8 with its low byte first.
    EXPECT_EQ(B.mid(922, 4), QByteArray("\x1F\x0C\xE8\x07", 4));
    EXPECT_EQ(U16(B, 926), 2);
    EXPECT_EQ(U16(B, 928), 1);
    EXPECT_EQ(U16(B, 930), 515);
    EXPECT_EQ(U16(B, 932), 65535);
    // The official flag, from ExportLng's second argument; the compression flag stands at 939,
    // after the four-byte count.
    EXPECT_EQ(B[934], 1);
    EXPECT_EQ(U32(B, 935), 1u);
    EXPECT_EQ(B[939], 0);
    // The record: owner hash, value hash, length 0, no text.
    EXPECT_EQ(B.mid(940), QByteArray("\xDD\xCC\xBB\xAA\x88\x77\x66\x55\x44\x33\x22\x11\0\0", 14));
}

TEST_F(ExporterTest, RecordsFollowDatabaseOrderAndCountCodeUnits)
{
    // Groups keep the order in which they first appear, and their names match without regard to
    // case. The third item joins the first one's group, so the owner hashes added as 2, 4, 6 are
    // written as 2, 6, 4.
    FDB.AddValue(u"B"_s, u"x"_s, u"T\U0001F600"_s, QString(), 1, 2, true, TLngFlags());
    FDB.AddValue(u"A"_s, u"y"_s, u"line\rtwo"_s, u"comment"_s, 3, 4, false, TLngFlag::NewValue);
    FDB.AddValue(u"b"_s, u"z"_s, u"z"_s, QString(), 5, 6, false, TLngFlag::ProVersion);
    const QByteArray B = ExportLng(false);
    QByteArray Expected;
    const auto Record = [&Expected](quint32 Owner, quint64 Value, const QString &Text) {
        char Head[14];
        qToLittleEndian<quint32>(Owner, Head);
        qToLittleEndian<quint64>(Value, Head + 4);
        qToLittleEndian<quint16>(quint16(Text.size()), Head + 12);
        Expected += QByteArray(Head, 14) + Utf16(Text);
    };
    Record(2, 1, u"T\U0001F600"_s); // three code units
    Record(6, 5, u"z"_s);           // group "b" is group "B"
    Record(4, 3, u"line\rtwo"_s);
    EXPECT_EQ(U32(B, 935), 3u);
    EXPECT_EQ(B.mid(940), Expected);
    EXPECT_EQ(U16(B, 940 + 12), 3);
}

TEST_F(ExporterTest, CompressedAreaInflatesToThePlainRecords)
{
    // The product wraps modulo 2^64, which is well defined for unsigned types. 3000 records of at
    // least 14 bytes make more than 42000 bytes, so Inflate has to refill its buffer many times.
    for (int I = 0; I < 3000; ++I)
        FDB.AddValue(QStringLiteral("G%1").arg(I % 17), QStringLiteral("Native text %1").arg(I),
                     QStringLiteral("\u00dcbersetzung %1 \U0001F600").arg(I * 7), QString(),
                     quint64(I) * 0x9E3779B97F4A7C15ull, quint32(I), I % 2, TLngFlags());
    const QByteArray Plain = ExportLng(false);
    const QByteArray Packed = ExportLng(true);
    // Compression starts after the flag at 939; the header and its count stay readable without
    // inflating.
    EXPECT_EQ(Packed.first(939), Plain.first(939));
    EXPECT_EQ(Packed[939], 1);
    EXPECT_EQ(Packed.mid(940, 2), QByteArray("\x78\x01"));
    EXPECT_EQ(Inflate(Packed.mid(940)), Plain.mid(940));
    EXPECT_LT(Packed.size(), Plain.size());
}

// Inflating proves only that the stream is valid; the host's files are
// compared byte for byte, so the compressor's settings are pinned too: level
// 1, window bits 15, memory level 8, default strategy.
TEST_F(ExporterTest, CompressedAreaIsExactlyTheLevelOneStream)
{
    FDB.AddValue(u"G"_s, u"Save"_s, u"Speichern Speichern"_s, QString(), 0x0102030405060708ull, 7, true,
                 TLngFlags());
    FDB.AddValue(u"G"_s, u"Save all"_s, u"Alle speichern"_s, QString(), 0x1112131415161718ull, 7, true,
                 TLngFlags());
    const QByteArray Small = ExportLng(true).mid(940);
    // This comparison uses the linked zlib on both sides, so it pins the settings; the fixed bytes
    // below also show when the library's own output differs.
    EXPECT_EQ(Small, DeflateLevelOne(ExportLng(false).mid(940)));
#ifndef ZLIBNG_VERSION // zlib-ng's level 1 is another algorithm with other bytes
    EXPECT_EQ(Small.toHex(),
              "780163676060e0606763656166621466086628604865c8644866c800d2450c790c0a58c4d8817a24c4c5444584"
              "8504f9181c1972803015a8b21843370043880db9");
#endif

    // Enough symbols to fill the buffer a memory level sizes, several times.
    FDB.ClearDB();
    for (int I = 0; I < 3000; ++I)
        FDB.AddValue(QStringLiteral("G%1").arg(I % 17), QStringLiteral("Native %1").arg(I),
                     QStringLiteral("Text %1 text %2").arg(I * 7).arg(I % 13), QString(),
                     quint64(I) * 0x9E3779B97F4A7C15ull, quint32(I % 5), true, TLngFlags());
    EXPECT_EQ(ExportLng(true).mid(940), DeflateLevelOne(ExportLng(false).mid(940)));
}

TEST_F(ExporterTest, EmptyProjectCompressesToAnEmptyStream)
{
    // A project without strings still gets a complete stream: an area of zero bytes would fail in
    // Inflate, which expects Z_STREAM_END.
    const QByteArray Packed = ExportLng(true);
    EXPECT_EQ(U32(Packed, 935), 0u);
    EXPECT_EQ(Inflate(Packed.mid(940)), QByteArray());
}

TEST_F(ExporterTest, OverlongHeaderTextsAreCutWithoutSplittingAPair)
{
    FDB.SetLangAuthor(QString(99, u'a') + u"\U0001F600tail"_s); // the pair would straddle the field's end
    FDB.SetLangName(QString(150, u'n'));
    // 254 units and a pair make 256, one more than the field holds, so the whole pair is dropped
    // and one zero unit fills the gap.
    FDB.SetLangComment(QString(254, u'c') + u"\U0001F600"_s);
    const QByteArray B = ExportLng(false);
    ASSERT_EQ(B.size(), 940);
    EXPECT_EQ(B.mid(12, 200), Utf16(QString(99, u'a')) + QByteArray(2, '\0'));
    EXPECT_EQ(B.mid(212, 200), Utf16(QString(100, u'n')));
    EXPECT_EQ(B.mid(412, 510), Utf16(QString(254, u'c')) + QByteArray(2, '\0'));
}

TEST_F(ExporterTest, OverlongTranslationRefusesTheExportAndKeepsThePreviousFile)
{
    WriteAllBytes(Path(), "previous");
    FDB.AddValue(u"G"_s, u"ok"_s);
    // The record stores its length in 16 bits, so 65536 units are one too many.
    FDB.AddValue(u"G"_s, u"long"_s, QString(65536, u'x'), QString(), 1, 0, true, TLngFlags());
    try {
        ExportLng(true);
        FAIL() << "no error";
    } catch (const EKorlaneError &Error) {
        // The message counts strings from 1, while GetValue below counts from 0.
        EXPECT_TRUE(Error.Message().contains(u"String 2 "_s)) << Error.what();
    }
    EXPECT_EQ(ReadAllBytes(Path()), "previous");
    // A temporary file left behind by the failed export would be listed here.
    EXPECT_EQ(DirEntries(FDir.path()), QStringList{u"out.lng"_s});

    // 65535 code units still fit.
    FDB.GetValue(0, 1)->TValue.chop(1);
    // The 4 is the text of "ok": its two units are written although AddValue was given no
    // translation.
    EXPECT_EQ(ExportLng(false).size(), 940 + 14 + 4 + 14 + 65535 * 2);
}

TEST_F(ExporterTest, UnwritableDestinationFailsWithTheFileName)
{
    // An ordinary file stands where the path needs a directory, so the export fails whatever
    // rights the user running the test has.
    WriteAllBytes(FDir.filePath(u"file"_s), "x");
    TLngProjectExporter Exporter;
    try {
        Exporter.ProjectDBtoLng(FDir.filePath(u"file/out.lng"_s), FDB, false);
        FAIL() << "no error";
    } catch (const EFileError &Error) {
        EXPECT_TRUE(Error.Message().contains(u"out.lng"_s));
    }
    EXPECT_THROW(Exporter.ProjectDBtoCSV(FDir.filePath(u"file/out.csv"_s), FDB), EFileError);
}

TEST(LngFileFormat, WritersKeepTheirWidths)
{
    struct TBuffer : TByteSink
    {
        QByteArray Bytes;
        void Write(const char *Data, qsizetype Size) override { Bytes.append(Data, Size); }
    } Sink;
    // The width counts code units, and zero or a negative one writes nothing. Width 3 turns "ab"
    // into six bytes, the last two zero.
    LngFileFormat::WriteFixedString(Sink, u"ab", 0);
    LngFileFormat::WriteFixedString(Sink, u"ab", -3);
    EXPECT_TRUE(Sink.Bytes.isEmpty());
    LngFileFormat::WriteFixedString(Sink, u"ab", 3);
    EXPECT_EQ(Sink.Bytes, QByteArray("a\0b\0\0\0", 6));
    Sink.Bytes.clear();
    LngFileFormat::WriteCountedString(Sink, u"");
    EXPECT_EQ(Sink.Bytes, QByteArray(2, '\0'));
    EXPECT_EQ(LngFileFormat::Clamp(0, 1, 31), 1);
    EXPECT_EQ(LngFileFormat::Clamp(40, 1, 31), 31);
    EXPECT_EQ(LngFileFormat::Clamp(7, 1, 31), 7);
}

TEST_F(ExporterTest, CsvLinesHoldKeyTextsAndComment)
{
    // Both items have value hash 7 and owner hash 12, so both rows carry the same key, the hash of
    // "712". In the native text a carriage return becomes " #PARA ", while the translation and the
    // comment keep their line breaks, and semicolons and quotes are written as they are.
    FDB.AddValue(u"G"_s, u"Line one\rLine two"_s, QString(), QString(), 7, 12, false,
                 TLngFlag::DontTranslate);
    FDB.AddValue(u"G"_s, u"a;b"_s, u"x;\"y\"\nz"_s, u"note\rmore"_s, 7, 12, true, TLngFlags());
    TLngProjectExporter().ProjectDBtoCSV(Path(), FDB);
    const QByteArray Expected = "\xFF\xFE" + Utf16(u"419894626;Line one #PARA Line two;;\r\n"
                                                   u"419894626;a;b;x;\"y\"\nz;note\rmore\r\n"_s);
    EXPECT_EQ(ReadAllBytes(Path()), Expected);

    // The byte order mark is written even when there are no rows.
    TLngProjectDB Empty;
    TLngProjectExporter().ProjectDBtoCSV(Path(), Empty);
    EXPECT_EQ(ReadAllBytes(Path()), "\xFF\xFE");
}

TEST(CsvRowKeyTest, HashesBothNumbersWrittenInDecimal)
{
    // The decimal digits are joined without a separator, so zero twice is "00". The largest pair
    // gives 20 and 10 digits, the longest text a key can be made from.
    const std::pair<quint64, quint32> Cases[] = {{0, 0},
                                                 {7, 12},
                                                 {10, 1000000000u},
                                                 {18446744073709551615ull, 4294967295u},
                                                 {1234567890123456789ull, 9}};
    for (const auto &[Value, Owner] : Cases) {
        TLngItem Item;
        Item.OValueCRC = Value;
        Item.OwnerCRC = Owner;
        EXPECT_EQ(TLngProjectExporter::CSVRowKey(Item),
                  StringHash32(QString::number(Value) + QString::number(Owner)))
            << Value << ' ' << Owner;
    }
}

} // namespace

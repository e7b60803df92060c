// Integer and text writers of the language file.
#include "LngFileFormat.h"

#include <QtEndian>

namespace LngFileFormat {

// The order of the tests matters only when Min is above Max: Clamp(5, 10, 3) gives 3, but Clamp(2,
// 10, 3) gives 10.
qint64 Clamp(qint64 Value, qint64 Min, qint64 Max)
{
    if (Value > Max)
        return Max;
    if (Value < Min)
        return Min;
    return Value;
}

template <typename T> static void WriteLittleEndian(TByteSink &Stream, T Value)
{
    char Bytes[sizeof(T)];
    qToLittleEndian<T>(Value, Bytes);
    Stream.Write(Bytes, sizeof(T));
}

void WriteUInt8(TByteSink &Stream, quint8 Value)
{
    const char Byte = char(Value);
    Stream.Write(&Byte, 1);
}

void WriteUInt16(TByteSink &Stream, quint16 Value)
{
    WriteLittleEndian(Stream, Value);
}

void WriteUInt32(TByteSink &Stream, quint32 Value)
{
    WriteLittleEndian(Stream, Value);
}

void WriteUInt64(TByteSink &Stream, quint64 Value)
{
    WriteLittleEndian(Stream, Value);
}

void WriteCodeUnits(TByteSink &Stream, QStringView Text)
{
    if (Text.isEmpty())
        return;
    // On a little-endian machine the text already lies in memory as the file wants it; elsewhere a
    // swapped copy is written.
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        Stream.Write(reinterpret_cast<const char *>(Text.utf16()), Text.size() * 2);
    } else {
        QByteArray Bytes(Text.size() * 2, Qt::Uninitialized);
        qToLittleEndian<quint16>(Text.utf16(), Text.size(), Bytes.data());
        Stream.Write(Bytes);
    }
}

void WriteCountedString(TByteSink &Stream, QStringView Text)
{
    // Count and text are cut alike, so a reader stays in step: 65537 code units give a count of 1
    // and one unit, 65536 give 0 and none.
    const quint16 Count = quint16(Text.size() & 0xFFFF);
    WriteUInt16(Stream, Count);
    WriteCodeUnits(Stream, Text.first(Count));
}

void WriteFixedString(TByteSink &Stream, QStringView Text, int Width)
{
    if (Width <= 0)
        return;
    // The field takes Width * 2 bytes whatever the text. With Width 4 and a high surrogate as the
    // fourth of five units, three units and one zero unit are written.
    qsizetype Used = qMin<qsizetype>(Text.size(), Width);
    if (Used < Text.size() && Used > 0 && Text[Used - 1].isHighSurrogate())
        --Used;
    WriteCodeUnits(Stream, Text.first(Used));
    const QByteArray Zeros((Width - Used) * 2, '\0');
    Stream.Write(Zeros);
}

void WriteVersion(TByteSink &Stream, const TLngVersion &Version)
{
    WriteUInt16(Stream, Version.Major);
    WriteUInt16(Stream, Version.Minor);
    WriteUInt16(Stream, Version.High);
    WriteUInt16(Stream, Version.Low);
}

} // namespace LngFileFormat

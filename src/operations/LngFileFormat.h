// Low-level writers of the binary language file. Everything is little-endian
// and every text is UTF-16 code units, without padding or alignment.
#pragma once

#include "model/TLngProjectDB.h"

#include <QByteArray>
#include <QString>

// Where the writers put their bytes: the file itself or a compressor.
class TByteSink
{
public:
    virtual ~TByteSink() = default;
    virtual void Write(const char *Data, qsizetype Size) = 0;
    void Write(const QByteArray &Bytes) { Write(Bytes.constData(), Bytes.size()); }
};

namespace LngFileFormat {

qint64 Clamp(qint64 Value, qint64 Min, qint64 Max);

void WriteUInt8(TByteSink &Stream, quint8 Value);
void WriteUInt16(TByteSink &Stream, quint16 Value);
void WriteUInt32(TByteSink &Stream, quint32 Value);
void WriteUInt64(TByteSink &Stream, quint64 Value);

// The code units as they are, no count, no terminator.
void WriteCodeUnits(TByteSink &Stream, QStringView Text);
// The length's low 16 bits as a count, then exactly that many code units.
void WriteCountedString(TByteSink &Stream, QStringView Text);
// Width code units: the text's, then zeros. Nothing when Width <= 0. A
// longer text is cut to Width, one less when that would split a surrogate pair.
void WriteFixedString(TByteSink &Stream, QStringView Text, int Width);
void WriteVersion(TByteSink &Stream, const TLngVersion &Version);

} // namespace LngFileFormat

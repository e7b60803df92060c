// StringHash64 uses the reference xxHash library; SuperFastHash is written
// here since no packaged library provides it.
#include "StringHash.h"

#include <QByteArray>
#include <QtEndian>
#include <xxhash.h>

namespace {

// The UTF-16LE bytes of a text: the text's own storage on little-endian hosts.
template <typename Fn> auto WithLittleEndianBytes(QStringView Text, Fn &&Hash)
{
    const qsizetype Bytes = Text.size() * 2;
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        return Hash(static_cast<const void *>(Text.utf16()), Bytes);
    } else {
        // The swapped copy lives only until Hash returns, so Hash must not keep the pointer it
        // gets.
        QByteArray Swapped(Bytes, Qt::Uninitialized);
        qToLittleEndian<quint16>(Text.utf16(), Text.size(), Swapped.data());
        return Hash(static_cast<const void *>(Swapped.constData()), Bytes);
    }
}

// Built from single bytes, so P needs no alignment and the host's byte order plays no part: bytes
// 0x34 0x12 give 0x1234.
inline quint32 Get16Bits(const unsigned char *P)
{
    return quint32(P[0]) | (quint32(P[1]) << 8);
}

} // namespace

quint64 XXHash64(const void *Data, qint32 Length, quint64 Seed)
{
    return XXH64(Data, Length > 0 ? size_t(Length) : 0, Seed);
}

quint32 SuperFastHash(const void *Data, qint32 Length)
{
    // A null pointer, a zero length and a negative length give 0, so an empty text hashes to 0.
    if (Data == nullptr || Length <= 0)
        return 0;
    const auto *P = static_cast<const unsigned char *>(Data);
    quint32 Hash = quint32(Length);
    // The one to three bytes left after the four-byte blocks: length 7 gives one block and Rem 3.
    const int Rem = Length & 3;
    for (int Blocks = Length >> 2; Blocks > 0; --Blocks) {
        Hash += Get16Bits(P);
        const quint32 Tmp = (Get16Bits(P + 2) << 11) ^ Hash;
        Hash = (Hash << 16) ^ Tmp;
        P += 4;
        Hash += Hash >> 11;
    }
    switch (Rem) {
    case 3:
        Hash += Get16Bits(P);
        Hash ^= Hash << 16;
        // The byte is taken unsigned; a signed read would change the result from 0x80 on, and with
        // it stored hashes.
        Hash ^= quint32(P[2]) << 18;
        Hash += Hash >> 11;
        break;
    case 2:
        Hash += Get16Bits(P);
        Hash ^= Hash << 11;
        Hash += Hash >> 17;
        break;
    case 1:
        Hash += P[0];
        Hash ^= Hash << 10;
        Hash += Hash >> 1;
        break;
    }
    // These closing steps spread the last bytes over the whole value. Their order and shift counts
    // are part of the stored hash format.
    Hash ^= Hash << 3;
    Hash += Hash >> 5;
    Hash ^= Hash << 4;
    Hash += Hash >> 17;
    Hash ^= Hash << 25;
    Hash += Hash >> 6;
    return Hash;
}

quint64 StringHash64(QStringView Text)
{
    return WithLittleEndianBytes(
        Text, [](const void *Data, qsizetype Bytes) { return quint64(XXH64(Data, size_t(Bytes), 0)); });
}

quint32 StringHash32(QStringView Text)
{
    return WithLittleEndianBytes(Text, [](const void *Data, qsizetype Bytes) {
        // The length parameter is 32-bit, so a longer text is hashed by its first INT32_MAX bytes
        // alone.
        return SuperFastHash(Data, qint32(qMin<qsizetype>(Bytes, INT32_MAX)));
    });
}

// Fuzz target: the integer texts of project files and the string hashes.
//
// TryTextToInt64 and TryTextToUInt64 are compared with a reference built from
// a regular expression of the accepted forms and Qt's own number parsing
// (and, for plain decimal texts, with QString::toLongLong); ReadInteger of
// the XML store must give the low 32 bits of the same number. SuperFastHash
// runs over the raw bytes at every length against a byte-at-a-time version,
// so its tail handling is checked for odd lengths too.
#include "FuzzSupport.h"

#include "model/StringHash.h"
#include "storage/IntegerText.h"
#include "storage/TGenericXMLParserUTF8.h"

#include <QRegularExpression>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// What the reference expects of the two conversions: a member without a value means that the
// conversion to that type must refuse the text.
struct TReference
{
    std::optional<qint64> Signed;
    std::optional<quint64> Unsigned;
};

// The two results are independent, as a text may fit only one type: "-5" gives only Signed,
// "9223372036854775808" only Unsigned. Any minus sign leaves Unsigned empty, even in "-0".
TReference ReferenceConversion(const QString &Text)
{
    // The empty second group keeps the digits in capture 3 for both patterns. The end is \z
    // because $ would also match before a final line feed.
    static const QRegularExpression Decimal(QStringLiteral("^ *([+-]?)()([0-9]+)\\z"));
    static const QRegularExpression Hex(QStringLiteral("^ *([+-]?)(\\$|0[xX]|[xX])([0-9A-Fa-f]+)\\z"));
    QRegularExpressionMatch Match = Decimal.match(Text);
    const bool IsDecimal = Match.hasMatch();
    if (!IsDecimal)
        Match = Hex.match(Text);
    if (!Match.hasMatch())
        return {};
    const bool Negative = Match.captured(1) == u"-";
    bool Ok = false;
    // The pattern has already limited the digits, so Ok turns false only for a number above 64
    // bits, which neither type can hold.
    const quint64 Magnitude = Match.captured(3).toULongLong(&Ok, IsDecimal ? 10 : 16);
    if (!Ok)
        return {};
    TReference Result;
    if (!Negative)
        Result.Unsigned = Magnitude;
    // A magnitude of 2^63 has no positive qint64 to negate, so the lowest value gets its own
    // branch.
    if (Magnitude <= quint64(INT64_MAX))
        Result.Signed = Negative ? -qint64(Magnitude) : qint64(Magnitude);
    else if (Negative && Magnitude == quint64(INT64_MAX) + 1)
        Result.Signed = INT64_MIN;
    return Result;
}

quint32 ReferenceSuperFastHash(const QByteArray &Bytes)
{
    // Going through quint8 keeps bytes above 0x7F from being sign-extended: 0xFF counts as 255,
    // not -1.
    const auto Byte = [&Bytes](qsizetype At) { return quint32(quint8(Bytes[At])); };
    if (Bytes.isEmpty())
        return 0;
    quint32 Hash = quint32(Bytes.size());
    qsizetype At = 0;
    for (; At + 4 <= Bytes.size(); At += 4) {
        Hash += Byte(At) | Byte(At + 1) << 8;
        const quint32 Tmp = ((Byte(At + 2) | Byte(At + 3) << 8) << 11) ^ Hash;
        Hash = (Hash << 16) ^ Tmp;
        Hash += Hash >> 11;
    }
    // One to three bytes may be left: 7 bytes give one round of the loop and case 3. With none
    // left, no case applies and only the final mixing follows.
    switch (Bytes.size() - At) {
    case 3:
        Hash += Byte(At) | Byte(At + 1) << 8;
        Hash ^= Hash << 16;
        Hash ^= Byte(At + 2) << 18;
        Hash += Hash >> 11;
        break;
    case 2:
        Hash += Byte(At) | Byte(At + 1) << 8;
        Hash ^= Hash << 11;
        Hash += Hash >> 17;
        break;
    case 1:
        Hash += Byte(At);
        Hash ^= Hash << 10;
        Hash += Hash >> 1;
        break;
    }
    Hash ^= Hash << 3;
    Hash += Hash >> 5;
    Hash ^= Hash << 4;
    Hash += Hash >> 17;
    Hash ^= Hash << 25;
    Hash += Hash >> 6;
    return Hash;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QString Text = InputText(Data, Size);
    const TReference Expected = ReferenceConversion(Text);

    // The starting value shows whether a refused text leaves the variable untouched: 11 must still
    // be there afterwards.
    qint64 Signed = 11;
    const bool SignedOk = TryTextToInt64(Text, Signed);
    FUZZ_CHECK(SignedOk == Expected.Signed.has_value(), Text);
    FUZZ_CHECK(Signed == Expected.Signed.value_or(11),
               Text + QStringLiteral(" gave ") + QString::number(Signed));

    quint64 Unsigned = 13;
    const bool UnsignedOk = TryTextToUInt64(Text, Unsigned);
    FUZZ_CHECK(UnsignedOk == Expected.Unsigned.has_value(), Text);
    FUZZ_CHECK(Unsigned == Expected.Unsigned.value_or(13),
               Text + QStringLiteral(" gave ") + QString::number(Unsigned));

    static const QRegularExpression PlainDecimal(QStringLiteral("^ *[+-]?[0-9]+\\z"));
    // Hexadecimal forms stay out, since base 10 parsing would refuse them. The values are compared
    // only where Qt succeeds; on overflow both must fail.
    if (PlainDecimal.match(Text).hasMatch()) {
        bool QtOk = false;
        const qint64 QtValue = Text.toLongLong(&QtOk, 10);
        FUZZ_CHECK(QtOk == SignedOk && (!QtOk || QtValue == Signed), Text);
    }

    // A refused text must give the default, -7. Otherwise the low 32 bits are reinterpreted as
    // signed, so "4294967295" reads back as -1.
    TGenericXMLParserUTF8 Store;
    Store.WriteString(u"E"_s, u"V"_s, Text);
    const qint32 Integer = Store.ReadInteger(u"E"_s, u"V"_s, -7);
    FUZZ_CHECK(Integer == (SignedOk ? qint32(quint32(quint64(Signed))) : -7),
               Text + QStringLiteral(" read back as %1").arg(Integer));

    const QByteArray Bytes = InputBytes(Data, Size);
    FUZZ_CHECK(SuperFastHash(Bytes.constData(), qint32(Bytes.size())) == ReferenceSuperFastHash(Bytes),
               QString::number(Size));
    // StringHash32 must equal the hash over the UTF-16 units as they lie in memory. Their byte
    // count is always even, so only the raw input above reaches the odd tails.
    const QByteArray Units(reinterpret_cast<const char *>(Text.utf16()), Text.size() * 2);
    FUZZ_CHECK(StringHash32(Text) == ReferenceSuperFastHash(Units), Text);
    return 0;
}

// One parser serves both conversions: it reads the magnitude as an unsigned
// 64-bit number and reports overflow, the callers apply sign and range.
#include "IntegerText.h"

#include <QtNumeric>
#include <limits>

namespace {

int DigitValue(char32_t C, int Base)
{
    int V = -1;
    if (C >= u'0' && C <= u'9')
        V = C - u'0';
    else if (Base == 16 && C >= u'a' && C <= u'f')
        V = C - u'a' + 10;
    else if (Base == 16 && C >= u'A' && C <= u'F')
        V = C - u'A' + 10;
    // The -1 of a character that is no digit is below either base and passes through.
    return V < Base ? V : -1;
}

char32_t Unit(QChar C)
{
    return C.unicode();
}

char32_t Unit(char C)
{
    // Through quint8 a byte from 0x80 up becomes 128 to 255 instead of being sign-extended where
    // char is signed.
    return quint8(C);
}

// Parses [spaces][sign][prefix]digits; false on anything else or overflow.
template <typename TText> bool ParseMagnitude(TText Text, bool &Negative, quint64 &Magnitude)
{
    qsizetype I = 0;
    while (I < Text.size() && Unit(Text[I]) == u' ')
        ++I;
    Negative = false;
    if (I < Text.size() && (Unit(Text[I]) == u'+' || Unit(Text[I]) == u'-')) {
        Negative = Unit(Text[I]) == u'-';
        ++I;
    }
    int Base = 10;
    // A lone "0" matches neither prefix form and is read as a decimal digit.
    if (I < Text.size() && (Unit(Text[I]) == u'$' || Unit(Text[I]) == u'x' || Unit(Text[I]) == u'X')) {
        Base = 16;
        ++I;
    } else if (I + 1 < Text.size() && Unit(Text[I]) == u'0' &&
               (Unit(Text[I + 1]) == u'x' || Unit(Text[I + 1]) == u'X')) {
        Base = 16;
        I += 2;
    }
    // Empty text, or a sign or prefix with no digit after it, fails here.
    if (I >= Text.size())
        return false;
    // "$1F" gives 1, then 1 * 16 + 15 = 31. For 18446744073709551616 the last multiplication still
    // fits, and adding the 6 overflows.
    quint64 Value = 0;
    for (; I < Text.size(); ++I) {
        const int D = DigitValue(Unit(Text[I]), Base);
        if (D < 0)
            return false;
        // No division per digit: every record's two hashes come through here.
        if (qMulOverflow(Value, quint64(Base), &Value) || qAddOverflow(Value, quint64(D), &Value))
            return false;
    }
    Magnitude = Value;
    return true;
}

template <typename TText> bool TextToInt64(TText Text, qint64 &Value)
{
    bool Negative = false;
    quint64 Magnitude = 0;
    if (!ParseMagnitude(Text, Negative, Magnitude))
        return false;
    // The negative range reaches one further: 9223372036854775808 passes only with a minus sign.
    const quint64 Limit = quint64(std::numeric_limits<qint64>::max()) + (Negative ? 1 : 0);
    if (Magnitude > Limit)
        return false;
    // Negating while still unsigned wraps instead of overflowing, so a magnitude of 2^63 becomes
    // the lowest qint64.
    Value = Negative ? qint64(0 - Magnitude) : qint64(Magnitude);
    return true;
}

template <typename TText> bool TextToUInt64(TText Text, quint64 &Value)
{
    bool Negative = false;
    quint64 Magnitude = 0;
    // A minus sign fails whatever the number, so "-0" is refused too. Value is written only on
    // success.
    if (!ParseMagnitude(Text, Negative, Magnitude) || Negative)
        return false;
    Value = Magnitude;
    return true;
}

} // namespace

bool TryTextToInt64(QStringView Text, qint64 &Value)
{
    return TextToInt64(Text, Value);
}

bool TryTextToUInt64(QStringView Text, quint64 &Value)
{
    return TextToUInt64(Text, Value);
}

// The 8-bit overloads share the templates with the UTF-16 ones; only the Unit overload chosen
// differs, so both accept the same forms.
bool TryTextToInt64(QByteArrayView Text, qint64 &Value)
{
    return TextToInt64(Text, Value);
}

bool TryTextToUInt64(QByteArrayView Text, quint64 &Value)
{
    return TextToUInt64(Text, Value);
}

// One parser serves both conversions: it reads the magnitude as an unsigned
// 64-bit number and reports overflow, the callers apply sign and range.
#include "IntegerText.h"

#include <limits>

namespace {

int DigitValue(char16_t C, int Base)
{
    int V = -1;
    if (C >= u'0' && C <= u'9')
        V = C - u'0';
    else if (Base == 16 && C >= u'a' && C <= u'f')
        V = C - u'a' + 10;
    else if (Base == 16 && C >= u'A' && C <= u'F')
        V = C - u'A' + 10;
    return V < Base ? V : -1;
}

// Parses [spaces][sign][prefix]digits; false on anything else or overflow.
bool ParseMagnitude(QStringView Text, bool &Negative, quint64 &Magnitude)
{
    qsizetype I = 0;
    while (I < Text.size() && Text[I] == u' ')
        ++I;
    Negative = false;
    if (I < Text.size() && (Text[I] == u'+' || Text[I] == u'-')) {
        Negative = Text[I] == u'-';
        ++I;
    }
    int Base = 10;
    if (I < Text.size() && (Text[I] == u'$' || Text[I] == u'x' || Text[I] == u'X')) {
        Base = 16;
        ++I;
    } else if (I + 1 < Text.size() && Text[I] == u'0' && (Text[I + 1] == u'x' || Text[I + 1] == u'X')) {
        Base = 16;
        I += 2;
    }
    if (I >= Text.size())
        return false;
    quint64 Value = 0;
    for (; I < Text.size(); ++I) {
        const int D = DigitValue(Text[I].unicode(), Base);
        if (D < 0)
            return false;
        if (Value > (std::numeric_limits<quint64>::max() - quint64(D)) / quint64(Base))
            return false;
        Value = Value * quint64(Base) + quint64(D);
    }
    Magnitude = Value;
    return true;
}

} // namespace

bool TryTextToInt64(QStringView Text, qint64 &Value)
{
    bool Negative = false;
    quint64 Magnitude = 0;
    if (!ParseMagnitude(Text, Negative, Magnitude))
        return false;
    const quint64 Limit = quint64(std::numeric_limits<qint64>::max()) + (Negative ? 1 : 0);
    if (Magnitude > Limit)
        return false;
    Value = Negative ? qint64(0 - Magnitude) : qint64(Magnitude);
    return true;
}

bool TryTextToUInt64(QStringView Text, quint64 &Value)
{
    bool Negative = false;
    quint64 Magnitude = 0;
    if (!ParseMagnitude(Text, Negative, Magnitude) || Negative)
        return false;
    Value = Magnitude;
    return true;
}

// Byte and UTF-16 helpers for comparisons under ASCII case folding.
#include "AsciiText.h"

namespace {

bool MatchesFolded(QStringView Text, qsizetype At, QStringView Pattern)
{
    if (At + Pattern.size() > Text.size())
        return false;
    for (qsizetype I = 0; I < Pattern.size(); ++I) {
        if (AsciiUpper(Text[At + I].unicode()) != AsciiUpper(Pattern[I].unicode()))
            return false;
    }
    return true;
}

} // namespace

QString AsciiFoldUpper(QStringView Text)
{
    QString Out(Text.size(), Qt::Uninitialized);
    char16_t *D = reinterpret_cast<char16_t *>(Out.data());
    for (qsizetype I = 0; I < Text.size(); ++I)
        D[I] = AsciiUpper(Text[I].unicode());
    return Out;
}

QByteArray AsciiLowerBytes(QByteArrayView Bytes)
{
    QByteArray Out(Bytes.size(), Qt::Uninitialized);
    for (qsizetype I = 0; I < Bytes.size(); ++I)
        Out[I] = AsciiLower(Bytes[I]);
    return Out;
}

bool AsciiEqualsFolded(QByteArrayView A, QByteArrayView B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype I = 0; I < A.size(); ++I) {
        if (AsciiLower(A[I]) != AsciiLower(B[I]))
            return false;
    }
    return true;
}

bool ReplaceAllAsciiFolded(QString &Text, QStringView Pattern, QStringView Replacement)
{
    if (Pattern.isEmpty())
        return false;
    // Cheap exit: no occurrence of the pattern's first code unit in either case.
    const char16_t First = Pattern[0].unicode();
    const char16_t FirstUpper = AsciiUpper(First);
    const char16_t FirstLower = (FirstUpper >= u'A' && FirstUpper <= u'Z') ? char16_t(FirstUpper + 32)
                                                                          : FirstUpper;
    if (!Text.contains(QChar(FirstUpper)) && !Text.contains(QChar(FirstLower)))
        return false;
    QString Out;
    Out.reserve(Text.size());
    bool Replaced = false;
    qsizetype I = 0;
    while (I < Text.size()) {
        if (MatchesFolded(Text, I, Pattern)) {
            Out += Replacement;
            I += Pattern.size();
            Replaced = true;
        } else {
            Out += Text[I];
            ++I;
        }
    }
    if (Replaced)
        Text = std::move(Out);
    return Replaced;
}

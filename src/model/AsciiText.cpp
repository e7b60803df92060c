// Byte and UTF-16 helpers for comparisons under ASCII case folding.
#include "AsciiText.h"

namespace {

// An empty pattern matches at any position up to the end of Text.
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
    // Each code unit is written exactly once below, so the uninitialized buffer never shows.
    char16_t *D = reinterpret_cast<char16_t *>(Out.data());
    for (qsizetype I = 0; I < Text.size(); ++I)
        D[I] = AsciiUpper(Text[I].unicode());
    return Out;
}

QByteArray AsciiLowerBytes(QByteArrayView Bytes)
{
    QByteArray Out(Bytes.size(), Qt::Uninitialized);
    // Bytes above 127 pass unchanged, so UTF-8 text stays valid.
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

bool AsciiEqualsFolded(QByteArrayView Bytes, QStringView Text)
{
    if (Bytes.size() != Text.size())
        return false;
    for (qsizetype I = 0; I < Bytes.size(); ++I) {
        // Without quint8 a signed char would be sign-extended: byte 0xE9 would become 0xFFE9 and
        // not equal the code unit 0x00E9.
        if (AsciiUpper(char16_t(quint8(Bytes[I]))) != AsciiUpper(Text[I].unicode()))
            return false;
    }
    return true;
}

bool StartsWithAsciiFolded(QStringView Text, QStringView Prefix)
{
    return MatchesFolded(Text, 0, Prefix);
}

bool ReplaceAllAsciiFolded(QString &Text, QStringView Pattern, QStringView Replacement)
{
    if (Pattern.isEmpty())
        return false;
    // Candidates start with the pattern's first code unit in either case.
    const char16_t FirstUpper = AsciiUpper(Pattern[0].unicode());
    // A first unit that is no letter, such as &, has one form only and both constants are equal.
    const char16_t FirstLower =
        (FirstUpper >= u'A' && FirstUpper <= u'Z') ? char16_t(FirstUpper + 32) : FirstUpper;
    // Looks into Text itself, so Text must not change until the last piece has been copied to Out.
    const QStringView View(Text);
    const auto NextCandidate = [&](qsizetype From) {
        for (qsizetype I = From; I < View.size(); ++I) {
            const char16_t C = View[I].unicode();
            if ((C == FirstUpper || C == FirstLower) && MatchesFolded(View, I, Pattern))
                return I;
        }
        return qsizetype(-1);
    };
    qsizetype Match = NextCandidate(0);
    if (Match < 0)
        return false;
    QString Out;
    Out.reserve(Text.size());
    qsizetype Done = 0;
    // The search resumes after the match, never inside it or in the replacement. Replacing "aa" by
    // "b" in "aAa" matches at 0, continues at 2, finds no room for another match and gives "ba".
    while (Match >= 0) {
        Out += View.sliced(Done, Match - Done);
        Out += Replacement;
        Done = Match + Pattern.size();
        Match = NextCandidate(Done);
    }
    Out += View.sliced(Done);
    Text = std::move(Out);
    return true;
}

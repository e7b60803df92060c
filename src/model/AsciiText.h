// ASCII case folding: only the letters a to z fold (to A to Z); every other
// code unit, non-ASCII letters included, compares exactly. Group names, the
// text search, paragraph markers and XML entities all compare this way.
#pragma once

#include <QByteArray>
#include <QString>

inline char16_t AsciiUpper(char16_t C)
{
    return (C >= u'a' && C <= u'z') ? char16_t(C - 32) : C;
}

inline char AsciiLower(char C)
{
    return (C >= 'A' && C <= 'Z') ? char(C + 32) : C;
}

QString AsciiFoldUpper(QStringView Text);
QByteArray AsciiLowerBytes(QByteArrayView Bytes);
bool AsciiEqualsFolded(QByteArrayView A, QByteArrayView B);
// Bytes against UTF-16 code units, each taken as one character.
bool AsciiEqualsFolded(QByteArrayView Bytes, QStringView Text);
bool StartsWithAsciiFolded(QStringView Text, QStringView Prefix);

// Replaces every occurrence of Pattern, found left to right without overlap
// under ASCII case folding, by Replacement. Returns false when nothing matched.
bool ReplaceAllAsciiFolded(QString &Text, QStringView Pattern, QStringView Replacement);

// Integer texts of the project file: the conversions the XML store's
// ReadInteger and the project reader's hash items accept.
#pragma once

#include <QByteArrayView>
#include <QStringView>

// Leading spaces, an optional "+" or "-", then decimal digits or hexadecimal
// digits after "$", "x", "X", "0x" or "0X". Anything else (trailing spaces
// too) or a value outside the signed 64-bit range fails.
bool TryTextToInt64(QStringView Text, qint64 &Value);

// As above without a "-" sign, for the full unsigned 64-bit range.
bool TryTextToUInt64(QStringView Text, quint64 &Value);

// The same on 8-bit text; bytes of 0x80 and above are never digits.
bool TryTextToInt64(QByteArrayView Text, qint64 &Value);
bool TryTextToUInt64(QByteArrayView Text, quint64 &Value);

// Integer texts of the project file: the conversions the XML store's
// ReadInteger and the project reader's hash items accept.
#pragma once

#include <QStringView>

// Leading spaces, an optional "+" or "-", then decimal digits or hexadecimal
// digits after "$", "x", "X", "0x" or "0X". Anything else (trailing spaces
// too) or a value outside the signed 64-bit range fails.
bool TryTextToInt64(QStringView Text, qint64 &Value);

// As above without a "-" sign, for the full unsigned 64-bit range.
bool TryTextToUInt64(QStringView Text, quint64 &Value);

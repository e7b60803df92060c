// The translation's progress in figures: strings, translated strings, the
// percentage done and the strings the last merge flagged as new.
#pragma once

#include "model/TLngProjectDB.h"

#include <QChar>
#include <QString>
#include <optional>

struct TLngStatistic
{
    int Total = 0;
    int Translated = 0;
    int New = 0;
};

// Every string counts; the translated mark alone decides "translated".
TLngStatistic GenerateStatistic(const TLngProjectDB &DB);
// The same figures straight from a project file in the regular layout, with
// nothing decoded; nullopt when the file must be loaded instead. Throws
// ENoStringsError for a file without strings.
std::optional<TLngStatistic> StreamStatistic(const QString &FileName);

// 100 / Total * Translated with two decimals and the given decimal separator,
// a 5 in the third decimal rounded up (0.125 gives 0.13); "N/A" when Total is 0.
QString FormatPercentage(int Total, int Translated, QChar DecimalPoint);

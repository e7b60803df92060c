// The percentage is rounded on its decimal digits, not by printf: "%.2f"
// rounds a binary tie such as 0.125 to even (0.12), the figure shown is 0.13.
#include "ProjectStatistic.h"

#include "storage/RegularRecordWalk.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

TLngStatistic GenerateStatistic(const TLngProjectDB &DB)
{
    TLngStatistic Result;
    for (int G = 0; G < DB.GroupCount(); ++G) {
        for (const TLngItem *Item : DB.GetValue(quint32(G))->Items) {
            ++Result.Total;
            Result.Translated += Item->IsTranslated ? 1 : 0;
            Result.New += Item->Flags.Has(TLngFlag::NewValue) ? 1 : 0;
        }
    }
    return Result;
}

// The figures do not depend on the order of the records.
std::optional<TLngStatistic> StreamStatistic(const QString &FileName)
{
    TLngStatistic Result;
    const bool Regular = TRegularRecordWalk().Run(FileName, [&Result](const TEntryFields &Fields) {
        ++Result.Total;
        Result.Translated += IsSet(Fields, RecordItem::Translated) ? 1 : 0;
        Result.New += IsSet(Fields, RecordItem::NewValue) ? 1 : 0;
        return true;
    });
    return Regular ? std::optional(Result) : std::nullopt;
}

QString FormatPercentage(int Total, int Translated, QChar DecimalPoint)
{
    if (Total <= 0)
        return QStringLiteral("N/A");
    const long double Percentage = 100.0L / Total * Translated;
    // The first 18 significant digits as one integer D with value = D x 10^(E - 17).
    char Text[64];
    std::snprintf(Text, sizeof Text, "%.17Le", std::fabs(Percentage));
    quint64 Digits = 0;
    const char *P = Text;
    for (; *P && *P != 'e'; ++P)
        if (*P >= '0' && *P <= '9')
            Digits = Digits * 10 + quint64(*P - '0');
    const int Exponent = std::atoi(P + 1);
    // Hundredths are D / 10^(15 - E); the digit after them decides the rounding.
    const auto Shifted = [Digits](int Places) -> quint64 {
        if (Places < 0)
            return Digits;
        quint64 Value = Digits;
        for (int I = 0; I < Places && Value > 0; ++I)
            Value /= 10;
        return Value;
    };
    quint64 Hundredths = Shifted(15 - Exponent);
    if (Shifted(14 - Exponent) % 10 >= 5)
        ++Hundredths;
    const QString Sign = Percentage < 0 && Hundredths > 0 ? QStringLiteral("-") : QString();
    return Sign + QString::number(Hundredths / 100) + DecimalPoint +
           QStringLiteral("%1").arg(Hundredths % 100, 2, 10, QLatin1Char('0'));
}

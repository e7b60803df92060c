// "1 translation", "2 translations": a count with its noun for the window's messages.
#pragma once

#include <QString>

inline QString Counted(qsizetype Count, const char *Singular, const char *Plural)
{
    return QStringLiteral("%1 %2").arg(Count).arg(QLatin1String(Count == 1 ? Singular : Plural));
}

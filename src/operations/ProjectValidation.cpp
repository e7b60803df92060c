// The checks of one string run in a fixed order, so a string's lines always
// come out as: usage lines, count lines, the ellipsis line.
#include "ProjectValidation.h"

namespace {

const QString Tokens[] = {QStringLiteral("%s"), QStringLiteral("%d")};
const QString Ellipsis = QStringLiteral("...");

// The prefix and its look-up are made only for a string that fails a check;
// most strings pass.
void CheckString(const TLngProjectDB &DB, const TLngItem &Item, QStringList &Report)
{
    QString Prefix;
    const auto Line = [&](const QString &Check) {
        if (Prefix.isNull())
            Prefix = QStringLiteral("String-%1: Not matching ").arg(DB.ValueIndex(Item.OValueCRC) + 1);
        Report << Prefix + Check;
    };
    for (const QString &Token : Tokens)
        if (Item.OValue.contains(Token) && !Item.TValue.contains(Token))
            Line(Token + QStringLiteral(" usage"));
    for (const QString &Token : Tokens)
        if (CountOccurrences(Token, Item.OValue) != CountOccurrences(Token, Item.TValue))
            Line(Token + QStringLiteral(" count"));
    if (Item.OValue.endsWith(Ellipsis) != Item.TValue.endsWith(Ellipsis))
        Line(QStringLiteral("... usage"));
}

} // namespace

int CountOccurrences(QStringView Token, QStringView Text)
{
    if (Token.isEmpty())
        return 0;
    int Count = 0;
    for (qsizetype At = Text.indexOf(Token); At >= 0; At = Text.indexOf(Token, At + Token.size()))
        ++Count;
    return Count;
}

QStringList ValidateProject(const TLngProjectDB &DB)
{
    QStringList Report;
    for (int G = 0; G < DB.GroupCount(); ++G)
        for (const TLngItem *Item : DB.GetValue(quint32(G))->Items)
            CheckString(DB, *Item, Report);
    return Report;
}

// The checks of one string run in a fixed order, so a string's lines always
// come out as: usage lines, count lines, the ellipsis line.
#include "ProjectValidation.h"

namespace {

const QString Tokens[] = {QStringLiteral("%s"), QStringLiteral("%d")};
const QString Ellipsis = QStringLiteral("...");

void CheckString(const TLngItem &Item, int Number, QStringList &Report)
{
    const QString Prefix = QStringLiteral("String-%1: Not matching ").arg(Number);
    for (const QString &Token : Tokens)
        if (Item.OValue.contains(Token) && !Item.TValue.contains(Token))
            Report << Prefix + Token + QStringLiteral(" usage");
    for (const QString &Token : Tokens)
        if (CountOccurrences(Token, Item.OValue) != CountOccurrences(Token, Item.TValue))
            Report << Prefix + Token + QStringLiteral(" count");
    if (Item.OValue.endsWith(Ellipsis) != Item.TValue.endsWith(Ellipsis))
        Report << Prefix + QStringLiteral("... usage");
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
            CheckString(*Item, DB.ValueIndex(Item->OValueCRC) + 1, Report);
    return Report;
}

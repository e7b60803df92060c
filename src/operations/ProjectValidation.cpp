// The checks of one string come in a fixed order (StringChecks), so a
// string's lines always come out as: usage lines, count lines, the ellipsis
// line.
#include "ProjectValidation.h"

#include "StringChecks.h"

namespace {

// The prefix and its look-up are made only for a string that fails a check;
// most strings pass.
void ReportString(const TLngProjectDB &DB, const TLngItem &Item, QStringList &Report)
{
    const TStringProblems Problems = ValidationProblemsOf(Item);
    if (Problems == 0)
        return;
    const QString Prefix = QStringLiteral("String-%1: ").arg(DB.ValueIndex(Item.OValueCRC) + 1);
    for (const QString &Line : DescribeProblems(Problems))
        Report << Prefix + Line;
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
            ReportString(DB, *Item, Report);
    return Report;
}

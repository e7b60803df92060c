#include "StringChecks.h"

#include "ProjectValidation.h"

namespace {

const QString Ellipsis = QStringLiteral("...");

qsizetype LeadingBlanks(QStringView Text)
{
    qsizetype Count = 0;
    while (Count < Text.size() && Text[Count] == u' ')
        ++Count;
    return Count;
}

qsizetype TrailingBlanks(QStringView Text)
{
    qsizetype Count = 0;
    while (Count < Text.size() && Text[Text.size() - 1 - Count] == u' ')
        ++Count;
    return Count;
}

} // namespace

int CountAccelerators(QStringView Text)
{
    int Count = 0;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        if (Text[I] != u'&')
            continue;
        if (I + 1 < Text.size() && Text[I + 1] == u'&')
            ++I;
        else
            ++Count;
    }
    return Count;
}

TStringProblems CheckString(const TLngItem &Item)
{
    const QStringView O = Item.OValue;
    const QStringView T = Item.TValue;
    TStringProblems Problems = 0;
    const auto Flag = [&Problems](bool Failed, TStringProblem Problem) {
        if (Failed)
            Problems |= Problem;
    };
    Flag(O.contains(u"%s") && !T.contains(u"%s"), ProblemUsageS);
    Flag(O.contains(u"%d") && !T.contains(u"%d"), ProblemUsageD);
    Flag(CountOccurrences(u"%s", O) != CountOccurrences(u"%s", T), ProblemCountS);
    Flag(CountOccurrences(u"%d", O) != CountOccurrences(u"%d", T), ProblemCountD);
    Flag(O.endsWith(Ellipsis) != T.endsWith(Ellipsis), ProblemEllipsis);
    Flag(LeadingBlanks(O) != LeadingBlanks(T), ProblemLeadingBlanks);
    Flag(TrailingBlanks(O) != TrailingBlanks(T), ProblemTrailingBlanks);
    Flag(O.count(u'\r') != T.count(u'\r'), ProblemParagraphBreaks);
    Flag(CountAccelerators(O) != CountAccelerators(T), ProblemAccelerators);
    return Problems;
}

QStringList DescribeProblems(TStringProblems Problems)
{
    static const char *const Texts[] = {
        "Not matching %s usage",
        "Not matching %d usage",
        "Not matching %s count",
        "Not matching %d count",
        "Not matching ... usage",
        "Leading blanks differ from the native text",
        "Trailing blanks differ from the native text",
        "Number of paragraph breaks differs from the native text",
        "Number of \"&\" accelerator marks differs from the native text",
    };
    QStringList Lines;
    for (int Bit = 0; Bit < int(std::size(Texts)); ++Bit)
        if (Problems & (1u << Bit))
            Lines << QString::fromLatin1(Texts[Bit]);
    return Lines;
}

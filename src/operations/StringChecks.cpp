#include "StringChecks.h"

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

// What the checks count in a text, found in one pass: "%s" and "%d" cannot
// overlap themselves, so counting them left to right is exact.
struct TTextMarks
{
    int S = 0;
    int D = 0;
    int Breaks = 0;
    int Accelerators = 0;
};

TTextMarks MarksOf(QStringView Text)
{
    TTextMarks Marks;
    const qsizetype Size = Text.size();
    for (qsizetype I = 0; I < Size; ++I) {
        const char16_t C = Text[I].unicode();
        if (C == u'%' && I + 1 < Size) {
            const char16_t Next = Text[I + 1].unicode();
            if (Next == u's' || Next == u'd') {
                ++(Next == u's' ? Marks.S : Marks.D);
                ++I;
            }
        } else if (C == u'\r') {
            ++Marks.Breaks;
        } else if (C == u'&') {
            if (I + 1 < Size && Text[I + 1] == u'&')
                ++I;
            else
                ++Marks.Accelerators;
        }
    }
    return Marks;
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
    const TTextMarks Native = MarksOf(O);
    const TTextMarks Translated = MarksOf(T);
    TStringProblems Problems = 0;
    const auto Flag = [&Problems](bool Failed, TStringProblem Problem) {
        if (Failed)
            Problems |= Problem;
    };
    Flag(Native.S > 0 && Translated.S == 0, ProblemUsageS);
    Flag(Native.D > 0 && Translated.D == 0, ProblemUsageD);
    Flag(Native.S != Translated.S, ProblemCountS);
    Flag(Native.D != Translated.D, ProblemCountD);
    Flag(O.endsWith(Ellipsis) != T.endsWith(Ellipsis), ProblemEllipsis);
    Flag(LeadingBlanks(O) != LeadingBlanks(T), ProblemLeadingBlanks);
    Flag(TrailingBlanks(O) != TrailingBlanks(T), ProblemTrailingBlanks);
    Flag(Native.Breaks != Translated.Breaks, ProblemParagraphBreaks);
    Flag(Native.Accelerators != Translated.Accelerators, ProblemAccelerators);
    return Problems;
}

namespace {

struct TProblemKind
{
    TStringProblem Problem;
    const char *Check;
    const char *Message;
};

// In bit order.
constexpr TProblemKind ProblemKinds[] = {
    {ProblemUsageS, "placeholders", "Not matching %s usage"},
    {ProblemUsageD, "placeholders", "Not matching %d usage"},
    {ProblemCountS, "placeholders", "Not matching %s count"},
    {ProblemCountD, "placeholders", "Not matching %d count"},
    {ProblemEllipsis, "ellipsis", "Not matching ... usage"},
    {ProblemLeadingBlanks, "leading-blanks", "Leading blanks differ from the native text"},
    {ProblemTrailingBlanks, "trailing-blanks", "Trailing blanks differ from the native text"},
    {ProblemParagraphBreaks, "paragraph-breaks", "Number of paragraph breaks differs from the native text"},
    {ProblemAccelerators, "accelerators", "Number of \"&\" accelerator marks differs from the native text"},
};

} // namespace

std::vector<TProblemLine> ProblemLines(TStringProblems Problems)
{
    std::vector<TProblemLine> Lines;
    for (const TProblemKind &Kind : ProblemKinds)
        if (Problems & Kind.Problem)
            Lines.push_back({Kind.Problem, QString::fromLatin1(Kind.Check),
                             (ErrorProblems & Kind.Problem) != 0, QString::fromLatin1(Kind.Message)});
    return Lines;
}

QStringList DescribeProblems(TStringProblems Problems)
{
    QStringList Lines;
    for (const TProblemLine &Line : ProblemLines(Problems))
        Lines << Line.Message;
    return Lines;
}

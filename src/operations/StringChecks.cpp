#include "StringChecks.h"

#include <QVarLengthArray>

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

namespace {

bool EndsWithEllipsis(QStringView Text)
{
    return Text.endsWith(Ellipsis) || Text.endsWith(u'\u2026');
}

// The primary languages whose ending punctuation differs from ".", ":",
// "?" and "!" (LCID & 0x3FF).
enum TPrimaryLanguage : quint16 {
    LangArabic = 0x01,
    LangChinese = 0x04,
    LangGreek = 0x08,
    LangJapanese = 0x11,
    LangThai = 0x1E,
};

enum class TEnding { None, Colon, Period, Question, Exclamation };

struct TEndingMark
{
    char16_t Mark;
    TEnding Ending;
    // 0: every language writes it.
    quint16 Language;
};

constexpr TEndingMark EndingMarks[] = {
    {u':', TEnding::Colon, 0},
    {u'.', TEnding::Period, 0},
    {u'?', TEnding::Question, 0},
    {u'!', TEnding::Exclamation, 0},
    {u'\uFF1A', TEnding::Colon, LangChinese},
    {u'\u3002', TEnding::Period, LangChinese},
    {u'\uFF1F', TEnding::Question, LangChinese},
    {u'\uFF01', TEnding::Exclamation, LangChinese},
    {u'\uFF1A', TEnding::Colon, LangJapanese},
    {u'\u3002', TEnding::Period, LangJapanese},
    {u'\uFF1F', TEnding::Question, LangJapanese},
    {u'\uFF01', TEnding::Exclamation, LangJapanese},
    {u';', TEnding::Question, LangGreek},
    {u'\u037E', TEnding::Question, LangGreek},
    {u'\u061F', TEnding::Question, LangArabic},
};

// The native text is read with Language 0: it is the host's own language.
TEnding EndingOf(QStringView Text, quint16 Language)
{
    const qsizetype Last = Text.size() - 1 - TrailingBlanks(Text);
    if (Last < 0)
        return TEnding::None;
    for (const TEndingMark &Mark : EndingMarks)
        if (Text[Last] == Mark.Mark && (Mark.Language == 0 || Mark.Language == Language))
            return Mark.Ending;
    return TEnding::None;
}

// An ellipsis is the ellipsis check's; Thai needs no ending mark. Only the
// native text's mark is required: translations of texts without one often
// add a full stop (measured on shipped catalogs, most of the flags).
bool EndingsDiffer(QStringView O, QStringView T, qint32 LangCode)
{
    if (EndsWithEllipsis(O) || EndsWithEllipsis(T))
        return false;
    const quint16 Language = quint16(LangCode & 0x3FF);
    const TEnding Native = EndingOf(O, 0);
    if (Native == TEnding::None)
        return false;
    const TEnding Translated = EndingOf(T, Language);
    if (Translated == TEnding::None && Language == LangThai)
        return false;
    return Native != Translated;
}

using TDigits = QVarLengthArray<char16_t, 64>;

// Every digit of Text, of any script, as an ASCII digit and with nothing
// between them: "1 000" and "1.000" both hold "1000".
TDigits DigitsOf(QStringView Text)
{
    TDigits Digits;
    for (const QChar C : Text)
        if (C.isDigit())
            Digits.append(char16_t(u'0' + C.digitValue()));
    return Digits;
}

// A translation without digits may write its numbers as words, so only one
// with digits must hold each digit run of the native text.
bool NumbersMissing(QStringView O, QStringView T)
{
    const TDigits Translated = DigitsOf(T);
    if (Translated.isEmpty())
        return false;
    const QStringView Stream(Translated.data(), Translated.size());
    TDigits Run;
    for (qsizetype I = 0; I <= O.size(); ++I) {
        if (I < O.size() && O[I].isDigit()) {
            Run.append(char16_t(u'0' + O[I].digitValue()));
            continue;
        }
        if (!Run.isEmpty() && !Stream.contains(QStringView(Run.data(), Run.size())))
            return true;
        Run.clear();
    }
    return false;
}

struct TPercentSigns
{
    bool Doubled = false;
    bool Lone = false;
};

// "%s" and "%d" are placeholders, not percent signs.
TPercentSigns PercentSignsOf(QStringView Text)
{
    TPercentSigns Signs;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        if (Text[I] != u'%')
            continue;
        const char16_t Next = I + 1 < Text.size() ? Text[I + 1].unicode() : u'\0';
        if (Next == u'%')
            Signs.Doubled = true;
        else if (Next != u's' && Next != u'd')
            Signs.Lone = true;
        I += Next == u'%' || Next == u's' || Next == u'd';
    }
    return Signs;
}

bool PercentSignsDiffer(QStringView O, QStringView T)
{
    const TPercentSigns Native = PercentSignsOf(O);
    const TPercentSigns Translated = PercentSignsOf(T);
    return (Native.Doubled && !Translated.Doubled && Translated.Lone) ||
           (Translated.Doubled && !Native.Doubled && Native.Lone);
}

// Blanks at either end are the blank checks' own.
bool HasInnerDoubledSpace(QStringView Text)
{
    const qsizetype Lead = LeadingBlanks(Text);
    if (Lead == Text.size())
        return false;
    return Text.sliced(Lead, Text.size() - Lead - TrailingBlanks(Text)).contains(u"  ");
}

TStringProblems PlaceholderProblems(const TTextMarks &Native, const TTextMarks &Translated)
{
    TStringProblems Problems = 0;
    Problems |= Native.S > 0 && Translated.S == 0 ? ProblemUsageS : 0;
    Problems |= Native.D > 0 && Translated.D == 0 ? ProblemUsageD : 0;
    Problems |= Native.S != Translated.S ? ProblemCountS : 0;
    Problems |= Native.D != Translated.D ? ProblemCountD : 0;
    return Problems;
}

} // namespace

TStringProblems ValidationProblemsOf(const TLngItem &Item)
{
    const QStringView O = Item.OValue;
    const QStringView T = Item.TValue;
    const TStringProblems Ends = O.endsWith(Ellipsis) != T.endsWith(Ellipsis) ? ProblemEllipsis : 0;
    return PlaceholderProblems(MarksOf(O), MarksOf(T)) | Ends;
}

TStringProblems CheckString(const TLngItem &Item, qint32 LangCode)
{
    const QStringView O = Item.OValue;
    const QStringView T = Item.TValue;
    const TTextMarks Native = MarksOf(O);
    const TTextMarks Translated = MarksOf(T);
    TStringProblems Problems = PlaceholderProblems(Native, Translated);
    const auto Flag = [&Problems](bool Failed, TStringProblem Problem) {
        if (Failed)
            Problems |= Problem;
    };
    Flag(EndsWithEllipsis(O) != EndsWithEllipsis(T), ProblemEllipsis);
    Flag(LeadingBlanks(O) != LeadingBlanks(T), ProblemLeadingBlanks);
    Flag(TrailingBlanks(O) != TrailingBlanks(T), ProblemTrailingBlanks);
    Flag(Native.Breaks != Translated.Breaks, ProblemParagraphBreaks);
    Flag(Native.Accelerators != Translated.Accelerators, ProblemAccelerators);
    Flag(EndingsDiffer(O, T, LangCode), ProblemEndPunctuation);
    Flag(NumbersMissing(O, T), ProblemNumbers);
    Flag(PercentSignsDiffer(O, T), ProblemPercentSigns);
    Flag(HasInnerDoubledSpace(T) && !HasInnerDoubledSpace(O), ProblemDoubledSpaces);
    Flag(Item.Flags.Has(TLngFlag::DontTranslate) && !T.isEmpty() && T != O, ProblemDontTranslate);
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
    {ProblemEndPunctuation, "end-punctuation", "Ending punctuation differs from the native text"},
    {ProblemNumbers, "numbers", "A number of the native text is missing"},
    {ProblemPercentSigns, "percent-signs", "\"%%\" and a single \"%\" differ from the native text"},
    {ProblemDoubledSpaces, "doubled-spaces", "Doubled space the native text does not have"},
    {ProblemDontTranslate, "dont-translate", "Marked not to be translated, but differs from the native text"},
    {ProblemInconsistent, "inconsistent", "Translated differently elsewhere in the project"},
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

#include "StringChecks.h"

#include <QVarLengthArray>

#include <algorithm>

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

// Where a text breaks, as far as a translation must follow it. Lines between
// inner breaks may be wrapped anew (a longer language needs more of them),
// and a break typed into a text that has none is the translator's choice;
// a break at either end, all breaks lost and the empty paragraphs (a break,
// blanks at most, a break) are the text's layout.
struct TBreakShape
{
    bool First = false;
    bool Last = false;
    bool Any = false;
    int EmptyParagraphs = 0;
};

TBreakShape BreakShapeOf(QStringView Text)
{
    TBreakShape Shape;
    Shape.First = Text.startsWith(u'\r');
    Shape.Last = Text.endsWith(u'\r');
    bool BlankSinceBreak = false;
    for (const QChar C : Text) {
        if (C == u'\r') {
            Shape.EmptyParagraphs += BlankSinceBreak;
            Shape.Any = BlankSinceBreak = true;
        } else if (C != u' ' && C != u'\t') {
            BlankSinceBreak = false;
        }
    }
    return Shape;
}

bool BreaksDiffer(QStringView O, QStringView T)
{
    const TBreakShape Native = BreakShapeOf(O);
    const TBreakShape Translated = BreakShapeOf(T);
    return Native.First != Translated.First || Native.Last != Translated.Last ||
           Native.EmptyParagraphs != Translated.EmptyParagraphs || (Native.Any && !Translated.Any);
}

// Blanks after it are the blank checks' own.
bool EndsWithEllipsis(QStringView Text)
{
    Text.chop(TrailingBlanks(Text));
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

// The numbers of a text: each a run of digits of any script, kept as ASCII
// digits in one buffer, with thousands groups joined ("1,000", "1.000" and
// "1 000" are all "1000"). The digits of a printf conversion ("%1$s",
// "%-10d", "%.2f") are no number.
struct TNumber
{
    qsizetype Start;
    qsizetype Length;
    // Small and standing as a word of its own ("1 file", "3rd"): a
    // translation may write it in letters.
    bool Wordable;
};

struct TNumbers
{
    QVarLengthArray<char16_t, 64> Digits;
    QVarLengthArray<TNumber, 8> List;

    QStringView At(const TNumber &Number) const
    {
        return QStringView(Digits.data() + Number.Start, Number.Length);
    }
};

bool IsConversionFlag(QChar C)
{
    return C == u'-' || C == u'+' || C == u' ' || C == u'#' || C == u'0' || C == u'\'';
}

// The length of the printf conversion at Text[At] == '%', 0 when there is
// none ("100%", Qt's "%1"); "%%" is one of two characters.
qsizetype ConversionLength(QStringView Text, qsizetype At)
{
    qsizetype I = At + 1;
    const auto Skip = [&](auto &&Accepts) {
        while (I < Text.size() && Accepts(Text[I]))
            ++I;
    };
    const auto AsciiDigit = [](QChar C) { return C >= u'0' && C <= u'9'; };
    if (I < Text.size() && Text[I] == u'%')
        return 2;
    Skip(IsConversionFlag);
    Skip(AsciiDigit);
    if (I < Text.size() && Text[I] == u'$') {
        ++I;
        Skip(IsConversionFlag);
        Skip(AsciiDigit);
    }
    if (I < Text.size() && Text[I] == u'.') {
        ++I;
        Skip(AsciiDigit);
    }
    Skip([](QChar C) { return C == u'h' || C == u'l' || C == u'L' || C == u'q' || C == u'j' || C == u'z'; });
    const bool Letter = I < Text.size() && Text[I].unicode() < 0x80 && Text[I].isLetter();
    return Letter ? I + 1 - At : 0;
}

bool IsGroupSeparator(QChar C)
{
    return C == u',' || C == u'.' || C == u' ' || C == u'\'' || C == u'\u00A0' || C == u'\u202F';
}

// A separator between digits that three digits and then no digit follow.
bool JoinsGroup(QStringView Text, qsizetype At)
{
    if (!IsGroupSeparator(Text[At]) || At + 3 >= Text.size())
        return false;
    for (qsizetype I = At + 1; I <= At + 3; ++I)
        if (!Text[I].isDigit())
            return false;
    return At + 4 >= Text.size() || !Text[At + 4].isDigit();
}

bool Wordable(QStringView Text, qsizetype Start, qsizetype End, QStringView Digits)
{
    const bool Small = Digits.size() == 1 || (Digits.size() == 2 && Digits[0] == u'1' && Digits[1] <= u'2');
    const bool Before = Start == 0 || Text[Start - 1] == u' ' || Text[Start - 1] == u'\r';
    const QChar After = End < Text.size() ? Text[End] : QChar(u' ');
    return Small && Before &&
           (After == u' ' || After == u'\r' || After.isLetter() || QStringView(u".,:;!?").contains(After));
}

TNumbers NumbersOf(QStringView Text)
{
    TNumbers Numbers;
    for (qsizetype I = 0; I < Text.size();) {
        if (Text[I] == u'%') {
            I += std::max<qsizetype>(1, ConversionLength(Text, I));
            continue;
        }
        if (!Text[I].isDigit()) {
            ++I;
            continue;
        }
        const qsizetype Start = I;
        const qsizetype First = Numbers.Digits.size();
        while (I < Text.size()) {
            if (Text[I].isDigit())
                Numbers.Digits.append(char16_t(u'0' + Text[I++].digitValue()));
            else if (I > Start && JoinsGroup(Text, I))
                ++I;
            else
                break;
        }
        TNumber Number{First, Numbers.Digits.size() - First, false};
        Number.Wordable = Wordable(Text, Start, I, Numbers.At(Number));
        Numbers.List.append(Number);
    }
    return Numbers;
}

// Each number of the native text, as often as it stands there, is in the
// translation. A translation without numbers may write the small ones as
// words.
bool NumbersMissing(QStringView O, QStringView T)
{
    const TNumbers Native = NumbersOf(O);
    if (Native.List.isEmpty())
        return false;
    const TNumbers Translated = NumbersOf(T);
    if (Translated.List.isEmpty())
        return !std::all_of(Native.List.begin(), Native.List.end(),
                            [](const TNumber &N) { return N.Wordable; });
    const auto Sorted = [](const TNumbers &Numbers) {
        QVarLengthArray<QStringView, 8> Views;
        for (const TNumber &Number : Numbers.List)
            Views.append(Numbers.At(Number));
        std::sort(Views.begin(), Views.end());
        return Views;
    };
    const auto Need = Sorted(Native);
    const auto Have = Sorted(Translated);
    return !std::includes(Have.begin(), Have.end(), Need.begin(), Need.end());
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
    return ValidationProblemsOf(Item.OValue, Item.TValue);
}

TStringProblems ValidationProblemsOf(QStringView O, QStringView T)
{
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
    Flag(BreaksDiffer(O, T), ProblemParagraphBreaks);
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
    {ProblemParagraphBreaks, "paragraph-breaks", "Paragraph breaks differ from the native text"},
    {ProblemAccelerators, "accelerators", "Number of \"&\" accelerator marks differs from the native text"},
    {ProblemEndPunctuation, "end-punctuation", "Ending punctuation differs from the native text"},
    {ProblemNumbers, "numbers", "A number of the native text is missing"},
    {ProblemPercentSigns, "percent-signs", "\"%%\" and a single \"%\" differ from the native text"},
    {ProblemDoubledSpaces, "doubled-spaces", "Doubled space the native text does not have"},
    {ProblemDontTranslate, "dont-translate", "Marked not to be translated, but differs from the native text"},
    {ProblemInconsistent, "inconsistent", "Translated differently elsewhere in the project"},
    {ProblemSpelling, "spelling", "Unknown word"},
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

QStringList CheckNames(TStringProblems Problems)
{
    QStringList Names;
    for (const TProblemKind &Kind : ProblemKinds)
        if ((Problems & Kind.Problem) != 0 && !Names.contains(QLatin1StringView(Kind.Check)))
            Names << QString::fromLatin1(Kind.Check);
    return Names;
}

TStringProblems CheckBits(QStringView Check)
{
    TStringProblems Bits = 0;
    for (const TProblemKind &Kind : ProblemKinds)
        if (Check.isEmpty() || Check == QLatin1StringView(Kind.Check))
            Bits |= Kind.Problem;
    return Bits;
}

QStringList DescribeProblems(TStringProblems Problems)
{
    QStringList Lines;
    for (const TProblemLine &Line : ProblemLines(Problems))
        Lines << Line.Message;
    return Lines;
}

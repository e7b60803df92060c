// Finding the words to spell-check: the text loses its accelerator marks and
// has what is not prose blanked out (the same length, so positions map back),
// then Unicode word boundaries split it and each word is judged on its own.
#include "operations/SpellWords.h"

#include <QRegularExpression>
#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A text as the boundary finder sees it. Source[I] is the index in the
// original text of Text[I]; removed accelerator marks have no entry.
struct TProse
{
    QString Text;
    std::vector<qsizetype> Source;

    void Append(QChar C, qsizetype From)
    {
        Text.append(C);
        Source.push_back(From);
    }
    // Where the word starting at Text[I] starts in the original: right after
    // the character before it, so a removed mark in front is covered.
    qsizetype StartOf(qsizetype I) const { return I == 0 ? 0 : Source[I - 1] + 1; }
    qsizetype EndOf(qsizetype End) const { return Source[End - 1] + 1; }
};

// "&" before a letter or digit marks an accelerator and is removed; "&&" is a
// literal ampersand and, like a lone "&", separates words.
TProse WithoutAccelerators(QStringView Text)
{
    TProse Prose;
    Prose.Text.reserve(Text.size());
    Prose.Source.reserve(Text.size());
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const QChar Next = I + 1 < Text.size() ? Text[I + 1] : QChar();
        if (Text[I] != u'&') {
            Prose.Append(Text[I], I);
        } else if (Next == u'&') {
            Prose.Append(u' ', I);
            Prose.Append(u' ', ++I);
        } else if (!Next.isLetterOrNumber()) {
            Prose.Append(u' ', I);
        }
    }
    return Prose;
}

void Blank(QString &Text, qsizetype Start, qsizetype Length)
{
    std::fill_n(Text.begin() + Start, Length, u' ');
}

// The "#PARA" marker (a paragraph break, one CR, is a blank already), printf
// conversions ("%s", "%1$s", "%-10d", "%.2f", "%%") and Qt's "%1". A
// conversion letter glued to a word ends the conversion, so "%sDateien"
// leaves "Dateien".
void BlankMarkup(QString &Text)
{
    static const QRegularExpression Markup(
        uR"(#(?i:para)|%(?:%|(?:\d+\$)?[-+#0]*\d*(?:\.\d*)?(?:hh|ll|[hlLqjzt])?[diouxXeEfFgGaAcspnSC]|\d+))"_s);
    for (const QRegularExpressionMatch &Match : Markup.globalMatch(Text))
        Blank(Text, Match.capturedStart(), Match.capturedLength());
}

// The token without the punctuation around it: "(www.example.com)," or "Bild.png.".
QStringView Trimmed(QStringView Token)
{
    while (!Token.isEmpty() && !Token.front().isLetterOrNumber())
        Token = Token.sliced(1);
    while (!Token.isEmpty() && !Token.back().isLetterOrNumber())
        Token.chop(1);
    return Token;
}

// A name, a dot and an extension of one to four letters: "readme.txt".
bool IsFileName(QStringView Token)
{
    const qsizetype Dot = Token.lastIndexOf(u'.');
    if (Dot < 1 || !Token[Dot - 1].isLetterOrNumber())
        return false;
    const QStringView Extension = Token.sliced(Dot + 1);
    return Extension.size() <= 4 &&
           std::all_of(Extension.begin(), Extension.end(), [](QChar C) { return C.isLetter(); });
}

bool HasMailAt(QStringView Token)
{
    const qsizetype At = Token.indexOf(u'@');
    return At > 0 && At + 1 < Token.size() && Token[At - 1].isLetterOrNumber() &&
           Token[At + 1].isLetterOrNumber();
}

// URLs, e-mail addresses, paths and file names are judged as whole
// blank-separated tokens: the boundary finder cuts them into word-like pieces.
// A URL ("scheme://...") holds a slash.
bool IsAddressOrPath(QStringView Token)
{
    Token = Trimmed(Token);
    return Token.startsWith(u"www.", Qt::CaseInsensitive) || HasMailAt(Token) || Token.contains(u'/') ||
           Token.contains(u'\\') || IsFileName(Token);
}

void BlankAddressesAndPaths(QString &Text)
{
    qsizetype I = 0;
    while (I < Text.size()) {
        while (I < Text.size() && Text[I].isSpace())
            ++I;
        const qsizetype Start = I;
        while (I < Text.size() && !Text[I].isSpace())
            ++I;
        if (IsAddressOrPath(QStringView(Text).sliced(Start, I - Start)))
            Blank(Text, Start, I - Start);
    }
}

TProse ProseOf(QStringView Text)
{
    TProse Prose = WithoutAccelerators(Text);
    BlankMarkup(Prose.Text);
    BlankAddressesAndPaths(Prose.Text);
    return Prose;
}

bool HasLetter(QStringView Word)
{
    return std::any_of(Word.begin(), Word.end(), [](QChar C) { return C.isLetter(); });
}

// Calls Visit(Start, End) for each piece between word boundaries that has a
// letter.
template <typename TVisit> void ForEachWord(const QString &Text, TVisit &&Visit)
{
    QTextBoundaryFinder Finder(QTextBoundaryFinder::Word, Text);
    qsizetype Start = 0;
    for (qsizetype End = Finder.toNextBoundary(); End != -1; End = Finder.toNextBoundary()) {
        if (HasLetter(QStringView(Text).sliced(Start, End - Start)))
            Visit(Start, End);
        Start = End;
    }
}

QSet<QString> FoldedWords(QStringView Native)
{
    const TProse Prose = ProseOf(Native);
    QSet<QString> Words;
    ForEachWord(Prose.Text, [&](qsizetype Start, qsizetype End) {
        Words.insert(Prose.Text.sliced(Start, End - Start).toCaseFolded());
    });
    return Words;
}

// Acronyms ("PDF", "ÖPNV"); scripts without letter case never count.
bool IsAllCapitals(QStringView Word)
{
    const auto Upper = std::count_if(Word.begin(), Word.end(), [](QChar C) { return C.isUpper(); });
    return Upper >= 2 && std::none_of(Word.begin(), Word.end(), [](QChar C) { return C.isLower(); });
}

// "setValue", "OpenOffice", "XMLParser", "file_name".
bool IsIdentifier(QStringView Word)
{
    for (qsizetype I = 1; I < Word.size(); ++I)
        if (Word[I].isUpper() && Word[I - 1].isLetter())
            return true;
    return Word.contains(u'_');
}

bool HasDigit(QStringView Word)
{
    return std::any_of(Word.begin(), Word.end(), [](QChar C) { return C.isNumber(); });
}

// Single letters, words with digits, all capitals (acronyms) and
// identifiers are no prose a dictionary could judge.
bool IsProseWord(QStringView Word)
{
    return Word.size() > 1 && !HasDigit(Word) && !IsAllCapitals(Word) && !IsIdentifier(Word);
}

// A native word, or one made of it in the translation's language: the
// technical terms a translation keeps and inflects ("stash" → "stashen",
// "commit" → "Committen"). Native words this short are too common to tell.
constexpr qsizetype ShortestStem = 4;

bool FromNative(const QString &Folded, const QSet<QString> &NativeWords)
{
    if (NativeWords.contains(Folded))
        return true;
    for (qsizetype Length = Folded.size() - 1; Length >= ShortestStem; --Length)
        if (NativeWords.contains(Folded.left(Length)))
            return true;
    return false;
}

} // namespace

std::vector<TSpellWord> ProseWords(QStringView Translation)
{
    const TProse Prose = ProseOf(Translation);
    std::vector<TSpellWord> Words;
    ForEachWord(Prose.Text, [&](qsizetype Start, qsizetype End) {
        const QString Word = Prose.Text.sliced(Start, End - Start);
        if (!IsProseWord(Word))
            return;
        const qsizetype From = Prose.StartOf(Start);
        Words.push_back({From, Prose.EndOf(End) - From, Word});
    });
    return Words;
}

TNativeWords::TNativeWords(QStringView Native) : FNative(Native)
{
}

bool TNativeWords::Holds(const QString &Word)
{
    if (!FRead) {
        FWords = FoldedWords(FNative);
        FRead = true;
    }
    return FromNative(Word.toCaseFolded(), FWords);
}

std::vector<TSpellWord> WordsToCheck(QStringView Translation, QStringView Native)
{
    std::vector<TSpellWord> Words = ProseWords(Translation);
    TNativeWords NativeWords(Native);
    std::erase_if(Words, [&NativeWords](const TSpellWord &Word) { return NativeWords.Holds(Word.Word); });
    return Words;
}

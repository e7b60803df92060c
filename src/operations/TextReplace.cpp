/*
 * Turns the search options into one compiled QRegularExpression, then finds strings and rewrites
 * texts with it. The constructor builds and checks the pattern once; with an unusable one,
 * searches find nothing and replacements hand the text back unchanged. FindFrom and Replacements
 * number strings by the same walk over groups and their items, so their indexes agree.
 */
#include "operations/TextReplace.h"

#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Between any two characters of a plain text an accelerator mark may stand;
// one before the first character stays out of the match, so "&Datei" keeps
// its mark when "Datei" is replaced.
QString PatternOf(const TSearchOptions &Options)
{
    if (Options.RegularExpression)
        return Options.Text;
    if (!Options.IgnoreAccelerators)
        return QRegularExpression::escape(Options.Text);
    // Each character is escaped on its own, so the joining "&?" stays an operator: "Date" becomes
    // "D&?a&?t&?e" and also matches "Da&te".
    QStringList Characters;
    for (const QChar Character : Options.Text)
        Characters << QRegularExpression::escape(QString(Character));
    return Characters.join(u"&?"_s);
}

} // namespace

TTextSearch::TTextSearch(const TSearchOptions &Options) : FOptions(Options)
{
    QString Pattern = PatternOf(Options);
    // The non-capturing group keeps an alternation such as "a|b" wholly between the two
    // lookarounds, and leaves the numbers of the translator's own groups as they were for \1 and
    // up.
    if (Options.WholeWords)
        Pattern = u"(?<!\\w)(?:%1)(?!\\w)"_s.arg(Pattern);
    // Without this option \w covers ASCII letters only, and a whole-word search would take "ffnen"
    // in "Öffnen" for a word.
    QRegularExpression::PatternOptions Flags = QRegularExpression::UseUnicodePropertiesOption;
    if (!Options.CaseSensitive)
        Flags |= QRegularExpression::CaseInsensitiveOption;
    FExpression = QRegularExpression(Pattern, Flags);
    // An empty text leaves FValid false but FError empty, so it finds nothing without a message.
    if (Options.Text.isEmpty())
        return;
    FValid = FExpression.isValid();
    if (!FValid)
        FError = u"Invalid regular expression: %1 (at character %2)"_s.arg(FExpression.errorString())
                     .arg(FExpression.patternErrorOffset() + 1);
    else
        FExpression.optimize();
}

const QString &TTextSearch::FieldOf(const TLngItem &Item) const
{
    switch (FOptions.Field) {
    case TSearchField::Natives:
        return Item.OValue;
    case TSearchField::Comments:
        return Item.Comment;
    case TSearchField::Translations:
        break;
    }
    return Item.TValue;
}

bool TTextSearch::Matches(const QString &Text) const
{
    // An empty string is no hit even for a pattern that can match nothing, such as "x*".
    return FValid && !Text.isEmpty() && FExpression.match(Text).hasMatch();
}

int TTextSearch::FindFrom(const TLngProjectDB &DB, int Start) const
{
    const int Count = DB.ValueCount();
    if (!FValid || Count < 1)
        return -1;
    // Start may equal Count, one past the last string; no index reaches it, so the first hit of
    // the whole project is returned.
    Start = std::clamp(Start, 0, Count);
    int Global = 0;
    int Found = -1;
    // One walk: the first hit from Start on wins, else the first before it.
    for (int G = 0; G < DB.GroupCount(); ++G)
        for (const TLngItem *Item : DB.GetValue(quint32(G))->Items) {
            const int Here = Global++;
            // Once an earlier hit is held, strings before Start are no longer matched. With Start
            // 5 and hits at 2, 3 and 7, 2 is held, 3 is passed over and 7 returned; without the 7,
            // the answer is 2.
            if ((Found < 0 || Here >= Start) && Matches(FieldOf(*Item))) {
                if (Here >= Start)
                    return Here;
                Found = Here;
            }
        }
    return Found;
}

// \N takes captured group N (up to two digits, as far as the pattern has
// groups), \\ a backslash; any other backslash stays as written.
QString TTextSearch::Expanded(const QRegularExpressionMatch &Match, const QString &Replacement) const
{
    QString Result;
    for (qsizetype I = 0; I < Replacement.size(); ++I) {
        const QChar Character = Replacement[I];
        const QChar Next = I + 1 < Replacement.size() ? Replacement[I + 1] : QChar();
        if (Character != u'\\' || !(Next.isDigit() || Next == u'\\')) {
            Result += Character;
            continue;
        }
        ++I;
        if (Next == u'\\') {
            Result += Next;
            continue;
        }
        int Group = Next.digitValue();
        // A second digit is taken only if the pattern has that many groups: "\12" is group 12 with
        // twelve groups, but group 1 followed by "2" with five.
        if (I + 1 < Replacement.size() && Replacement[I + 1].isDigit() &&
            Group * 10 + Replacement[I + 1].digitValue() <= FExpression.captureCount())
            Group = Group * 10 + Replacement[++I].digitValue();
        Result += Match.captured(Group);
    }
    return Result;
}

QString TTextSearch::ReplaceFirst(const QString &Text, const QString &Replacement) const
{
    if (!FValid)
        return Text;
    const QRegularExpressionMatch Match = FExpression.match(Text);
    if (!Match.hasMatch())
        return Text;
    return Text.left(Match.capturedStart()) + Expanded(Match, Replacement) + Text.mid(Match.capturedEnd());
}

QString TTextSearch::ReplaceAll(const QString &Text, const QString &Replacement) const
{
    if (!FValid)
        return Text;
    QString Result;
    // End of the last match copied; the text between it and the next match is carried over
    // unchanged.
    qsizetype Done = 0;
    bool Any = false;
    QRegularExpressionMatchIterator Matches = FExpression.globalMatch(Text);
    while (Matches.hasNext()) {
        Any = true;
        const QRegularExpressionMatch Match = Matches.next();
        Result += QStringView(Text).mid(Done, Match.capturedStart() - Done);
        Result += Expanded(Match, Replacement);
        Done = Match.capturedEnd();
    }
    if (!Any)
        return Text;
    Result += QStringView(Text).mid(Done);
    return Result;
}

std::vector<TReplacement> TTextSearch::Replacements(const TLngProjectDB &DB, const QString &Replacement) const
{
    std::vector<TReplacement> Found;
    if (!FValid || FOptions.Field != TSearchField::Translations)
        return Found;
    int Global = 0;
    for (int G = 0; G < DB.GroupCount(); ++G)
        for (const TLngItem *Item : DB.GetValue(quint32(G))->Items) {
            // Counted before any string is skipped, so the index stays global.
            const int Here = Global++;
            if (!Matches(Item->TValue))
                continue;
            QString After = ReplaceAll(Item->TValue, Replacement);
            // A match replaced by itself changes nothing and is not listed.
            if (After != Item->TValue)
                Found.push_back({Here, Item->TValue, std::move(After)});
        }
    return Found;
}

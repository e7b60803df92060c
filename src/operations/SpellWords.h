// The words of a translation that the spelling check looks up: prose only.
// Placeholders, paragraph breaks, numbers, addresses, file names, all-capital
// words, identifiers, single letters and every word the native text has too
// (product names, mostly) are left out, so a check does not flag what no
// dictionary holds and no translator should change.
#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

#include <vector>

// One word to look up. Start and Length cover the word in the stored text as
// written, an accelerator mark inside it included; Word has the marks removed.
struct TSpellWord
{
    qsizetype Start;
    qsizetype Length;
    QString Word;
};

// The words of Translation (a stored text: a paragraph break is one CR) to
// look up, in text order.
std::vector<TSpellWord> WordsToCheck(QStringView Translation, QStringView Native);
// The same before the native text's words are left out.
std::vector<TSpellWord> ProseWords(QStringView Translation);

// The native text's words, or made of one ("stash" → "stashen"); read
// only when first asked, as most words of a translation are known anyway.
class TNativeWords
{
public:
    explicit TNativeWords(QStringView Native);
    bool Holds(const QString &Word);

private:
    QStringView FNative;
    QSet<QString> FWords;
    bool FRead = false;
};

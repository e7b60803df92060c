// A spelling checker over one Hunspell dictionary (read by Nuspell), with the
// translator's own words and the project's ignored words in front of it.
// Answers are cached per word, as a UI text repeats its words on every key
// press. Not thread-safe: each thread that checks spelling loads its own.
#pragma once

#include "operations/SpellWords.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TSpeller
{
public:
    // The dictionary AffPath names and the .dic beside it; throws
    // EKorlaneError naming the file when either is missing or unreadable.
    static std::unique_ptr<TSpeller> Load(const QString &AffPath);
    ~TSpeller();
    TSpeller(const TSpeller &) = delete;
    TSpeller &operator=(const TSpeller &) = delete;

    // Own and ignored words count exactly, and with a capital first letter
    // when they are written in lower case; then the dictionary decides.
    bool IsKnown(const QString &Word);
    // The dictionary's best replacements, at most Most. Slow: never while typing.
    QStringList Suggestions(const QString &Word, int Most = 5);

    void SetOwnWords(QSet<QString> Words);
    void SetIgnoredWords(QSet<QString> Words);

    // The words of WordsToCheck that are not known.
    std::vector<TSpellWord> UnknownWords(QStringView Translation, QStringView Native);

private:
    struct TDictionary;
    explicit TSpeller(std::unique_ptr<TDictionary> Dictionary);
    bool IsListed(const QString &Word) const;
    // The lists and the dictionary alone, cached apart from IsKnown's answers.
    bool Spells(const QString &Word);
    bool IsCompound(const QString &Word, int Parts);
    static constexpr int MostCompoundParts = 3;
    static constexpr qsizetype ShortestPart = 3;

    std::unique_ptr<TDictionary> FDictionary;
    QSet<QString> FOwnWords;
    QSet<QString> FIgnoredWords;
    QHash<QString, bool> FKnown;
    QHash<QString, bool> FSpelled;
};

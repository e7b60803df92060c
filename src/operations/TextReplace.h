// Find and replace over the project's texts: one search made from the
// translator's options (plain or regular expression, whole words, case,
// accelerators), the next string holding a match in global order with wrap
// round, and the replacement of the matches in a text. Replacement texts
// take QRegularExpression's syntax: \1 to \99 stand for a captured group,
// \0 for the whole match, \\ for a backslash; "$1" is plain text.
#pragma once

#include "model/TLngProjectDB.h"

#include <QRegularExpression>
#include <vector>

enum class TSearchField { Translations, Natives, Comments };

struct TSearchOptions
{
    QString Text;
    TSearchField Field = TSearchField::Translations;
    bool WholeWords = false;
    bool CaseSensitive = false;
    bool RegularExpression = false;
    // A plain text matches across the '&' marks of accelerators: "Datei" in "&Datei".
    bool IgnoreAccelerators = false;
    bool operator==(const TSearchOptions &) const = default;
};

// A string whose translation Replace All changes.
struct TReplacement
{
    int Global;
    QString Before;
    QString After;
};

class TTextSearch
{
public:
    explicit TTextSearch(const TSearchOptions &Options);

    // An empty text or a pattern that does not compile finds nothing; Error says why.
    bool IsValid() const { return FValid; }
    QString Error() const { return FError; }
    const TSearchOptions &Options() const { return FOptions; }

    const QString &FieldOf(const TLngItem &Item) const;
    bool Matches(const QString &Text) const;
    // The first string from Start on (wrapping round to Start - 1) whose field
    // matches; -1 when none does.
    int FindFrom(const TLngProjectDB &DB, int Start) const;
    // Text with its first match, or every match, replaced; Text itself when none.
    QString ReplaceFirst(const QString &Text, const QString &Replacement) const;
    QString ReplaceAll(const QString &Text, const QString &Replacement) const;
    // Every string whose translation changes, in global order.
    std::vector<TReplacement> Replacements(const TLngProjectDB &DB, const QString &Replacement) const;

private:
    QString Expanded(const QRegularExpressionMatch &Match, const QString &Replacement) const;

    TSearchOptions FOptions;
    QRegularExpression FExpression;
    bool FValid = false;
    QString FError;
};

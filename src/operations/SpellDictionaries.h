// Which Hunspell dictionary fits a project's language tag: the folders to
// look in, the pick among the dictionaries found there, the Debian package
// that ships one, and the status bar's sentence when there is none.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

struct TDictionaryFile
{
    QString Name; // e.g. "de_DE"
    QString AffPath;

    bool operator==(const TDictionaryFile &) const = default;
};

// The user's own folder first, then the system's; missing ones are skipped
// by the finder.
QStringList DefaultDictionaryFolders();

// For "de-DE": "de_DE" in any folder (folders in order), then the bare "de",
// then the alphabetically first other "de_*". A dictionary counts only when
// both NAME.aff and NAME.dic are there. A script subtag must agree with the
// dictionary's, where a name without one stands for the language's usual
// script: "sr-Latn-CS" takes "sr_Latn_RS" or "sr-Latn", never "sr".
std::optional<TDictionaryFile> FindDictionary(const QString &Tag, const QStringList &Folders);

// The Debian package with a dictionary for the tag; empty when there is none.
QString DictionaryPackageOf(const QString &Tag);

// Languages that are not checked: no dictionaries, or no spaces between words.
bool SpellingUnsupported(const QString &Tag);

// One sentence for the status bar on why the tag's text is not checked.
QString MissingDictionaryText(const QString &Tag);

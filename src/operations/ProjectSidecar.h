// What the translator decided about a project that its file has no place
// for: the checks ignored for single strings and the words the spelling
// check is to pass in this project. It lives in a small JSON file
// beside the project ("German.LngProject.korlane"), never in the project
// file, whose format stays as it is; other tools may read it or pass it by.
// A string is known by its two hashes, as in the language file, so its
// ignores follow it through a merge into a newer project.
#pragma once

#include "StringChecks.h"

#include <QJsonObject>
#include <QSet>
#include <QStringList>

#include <map>

class TIgnoredChecks
{
public:
    // The names of the checks ignored for the string, as stored; a name no
    // check has (from a newer program) is kept but ignores nothing.
    QStringList ChecksOf(const TLngItem &Item) const;
    TStringProblems MaskOf(const TLngItem &Item) const;
    // False when it was ignored already.
    bool Ignore(const TLngItem &Item, const QString &Group, const QString &Check);
    // Every check of the string counts again; false when none was ignored.
    bool Restore(const TLngItem &Item);
    bool IsEmpty() const { return FEntries.empty(); }
    void Clear() { FEntries.clear(); }

    QJsonArray ToJson() const;
    // Throws EKorlaneError naming what is wrong.
    static TIgnoredChecks FromJson(const QJsonValue &Value);

private:
    struct TKey
    {
        quint32 Owner;
        quint64 Value;
        auto operator<=>(const TKey &) const = default;
    };
    struct TEntry
    {
        // For the reader of the file: the key alone says little.
        QString Group;
        QString Native;
        QStringList Checks;
        TStringProblems Mask = 0;
    };
    static TKey KeyOf(const TLngItem &Item) { return {Item.OwnerCRC, Item.OValueCRC}; }

    std::map<TKey, TEntry> FEntries;
};

class TProjectSidecar
{
public:
    static QString FileNameOf(const QString &ProjectFile);

    TIgnoredChecks Ignored;
    QSet<QString> IgnoredWords;

    bool IsEmpty() const { return Ignored.IsEmpty() && IgnoredWords.isEmpty() && FOther.isEmpty(); }
    QByteArray ToJson() const;
    // Throws EKorlaneError for text that is no sidecar of this kind.
    static TProjectSidecar FromJson(const QByteArray &Data);
    // The sidecar of ProjectFile; an empty one when there is none. Throws
    // EKorlaneError for one that cannot be read.
    static TProjectSidecar ReadBeside(const QString &ProjectFile);

private:
    // Members this program does not know, kept as they were.
    QJsonObject FOther;
};

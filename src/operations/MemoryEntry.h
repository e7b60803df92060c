// One translation kept for reuse: what the translation memory stores, what a
// TMX file exchanges and what suggestions are made of.
#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

class TLngProjectDB;
struct TLngItem;

struct TMemoryEntry
{
    QString Native;
    QString Translation;
    // The language tag of the translation, "de-DE"; see MemoryLanguageOf.
    QString Language;
    QString Project;
    QString Group;
    QString Comment;
    // When it was kept, in UTC, whole seconds.
    QDateTime Date;
    bool operator==(const TMemoryEntry &) const = default;
};

// The tag a project of language Code keeps its translations under: its
// language tag, or "x-lcid-CODE" for a code without one.
QString MemoryLanguageOf(qint32 Code);

// The translator has written or accepted a translation of the string: a
// copy of its native text that is not marked complete is none.
bool HasOwnTranslation(const TLngItem &Item);
bool HasOwnTranslation(const QString &Native, const QString &Translation, bool IsTranslated);

// The strings of DB that are worth keeping: marked complete, with a
// translation. Project names the project (its file's base name).
std::vector<TMemoryEntry> MemoryEntriesOf(const TLngProjectDB &DB, const QString &Project,
                                          const QDateTime &Date);

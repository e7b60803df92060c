/*
 * Turns a project's finished strings into translation memory entries, all under the one language
 * tag made from the project's language code, and decides whether a string has a translation of its
 * own.
 */
#include "MemoryEntry.h"

#include "model/LangIDTable.h"
#include "model/TLngProjectDB.h"

using namespace Qt::StringLiterals;

QString MemoryLanguageOf(qint32 Code)
{
    const QString Tag = LangTagOf(Code);
    return Tag.isEmpty() ? u"x-lcid-%1"_s.arg(Code) : Tag;
}

std::vector<TMemoryEntry> MemoryEntriesOf(const TLngProjectDB &DB, const QString &Project,
                                          const QDateTime &Date)
{
    const QString Language = MemoryLanguageOf(DB.LangCode());
    std::vector<TMemoryEntry> Entries;
    for (int G = 0; G < DB.GroupCount(); ++G) {
        const TLngGroup &Group = *DB.GetValue(quint32(G));
        for (const TLngItem *Item : Group.Items)
            if (Item->IsTranslated && !Item->TValue.isEmpty())
                Entries.push_back(
                    {Item->OValue, Item->TValue, Language, Project, Group.GroupName, Item->Comment, Date});
    }
    return Entries;
}

bool HasOwnTranslation(const TLngItem &Item)
{
    return HasOwnTranslation(Item.OValue, Item.TValue, Item.IsTranslated);
}

bool HasOwnTranslation(const QString &Native, const QString &Translation, bool IsTranslated)
{
    // The mark lets a translation equal to its native text count: "OK" for "OK" passes only when
    // marked complete, while an empty one never does.
    return !Translation.isEmpty() && (IsTranslated || Translation != Native);
}

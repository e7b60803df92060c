/*
 * Fills untranslated strings through a lookup function supplied by the caller and returns what
 * each filled string held before. UndoPretranslate takes that list to restore translations and
 * flags by global index, so it belongs to a database whose strings still have the same order.
 */
#include "Pretranslate.h"

bool IsUntranslated(const TLngItem &Item)
{
    return !Item.IsTranslated && !Item.Flags.Has(TLngFlag::DontTranslate) &&
           (Item.TValue.isEmpty() || Item.TValue == Item.OValue);
}

std::vector<TPretranslated>
Pretranslate(TLngProjectDB &DB, const std::function<QString(const QString &Native)> &ExactTranslation)
{
    std::vector<TPretranslated> Done;
    for (int G = 0, Global = 0; G < DB.GroupCount(); ++G)
        for (TLngItem *Item : DB.GetValue(quint32(G))->Items) {
            // Counted before any skip, so the index covers strings left alone too.
            const int Index = Global++;
            if (!IsUntranslated(*Item))
                continue;
            QString Translation = ExactTranslation(Item->OValue);
            if (Translation.isEmpty())
                continue;
            // Recorded before the two lines below overwrite the old values.
            Done.push_back({Index, Item->TValue, Item->Flags});
            Item->TValue = std::move(Translation);
            Item->Flags.Include(TLngFlag::NewValue);
        }
    return Done;
}

void UndoPretranslate(TLngProjectDB &DB, const std::vector<TPretranslated> &Done)
{
    for (const TPretranslated &P : Done) {
        int G = 0;
        int V = 0;
        if (!DB.FindValue(P.Global, G, V))
            continue;
        TLngItem &Item = *DB.GetValue(quint32(G), quint32(V));
        Item.TValue = P.OldTranslation;
        Item.Flags = P.OldFlags;
    }
}

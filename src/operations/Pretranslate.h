// Filling untranslated strings from exact memory matches, for the translator
// to review: the strings stay not complete and are flagged new.
#pragma once

#include "model/TLngProjectDB.h"

#include <functional>
#include <vector>

// What a string held before, so the filling can be taken back.
struct TPretranslated
{
    int Global;
    QString OldTranslation;
    TLngFlags OldFlags;
};

// Untranslated: not complete, not to be translated, its translation empty
// or a copy of its native text. ExactTranslation gives the translation of a
// native text, empty when there is none.
bool IsUntranslated(const TLngItem &Item);
std::vector<TPretranslated>
Pretranslate(TLngProjectDB &DB, const std::function<QString(const QString &Native)> &ExactTranslation);
void UndoPretranslate(TLngProjectDB &DB, const std::vector<TPretranslated> &Done);

// The translation history: what the translator already wrote for the same
// native text elsewhere in the project, offered for the focused string.
#pragma once

#include "model/TLngProjectDB.h"

#include <QString>
#include <vector>

// Global indexes of the other strings whose native text equals that of the
// string at Current and whose translation differs from their own native
// text, each distinct translation once, in database order. Native texts are
// compared as texts; the stored value hashes play no part.
std::vector<int> HistoryCandidates(const TLngProjectDB &DB, int Current);

// "k: " with the translation's first 25 code units in stored form, and "..."
// when it is longer; a surrogate pair is never cut in half.
QString HistoryCaption(int Number, const QString &Translation);

// Synthetic language projects for the benchmarks and the memory probe: UI
// texts of the kinds a real application carries (menu items, buttons, hints,
// messages with placeholders, multi-paragraph explanations), with the
// characters that cost the storage extra work (entities, paragraph breaks,
// non-ASCII and surrogate pairs) at believable rates. The same seed always
// gives the same project, so figures from different runs compare.
#pragma once

#include <QtGlobal>

class TLngProjectDB;

// Replaces ProjectDB's groups, records and metadata with Strings records in
// about Strings/40 groups. About a fifth of the native texts repeat an
// earlier one and about half of the records are translated.
void FillSyntheticProject(TLngProjectDB &ProjectDB, int Strings, quint32 Seed);

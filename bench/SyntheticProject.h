// Synthetic language projects for the benchmarks and the memory probe: UI
// texts of the kinds a real application carries (menu items, buttons, hints,
// messages with placeholders, multi-paragraph explanations), with the
// characters that cost the storage extra work (entities, paragraph breaks,
// non-ASCII and surrogate pairs) at believable rates. The same seed always
// gives the same project, so figures from different runs compare.
#pragma once

#include <QString>
#include <QtGlobal>

class TLngProjectDB;

// Replaces ProjectDB's groups, records and metadata with Strings records in
// about Strings/40 groups. About a fifth of the native texts repeat an
// earlier one and about half of the records are translated.
void FillSyntheticProject(TLngProjectDB &ProjectDB, int Strings, quint32 Seed);

// The seed and the sizes the benchmarks share, so their figures compare.
constexpr quint32 BenchSeed = 1;
constexpr int SmallStrings = 1000;
constexpr int DefaultStrings = 100000;
constexpr int LargeStrings = 1000000;

// A folder of this process's own for benchmark files, removed at exit; empty
// when it cannot be made.
QString BenchDir();

// The synthetic project of Strings strings (seed BenchSeed) as a file in
// BenchDir(). Generating a million strings takes longer than loading them,
// so each size is written once per process, on first use. Throws as the
// project writer does.
QString SyntheticProjectFile(int Strings);

// The project a newer version of the host application would bring for Old:
// of every thousand strings, 990 stay as they are, 5 are reworded (a word
// added: changed, with an old translation to carry), 5 are dropped, and 45
// new ones come at the ends of their groups. It has no translations of its
// own, as a newer version's project has none.
void MakeNewerProject(const TLngProjectDB &Old, TLngProjectDB &New, quint32 Seed);

// The newer project (seed 1) of SyntheticProjectFile(Strings), written once
// per process as that one is.
QString NewerSyntheticProjectFile(int Strings);

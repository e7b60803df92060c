// Carries the translator's work from an old project into a newer one.
//
// A string of the new project matches the first string of the old project
// with the same value and owner hashes; it then takes the old native text,
// translation and translated mark, and keeps its own group, comment and
// flags. Every unmatched string gets NewValue. Old strings without a match
// are dropped. The result takes author, language name, comment and code from
// the old project and the version from the new one.
#pragma once

#include "model/TLngProjectDB.h"

#include <vector>

class TLngProjectMerger
{
public:
    // ResultDB may be NewDB or OldDB. On failure ResultDB is unchanged and
    // the error passes to the caller.
    void MergeProjectDB(TLngProjectDB &ResultDB, const TLngProjectDB &NewDB, const TLngProjectDB &OldDB);
    // The same merge made in NewDB itself, which needs no third database:
    // for a NewDB read for the merge alone, as it is half merged when this
    // fails. Returns, for each string of the result in order, the global
    // index of the old string it took its work from, -1 for a new one.
    // With Copied, texts taken from OldDB are copies of their own, so that
    // OldDB's memory goes with it; Shared is for a result that goes first.
    enum class TOldTexts { Copied, Shared };
    std::vector<int> MergeInPlace(TLngProjectDB &NewDB, const TLngProjectDB &OldDB,
                                  TOldTexts OldTexts = TOldTexts::Copied);
    // ProjectDB is the new project, the file holds the old one. Does nothing
    // when the file does not exist; loading errors pass to the caller.
    void MergeProjectDBWith(TLngProjectDB &ProjectDB, const QString &FileName);

private:
    static void MergeIntoDB(TLngProjectDB &ResultDB, const TLngProjectDB &NewDB, const TLngProjectDB &OldDB);
};

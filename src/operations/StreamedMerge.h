// The merge of two project files into a third, made straight from the files
// for the command line: the old project's records are kept only as far as
// the merge carries them, the newer project's go to the output as they are
// read. The output, the counts and the errors are those of loading both,
// merging in place, saving and counting the merge report.
#pragma once

#include <QString>
#include <optional>

struct TMergeCounts
{
    qsizetype Kept = 0;
    qsizetype New = 0;
    qsizetype Changed = 0;
    qsizetype Dropped = 0;
    bool operator==(const TMergeCounts &) const = default;
};

// None when the files cannot be merged this way (either not in the regular
// layout, or with records the database would order otherwise, or the output
// not written): loading them then gives the result or the error. Throws
// ENoStringsError for an input without strings, as loading would.
std::optional<TMergeCounts> StreamMerge(const QString &OldFile, const QString &NewFile,
                                        const QString &OutFile);

// Fuzz target: a TMX file from any bytes.
//
// Bytes that are no TMX must be refused with EKorlaneError and nothing else;
// the entries of a file that is read must write a TMX file that reads back
// to the same entries.
#include "FuzzSupport.h"

#include "model/EKorlaneError.h"
#include "operations/TmxFile.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    std::vector<TMemoryEntry> Entries;
    try {
        Entries = ParseTmx(InputBytes(Data, Size));
    } catch (const EKorlaneError &) {
        return 0;
    }
    const QByteArray Written = TmxText(Entries);
    try {
        FUZZ_CHECK(ParseTmx(Written) == Entries, QString::fromUtf8(Written));
    } catch (const EKorlaneError &Error) {
        FUZZ_CHECK(false, Error.Message() + u"\n"_s + QString::fromUtf8(Written));
    }
    return 0;
}

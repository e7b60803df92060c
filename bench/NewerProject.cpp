// korlane-newerproject OLD NEW [SEED]: writes the project a newer version of
// the host application would bring for OLD (MakeNewerProject), the newer
// input of the merge benchmarks.
#include "SyntheticProject.h"

#include "model/EKorlaneError.h"
#include "model/TLngProjectDB.h"
#include "storage/TLngProjectReader.h"
#include "storage/TLngProjectWriter.h"

#include <QString>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: korlane-newerproject OLD.LngProject NEW.LngProject [SEED]\n");
        return 2;
    }
    try {
        TLngProjectDB Old;
        LoadLanguageProject(QString::fromLocal8Bit(argv[1]), Old);
        TLngProjectDB New;
        MakeNewerProject(Old, New, argc == 4 ? QString::fromLocal8Bit(argv[3]).toUInt() : 1);
        TLngProjectWriter().SaveProjectDB(QString::fromLocal8Bit(argv[2]), New);
        std::printf("%d strings\n", New.ValueCount());
    } catch (const EKorlaneError &Error) {
        std::fprintf(stderr, "korlane-newerproject: %s\n", qPrintable(Error.Message()));
        return 2;
    }
    return 0;
}

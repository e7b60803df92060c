// korlane-genproject N OUT.LngProject [SEED]: writes a synthetic project of N
// strings, the input of the memory probe and of manual timing runs. The
// default seed is 1, the one bench/run.sh uses.
#include "SyntheticProject.h"

#include "model/EKorlaneError.h"
#include "model/TLngProjectDB.h"
#include "storage/TLngProjectWriter.h"

#include <QFileInfo>
#include <QString>
#include <cstdio>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: korlane-genproject N OUT.LngProject [SEED]\n"
                         "  N     number of strings (1 or more)\n"
                         "  SEED  unsigned 32-bit seed, default 1\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || argc > 4)
        return Usage();
    bool NumberOk = false;
    const int Strings = QString::fromLocal8Bit(argv[1]).toInt(&NumberOk);
    if (!NumberOk || Strings < 1)
        return Usage();
    quint32 Seed = 1;
    if (argc == 4) {
        Seed = QString::fromLocal8Bit(argv[3]).toUInt(&NumberOk);
        if (!NumberOk)
            return Usage();
    }
    const QString FileName = QString::fromLocal8Bit(argv[2]);

    try {
        TLngProjectDB ProjectDB;
        FillSyntheticProject(ProjectDB, Strings, Seed);
        TLngProjectWriter().SaveProjectDB(FileName, ProjectDB);
        std::printf("%s: %d strings in %d groups, %lld bytes (seed %u)\n", qPrintable(FileName),
                    ProjectDB.ValueCount(), ProjectDB.GroupCount(), QFileInfo(FileName).size(), Seed);
    } catch (const EKorlaneError &Error) {
        std::fprintf(stderr, "korlane-genproject: %s\n", Error.what());
        return 1;
    }
    return 0;
}

// korlane-loadmem FILE.LngProject: loads one project file and reports how far
// the process's peak resident memory rose during the load, against the file's
// size. Peak RSS belongs to the whole process, so this runs once per process
// and measures nothing else. A small warm-up load first pages in the code and
// Qt's lazily built tables, so that the figure is the load's data alone.
#include "SyntheticProject.h"

#include "model/EKorlaneError.h"
#include "model/TLngProjectDB.h"
#include "storage/TLngProjectReader.h"
#include "storage/TLngProjectWriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <sys/resource.h>

namespace {

constexpr double MiB = 1024.0 * 1024.0;

// One "VmXXX:   1234 kB" field of /proc/self/status in bytes; -1 when absent.
qint64 StatusBytes(const char *Field)
{
    QFile Status(QStringLiteral("/proc/self/status"));
    if (!Status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray Prefix = QByteArray(Field) + ':';
    for (const QByteArray &Line : Status.readAll().split('\n')) {
        if (Line.startsWith(Prefix)) {
            const QByteArray Number = Line.mid(Prefix.size()).trimmed().split(' ').value(0);
            return Number.toLongLong() * 1024;
        }
    }
    return -1;
}

rusage Usage()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return Usage;
}

double Seconds(const timeval &Time)
{
    return double(Time.tv_sec) + double(Time.tv_usec) / 1e6;
}

// Writing 5 to clear_refs sets the peak (VmHWM) back to the current RSS, so
// the warm-up's own peak does not hide the load's.
bool ResetPeak()
{
    QFile ClearRefs(QStringLiteral("/proc/self/clear_refs"));
    return ClearRefs.open(QIODevice::WriteOnly) && ClearRefs.write("5") == 1;
}

void WarmUp()
{
    QTemporaryDir Dir;
    if (!Dir.isValid())
        return;
    const QString FileName = Dir.filePath(QStringLiteral("warmup.LngProject"));
    {
        TLngProjectDB ProjectDB;
        FillSyntheticProject(ProjectDB, 500, 7);
        TLngProjectWriter().SaveProjectDB(FileName, ProjectDB);
    }
    TLngProjectDB ProjectDB;
    TLngProjectReader().LoadProjectDB(FileName, ProjectDB);
}

void PrintBytes(const char *Label, qint64 Bytes, qint64 FileSize)
{
    std::printf("%-24s %10.1f MiB  (%.2f x file size)\n", Label, double(Bytes) / MiB,
                FileSize > 0 ? double(Bytes) / double(FileSize) : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: korlane-loadmem FILE.LngProject\n");
        return 2;
    }
    const QString FileName = QString::fromLocal8Bit(argv[1]);
    const qint64 FileSize = QFileInfo(FileName).size();
    if (!QFileInfo(FileName).isFile()) {
        std::fprintf(stderr, "korlane-loadmem: %s is not a file\n", argv[1]);
        return 2;
    }

    try {
        WarmUp();
        const bool PeakReset = ResetPeak();
        const qint64 RssBefore = StatusBytes("VmRSS");
        const rusage UsageBefore = Usage();
        const qint64 PeakBefore = PeakReset ? RssBefore : qint64(UsageBefore.ru_maxrss) * 1024;

        auto ProjectDB = std::make_unique<TLngProjectDB>();
        QElapsedTimer Timer;
        Timer.start();
        TLngProjectReader().LoadProjectDB(FileName, *ProjectDB);
        const qint64 LoadNs = Timer.nsecsElapsed();

        const rusage UsageAfter = Usage();
        const qint64 RssAfter = StatusBytes("VmRSS");
        const qint64 PeakAfter = PeakReset ? StatusBytes("VmHWM") : qint64(UsageAfter.ru_maxrss) * 1024;
        // The store's freed blocks lie between the database's; handing them
        // back leaves what the database itself holds.
        malloc_trim(0);
        const qint64 RssTrimmed = StatusBytes("VmRSS");

        std::printf("%-24s %s\n", "file:", argv[1]);
        std::printf("%-24s %d in %d groups\n", "strings:", ProjectDB->ValueCount(), ProjectDB->GroupCount());
        std::printf("%-24s %10.1f MiB  (%lld bytes)\n", "file size:", double(FileSize) / MiB, FileSize);
        std::printf(
            "%-24s %10.3f s  (user %.3f s, system %.3f s, %ld page faults)\n",
            "load time:", double(LoadNs) / 1e9, Seconds(UsageAfter.ru_utime) - Seconds(UsageBefore.ru_utime),
            Seconds(UsageAfter.ru_stime) - Seconds(UsageBefore.ru_stime),
            UsageAfter.ru_minflt - UsageBefore.ru_minflt + UsageAfter.ru_majflt - UsageBefore.ru_majflt);
        std::printf("%-24s %10.1f MiB\n", "RSS before load:", double(RssBefore) / MiB);
        PrintBytes("peak RSS increase:", PeakAfter - PeakBefore, FileSize);
        PrintBytes("RSS kept after load:", RssAfter - RssBefore, FileSize);
        PrintBytes("  after malloc_trim:", RssTrimmed - RssBefore, FileSize);
        std::printf("%-24s %s\n", "peak measured by:",
                    PeakReset ? "VmHWM after resetting it" : "getrusage ru_maxrss (warm-up included)");
    } catch (const EKorlaneError &Error) {
        std::fprintf(stderr, "korlane-loadmem: %s\n", Error.what());
        return 1;
    }
    return 0;
}

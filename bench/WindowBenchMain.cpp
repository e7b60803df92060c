#include "WindowBenchMain.h"

#include "SyntheticProject.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

QString OwnProjectFile(int Strings)
{
    static int Copies = 0;
    const QString FileName = BenchDir() + QStringLiteral("/window-%1.LngProject").arg(++Copies);
    QFile::copy(SyntheticProjectFile(Strings), FileName);
    return FileName;
}

int RunWindowBenchmarks(int argc, char **argv, void (*Register)())
{
    // Before QApplication: the platform is chosen when it is created.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window reads its settings at creation; its journals go to the
    // application data folder. Both are this temporary one.
    QTemporaryDir SettingsDir;
    if (!SettingsDir.isValid())
        return 1;
    qputenv("XDG_DATA_HOME", SettingsDir.filePath(QStringLiteral("data")).toLocal8Bit());
    int QtArgumentCount = 1;
    QApplication Application(QtArgumentCount, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, SettingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, SettingsDir.path());
    // KORLANE_BENCH_SPELLING=0: the same runs with spelling turned off, for
    // what spelling costs.
    if (qgetenv("KORLANE_BENCH_SPELLING") == "0") {
        QSettings Settings(QStringLiteral("Korlane"), QStringLiteral("Verbatra"));
        Settings.setValue("CheckSpelling", QStringLiteral("0"));
    }

    if (BenchDir().isEmpty())
        return 1;
    Register();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "WindowBenchMain.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

int RunWindowBenchmarks(int argc, char **argv, const std::function<bool()> &Register)
{
    // Before QApplication: the platform is chosen when it is created.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int QtArgumentCount = 1;
    QApplication Application(QtArgumentCount, argv);
    // The window reads its settings at creation.
    QTemporaryDir SettingsDir;
    if (!SettingsDir.isValid())
        return 1;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, SettingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, SettingsDir.path());

    if (!Register())
        return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

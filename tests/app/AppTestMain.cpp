// The GUI tests run on Qt's offscreen platform with one QApplication for the
// whole program, and keep their settings and change journals in a temporary
// folder instead of the user's own.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir SettingsDir;
    if (!SettingsDir.isValid())
        return 1;
    // Change journals go to the application data folder: this one.
    qputenv("XDG_DATA_HOME", SettingsDir.filePath(QStringLiteral("data")).toLocal8Bit());
    QApplication Application(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, SettingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, SettingsDir.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

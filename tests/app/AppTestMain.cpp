// The GUI tests run on Qt's offscreen platform with one QApplication for the
// whole program, and keep their settings in a temporary folder instead of
// the user's own.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication Application(argc, argv);
    QTemporaryDir SettingsDir;
    if (!SettingsDir.isValid())
        return 1;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, SettingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, SettingsDir.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

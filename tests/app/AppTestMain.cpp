// The GUI tests run on Qt's offscreen platform with one QApplication for the
// whole program, and keep their settings and change journals in a temporary
// folder instead of the user's own. The offscreen screen is given a fixed
// size, so no test depends on the platform's default.
#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QTemporaryDir SettingsDir;
    if (!SettingsDir.isValid())
        return 1;
    const QByteArray Platform = qgetenv("QT_QPA_PLATFORM");
    if (Platform.isEmpty() || Platform == "offscreen") {
        const QString Config = SettingsDir.filePath(QStringLiteral("screens.json"));
        QFile File(Config);
        if (!File.open(QIODevice::WriteOnly) ||
            File.write(R"({"screens": [{"name": "Test", "x": 0, "y": 0, "width": 1600, "height": 1200,)"
                       R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
            return 1;
        File.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + Config.toLocal8Bit());
    }
    // Change journals go to the application data folder: this one.
    qputenv("XDG_DATA_HOME", SettingsDir.filePath(QStringLiteral("data")).toLocal8Bit());
    QApplication Application(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, SettingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, SettingsDir.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

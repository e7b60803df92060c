// korlane-editor: starts the Korlane Language Editor, with the project named
// on the command line (as the desktop passes it on a double click) opened
// once the window and any welcome dialog have shown. Only the program name
// reaches Qt, so no other argument is read as one of Qt's options.
#include "AppLook.h"
#include "EditorArguments.h"
#include "KorlaneVersion.h"
#include "TMainform.h"
#include "TQtPrompter.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QStringList Arguments;
    for (int Index = 1; Index < argc; ++Index)
        Arguments << QFile::decodeName(argv[Index]);
    const TEditorArguments Parsed = ParseEditorArguments(Arguments);
    switch (Parsed.Action) {
    case TEditorArguments::UsageError:
        std::fprintf(stderr, "korlane-editor: %s\n%s\n", qUtf8Printable(Parsed.Error),
                     qUtf8Printable(EditorUsage()));
        return 2;
    case TEditorArguments::Help:
        std::printf("%s\n", qUtf8Printable(EditorUsage()));
        return 0;
    case TEditorArguments::Version:
        std::printf("korlane-editor " KORLANE_VERSION " (Build %s)\n",
                    qUtf8Printable(TMainform::GetBuildNumber()));
        return 0;
    case TEditorArguments::Run:
        break;
    }
    // Relative to where the program was started, before anything can change that.
    const QString ProjectFile =
        Parsed.ProjectFile.isEmpty() ? QString() : QFileInfo(Parsed.ProjectFile).absoluteFilePath();

    int ArgumentCount = 1;
    QApplication Application(ArgumentCount, argv);
    QApplication::setApplicationName(TMainform::ApplicationTitle);
    QApplication::setWindowIcon(AppIcon(TAppIcon::Application));
    QGuiApplication::setDesktopFileName(QStringLiteral("example.korlane.LanguageEditor"));

    TQtPrompter Prompter;
    TMainform Mainform(Prompter);
    Prompter.SetParent(&Mainform);
    Mainform.show();
    Mainform.ShowStartUpDialog();
    if (!ProjectFile.isEmpty())
        QTimer::singleShot(0, &Mainform, [&Mainform, ProjectFile] { Mainform.OpenProjectFile(ProjectFile); });
    return QApplication::exec();
}

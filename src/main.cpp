// korlane-editor: starts the Korlane Language Editor. It takes no arguments;
// only the program name reaches Qt, so nothing on the command line is read.
#include "AppLook.h"
#include "TMainform.h"
#include "TQtPrompter.h"

#include <QApplication>

int main(int, char **argv)
{
    int ArgumentCount = 1;
    QApplication Application(ArgumentCount, argv);
    QApplication::setApplicationName(TMainform::ApplicationTitle);
    QApplication::setWindowIcon(AppIcon(TAppIcon::Application));

    TQtPrompter Prompter;
    TMainform Mainform(Prompter);
    Prompter.SetParent(&Mainform);
    Mainform.show();
    Mainform.ShowStartUpDialog();
    return QApplication::exec();
}

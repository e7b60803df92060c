// Entry point of korlane-lng.
#include "TLngCommandLine.h"

#include <QCoreApplication>
#include <QLocale>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication App(argc, argv);
    QTextStream Out(stdout);
    QTextStream Err(stderr);
    // decimalPoint() yields a string but the constructor takes a single QChar, so just the first
    // character is passed.
    TLngCommandLine CommandLine(Out, Err, QLocale::system().decimalPoint().at(0));
    return CommandLine.Run(App.arguments().mid(1));
}

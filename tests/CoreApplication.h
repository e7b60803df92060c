// The event dispatcher that timers and queued calls of the core need, made
// once in a test program that has no application object of its own.
#pragma once

#include <QCoreApplication>

inline void EnsureCoreApplication()
{
    static int Argc = 1;
    static char Name[] = "core_tests";
    static char *Argv[] = {Name, nullptr};
    if (QCoreApplication::instance() == nullptr)
        static QCoreApplication Application(Argc, Argv);
}

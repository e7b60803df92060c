// The editor's command line: at most one project file to open, "--help" and
// "--version". Anything else that looks like an option is an error rather
// than a file name; "--" ends the options, for a file whose name starts
// with "-".
#pragma once

#include <QStringList>

struct TEditorArguments
{
    enum TAction { Run, Help, Version, UsageError };
    TAction Action = Run;
    QString ProjectFile; // empty: start without a project
    QString Error;       // with UsageError
};

// Arguments without the program name.
TEditorArguments ParseEditorArguments(const QStringList &Arguments);
QString EditorUsage();

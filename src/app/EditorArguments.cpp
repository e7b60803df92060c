/*
 * Sorts the argument list into one TEditorArguments in a single pass from left to right. It prints
 * nothing and opens no file, so acting on the result is left to the caller.
 */
#include "EditorArguments.h"

QString EditorUsage()
{
    return QStringLiteral("Usage: korlane-editor [--help] [--version] [--] [PROJECT.LngProject]");
}

TEditorArguments ParseEditorArguments(const QStringList &Arguments)
{
    TEditorArguments Result;
    bool OptionsEnded = false;
    // Clearing ProjectFile here matters when the error comes after a file name was already
    // accepted.
    const auto Fail = [&Result](const QString &Error) {
        Result.Action = TEditorArguments::UsageError;
        Result.Error = Error;
        Result.ProjectFile.clear();
        return Result;
    };
    for (const QString &Argument : Arguments) {
        if (!OptionsEnded && Argument == QLatin1String("--")) {
            OptionsEnded = true;
        } else if (!OptionsEnded &&
                   (Argument == QLatin1String("--help") || Argument == QLatin1String("-h"))) {
            Result.Action = TEditorArguments::Help;
        } else if (!OptionsEnded && Argument == QLatin1String("--version")) {
            // The scan goes on, so the last of "--help" and "--version" wins and a later bad
            // argument still turns the result into UsageError.
            Result.Action = TEditorArguments::Version;
        } else if (!OptionsEnded && Argument.startsWith(QLatin1Char('-')) && Argument.size() > 1) {
            // A lone "-" has size 1, passes this test and becomes the file name.
            return Fail(QStringLiteral("unknown option \"%1\"").arg(Argument));
        } else if (Argument.isEmpty()) {
            return Fail(QStringLiteral("an empty file name"));
        } else if (!Result.ProjectFile.isEmpty()) {
            return Fail(QStringLiteral("only one project can be opened"));
        } else {
            Result.ProjectFile = Argument;
        }
    }
    return Result;
}

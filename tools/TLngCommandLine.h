// korlane-lng: the project operations for build pipelines and batch work,
// run in-process so tests can drive every command with captured streams.
#pragma once

#include <QHash>
#include <QStringList>
#include <QTextStream>

#include <optional>

class TLngProjectDB;
class TProjectSidecar;
struct TLngStatistic;
struct TMergeCounts;

class TLngCommandLine
{
public:
    enum TExitCode { ExitOk = 0, ExitIssuesFound = 1, ExitError = 2, ExitErrorsFound = 3 };

    // DecimalPoint separates the percentage's decimals (the program passes
    // the system locale's, tests a fixed one).
    TLngCommandLine(QTextStream &Out, QTextStream &Err, QChar DecimalPoint)
        : FOut(Out), FErr(Err), FDecimalPoint(DecimalPoint)
    {
    }

    // Args without the program name. Returns the process exit status.
    int Run(const QStringList &Args);

private:
    int ExportLng(const QStringList &Files, bool Compressed, bool Official);
    int ExportCsv(const QStringList &Files);
    int Merge(const QStringList &Files, const std::optional<QString> &ReportFile);
    int PrintMergeCounts(const TMergeCounts &Counts);
    // Fills PROJECT's untranslated strings from the TMX file --memory and
    // writes it to -o.
    int Pretranslate(const QStringList &Files, const QHash<QString, QString> &Values);
    int Stats(const QStringList &Files, bool Json);
    TLngStatistic StatisticOf(const QString &FileName);
    int Validate(const QStringList &Files);
    QStringList ValidationOf(const QString &FileName);
    int Check(const QStringList &Files, bool Json);
    int Spell(const QStringList &Files, bool Json, const QString &Dictionary);
    // The sidecar beside Project; an unreadable one is named on stderr and
    // counts as empty, with What said of it.
    TProjectSidecar SidecarOf(const QString &Project, const char *What);
    int SaveAs(const QStringList &Files);

    // The input's errors that name it as the command line gave it.
    void CheckInput(const QString &FileName);
    // An export needs only the translations (see TLngProjectReader::SetTranslationsOnly).
    void LoadProject(const QString &FileName, TLngProjectDB &DB, bool TranslationsOnly = false);
    void RefuseOutputOverInput(const QString &Input, const QString &Output);
    int Usage(const QString &Problem);
    void PrintHelp();

    QTextStream &FOut;
    QTextStream &FErr;
    QChar FDecimalPoint;
};

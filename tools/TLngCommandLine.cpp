// Every failure ends a command with one line on stderr that names the file
// and the reason, and exit status 2; outputs are written atomically, so a
// failed command leaves no output file behind.
#include "TLngCommandLine.h"

#include "KorlaneVersion.h"
#include "model/EKorlaneError.h"
#include "model/TLngProjectDB.h"
#include "operations/MergeReport.h"
#include "operations/Pretranslate.h"
#include "operations/ProjectProblems.h"
#include "operations/ProjectSidecar.h"
#include "operations/ProjectStatistic.h"
#include "operations/ProjectValidation.h"
#include "operations/StreamedMerge.h"
#include "operations/TLngProjectExporter.h"
#include "operations/TLngProjectMerger.h"
#include "operations/TmxFile.h"
#include "storage/FileIdentity.h"
#include "storage/TAtomicFileWriter.h"
#include "storage/TLngProjectReader.h"
#include "storage/TLngProjectWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// Nothing builds this text from Commands, so a command or option added to the table has to be
// added here by hand. The sample figures for stats agree with each other and should stay that way:
// 45 - 31 leaves 14 untranslated, and 31 of 45 is 68.89 percent.
const char *const HelpText =
    "Usage: korlane-lng COMMAND ARGUMENTS\n"
    "\n"
    "Commands:\n"
    "  export-lng PROJECT OUT.lng [--uncompressed] [--official]\n"
    "                             write the language file the host application loads\n"
    "  export-csv PROJECT OUT.csv write every string as a semicolon-separated line\n"
    "  merge OLD NEW OUT [--report FILE.json]\n"
    "                             carry the translations of OLD into the newer project NEW\n"
    "                             and print how many strings were kept, new, changed and\n"
    "                             dropped; --report writes them all as one JSON object:\n"
    "                             {\"kept\":[...],\"new\":[...],\"changed\":[...],\"dropped\":[...]},\n"
    "                             each {\"group\",\"native\",\"translation\"}; a changed one\n"
    "                             (new, at least 85 % like a dropped one) also has\n"
    "                             \"old_native\",\"old_translation\",\"similarity\"\n"
    "  pretranslate PROJECT --memory FILE.tmx -o OUT\n"
    "                             fill the untranslated strings with the exact matches\n"
    "                             of FILE.tmx in the project's language (the newest for\n"
    "                             a text), flagged new and not complete, and write the\n"
    "                             project to OUT\n"
    "  stats PROJECT [--json]     show the translation's progress; --json prints one JSON\n"
    "                             object with the same figures, the percentage with a\n"
    "                             decimal point whatever the locale:\n"
    "                             {\"total\":45,\"translated\":31,\"untranslated\":14,\n"
    "                             \"new\":3,\"percent_done\":68.89}\n"
    "  validate PROJECT           check placeholders and ellipses (exit status 1 on issues)\n"
    "  check PROJECT [--json]     run every check of the editor: one line per problem\n"
    "                             with group, label, position, check, severity and\n"
    "                             message; --json prints one JSON object per line:\n"
    "                             {\"group\":\"Menu\",\"label\":\"String-2\",\"position\":2,\n"
    "                             \"check\":\"numbers\",\"severity\":\"warning\",\"message\":...}\n"
    "                             Checks ignored for a string in the editor (kept in\n"
    "                             PROJECT.korlane beside the project) are left out.\n"
    "  spell PROJECT [--dictionary NAME] [--json]\n"
    "                             the translations' unknown words, one line each with\n"
    "                             group, label, position and word; the dictionary of\n"
    "                             the project's language unless NAME (de_DE, or a\n"
    "                             .aff file) is given; --json prints JSON Lines:\n"
    "                             {\"group\":\"Menu\",\"label\":\"String-2\",\"position\":2,\n"
    "                             \"word\":\"Dtaei\"}; exit status 1 when any is found,\n"
    "                             2 when no dictionary is found\n"
    "  save-as PROJECT OUT        load a project and write it anew\n"
    "\n"
    "  --help                     show this text\n"
    "  --version                  show the version\n"
    "\n"
    "Exit status: 0 success, 1 validate found issues or check found warnings only,\n"
    "2 error, 3 check found an error.\n";

// One row of the command table. Run checks the arguments against it before it calls a command
// function, so those functions index Files up to the count given here without a test of their own.
struct TCommand
{
    const char *Name;
    // The exact number of file names, neither a minimum nor a maximum. Values of options do not
    // count towards it.
    int Files;
    // Flags that stand alone, spelled with their dashes because Run compares them with the raw
    // argument.
    QStringList Options;
    // Options followed by a value.
    QStringList ValueOptions = {};
};

// A row may leave out ValueOptions, which then stays empty. The row for pretranslate counts one
// file because its output arrives through -o; the table cannot say that an option is required, so
// Pretranslate tests for that itself. A new row also needs its own branch in Run.
const TCommand Commands[] = {
    {"export-lng", 2, {QStringLiteral("--uncompressed"), QStringLiteral("--official")}},
    {"export-csv", 2, {}},
    {"merge", 3, {}, {QStringLiteral("--report")}},
    {"pretranslate", 1, {}, {QStringLiteral("--memory"), QStringLiteral("-o")}},
    {"stats", 1, {QStringLiteral("--json")}},
    {"validate", 1, {}},
    {"check", 1, {QStringLiteral("--json")}},
    {"spell", 1, {QStringLiteral("--json")}, {QStringLiteral("--dictionary")}},
    {"save-as", 2, {}},
};

// Reported as "korlane-lng: FILE: REASON".
class ECommandLineError : public EKorlaneError
{
public:
    using EKorlaneError::EKorlaneError;
};

} // namespace

// Turns the arguments into one call of a command function and returns the exit status. The command
// functions report failure by throwing, and the handlers at the end turn that into the line on
// stderr and ExitError, so a command needs no error code of its own for a file that cannot be read
// or written.
int TLngCommandLine::Run(const QStringList &Args)
{
    if (Args.isEmpty())
        return Usage(QStringLiteral("no command given"));
    // Help and version are recognised only as the first argument; after a command name they are
    // checked like any other option of that command.
    if (Args.first() == u"--help" || Args.first() == u"-h") {
        PrintHelp();
        return ExitOk;
    }
    if (Args.first() == u"--version") {
        FOut << "korlane-lng " KORLANE_VERSION " (Build " KORLANE_BUILD_NUMBER ")\n";
        FOut.flush();
        return ExitOk;
    }
    const TCommand *Command = nullptr;
    for (const TCommand &C : Commands)
        if (Args.first() == QLatin1String(C.Name))
            Command = &C;
    if (!Command)
        return Usage(QStringLiteral("unknown command '%1'").arg(Args.first()));

    QStringList Files;
    QStringList Options;
    QHash<QString, QString> Values;
    // Options and file names may come in any order. For example, "merge A B --report R.json C"
    // gives the files A, B and C and the value R.json for --report. Index 0 is the command itself,
    // so the loop starts at 1.
    for (qsizetype I = 1; I < Args.size(); ++I) {
        const QString &Arg = Args[I];
        // This test has to come before the one for "--": --report would otherwise be refused as an
        // unknown flag, and -o, with its single dash, would be taken for a file name.
        if (Command->ValueOptions.contains(Arg)) {
            if (I + 1 >= Args.size())
                return Usage(QStringLiteral("%1 needs a value").arg(Arg));
            // The increment steps over the value, so it is not looked at again as a file name or
            // option. Whatever follows is taken as the value, even when it starts with a dash, and
            // an option given twice keeps its last value.
            Values.insert(Arg, Args[++I]);
        } else if (Arg.startsWith(u"--")) {
            if (!Command->Options.contains(Arg))
                return Usage(QStringLiteral("%1 has no option '%2'").arg(QLatin1String(Command->Name), Arg));
            Options << Arg;
        } else {
            // Anything that is neither a value option nor starts with two dashes ends up here, an
            // argument with a single dash included.
            Files << Arg;
        }
    }
    if (Files.size() != Command->Files)
        return Usage(QStringLiteral("%1 takes %2 file names, %3 given")
                         .arg(QLatin1String(Command->Name))
                         .arg(Command->Files)
                         .arg(Files.size()));

    const QString Name = QLatin1String(Command->Name);
    try {
        if (Name == u"export-lng")
            return ExportLng(Files, !Options.contains(u"--uncompressed"_s),
                             Options.contains(u"--official"_s));
        if (Name == u"export-csv")
            return ExportCsv(Files);
        // The optional keeps "no report wanted" apart from a report name that is empty; Merge
        // chooses its whole route by whether it is set.
        if (Name == u"merge")
            return Merge(Files, Values.contains(u"--report"_s) ? std::optional(Values.value(u"--report"_s))
                                                               : std::nullopt);
        if (Name == u"pretranslate")
            return Pretranslate(Files, Values);
        if (Name == u"stats")
            return Stats(Files, Options.contains(u"--json"_s));
        if (Name == u"validate")
            return Validate(Files);
        if (Name == u"check")
            return Check(Files, Options.contains(u"--json"_s));
        if (Name == u"spell")
            return Spell(Files, Options.contains(u"--json"_s), Values.value(u"--dictionary"_s));
        // There is no test for the name here: save-as is what remains of the table once the
        // branches above have been passed. A command added to Commands without a branch of its own
        // would run SaveAs.
        return SaveAs(Files);
    } catch (const EKorlaneError &Error) {
        FErr << "korlane-lng: " << Error.Message() << '\n';
    } catch (const std::exception &Error) {
        FErr << "korlane-lng: " << Error.what() << '\n';
    }
    // Both handlers come through here, so the message is flushed in one place whichever kind of
    // exception ended the command.
    FErr.flush();
    return ExitError;
}

// Gives a missing file or a directory a plain reason before a reader tries to open it. The
// messages start with the file name because Run only puts "korlane-lng: " in front of them.
void TLngCommandLine::CheckInput(const QString &FileName)
{
    const QString Shown = QDir::toNativeSeparators(FileName);
    const QFileInfo Info(FileName);
    if (!Info.exists())
        throw ECommandLineError(QStringLiteral("%1: no such file").arg(Shown));
    if (Info.isDir())
        throw ECommandLineError(QStringLiteral("%1: is a directory, not a file").arg(Shown));
}

void TLngCommandLine::LoadProject(const QString &FileName, TLngProjectDB &DB, bool TranslationsOnly)
{
    CheckInput(FileName);
    TLngProjectReader Reader;
    Reader.SetTranslationsOnly(TranslationsOnly);
    LoadLanguageProject(FileName, DB, Reader);
}

// An export writes another kind of file: over its own input it would destroy
// the project it came from. Merge and save-as read their inputs whole and
// write a project again, so they may.
void TLngCommandLine::RefuseOutputOverInput(const QString &Input, const QString &Output)
{
    // The message names Output, the argument the user has to change, not the input it coincides
    // with.
    if (IsSameFile(Input, Output))
        throw ECommandLineError(QStringLiteral("%1: is the input project; choose another output file")
                                    .arg(QDir::toNativeSeparators(Output)));
}

// Stats, validate and export-lng read the project file straight where its
// layout allows, and load it only where it does not: the same output and
// errors either way.
int TLngCommandLine::ExportLng(const QStringList &Files, bool Compressed, bool Official)
{
    CheckInput(Files[0]);
    TLngProjectExporter Exporter;
    Exporter.SetUseCompression(Compressed);
    // An empty result means that the file's layout does not allow the direct way, and the code
    // falls through to a full load. Both ways call RefuseOutputOverInput after reading and before
    // writing, so an unreadable project is reported ahead of a badly chosen output name.
    if (const std::optional<TLngStringTable> Table = Exporter.StreamStringTable(Files[0])) {
        RefuseOutputOverInput(Files[0], Files[1]);
        Exporter.StringTableToLng(Files[1], *Table, Official);
        return ExitOk;
    }
    TLngProjectDB DB;
    LoadProject(Files[0], DB, true);
    RefuseOutputOverInput(Files[0], Files[1]);
    Exporter.ProjectDBtoLng(Files[1], DB, Official);
    return ExitOk;
}

int TLngCommandLine::ExportCsv(const QStringList &Files)
{
    TLngProjectDB DB;
    LoadProject(Files[0], DB);
    RefuseOutputOverInput(Files[0], Files[1]);
    TLngProjectExporter().ProjectDBtoCSV(Files[1], DB);
    return ExitOk;
}

// The report comes after the project: a report that cannot be written still
// fails the command, but the merged project is there. Without a report the
// files are merged straight where their layout allows, with the same output.
int TLngCommandLine::Merge(const QStringList &Files, const std::optional<QString> &ReportFile)
{
    CheckInput(Files[0]);
    // Streaming yields the four counts and nothing more, while the report needs the texts
    // themselves, so it is tried only when no report was asked for.
    if (!ReportFile)
        if (const std::optional<TMergeCounts> Counts = StreamMerge(Files[0], Files[1], Files[2]))
            return PrintMergeCounts(*Counts);
    TLngProjectDB OldDB;
    TLngProjectDB NewDB;
    LoadProject(Files[0], OldDB);
    LoadProject(Files[1], NewDB);
    // Both projects stay until the end: copies of the old texts would only add to them.
    const std::vector<int> Sources =
        TLngProjectMerger().MergeInPlace(NewDB, OldDB, TLngProjectMerger::TOldTexts::Shared);
    // NewDB now holds the merged project, since the merge works in place. OldDB and Sources are
    // still needed after this save, to tell the report which strings were kept, new, changed or
    // dropped.
    TLngProjectWriter().SaveProjectDB(Files[2], NewDB);
    const TMergeReport Report =
        BuildMergeReport(NewDB, OldDB, Sources, ReportFile ? TKeptStrings::Listed : TKeptStrings::Counted);
    if (ReportFile) {
        TAtomicFileWriter Writer(*ReportFile);
        const QByteArray Json = MergeReportJson(Report);
        Writer.Write(Json.constData(), Json.size());
        Writer.Commit();
    }
    // The values go by position into TMergeCounts: kept, new, changed, dropped. Kept comes from
    // KeptCount and not from a list, because without a report file the kept strings are asked for
    // as Counted, not Listed.
    return PrintMergeCounts({Report.KeptCount, qsizetype(Report.New.size()), qsizetype(Report.Changed.size()),
                             qsizetype(Report.Dropped.size())});
}

// Both routes of Merge end here, so the summary line reads the same whether or not the files were
// streamed.
int TLngCommandLine::PrintMergeCounts(const TMergeCounts &Counts)
{
    FOut << "Merged: " << Counts.Kept << " kept, " << Counts.New << " new, " << Counts.Changed << " changed, "
         << Counts.Dropped << " dropped.\n";
    FOut.flush();
    return ExitOk;
}

namespace {

// The newest translation of each native text in Language; of two as new,
// the later in the file.
QHash<QString, QString> ExactMatches(std::vector<TMemoryEntry> Entries, const QString &Language)
{
    QHash<QString, std::pair<QDateTime, QString>> Newest;
    // Entries is the function's own copy, so the loop may move the translations out of it.
    for (TMemoryEntry &E : Entries) {
        if (E.Language.compare(Language, Qt::CaseInsensitive) != 0)
            continue;
        const auto Found = Newest.constFind(E.Native);
        // An entry without a valid date never replaces a dated one, while any later entry replaces
        // an undated one. With dates May 1, none, May 3, May 3 for one text, the second is passed
        // over, the third wins over the first, and the fourth wins over the third because the
        // comparison is >=.
        if (Found == Newest.cend() || !Found->first.isValid() || (E.Date.isValid() && E.Date >= Found->first))
            Newest.insert(E.Native, {E.Date, std::move(E.Translation)});
    }
    QHash<QString, QString> Matches;
    for (auto It = Newest.cbegin(); It != Newest.cend(); ++It)
        Matches.insert(It.key(), It->second);
    return Matches;
}

} // namespace

int TLngCommandLine::Pretranslate(const QStringList &Files, const QHash<QString, QString> &Values)
{
    // Checked before the project is loaded, so a missing option costs no reading and writes
    // nothing.
    if (!Values.contains(u"--memory"_s) || !Values.contains(u"-o"_s))
        return Usage(u"pretranslate needs --memory FILE.tmx and -o OUT"_s);
    TLngProjectDB DB;
    LoadProject(Files[0], DB);
    // The project has to be loaded first, since its language code decides which entries of the
    // memory count.
    const QHash<QString, QString> Matches =
        ExactMatches(ReadTmx(Values.value(u"--memory"_s)), MemoryLanguageOf(DB.LangCode()));
    // The leading :: picks the free function; without it the name would mean this member. A text
    // without a match makes the lambda return a null string.
    const auto Done = ::Pretranslate(DB, [&Matches](const QString &Native) { return Matches.value(Native); });
    TLngProjectWriter().SaveProjectDB(Values.value(u"-o"_s), DB);
    FOut << "Pre-translated " << Done.size() << " strings.\n";
    FOut.flush();
    return ExitOk;
}

// People read the percentage with their locale's decimal separator; a
// pipeline reads JSON, whose numbers always take a point.
TLngStatistic TLngCommandLine::StatisticOf(const QString &FileName)
{
    CheckInput(FileName);
    // Only when the direct reading gives no result is the whole project loaded and counted.
    if (const std::optional<TLngStatistic> Streamed = StreamStatistic(FileName))
        return *Streamed;
    TLngProjectDB DB;
    LoadProject(FileName, DB);
    return GenerateStatistic(DB);
}

int TLngCommandLine::Stats(const QStringList &Files, bool Json)
{
    const TLngStatistic S = StatisticOf(Files[0]);
    if (Json) {
        // An empty project has no percentage, so the JSON says null and the key is still there for
        // a reader to find.
        const QString Percentage = S.Total > 0 ? FormatPercentage(S.Total, S.Translated, u'.') : u"null"_s;
        FOut << "{\"total\":" << S.Total << ",\"translated\":" << S.Translated
             << ",\"untranslated\":" << S.Total - S.Translated << ",\"new\":" << S.New
             << ",\"percent_done\":" << Percentage << "}\n";
        FOut.flush();
        return ExitOk;
    }
    FOut << "Total String Count: " << S.Total << '\n'
         << "Translated Strings: " << S.Translated << '\n'
         << "Percentage Done: " << FormatPercentage(S.Total, S.Translated, FDecimalPoint) << '\n'
         << "New Strings Count: " << S.New << '\n';
    FOut.flush();
    return ExitOk;
}

QStringList TLngCommandLine::ValidationOf(const QString &FileName)
{
    CheckInput(FileName);
    // The move is spelled out because *Streamed is not a plain local name, and returning it would
    // otherwise copy the list.
    if (std::optional<QStringList> Streamed = StreamValidation(FileName))
        return std::move(*Streamed);
    TLngProjectDB DB;
    LoadProject(FileName, DB);
    return ValidateProject(DB);
}

int TLngCommandLine::Validate(const QStringList &Files)
{
    const QStringList Report = ValidationOf(Files[0]);
    if (Report.isEmpty())
        FOut << "No issues found.\n";
    for (const QString &Line : Report)
        FOut << Line << '\n';
    FOut.flush();
    return Report.isEmpty() ? ExitOk : ExitIssuesFound;
}

namespace {

// One problem of one string as korlane-lng check prints it.
struct TFinding
{
    const QString &Group;
    // The number of the string's label in the tree.
    int LabelNumber;
    // Counted from 0 across all groups; FindingText adds 1 for display.
    int Global;
    const TProblemLine &Line;
};

QString FindingText(const TFinding &F, bool Json)
{
    const QString Label = u"String-%1"_s.arg(F.LabelNumber);
    const QString Severity = F.Line.Error ? u"error"_s : u"warning"_s;
    if (!Json)
        return u"%1, %2 (%3): %4 [%5] %6"_s.arg(F.Group, Label)
            .arg(F.Global + 1)
            .arg(Severity, F.Line.Check, F.Line.Message);
    const QJsonObject Object{{u"group"_s, F.Group},         {u"label"_s, Label},
                             {u"position"_s, F.Global + 1}, {u"check"_s, F.Line.Check},
                             {u"severity"_s, Severity},     {u"message"_s, F.Line.Message}};
    // The compact form has no line breaks, which keeps each problem on one line as the output of
    // --json promises.
    return QString::fromUtf8(QJsonDocument(Object).toJson(QJsonDocument::Compact));
}

} // namespace

// The editor's rule set, the project-wide check included.
int TLngCommandLine::Check(const QStringList &Files, bool Json)
{
    TLngProjectDB DB;
    LoadProject(Files[0], DB);
    // Declared before Problems, which is handed a pointer to Ignored, so the ignore list is still
    // there for as long as Problems is.
    const TProjectSidecar Sidecar = SidecarOf(Files[0], "no check is ignored");
    TProjectProblems Problems;
    Problems.Check(DB, &Sidecar.Ignored);
    bool Errors = false;
    // Global runs on from group to group and advances for strings without problems too, because
    // LinesOf looks a string up by it. With groups of 3 and 2 strings, the first string of the
    // second group has Global 3 and is shown at position 4. The label number comes from ValueIndex
    // instead, so the two can differ.
    for (int G = 0, Global = 0; G < DB.GroupCount(); ++G) {
        const TLngGroup &Group = *DB.GetValue(quint32(G));
        for (int P = 0; P < int(Group.Items.size()); ++P, ++Global)
            for (const TProblemLine &Line : Problems.LinesOf(DB, Global)) {
                FOut << FindingText({Group.GroupName, DB.ValueIndex(Group.Items[size_t(P)]->OValueCRC) + 1,
                                     Global, Line},
                                    Json)
                     << '\n';
                // One error among any number of warnings is enough for ExitErrorsFound.
                Errors |= Line.Error;
            }
    }
    // With --json a project without problems prints nothing at all, so that every line of the
    // output is a JSON object.
    if (Problems.Count() == 0 && !Json)
        FOut << "No issues found.\n";
    FOut.flush();
    return Errors ? ExitErrorsFound : Problems.Count() > 0 ? ExitIssuesFound : ExitOk;
}

// A sidecar that cannot be read is no reason to fail the command: the user gets a warning, in
// which What names the consequence, and the caller goes on with an empty sidecar. Exceptions other
// than EKorlaneError still reach Run.
TProjectSidecar TLngCommandLine::SidecarOf(const QString &Project, const char *What)
{
    try {
        return TProjectSidecar::ReadBeside(Project);
    } catch (const EKorlaneError &Error) {
        FErr << "korlane-lng: warning: " << Error.Message() << "; " << What << '\n';
        FErr.flush();
        return TProjectSidecar();
    }
}

// Nothing happens between loading and saving, so the output differs from the input only by what
// the reader and the writer make of it.
int TLngCommandLine::SaveAs(const QStringList &Files)
{
    TLngProjectDB DB;
    LoadProject(Files[0], DB);
    TLngProjectWriter().SaveProjectDB(Files[1], DB);
    return ExitOk;
}

// Returns the status as well as printing the line, so callers can end with "return Usage(...)".
int TLngCommandLine::Usage(const QString &Problem)
{
    FErr << "korlane-lng: " << Problem << "; see korlane-lng --help\n";
    FErr.flush();
    return ExitError;
}

void TLngCommandLine::PrintHelp()
{
    FOut << HelpText;
    FOut.flush();
}

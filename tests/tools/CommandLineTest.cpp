// korlane-lng: each command on a small project, each error path, and the
// exit status of the real program.
#include "TLngCommandLine.h"

#include "TestFiles.h"
#include "model/StringHash.h"
#include "model/TLngProjectDB.h"
#include "operations/ProjectSidecar.h"
#include "operations/TmxFile.h"
#include "storage/TLngProjectReader.h"
#include "storage/TLngProjectWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// Calls the command line in process on projects written to a temporary folder of each test, then
// compares the exit status, the two output texts and the files left behind. SetUp writes one
// project of two strings, Run hands the arguments to TLngCommandLine and catches what it prints,
// and derived fixtures add a second project to merge or a parameter for the error cases. The
// statuses expected are 0 for success, 1 for findings, 3 when check finds errors and 2 for a
// command that failed. The last tests start the built program instead, because Run goes around its
// start-up and its choice of decimal separator.
class CommandLineTest : public ::testing::Test
{
protected:
    // Many expected texts below rest on these two strings, so a change here shifts counts, file
    // sizes and messages across the tests.
    void SetUp() override
    {
        TLngProjectDB DB;
        DB.SetLangName(u"Deutsch"_s);
        // The translation lacks both the %s and the three dots on purpose: this one string gives
        // the three problems that validate and check report.
        DB.AddValue(u"Menu"_s, u"Open %s..."_s, u"\u00d6ffnen"_s, QString(), StringHash64(u"Open %s..."), 1,
                    true, TLngFlags());
        // Has a translation but is not marked as translated, and is flagged new. That makes the
        // statistics 2 strings, 1 translated, 1 new, and shows that they go by the mark and not by
        // the text.
        DB.AddValue(u"Menu"_s, u"Close"_s, u"Schlie\u00dfen"_s, QString(), StringHash64(u"Close"), 2, false,
                    TLngFlag::NewValue);
        TLngProjectWriter().SaveProjectDB(Path(u"project.LngProject"_s), DB);
    }

    // FDir is removed with the fixture, so files named this way never reach the next test.
    QString Path(const QString &Name) const { return FDir.filePath(Name); }

    // Returns the exit status. The decimal point is a parameter so that a test can choose the
    // separator without touching the locale of the machine.
    int Run(const QStringList &Args, QChar DecimalPoint = u'.')
    {
        // Cleared first, so that after several runs in one test FOut and FErr hold the last run
        // alone and can be compared whole.
        FOut.clear();
        FErr.clear();
        QTextStream Out(&FOut);
        QTextStream Err(&FErr);
        return TLngCommandLine(Out, Err, DecimalPoint).Run(Args);
    }

    QTemporaryDir FDir;
    QString FOut;
    QString FErr;
};

TEST_F(CommandLineTest, ExportsTheLanguageFile)
{
    // The folder is made by the test; the export is only asked to write a file into it.
    ASSERT_TRUE(QDir(FDir.path()).mkdir(u"out"_s));
    ASSERT_EQ(Run({u"export-lng"_s, Path(u"project.LngProject"_s), Path(u"out/de.lng"_s), u"--official"_s}),
              0)
        << FErr.toStdString();
    const QByteArray Packed = ReadAllBytes(Path(u"out/de.lng"_s));
    EXPECT_EQ(Packed.first(3), "BLF");
    EXPECT_EQ(Packed[934], 1);
    EXPECT_EQ(Packed[939], 1);
    // The option stands before the file names here and after them in the run above; both orders
    // have to work.
    ASSERT_EQ(
        Run({u"export-lng"_s, u"--uncompressed"_s, Path(u"project.LngProject"_s), Path(u"plain.lng"_s)}), 0);
    const QByteArray Plain = ReadAllBytes(Path(u"plain.lng"_s));
    EXPECT_EQ(Plain[934], 0);
    EXPECT_EQ(Plain[939], 0);
    // A header of 940 bytes, then for each string 14 bytes and two for each UTF-16 unit: 940 + 14
    // + 12 + 14 + 18 = 998. The sum holds only for the uncompressed form.
    EXPECT_EQ(Plain.size(), 940 + 14 + 2 * 6 + 14 + 2 * 9); // "Öffnen", "Schließen"
}

TEST_F(CommandLineTest, ExportsCsv)
{
    ASSERT_EQ(Run({u"export-csv"_s, Path(u"project.LngProject"_s), Path(u"out.csv"_s)}), 0);
    const QByteArray Bytes = ReadAllBytes(Path(u"out.csv"_s));
    EXPECT_TRUE(Bytes.startsWith("\xFF\xFE"));
    // The first two bytes are the UTF-16 little-endian mark checked above. They are skipped and
    // the rest is halved into units; two strings give two line ends.
    EXPECT_EQ(
        QString::fromUtf16(reinterpret_cast<const char16_t *>(Bytes.constData() + 2), (Bytes.size() - 2) / 2)
            .count(u"\r\n"_s),
        2);
}

// Covers three fates in one merge: "Open %s..." is in both projects and keeps its translation,
// "Print" is only in the new one, and "Close" is only in the old one and is dropped.
TEST_F(CommandLineTest, MergesOldIntoNew)
{
    TLngProjectDB NewDB;
    NewDB.SetLangVersion({3, 0, 0, 0});
    NewDB.AddValue(u"Menu"_s, u"Open %s..."_s, 1u, TLngFlags(), QString());
    NewDB.AddValue(u"File"_s, u"Print"_s, 3u, TLngFlags(), QString());
    TLngProjectWriter().SaveProjectDB(Path(u"new.LngProject"_s), NewDB);
    ASSERT_EQ(Run({u"merge"_s, Path(u"project.LngProject"_s), Path(u"new.LngProject"_s),
                   Path(u"merged.LngProject"_s)}),
              0)
        << FErr.toStdString();
    TLngProjectDB Merged;
    TLngProjectReader().LoadProjectDB(Path(u"merged.LngProject"_s), Merged);
    ASSERT_EQ(Merged.ValueCount(), 2);
    // GetValue takes the group first and then the place inside it, so (0, 0) is "Open %s..." in
    // Menu and (1, 0) is "Print" in File.
    EXPECT_EQ(Merged.GetValue(0, 0)->TValue, u"\u00d6ffnen"_s);
    EXPECT_TRUE(Merged.GetValue(1, 0)->Flags.Has(TLngFlag::NewValue));
    // The language name comes from the old project while the version comes from the new one, which
    // is why only NewDB was given a version.
    EXPECT_EQ(Merged.LangName(), u"Deutsch"_s);
    EXPECT_EQ(Merged.LangVersion().Major, 3);
    EXPECT_EQ(FOut, u"Merged: 1 kept, 1 new, 0 changed, 1 dropped.\n"_s);
}

// Adds a new project whose native text differs slightly from the old one, so that the merge yields
// a changed string and a kept one.
class MergeReportCommandTest : public CommandLineTest
{
protected:
    // The base SetUp must run first: it writes the old project that every merge here reads.
    void SetUp() override
    {
        CommandLineTest::SetUp();
        // "Open %s..." became "Open %s..": changed; "Close" is kept.
        TLngProjectDB NewDB;
        NewDB.AddValue(u"Menu"_s, u"Open %s.."_s, 1u, TLngFlags(), QString());
        NewDB.AddValue(u"Menu"_s, u"Close"_s, 2u, TLngFlags(), QString());
        TLngProjectWriter().SaveProjectDB(Path(u"new.LngProject"_s), NewDB);
    }

    // Only the report's name varies, so the tests differ in where the report goes and in nothing
    // else.
    int Merge(const QString &Report)
    {
        return Run({u"merge"_s, Path(u"project.LngProject"_s), Path(u"new.LngProject"_s),
                    Path(u"merged.LngProject"_s), u"--report"_s, Report});
    }
};

TEST_F(MergeReportCommandTest, WritesTheReportAfterTheProject)
{
    ASSERT_EQ(Merge(Path(u"report.json"_s)), 0) << FErr.toStdString();
    EXPECT_EQ(FOut, u"Merged: 1 kept, 0 new, 1 changed, 0 dropped.\n"_s);
    EXPECT_TRUE(QFileInfo::exists(Path(u"merged.LngProject"_s)));
    const QJsonObject Report = QJsonDocument::fromJson(ReadAllBytes(Path(u"report.json"_s))).object();
    EXPECT_EQ(Report[u"kept"_s].toArray().size(), 1);
    EXPECT_EQ(Report[u"kept"_s][0][u"native"_s].toString(), u"Close"_s);
    EXPECT_EQ(Report[u"new"_s].toArray().size(), 0);
    EXPECT_EQ(Report[u"dropped"_s].toArray().size(), 0);
    // A changed string loses its translation: "translation" is the new native text again, and the
    // earlier pair survives only under "old_native" and "old_translation". The whole array is
    // compared, so a field added to the report fails here too.
    EXPECT_EQ(Report[u"changed"_s].toArray(),
              (QJsonArray{QJsonObject{{u"group"_s, u"Menu"_s},
                                      {u"native"_s, u"Open %s.."_s},
                                      {u"translation"_s, u"Open %s.."_s},
                                      {u"old_native"_s, u"Open %s..."_s},
                                      {u"old_translation"_s, u"\u00d6ffnen"_s},
                                      {u"similarity"_s, 88}}}))
        << ReadAllBytes(Path(u"report.json"_s)).toStdString();
}

// The merged project is written before the report. A failing report therefore gives status 2 and
// no summary line, yet the merged file is already there and stays.
TEST_F(MergeReportCommandTest, AReportThatCannotBeWrittenIsAnError)
{
    EXPECT_EQ(Merge(Path(u"no-such-folder/report.json"_s)), 2);
    EXPECT_TRUE(FErr.startsWith(u"korlane-lng: "_s)) << FErr.toStdString();
    EXPECT_TRUE(FErr.contains(u"report.json"_s)) << FErr.toStdString();
    EXPECT_TRUE(FOut.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(Path(u"merged.LngProject"_s)));
    // The missing folder must not be created on the way to the failure.
    EXPECT_FALSE(QFileInfo::exists(Path(u"no-such-folder"_s)));
    EXPECT_EQ(Merge(QString()), 2) << "an empty name is no file";
}

TEST_F(CommandLineTest, ShowsStatistics)
{
    // Two of three translated, one new: a percentage with decimals of its own.
    TLngProjectDB Thirds;
    Thirds.AddValue(u"G"_s, u"A"_s, u"a"_s, QString(), StringHash64(u"A"), 0, true, TLngFlags());
    // Translated and new at once: the two counts are independent, so "B" raises both.
    Thirds.AddValue(u"G"_s, u"B"_s, u"b"_s, QString(), StringHash64(u"B"), 0, true, TLngFlag::NewValue);
    // Its translation equals the native text and it is not marked translated, so it is the one
    // string left over: 3 - 2 = 1 untranslated.
    Thirds.AddValue(u"G"_s, u"C"_s, u"C"_s, QString(), StringHash64(u"C"), 0, false, TLngFlags());
    TLngProjectWriter().SaveProjectDB(Path(u"thirds.LngProject"_s), Thirds);

    struct TCase
    {
        const char *File;
        bool Json;
        QChar DecimalPoint;
        QString Expected;
    };
    // 2 of 3 is 66.666..., shown rounded as 66.67. The text form follows the decimal point given,
    // while the JSON form keeps a full stop even when a comma is asked for, since a comma there
    // would split the number and break the object.
    const TCase Cases[] = {
        {"project", false, u'.',
         u"Total String Count: 2\nTranslated Strings: 1\nPercentage Done: 50.00\nNew Strings Count: 1\n"_s},
        {"project", false, u',',
         u"Total String Count: 2\nTranslated Strings: 1\nPercentage Done: 50,00\nNew Strings Count: 1\n"_s},
        {"thirds", false, u',',
         u"Total String Count: 3\nTranslated Strings: 2\nPercentage Done: 66,67\nNew Strings Count: 1\n"_s},
        {"project", true, u',',
         u"{\"total\":2,\"translated\":1,\"untranslated\":1,\"new\":1,\"percent_done\":50.00}\n"_s},
        {"thirds", true, u',',
         u"{\"total\":3,\"translated\":2,\"untranslated\":1,\"new\":1,\"percent_done\":66.67}\n"_s},
        {"thirds", true, u'.',
         u"{\"total\":3,\"translated\":2,\"untranslated\":1,\"new\":1,\"percent_done\":66.67}\n"_s},
    };
    for (const TCase &Case : Cases) {
        QStringList Args = {u"stats"_s, Path(QString::fromUtf8(Case.File) + u".LngProject"_s)};
        if (Case.Json)
            Args << u"--json"_s;
        ASSERT_EQ(Run(Args, Case.DecimalPoint), 0) << FErr.toStdString();
        EXPECT_EQ(FOut, Case.Expected) << Case.File << Case.Json << char(Case.DecimalPoint.unicode());
        if (Case.Json) {
            QJsonParseError Error;
            const QJsonObject Figures = QJsonDocument::fromJson(FOut.toUtf8(), &Error).object();
            EXPECT_EQ(Error.error, QJsonParseError::NoError);
            // The figure must be a bare number; a quoted "66.67" would still parse but would fail
            // here.
            EXPECT_TRUE(Figures.value(u"percent_done"_s).isDouble());
        }
    }
}

TEST_F(CommandLineTest, ValidateSetsTheExitStatus)
{
    // Problems give 1 in validate, whereas check gives 3 for the same project, as these count as
    // errors there.
    EXPECT_EQ(Run({u"validate"_s, Path(u"project.LngProject"_s)}), 1);
    // All three lines come from the first string. A missing %s is reported twice, once for its use
    // and once for its count; "Close" raises nothing.
    EXPECT_EQ(
        FOut,
        u"String-1: Not matching %s usage\nString-1: Not matching %s count\nString-1: Not matching ... usage\n"_s);
    TLngProjectDB Clean;
    Clean.AddValue(u"G"_s, u"Fine"_s);
    TLngProjectWriter().SaveProjectDB(Path(u"clean.LngProject"_s), Clean);
    EXPECT_EQ(Run({u"validate"_s, Path(u"clean.LngProject"_s)}), 0);
    EXPECT_EQ(FOut, u"No issues found.\n"_s);
}

// The editor's rule set: errors exit 3, warnings only 1, a clean project 0.
TEST_F(CommandLineTest, CheckListsEveryProblemAndSetsTheExitStatus)
{
    EXPECT_EQ(Run({u"check"_s, Path(u"project.LngProject"_s)}), 3);
    EXPECT_EQ(FOut, u"Menu, String-1 (1): error [placeholders] Not matching %s usage\n"
                    "Menu, String-1 (1): error [placeholders] Not matching %s count\n"
                    "Menu, String-1 (1): error [ellipsis] Not matching ... usage\n"_s);

    TLngProjectDB Warned;
    // Hashes the native text itself, so that the two "Close" strings in different groups share one
    // hash.
    const auto Add = [&Warned](const QString &Group, const QString &OValue, const QString &TValue) {
        Warned.AddValue(Group, OValue, TValue, QString(), StringHash64(OValue), 0, false, TLngFlags());
    };
    // "Close" is translated as "Zu" at position 1 and as "Schließen" at position 3, so each of the
    // two is reported and points to the other.
    Add(u"Menu"_s, u"Close"_s, u"Zu"_s);
    Add(u"Layers"_s, u"Name:"_s, u"Name"_s);
    Add(u"Layers"_s, u"Close"_s, u"Schlie\u00dfen"_s);
    TLngProjectWriter().SaveProjectDB(Path(u"warned.LngProject"_s), Warned);
    EXPECT_EQ(Run({u"check"_s, Path(u"warned.LngProject"_s)}), 1);
    // The number in brackets counts through the whole project, while the label belongs to the
    // native text: the second "Close" is String-1 again although it stands at position 3.
    EXPECT_EQ(
        FOut,
        u"Menu, String-1 (1): warning [inconsistent] Translated differently at position 3 in Layers\n"
        "Layers, String-2 (2): warning [end-punctuation] Ending punctuation differs from the "
        "native text\n"
        "Layers, String-1 (3): warning [inconsistent] Translated differently at position 1 in Menu\n"_s);

    TLngProjectDB Clean;
    Clean.AddValue(u"G"_s, u"Fine"_s);
    TLngProjectWriter().SaveProjectDB(Path(u"clean.LngProject"_s), Clean);
    EXPECT_EQ(Run({u"check"_s, Path(u"clean.LngProject"_s)}), 0);
    EXPECT_EQ(FOut, u"No issues found.\n"_s);
    // With --json a clean project prints nothing at all, as the plain sentence would not be a JSON
    // line.
    EXPECT_EQ(Run({u"check"_s, u"--json"_s, Path(u"clean.LngProject"_s)}), 0);
    EXPECT_EQ(FOut, QString());
}

// The checks the editor ignores for a string (its sidecar beside the
// project) are left out here too; a sidecar that cannot be read is said and
// ignores nothing.
TEST_F(CommandLineTest, CheckLeavesOutWhatTheEditorIgnores)
{
    // Describes the first string of SetUp with the same text, hash and owner 1, so that the
    // ignored check applies to that string of the project.
    TLngItem Open;
    Open.OValue = u"Open %s..."_s;
    Open.OValueCRC = StringHash64(Open.OValue);
    Open.OwnerCRC = 1;
    TProjectSidecar Sidecar;
    // Ignoring works by the name of the check. This removes the one ellipsis line, and the status
    // stays 3 because two placeholder errors remain.
    Sidecar.Ignored.Ignore(Open, u"Menu"_s, u"ellipsis"_s);
    const QString SidecarFile = TProjectSidecar::FileNameOf(Path(u"project.LngProject"_s));
    WriteAllBytes(SidecarFile, Sidecar.ToJson());
    EXPECT_EQ(Run({u"check"_s, Path(u"project.LngProject"_s)}), 3);
    EXPECT_EQ(FOut, u"Menu, String-1 (1): error [placeholders] Not matching %s usage\n"
                    "Menu, String-1 (1): error [placeholders] Not matching %s count\n"_s);

    // One name covers both placeholder messages, usage and count, so nothing is left and the
    // status falls to 0.
    Sidecar.Ignored.Ignore(Open, u"Menu"_s, u"placeholders"_s);
    WriteAllBytes(SidecarFile, Sidecar.ToJson());
    EXPECT_EQ(Run({u"check"_s, Path(u"project.LngProject"_s)}), 0);
    EXPECT_EQ(FOut, u"No issues found.\n"_s);

    // Replaces a sidecar that ignored everything by one that cannot be parsed. All three problems
    // come back, and the warning goes to the error text without changing the status.
    WriteAllBytes(SidecarFile, "{");
    EXPECT_EQ(Run({u"check"_s, Path(u"project.LngProject"_s)}), 3);
    EXPECT_EQ(FOut.count(u'\n'), 3);
    EXPECT_TRUE(FErr.startsWith(u"korlane-lng: warning: The sidecar file is damaged"_s))
        << FErr.toStdString();
    // The command must leave the damaged sidecar as it found it, since it may hold work the user
    // can still rescue.
    EXPECT_EQ(ReadAllBytes(SidecarFile), "{");
}

// The editor's spelling over a whole project, with the tests' dictionary:
// accelerators removed from the words shown, strings not to be translated
// passed, the sidecar's ignored words honoured; 1 when a word is found, 2
// when no dictionary is.
TEST_F(CommandLineTest, SpellListsTheUnknownWordsAndSetsTheExitStatus)
{
    TLngProjectDB DB;
    DB.SetLangCode(1031);
    const auto Add = [&DB](const QString &OValue, const QString &TValue, TLngFlags Flags = {}) {
        DB.AddValue(u"Menu"_s, OValue, TValue, QString(), StringHash64(OValue), 0, false, Flags);
    };
    Add(u"Open file"_s, u"Datei \u00f6ffnen"_s);
    // Of the four strings this is a plain misspelling, and it sits in second place, which gives
    // String-2 and position 2 below.
    Add(u"Window"_s, u"Fesnter"_s);
    // The accelerator splits the word. It must be taken out before the lookup, so the word
    // reported is "Bilt" and not "Bi" or "lt".
    Add(u"&Picture"_s, u"Bi&lt"_s);
    // Misspelled as well, but flagged as not to be translated, so it must be missing from the
    // output.
    Add(u"Korlane"_s, u"Korlaen"_s, TLngFlag::DontTranslate);
    const QString Project = Path(u"spell.LngProject"_s);
    TLngProjectWriter().SaveProjectDB(Project, DB);
    const QString Aff = QStringLiteral(KORLANE_SPELL_DATA_DIR "/test.aff");

    EXPECT_EQ(Run({u"spell"_s, Project, u"--dictionary"_s, Aff}), 1) << FErr.toStdString();
    EXPECT_EQ(FOut, u"Menu, String-2 (2): Fesnter\nMenu, String-3 (3): Bilt\n"_s);
    EXPECT_EQ(Run({u"spell"_s, u"--json"_s, Project, u"--dictionary"_s, Aff}), 1);
    // Only the first line is parsed: the output holds one object for each word, and together they
    // are not one JSON document.
    EXPECT_EQ(QJsonDocument::fromJson(FOut.split(u'\n').first().toUtf8()).object(),
              QJsonObject({{u"group"_s, u"Menu"_s},
                           {u"label"_s, u"String-2"_s},
                           {u"position"_s, 2},
                           {u"word"_s, u"Fesnter"_s}}));

    TProjectSidecar Sidecar;
    // Both unknown words are listed, so the same command now ends with 0. It prints nothing, where
    // check would say that no issues were found.
    Sidecar.IgnoredWords = {u"Fesnter"_s, u"Bilt"_s};
    WriteAllBytes(TProjectSidecar::FileNameOf(Project), Sidecar.ToJson());
    EXPECT_EQ(Run({u"spell"_s, Project, u"--dictionary"_s, Aff}), 0);
    EXPECT_EQ(FOut, QString());

    EXPECT_EQ(Run({u"spell"_s, Project, u"--dictionary"_s, Path(u"missing.aff"_s)}), 2);
    EXPECT_TRUE(FErr.contains(u"no spelling dictionary"_s)) << FErr.toStdString();
    // The option stands last with no file after it, which is an error and not a run without a
    // dictionary.
    EXPECT_EQ(Run({u"spell"_s, Project, u"--dictionary"_s}), 2);
    // From here no dictionary is named, so the language of the project decides, and this one has
    // no spelling check.
    DB.SetLangCode(1041);
    TLngProjectWriter().SaveProjectDB(Project, DB);
    EXPECT_EQ(Run({u"spell"_s, Project}), 2);
    EXPECT_TRUE(FErr.contains(u"Spelling is not checked for Japanese"_s)) << FErr.toStdString();
}

// JSON Lines: one object per problem, its position as Go To takes it.
TEST_F(CommandLineTest, CheckWritesJsonLines)
{
    EXPECT_EQ(Run({u"check"_s, Path(u"project.LngProject"_s), u"--json"_s}), 3);
    // Empty parts are skipped because the last line ends in a line feed too; without that the
    // count would be 4.
    const QStringList Lines = FOut.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(Lines.size(), 3);
    EXPECT_TRUE(FOut.endsWith(u'\n'));
    QJsonParseError Error;
    const QJsonObject First = QJsonDocument::fromJson(Lines[0].toUtf8(), &Error).object();
    ASSERT_EQ(Error.error, QJsonParseError::NoError) << Lines[0].toStdString();
    EXPECT_EQ(First, QJsonObject({{u"group"_s, u"Menu"_s},
                                  {u"label"_s, u"String-1"_s},
                                  {u"position"_s, 1},
                                  {u"check"_s, u"placeholders"_s},
                                  {u"severity"_s, u"error"_s},
                                  {u"message"_s, u"Not matching %s usage"_s}}));
    EXPECT_EQ(QJsonDocument::fromJson(Lines[2].toUtf8()).object().value(u"check"_s), u"ellipsis"_s);

    // The label is the tree's, the position the one Go To takes.
    TLngProjectDB Two;
    Two.AddValue(u"A"_s, u"Fine"_s, u"Gut"_s, QString(), 1, 0, false, TLngFlags());
    // The first string of the second group, yet its position is 2: positions do not start again
    // with each group.
    Two.AddValue(u"B"_s, u"Name:"_s, u"\"Name\""_s, QString(), 2, 0, false, TLngFlags());
    TLngProjectWriter().SaveProjectDB(Path(u"two.LngProject"_s), Two);
    EXPECT_EQ(Run({u"check"_s, u"--json"_s, Path(u"two.LngProject"_s)}), 1);
    // The whole output is parsed as one document, which works only while exactly one problem is
    // reported; a second line would leave the object empty.
    const QJsonObject Warning = QJsonDocument::fromJson(FOut.toUtf8()).object();
    EXPECT_EQ(Warning.value(u"label"_s), u"String-2"_s);
    EXPECT_EQ(Warning.value(u"position"_s), 2);
    EXPECT_EQ(Warning.value(u"severity"_s), u"warning"_s);
}

TEST_F(CommandLineTest, SaveAsNormalisesAHandEditedFile)
{
    QByteArray Edited = ReadAllBytes(Path(u"project.LngProject"_s));
    // Line ends and indentation are changed as an editor might do. None of the texts holds a tab
    // or a line break, so only the layout differs and saving must give back the very same bytes.
    Edited.replace("\r\n", "\n");
    Edited.replace("\t", "    ");
    WriteAllBytes(Path(u"edited.LngProject"_s), Edited);
    ASSERT_EQ(Run({u"save-as"_s, Path(u"edited.LngProject"_s), Path(u"normal.LngProject"_s)}), 0);
    EXPECT_EQ(ReadAllBytes(Path(u"normal.LngProject"_s)), ReadAllBytes(Path(u"project.LngProject"_s)));
}

// Unlike the exports, merge and save-as write a project again and read their
// inputs whole first, so their output may be one of their inputs.
TEST_F(CommandLineTest, PretranslatesFromATmxFile)
{
    TLngProjectDB DB;
    DB.SetLangCode(1031);
    DB.AddValue(u"Menu"_s, u"Open"_s, QString(), QString(), StringHash64(u"Open"), 0, false, TLngFlags());
    // Marked as translated, so the memory's "Schließen" must not replace "Zu".
    DB.AddValue(u"Menu"_s, u"Close"_s, u"Zu"_s, QString(), StringHash64(u"Close"), 0, true, TLngFlags());
    // Holds its native text as translation but is not marked translated, so it counts as open and
    // is filled.
    DB.AddValue(u"Menu"_s, u"Save"_s, u"Save"_s, QString(), StringHash64(u"Save"), 0, false, TLngFlags());
    DB.AddValue(u"Menu"_s, u"Quit"_s, QString(), QString(), StringHash64(u"Quit"), 0, false, TLngFlags());
    TLngProjectWriter().SaveProjectDB(Path(u"de.LngProject"_s), DB);
    const auto At = [](qint64 Seconds) { return QDateTime::fromSecsSinceEpoch(Seconds, QTimeZone::utc()); };
    // Two entries for "Open" differ in date, and the one dated 200 is used. "de-de" must match as
    // well as "de-DE", and the French entry must not fill "Quit". That leaves "Open" and "Save",
    // the 2 strings reported.
    WriteTmx(Path(u"memory.tmx"_s), {{u"Open"_s, u"Aufmachen"_s, u"de-DE"_s, {}, {}, {}, At(200)},
                                     {u"Open"_s, u"\u00d6ffnen"_s, u"de-DE"_s, {}, {}, {}, At(100)},
                                     {u"Save"_s, u"Sichern\rjetzt"_s, u"de-de"_s, {}, {}, {}, QDateTime()},
                                     {u"Close"_s, u"Schlie\u00dfen"_s, u"de-DE"_s, {}, {}, {}, At(100)},
                                     {u"Quit"_s, u"Quitter"_s, u"fr-FR"_s, {}, {}, {}, At(100)}});
    ASSERT_EQ(Run({u"pretranslate"_s, Path(u"de.LngProject"_s), u"--memory"_s, Path(u"memory.tmx"_s), u"-o"_s,
                   Path(u"out.LngProject"_s)}),
              0)
        << FErr.toStdString();
    EXPECT_EQ(FOut, u"Pre-translated 2 strings.\n"_s);
    TLngProjectDB Out;
    TLngProjectReader().LoadProjectDB(Path(u"out.LngProject"_s), Out);
    ASSERT_EQ(Out.ValueCount(), 4);
    const TLngItem &Open = *Out.GetValue(0, 0);
    EXPECT_EQ(Open.TValue, u"Aufmachen"_s);
    // A text from the memory is a proposal: the string stays untranslated and is flagged new, so
    // that a translator still looks at it.
    EXPECT_FALSE(Open.IsTranslated);
    EXPECT_TRUE(Open.Flags.Has(TLngFlag::NewValue));
    EXPECT_EQ(Out.GetValue(0, 1)->TValue, u"Zu"_s);
    // The lone carriage return has to survive both the TMX file and the project file; XML readers
    // turn a raw one into a line feed.
    EXPECT_EQ(Out.GetValue(0, 2)->TValue, u"Sichern\rjetzt"_s);
    EXPECT_EQ(Out.GetValue(0, 3)->TValue, QString());
    EXPECT_EQ(Out.LangCode(), 1031);
}

// The input must be read completely before the output is opened, or writing would destroy what is
// still to be read. Each position is tried: the single input of save-as, then the new and the old
// project of a merge.
TEST_F(CommandLineTest, MergeAndSaveAsMayWriteOverTheirInput)
{
    const QByteArray Saved = ReadAllBytes(Path(u"project.LngProject"_s));
    // The same file under another spelling. The bytes must not change, as the project was already
    // in the form the writer gives it.
    ASSERT_EQ(Run({u"save-as"_s, Path(u"project.LngProject"_s), FDir.path() + u"/./project.LngProject"_s}), 0)
        << FErr.toStdString();
    EXPECT_EQ(ReadAllBytes(Path(u"project.LngProject"_s)), Saved);

    TLngProjectDB NewDB;
    NewDB.AddValue(u"Menu"_s, u"Open %s..."_s, 1u, TLngFlags(), QString());
    TLngProjectWriter().SaveProjectDB(Path(u"new.LngProject"_s), NewDB);
    ASSERT_EQ(Run({u"merge"_s, Path(u"project.LngProject"_s), Path(u"new.LngProject"_s),
                   Path(u"new.LngProject"_s)}),
              0)
        << FErr.toStdString();
    TLngProjectDB Merged;
    TLngProjectReader().LoadProjectDB(Path(u"new.LngProject"_s), Merged);
    ASSERT_EQ(Merged.ValueCount(), 1);
    EXPECT_EQ(Merged.GetValue(0, 0)->TValue, u"\u00d6ffnen"_s);

    ASSERT_EQ(Run({u"merge"_s, Path(u"project.LngProject"_s), Path(u"new.LngProject"_s),
                   Path(u"project.LngProject"_s)}),
              0)
        << FErr.toStdString();
    // Merged still holds the string of the previous load; the count of 1 shows that loading
    // replaces the content and does not add to it.
    TLngProjectReader().LoadProjectDB(Path(u"project.LngProject"_s), Merged);
    ASSERT_EQ(Merged.ValueCount(), 1);
    EXPECT_EQ(Merged.GetValue(0, 0)->TValue, u"\u00d6ffnen"_s);
}

// The item lines of two entries change places; the entries keep their names.
QByteArray &SwapBodies(QByteArray &Bytes, const QByteArray &First, const QByteArray &Second)
{
    // Finds where the lines of an entry start and how long they are. The line end after the name
    // and the ">" in the closing tag keep Entry-1 from matching Entry-10. The 4 added are the tab,
    // the "<" and the two characters of the line end. Both names must occur in the file.
    const auto Body = [&Bytes](const QByteArray &Name) {
        const qsizetype Start = Bytes.indexOf("\t<" + Name + "\r\n") + Name.size() + 4;
        return std::pair(Start, Bytes.indexOf("\t</" + Name + ">", Start) - Start);
    };
    const auto [FirstAt, FirstSize] = Body(First);
    const auto [SecondAt, SecondSize] = Body(Second);
    // Kept as a copy, because the next step overwrites this place.
    const QByteArray Later = Bytes.mid(SecondAt, SecondSize);
    // The later entry is replaced first, so FirstAt still holds when the lengths differ. First
    // must therefore stand before Second in the file.
    Bytes.replace(SecondAt, SecondSize, Bytes.mid(FirstAt, FirstSize));
    return Bytes.replace(FirstAt, FirstSize, Later);
}

// A project whose groups come back in its file is loaded, one as written is
// read straight: the same project gives the same output either way.
TEST_F(CommandLineTest, AFileReadStraightAndOneLoadedGiveTheSameOutput)
{
    TLngProjectDB DB;
    // Shares its text and hash 7 with the first string of group B, so one native text has two
    // different translations and only this one lacks the %s.
    DB.AddValue(u"A"_s, u"Open %s"_s, u"\u00d6ffnen"_s, QString(), 7, 0, true, TLngFlag::NewValue);
    DB.AddValue(u"A"_s, u"Close..."_s, u"Schlie\u00dfen"_s, QString(), 8, 0, false, TLngFlags());
    DB.AddValue(u"B"_s, u"Open %s"_s, u"%s"_s, QString(), 7, 0, true, TLngFlags());
    DB.AddValue(u"B"_s, u"Print %d"_s, u"Drucken"_s, QString(), 9, 0, false, TLngFlags());
    TLngProjectWriter().SaveProjectDB(Path(u"straight.LngProject"_s), DB);
    // Entry-1 and Entry-2 change places: A, B, A, B in the file.
    QByteArray Bytes = ReadAllBytes(Path(u"straight.LngProject"_s));
    WriteAllBytes(Path(u"loaded.LngProject"_s), SwapBodies(Bytes, "Entry-1", "Entry-2"));
    // Collects status, output and error text of every run into a list. Both projects are exported
    // to the same file name, so a message naming the output could not differ either.
    const auto Outputs = [this](const QString &Project) {
        QStringList Out;
        for (const QStringList &Args : {QStringList{u"stats"_s}, {u"stats"_s, u"--json"_s}, {u"validate"_s}})
            Out << QString::number(Run(Args + QStringList{Path(Project)})) + FOut + FErr;
        for (const QString &Option : {u"--official"_s, u"--uncompressed"_s}) {
            Run({u"export-lng"_s, Path(Project), Path(u"out.lng"_s), Option});
            // The export's date (at 922) is today's.
            Out << FErr + QString::fromLatin1(ReadAllBytes(Path(u"out.lng"_s)).remove(922, 4).toHex());
        }
        return Out;
    };
    const QStringList Straight = Outputs(u"straight.LngProject"_s);
    // The third entry is the one of validate; its leading 1 is the exit status. This makes sure
    // that real findings are compared and not two equal failures.
    EXPECT_TRUE(Straight[2].startsWith(u"1String-1: Not matching %s usage\n"_s)) << Straight[2].toStdString();
    EXPECT_EQ(Outputs(u"loaded.LngProject"_s), Straight);
}

// One failing call: the name shown for the test, the arguments, and a piece of text that the error
// line must contain.
struct TErrorCase
{
    const char *Name;
    QStringList Args; // "@" stands for the test folder
    const char *Says;
};

// GoogleTest finds this by its name and prints the case by its own name instead of dumping its
// bytes.
void PrintTo(const TErrorCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

// Keeps the project and Run of the base fixture and adds the parameter, so each case starts with a
// fresh folder.
class CommandLineErrors : public CommandLineTest, public ::testing::WithParamInterface<TErrorCase>
{
};

TEST_P(CommandLineErrors, OneLineExitTwoNoOutput)
{
    // The length is given because the data starts with a null byte, where a plain C string would
    // end at once.
    WriteAllBytes(Path(u"junk.LngProject"_s), QByteArray("\0\x01\xff junk", 8));
    WriteAllBytes(Path(u"badhash.LngProject"_s),
                  "<?xml?>\r\n<Language-Project>\r\n\t<Entry-0\r\n\t\tOValueHash=\"12x\"\r\n\t\tOwnerHash="
                  "\"0\">\r\n\t</Entry-0>\r\n");
    // A path below a plain file cannot be created whatever rights the test runs with, unlike a
    // folder made read-only.
    WriteAllBytes(Path(u"blocker"_s), "a file, not a folder");
    // Needed for the spelling "sub/..", which resolves only when the folder exists.
    ASSERT_TRUE(QDir(FDir.path()).mkdir(u"sub"_s));
    ASSERT_TRUE(QFile::link(Path(u"project.LngProject"_s), Path(u"link.LngProject"_s)));
    const QByteArray Project = ReadAllBytes(Path(u"project.LngProject"_s));
    QStringList Args;
    for (const QString &Arg : GetParam().Args)
        Args << QString(Arg).replace(u"@"_s, FDir.path());
    // Taken after all the helper files are made, so any difference afterwards was caused by the
    // command, a leftover temporary file included.
    const QStringList Before = DirEntries(FDir.path());
    EXPECT_EQ(Run(Args), 2);
    EXPECT_EQ(FOut, QString());
    EXPECT_EQ(FErr.count(u'\n'), 1) << FErr.toStdString();
    EXPECT_TRUE(FErr.startsWith(u"korlane-lng: "_s));
    EXPECT_TRUE(FErr.contains(QString::fromUtf8(GetParam().Says))) << FErr.toStdString();
    EXPECT_EQ(DirEntries(FDir.path()), Before);
    EXPECT_EQ(ReadAllBytes(Path(u"project.LngProject"_s)), Project);
}

// The cases that export over their input name the same file directly, with "/./", with "/sub/../"
// and through a link. The comparison has to see through all of them, while the message repeats the
// path as it was typed. The names at the start become parts of test names, so they must be unique
// and without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineErrors,
    ::testing::Values(
        TErrorCase{"NoCommand", {}, "no command given"},
        TErrorCase{"UnknownCommand", {u"compile"_s}, "unknown command 'compile'"},
        TErrorCase{"MissingArgument", {u"stats"_s}, "stats takes 1 file names, 0 given"},
        TErrorCase{"ExtraArgument", {u"save-as"_s, u"@/a"_s, u"@/b"_s, u"@/c"_s}, "save-as takes 2"},
        TErrorCase{"WrongOption",
                   {u"export-csv"_s, u"@/project.LngProject"_s, u"@/o.csv"_s, u"--official"_s},
                   "export-csv has no option '--official'"},
        TErrorCase{"MissingInput", {u"stats"_s, u"@/none.LngProject"_s}, "none.LngProject: no such file"},
        TErrorCase{"InputIsADirectory", {u"validate"_s, u"@"_s}, "is a directory"},
        TErrorCase{"JunkInput",
                   {u"export-lng"_s, u"@/junk.LngProject"_s, u"@/o.lng"_s},
                   "junk.LngProject: holds no strings"},
        TErrorCase{"DamagedHash", {u"export-csv"_s, u"@/badhash.LngProject"_s, u"@/o.csv"_s}, "'12x'"},
        TErrorCase{
            "UnwritableOutput", {u"export-lng"_s, u"@/project.LngProject"_s, u"@/blocker/o.lng"_s}, "o.lng"},
        TErrorCase{"ExportLngOverItsInput",
                   {u"export-lng"_s, u"@/project.LngProject"_s, u"@/project.LngProject"_s},
                   "project.LngProject: is the input project; choose another output file"},
        TErrorCase{"ExportCsvOverItsInputDotSpelling",
                   {u"export-csv"_s, u"@/project.LngProject"_s, u"@/./project.LngProject"_s},
                   "/./project.LngProject: is the input project"},
        TErrorCase{"ExportLngOverItsInputDotDotSpelling",
                   {u"export-lng"_s, u"--uncompressed"_s, u"@/project.LngProject"_s,
                    u"@/sub/../project.LngProject"_s},
                   "/sub/../project.LngProject: is the input project"},
        TErrorCase{"ExportCsvThroughALinkToItsInput",
                   {u"export-csv"_s, u"@/project.LngProject"_s, u"@/link.LngProject"_s},
                   "link.LngProject: is the input project"},
        TErrorCase{"PretranslateWithoutOutput",
                   {u"pretranslate"_s, u"@/project.LngProject"_s, u"--memory"_s, u"@/m.tmx"_s},
                   "pretranslate needs --memory FILE.tmx and -o OUT"},
        TErrorCase{"PretranslateFromJunk",
                   {u"pretranslate"_s, u"@/project.LngProject"_s, u"--memory"_s, u"@/junk.LngProject"_s,
                    u"-o"_s, u"@/o.LngProject"_s},
                   "junk.LngProject: Not a readable TMX file: line 1"},
        TErrorCase{"PretranslateFromMissingMemory",
                   {u"pretranslate"_s, u"@/project.LngProject"_s, u"--memory"_s, u"@/none.tmx"_s, u"-o"_s,
                    u"@/o.LngProject"_s},
                   "none.tmx"},
        TErrorCase{"MergeMissingNew",
                   {u"merge"_s, u"@/project.LngProject"_s, u"@/x.LngProject"_s, u"@/o.LngProject"_s},
                   "x.LngProject: no such file"}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// Help and version are answers and not errors: they go to the normal output and end with 0.
TEST_F(CommandLineTest, HelpAndVersion)
{
    EXPECT_EQ(Run({u"--help"_s}), 0);
    EXPECT_TRUE(FOut.contains(u"export-lng PROJECT OUT.lng"_s));
    EXPECT_TRUE(FOut.contains(u"check PROJECT [--json]"_s));
    EXPECT_TRUE(FOut.contains(u"pretranslate PROJECT --memory FILE.tmx -o OUT"_s));
    EXPECT_EQ(Run({u"--version"_s}), 0);
    EXPECT_TRUE(FOut.startsWith(u"korlane-lng 2.0"_s));
}

TEST_F(CommandLineTest, RealProgramExitStatus)
{
    // Uses EXPECT and not ASSERT because a lambda that returns a value cannot hold an ASSERT. The
    // exit code means something only once the process has finished, hence the wait of at most 30
    // seconds.
    const auto Status = [](const QStringList &Args) {
        QProcess Process;
        Process.start(QStringLiteral(KORLANE_LNG_PATH), Args);
        EXPECT_TRUE(Process.waitForFinished(30000));
        return Process.exitCode();
    };
    EXPECT_EQ(Status({u"stats"_s, Path(u"project.LngProject"_s)}), 0);
    EXPECT_EQ(Status({u"validate"_s, Path(u"project.LngProject"_s)}), 1);
    EXPECT_EQ(Status({u"check"_s, Path(u"project.LngProject"_s), u"--json"_s}), 3);
    EXPECT_EQ(Status({u"stats"_s, Path(u"missing.LngProject"_s)}), 2);
}

// The program passes the system locale's separator; the locale is set here,
// so the test does not depend on the machine's.
TEST_F(CommandLineTest, RealProgramUsesTheSystemDecimalSeparator)
{
    const std::pair<const char16_t *, const char *> Cases[] = {{u"C", "50.00"}, {u"de_DE.UTF-8", "50,00"}};
    for (const auto &[Locale, Percentage] : Cases) {
        // Starts from the real environment so the program still finds what it needs to run. LC_ALL
        // is then set because it overrides LANG and the other LC_ variables.
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(u"LC_ALL"_s, QString::fromUtf16(Locale));
        QProcess Process;
        Process.setProcessEnvironment(Environment);
        Process.start(QStringLiteral(KORLANE_LNG_PATH), {u"stats"_s, Path(u"project.LngProject"_s)});
        ASSERT_TRUE(Process.waitForFinished(30000));
        // The line end is part of the text looked for, so a percentage with more decimals would
        // not pass.
        EXPECT_TRUE(
            Process.readAllStandardOutput().contains(QByteArray("Percentage Done: ") + Percentage + '\n'))
            << Percentage;
    }
}

} // namespace

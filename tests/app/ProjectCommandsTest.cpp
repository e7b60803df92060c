// The commands on the whole project, through the real window: the two
// exports (compared with the core's own output), Merge, Statistic, Validate
// and Mark All Completed, their cancel paths and their refusals.
#include "AppTestSupport.h"

#include "TDBViewModel.h"
#include "TQtPrompter.h"
#include "TReportBox.h"
#include "TStatisticForm.h"
#include "operations/TLngProjectExporter.h"

#include "TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <functional>

namespace {

// Queues scripted answers for the dialogs a command will raise, runs the command from a menu, key
// or tool button, then checks the recorded questions, the files in the temporary folder and the
// window's state. Answers must be queued before the command runs, in the order it will ask for
// them. The question list grows until it is cleared, so indexes and counts refer to what was asked
// since the last clearing. This one fixed date goes to both the window and the core's exporter, so
// their outputs can be compared byte for byte on any day. The last tests leave the main window out
// and drive the statistic form, the report box and the Qt prompter directly.
const QDate ExportDate(2024, 12, 31);

// The shared starting point is an open, unmodified project of three strings in two groups, with an
// empty question list. Tests that count strings, groups or line ends rely on exactly these three.
class ProjectCommands : public TMainformTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the temporary folder, the window and the prompter are
        // used right after it.
        TMainformTest::SetUp();
        Project = TempPath("German.LngProject");
        // Each string has its own part to play: "Save" carries flag value 4, which Mark All
        // Completed must clear, and "%d of %d" has a translation with one %d too few, which is the
        // one issue Validate must find. Its flag value 1 must survive the marking.
        WriteProject(Project, {
                                  {.Group = "Menu",
                                   .OValue = "Open %s...",
                                   .TValue = "\u00d6ffnen %s...",
                                   .OwnerCRC = 1,
                                   .Translated = true},
                                  {.Group = "Menu",
                                   .OValue = "Save",
                                   .TValue = "Speichern",
                                   .OwnerCRC = 2,
                                   .Flags = 4,
                                   .Comment = "File menu"},
                                  {.Group = "Dialog",
                                   .OValue = "%d of %d",
                                   .TValue = "%d von",
                                   .OwnerCRC = 3,
                                   .Translated = true,
                                   .Flags = 1},
                              });
        OpenProject(Project);
        Form->SetExportDate(ExportDate);
        // Opening the project has already gone through the prompter. Clearing here makes
        // Question(0) the first question of the test itself.
        Prompter.ClearQuestions();
    }

    // What the core writes for the window's database, as the window must.
    QByteArray CoreExport(bool Lng)
    {
        // The expected file goes into a folder of its own, so it cannot collide with the files the
        // window exports. It also adds an entry to the temporary folder, so a test that compares
        // folder listings must not call this between the two listings.
        const QString Path = TempPath(Lng ? "core/expected.lng" : "core/expected.csv");
        QDir().mkpath(TempPath("core"));
        TLngProjectExporter Exporter;
        Exporter.SetExportDate(ExportDate);
        // The exporter reads the window's live database, not the project file. The result
        // therefore includes unsaved edits, and a test must make its edits before calling this.
        if (Lng)
            Exporter.ProjectDBtoLng(Path, Form->DB(), false);
        else
            Exporter.ProjectDBtoCSV(Path, Form->DB());
        return ReadAllBytes(Path);
    }

    const TScriptedPrompter::TQuestion &Question(int Index) const { return Prompter.Questions().at(Index); }

    QString Project;
};

TEST_F(ProjectCommands, ExportAsLngFromMenuKeyAndToolButtonWritesWhatTheCoreWrites)
{
    // The edit is left unsaved on purpose: the exports must contain it, which shows they write the
    // database in memory, and the project must still count as modified after each of them.
    MakeModified(QStringLiteral("unsaved \u00fc"));
    const std::pair<const char *, std::function<void()>> Ways[] = {
        {"menu.lng", [this] { Trigger("MenuExport"); }},
        {"key.lng", [this] { PressKey(Qt::Key_E); }},
        {"button.lng", [this] { ClickToolButton("ExportToolButton"); }},
    };
    const QByteArray Expected = CoreExport(true);
    // The bytes 78 01 are the header of a zlib stream, following the byte that marks the file as
    // compressed. Checking the expected file itself guards against comparing two exports that are
    // both uncompressed. If the file were too short, mid() would return fewer bytes and the test
    // would stop here.
    ASSERT_EQ(Expected.mid(939, 3), QByteArray("\x01\x78\x01", 3));
    QString Previous;
    for (const auto &[Name, Run] : Ways) {
        SCOPED_TRACE(Name);
        Prompter.ClearQuestions();
        Prompter.AnswerFile(TempPath(Name));
        Run();
        ASSERT_EQ(Prompter.Questions().size(), 1);
        const TFileDialog &Dialog = Question(0).Dialog;
        EXPECT_EQ(Dialog.Mode, TFileDialog::Save);
        EXPECT_EQ(Dialog.Title, "Export Language Project");
        EXPECT_EQ(Dialog.Filter, "Language File (*.lng)");
        EXPECT_EQ(Dialog.DefaultSuffix, "lng");
        // The dialog offers the file of the previous export. The first round expects an empty
        // name, the second the path of menu.lng and the third that of key.lng, so the order of the
        // ways matters.
        EXPECT_EQ(Dialog.FileName, Previous);
        EXPECT_EQ(ReadAllBytes(TempPath(Name)), Expected);
        // Official 0, compressed 1, and the project as it was.
        EXPECT_EQ(ReadAllBytes(TempPath(Name)).at(934), 0);
        ExpectShowing(Project, true);
        Previous = TempPath(Name);
    }
}

TEST_F(ProjectCommands, ExportToCsvWritesWhatTheCoreWrites)
{
    Prompter.AnswerFile(TempPath("out.csv"));
    Trigger("MenuExportToCSV");
    ASSERT_EQ(Prompter.Questions().size(), 1);
    EXPECT_EQ(Question(0).Dialog.Title, "Export to CSV");
    EXPECT_EQ(Question(0).Dialog.Filter, "CSV File (*.csv)");
    EXPECT_EQ(Question(0).Dialog.DefaultSuffix, "csv");
    const QByteArray Written = ReadAllBytes(TempPath("out.csv"));
    EXPECT_EQ(Written, CoreExport(false));
    // FF FE is the byte order mark of UTF-16 in little-endian order.
    EXPECT_TRUE(Written.startsWith("\xFF\xFE"));
    // A line end in this encoding is four bytes, two of them zero. The length has to be given,
    // because otherwise the literal would end at its first zero byte. Three strings give three
    // line ends.
    EXPECT_EQ(Written.count(QByteArray("\r\0\n\0", 4)), 3);
    ExpectShowing(Project, false);
}

TEST_F(ProjectCommands, CancelledExportsWriteNothing)
{
    // The listing is taken before any command runs, so even an empty or temporary file left by a
    // cancelled export would show up as a difference.
    const QStringList Before = DirEntries(Dir.path());
    for (const char *Command : {"MenuExport", "MenuExportToCSV"}) {
        Prompter.CancelFile();
        Trigger(Command);
    }
    // The questions are not cleared between the two rounds, so two means one file dialog for each
    // command and no message after the cancel.
    EXPECT_EQ(Prompter.Questions().size(), 2);
    EXPECT_EQ(DirEntries(Dir.path()), Before);
    ExpectShowing(Project, false);
}

TEST_F(ProjectCommands, ExportsRefuseTheOpenProjectsOwnFileHoweverItIsNamed)
{
    ASSERT_TRUE(QFile::link(Project, TempPath("link.LngProject")));
    const QByteArray Bytes = ReadAllBytes(Project);
    // These are four names for one file: the plain path, one with a "." step, one that goes
    // through a subfolder and back, and a link. Comparing path texts would catch only the first.
    const QString Spellings[] = {Project, Dir.path() + QStringLiteral("/./German.LngProject"),
                                 Dir.path() + QStringLiteral("/core/../German.LngProject"),
                                 TempPath("link.LngProject")};
    // The spelling with "core/.." can be resolved only if that folder exists. It is made before
    // the listing below, so it counts as part of the starting state, as the link does.
    QDir(Dir.path()).mkdir(QStringLiteral("core"));
    const QStringList Before = DirEntries(Dir.path());
    for (const char *Command : {"MenuExport", "MenuExportToCSV"}) {
        for (const QString &Spelling : Spellings) {
            SCOPED_TRACE(std::string(Command) + " " + Spelling.toStdString());
            Prompter.ClearQuestions();
            Prompter.AnswerFile(Spelling);
            Prompter.AnswerMessage(TMessageButton::Ok);
            Trigger(Command);
            ExpectOneErrorBox();
            EXPECT_TRUE(Prompter.Questions().constLast().Details.contains("is the open Language Project"));
            // An error box alone would not prove much, as the file could have been overwritten
            // before the refusal. The bytes must be unchanged too.
            EXPECT_EQ(ReadAllBytes(Project), Bytes);
            EXPECT_EQ(DirEntries(Dir.path()), Before);
            ExpectShowing(Project, false);
        }
    }
}

TEST_F(ProjectCommands, AFailedExportShowsTheErrorWithTheFileAndLeavesNoFile)
{
    // A folder that is a file cannot be made.
    WriteAllBytes(TempPath("blocker"), "a file");
    // Here the parent of the target exists but is a file, unlike a folder that is simply missing.
    // The error must still name the file that could not be written.
    const QString Missing = TempPath("blocker/out.lng");
    Prompter.AnswerFile(Missing);
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuExport");
    ExpectOneErrorBox();
    EXPECT_TRUE(Prompter.Questions().constLast().Details.contains("out.lng"));
    EXPECT_FALSE(QFileInfo::exists(Missing));
    ExpectShowing(Project, false);
}

// A mistyped folder is refused by every command that writes a file, and no
// folder is made for it.
TEST_F(ProjectCommands, WritingIntoAFolderThatDoesNotExistIsRefused)
{
    const QStringList Before = DirEntries(Dir.path());
    // Save As is included because it could also change which project the window shows. The last
    // check of each round makes sure that the window still shows the original file, unmodified.
    for (const char *Command : {"MenuExport", "MenuExportToCSV", "MenuSaveAs"}) {
        SCOPED_TRACE(Command);
        Prompter.ClearQuestions();
        Prompter.AnswerFile(TempPath("missing/sub/out.file"));
        Prompter.AnswerMessage(TMessageButton::Ok);
        Trigger(Command);
        ExpectOneErrorBox();
        EXPECT_TRUE(Prompter.Questions().constLast().Details.contains("does not exist"));
        EXPECT_EQ(DirEntries(Dir.path()), Before);
        ExpectShowing(Project, false);
    }
}

// The merge's question, its file dialog and what each answer leaves.
struct TMergeCase
{
    const char *Name;
    TMessageButton Answer;
    const char *File;          // nullptr: the file dialog is cancelled
    const char *ExpectDetails; // nullptr: no error box
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the case in its
// messages. It has to stay in the namespace of the type, or the printout falls back to raw bytes.
void PrintTo(const TMergeCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

// The parameter comes in through WithParamInterface because ProjectCommands already derives from a
// test class. TestWithParam would bring in a second one.
class Merge : public ProjectCommands, public ::testing::WithParamInterface<TMergeCase>
{
};

// The first two cases end before any file is chosen. The other three choose a file that must be
// refused with an error box whose details contain the given text.
const TMergeCase MergeCases[] = {
    {"No", TMessageButton::No, nullptr, nullptr},
    {"FileDialogCancelled", TMessageButton::Yes, nullptr, nullptr},
    {"DamagedFile", TMessageButton::Yes, "damaged.LngProject", "12x4"},
    {"FileWithoutStrings", TMessageButton::Yes, "notes.txt",
     "holds no strings; is it a language project file?"},
    {"EmptyProject", TMessageButton::Yes, "empty.LngProject", "holds no strings"},
};

TEST_P(Merge, ThatDoesNotHappenLeavesTheProjectAsItWas)
{
    WriteDamagedProject(TempPath("damaged.LngProject"));
    WriteAllBytes(TempPath("notes.txt"), "Buy milk\r\n");
    WriteProject(TempPath("empty.LngProject"), {});
    // Expanded branches serve as a marker. Resetting the model would collapse them, so finding the
    // second group still expanded at the end shows that the tree was not rebuilt.
    Tree()->expandAll();

    Prompter.AnswerMessage(GetParam().Answer);
    // Answers are queued only for the dialogs the case should reach. After No there is none for a
    // file dialog, so raising one would be an unexpected question.
    if (GetParam().Answer == TMessageButton::Yes) {
        if (GetParam().File != nullptr)
            Prompter.AnswerFile(TempPath(GetParam().File));
        else
            Prompter.CancelFile();
    }
    if (GetParam().ExpectDetails != nullptr)
        Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuMerge");

    const auto &Ask = Question(0);
    EXPECT_EQ(Ask.MessageKind, TMessageKind::Confirmation);
    EXPECT_EQ(Ask.Buttons, TMessageButtons::YesNo);
    EXPECT_EQ(Ask.Text, "Do you want to merge this Language Project with an new one?");
    if (GetParam().ExpectDetails != nullptr) {
        ExpectOneErrorBox();
        EXPECT_TRUE(
            Prompter.Questions().constLast().Details.contains(QLatin1String(GetParam().ExpectDetails)));
    }
    ExpectShowing(Project, false);
    ASSERT_EQ(Form->DB().ValueCount(), 3);
    EXPECT_EQ(Form->DB().GetValue(0, 0)->TValue, "\u00d6ffnen %s...");
    EXPECT_EQ(Form->DBViewModel()->rowCount(), 2);
    EXPECT_TRUE(Tree()->isExpanded(Form->DBViewModel()->index(1, 0)));
    EXPECT_EQ(StatusText(0), "Project: 3 strings");
}

INSTANTIATE_TEST_SUITE_P(Answers, Merge, ::testing::ValuesIn(MergeCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST_F(ProjectCommands, MergeCarriesTheTranslationsIntoTheNewerProject)
{
    // Only "Open %s..." has the same text and owner as a string of the open project, so it alone
    // keeps its old translation, while its comment comes from the newer file. "Save" has owner 99
    // instead of 2 and does not receive "Speichern". The Dialog group is not in the newer file and
    // disappears.
    WriteProject(TempPath("newer.LngProject"),
                 {
                     {.Group = "File", .OValue = "Close", .OwnerCRC = 4},
                     {.Group = "Menu", .OValue = "Open %s...", .OwnerCRC = 1, .Comment = "new comment"},
                     // The same text under another owner is another string.
                     {.Group = "Menu", .OValue = "Save", .OwnerCRC = 99},
                 });
    Prompter.AnswerMessage(TMessageButton::Yes);
    Prompter.AnswerFile(TempPath("newer.LngProject"));
    // The report of what the merge did.
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuMerge");
    // Question 0 is the confirmation, question 1 the file dialog and question 2 the report.
    EXPECT_EQ(Question(1).Dialog.Title, "Open Language Project");

    ExpectShowing(Project, true);
    const TLngProjectDB &DB = Form->DB();
    // The count is three before and after the merge, so it proves little by itself. The group name
    // and the items below show that the database now follows the newer project's content and
    // order.
    ASSERT_EQ(DB.ValueCount(), 3);
    ASSERT_EQ(DB.GroupCount(), 2);
    EXPECT_EQ(DB.GetValue(0)->GroupName, "File");
    const TLngItem &Close = *DB.GetValue(0, 0);
    EXPECT_EQ(Close.TValue, "Close");
    EXPECT_TRUE(Close.Flags.Has(TLngFlag::NewValue));
    const TLngItem &Open = *DB.GetValue(1, 0);
    EXPECT_EQ(Open.TValue, "\u00d6ffnen %s...");
    EXPECT_TRUE(Open.IsTranslated);
    EXPECT_EQ(Open.Comment, "new comment");
    EXPECT_TRUE(Open.Flags.IsEmpty());
    const TLngItem &Save = *DB.GetValue(1, 1);
    EXPECT_EQ(Save.TValue, "Save");
    EXPECT_TRUE(Save.Flags.Has(TLngFlag::NewValue));
    // The tree shows the merged project, starting at its first row.
    EXPECT_EQ(Form->DBViewModel()->rowCount(), 2);
    EXPECT_EQ(Tree()->currentIndex(), Form->DBViewModel()->index(0, 0));
    EXPECT_EQ(StatusText(0), "Project: 3 strings");
}

TEST_F(ProjectCommands, MergeWithItsOwnFileKeepsEveryStringAndMarksTheProjectModified)
{
    // Native text, translation, translated mark and flags are copied as values, so the comparison
    // does not depend on the old items after the merge. Comments and owners are not compared.
    std::vector<std::tuple<QString, QString, bool, quint8>> Before;
    for (int G = 0; G < Form->DB().GroupCount(); ++G)
        for (const TLngItem *Item : Form->DB().GetValue(quint32(G))->Items)
            Before.emplace_back(Item->OValue, Item->TValue, Item->IsTranslated, Item->Flags.ToByte());
    Prompter.AnswerMessage(TMessageButton::Yes);
    Prompter.AnswerFile(Project);
    // The report of what the merge did.
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuMerge");

    ExpectShowing(Project, true);
    std::vector<std::tuple<QString, QString, bool, quint8>> After;
    for (int G = 0; G < Form->DB().GroupCount(); ++G)
        for (const TLngItem *Item : Form->DB().GetValue(quint32(G))->Items)
            After.emplace_back(Item->OValue, Item->TValue, Item->IsTranslated, Item->Flags.ToByte());
    EXPECT_EQ(After, Before);
}

// Strings of a project of Total, the first Translated marked translated and
// the last New flagged new, and the four figures shown for them.
struct TStatisticCase
{
    const char *Name;
    int Total;
    int Translated;
    int New;
    QLocale::Language Language;
    const char *Percentage;
};

void PrintTo(const TStatisticCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class Statistic : public TMainformTest, public ::testing::WithParamInterface<TStatisticCase>
{
protected:
    // The default locale belongs to the whole process. Without this reset, a case with a decimal
    // comma would change the number format for the tests that run after it.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// 1 of 800 is 0.125 percent and must show as 0.13, which cutting off or rounding half to even
// would miss. In AllDone the same four strings are both translated and new, so the two counts must
// not exclude each other.
const TStatisticCase StatisticCases[] = {
    {"ThirdDoneTwoNew", 3, 1, 2, QLocale::C, "33.33"},
    {"OneOf800RoundsUp", 800, 1, 0, QLocale::C, "0.13"},
    {"AllDone", 4, 4, 4, QLocale::C, "100.00"},
    {"NoneDone", 5, 0, 0, QLocale::C, "0.00"},
    {"CommaLocale", 8, 1, 1, QLocale::German, "12,50"},
    {"CommaLocaleTwoThirds", 3, 2, 0, QLocale::French, "66,67"},
};

TEST_P(Statistic, ShowsTheFiguresOfTheProjectInTheUsersNotation)
{
    const TStatisticCase &Case = GetParam();
    QLocale::setDefault(QLocale(Case.Language));
    WriteProjectOfSizes(TempPath("p.LngProject"), {Case.Total});
    OpenProject(TempPath("p.LngProject"));
    for (int I = 0; I < Case.Total; ++I) {
        TLngItem &Item = *Form->DB().GetValue(0, quint32(I));
        Item.IsTranslated = I < Case.Translated;
        // With a total of 3 and 2 new, strings 1 and 2 get the flag. With none new the limit
        // equals the total, which the index does not reach.
        Item.Flags.Set(TLngFlag::NewValue, I >= Case.Total - Case.New);
    }
    QStringList Shown;
    // The labels are read inside the callback, while the dialog is open.
    Prompter.AnswerDialog([&Shown](QDialog &Dialog) {
        for (const char *Name : {"StatLab1", "StatLab2", "StatLab3", "StatLab4"})
            Shown << Dialog.findChild<QLabel *>(QLatin1String(Name))->text();
        return int(QDialog::Accepted);
    });
    PressKey(Qt::Key_I);
    // This fixture does not clear the questions after opening the project, so the statistic dialog
    // is the second one.
    ASSERT_EQ(Prompter.Questions().size(), 2);
    EXPECT_EQ(Prompter.Questions().constLast().Kind, TScriptedPrompter::TQuestion::ModalDialog);
    EXPECT_EQ(Prompter.Questions().constLast().Text, "Statistic");
    EXPECT_EQ(Shown, QStringList({QString::number(Case.Total), QString::number(Case.Translated),
                                  QLatin1String(Case.Percentage), QString::number(Case.New)}));
    // The items were changed directly in the database, past the window, so a modified mark here
    // could only come from the command.
    EXPECT_FALSE(Form->Modified());
}

INSTANTIATE_TEST_SUITE_P(Projects, Statistic, ::testing::ValuesIn(StatisticCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST(StatisticForm, ShowsNotAvailableUntilFilledHasOkFocusedAndClosesOnEscape)
{
    TStatisticForm Form;
    Form.open();
    Form.activateWindow();
    // A widget has keyboard focus only in the active window, so the check of the OK button's focus
    // needs this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    EXPECT_EQ(Form.windowTitle(), "Statistic");
    const auto *Header = Form.findChild<QLabel *>(QStringLiteral("GeneralPanel"));
    ASSERT_NE(Header, nullptr);
    EXPECT_EQ(Header->text(), "Language Project");
    EXPECT_EQ(Header->palette().color(QPalette::Window), QColor(160, 160, 164));
    EXPECT_TRUE(Header->font().bold());
    QStringList Captions;
    // The header and the four figures have object names and the captions have none, which is how
    // the captions are picked out.
    for (const QLabel *Label : Form.findChildren<QLabel *>())
        if (Label->objectName().isEmpty())
            Captions << Label->text();
    EXPECT_EQ(Captions, QStringList({"Total String Count:", "Translated Strings:", "Percentage Done:",
                                     "New Strings Count:"}));
    for (const char *Name : {"StatLab1", "StatLab2", "StatLab3", "StatLab4"})
        EXPECT_EQ(Form.findChild<QLabel *>(QLatin1String(Name))->text(), "N/A") << Name;
    auto *Ok = Form.findChild<QPushButton *>(QStringLiteral("OKBtn"));
    ASSERT_NE(Ok, nullptr);
    EXPECT_EQ(Ok->text(), "&Ok");
    EXPECT_TRUE(Ok->hasFocus());

    QTest::keyClick(&Form, Qt::Key_Escape);
    EXPECT_FALSE(Form.isVisible());
    EXPECT_EQ(Form.result(), QDialog::Rejected);

    Form.open();
    QTest::keyClick(Ok, Qt::Key_Space);
    EXPECT_FALSE(Form.isVisible());
    EXPECT_EQ(Form.result(), QDialog::Accepted);
}

TEST_F(ProjectCommands, ValidateReportsNoIssuesAsInformation)
{
    WriteProjectOfSizes(TempPath("plain.LngProject"), {2, 3});
    OpenProject(TempPath("plain.LngProject"));
    Prompter.ClearQuestions();
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuValidateStrings");
    ASSERT_EQ(Prompter.Questions().size(), 1);
    EXPECT_EQ(Question(0).MessageKind, TMessageKind::Information);
    EXPECT_EQ(Question(0).Buttons, TMessageButtons::Ok);
    EXPECT_EQ(Question(0).Text, "No issues found.");
    // The wait cursor must be gone by the time the box asks for an answer.
    EXPECT_FALSE(Question(0).WaitCursorShown);
    EXPECT_FALSE(Form->Modified());
}

TEST_F(ProjectCommands, ValidateListsEveryIssueInOneWarning)
{
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuValidateStrings");
    ASSERT_EQ(Prompter.Questions().size(), 1);
    EXPECT_EQ(Question(0).MessageKind, TMessageKind::Warning);
    EXPECT_EQ(Question(0).Buttons, TMessageButtons::Ok);
    // "%d of %d" has two placeholders and "%d von" has one, so the count differs although both use
    // %d. The number 3 runs across groups: two strings in Menu, then the first in Dialog.
    EXPECT_EQ(Question(0).Text, "Issues found:\rString-3: Not matching %d count");
    EXPECT_FALSE(Question(0).WaitCursorShown);

    // Thousands of lines, all of them, in database order.
    WriteProjectOfSizes(TempPath("many.LngProject"), {1500, 1500});
    OpenProject(TempPath("many.LngProject"));
    // Only the native text gets the dots, so each of the 3000 strings has exactly one issue. With
    // the heading that makes 3001 lines.
    for (int G = 0; G < 2; ++G)
        for (TLngItem *Item : Form->DB().GetValue(quint32(G))->Items)
            Item->OValue += QStringLiteral("...");
    Prompter.ClearQuestions();
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuValidateStrings");
    const QStringList Lines = Question(0).Text.split(QLatin1Char('\r'));
    ASSERT_EQ(Lines.size(), 3001);
    EXPECT_EQ(Lines[1], "String-1: Not matching ... usage");
    EXPECT_EQ(Lines[3000], "String-3000: Not matching ... usage");
}

TEST_F(ProjectCommands, MarkAllCompletedMarksEveryStringAndEndsNewFlagsWithoutAsking)
{
    Tree()->setCurrentIndex(Form->DBViewModel()->StringNode(1, 0));
    Trigger("MenuMarkAllAsCompleted");
    EXPECT_TRUE(Prompter.Questions().isEmpty());
    // In database order: "Open" had no flags, "Save" loses its 4, and the Dialog string keeps its
    // 1.
    const quint8 ExpectFlags[] = {0, 0, 1};
    int Index = 0;
    for (int G = 0; G < Form->DB().GroupCount(); ++G) {
        for (const TLngItem *Item : Form->DB().GetValue(quint32(G))->Items) {
            EXPECT_TRUE(Item->IsTranslated) << Index;
            EXPECT_EQ(Item->Flags.ToByte(), ExpectFlags[Index]) << Index;
            ++Index;
        }
    }
    ExpectShowing(Project, true);
    // The rebuilt tree keeps the focused string, its editors enabled.
    EXPECT_EQ(Tree()->currentIndex(), Form->DBViewModel()->StringNode(1, 0));
    EXPECT_EQ(Child<QTextEdit>("TranslationEdit")->toPlainText(), Form->DB().GetValue(1, 0)->TValue);
    EXPECT_TRUE(Child<QTextEdit>("TranslationEdit")->isEnabled());
}

TEST_F(TMainformTest, ProjectCommandsDoNothingWithoutAProject)
{
    // Any question here would be unexpected and fail the test.
    Form->MenuExportClick();
    Form->MenuExportToCSVClick();
    Form->MenuMergeClick();
    Form->MenuStatisticClick();
    Form->MenuValidateStringsClick();
    Form->MenuMarkAllAsCompletedClick();
    EXPECT_TRUE(Prompter.Questions().isEmpty());
    EXPECT_FALSE(Form->Modified());
}

// The Qt prompter shows a long report in a box that fits the screen.
TEST(ReportBox, AHundredThousandLinesStayScrollableWithTheButtonOnScreen)
{
    QStringList Lines{QStringLiteral("Issues found:")};
    for (int I = 1; I <= 100000; ++I)
        Lines << QStringLiteral("String-%1: Not matching %s usage").arg(I);
    TReportBox Box(QMessageBox::Warning, QStringLiteral("Warning"), Lines.join(QLatin1Char('\n')));
    Box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Box));
    EXPECT_EQ(Box.findChild<QLabel *>(QStringLiteral("Message"))->text(), "Issues found:");
    // The heading is shown in the label above and is not counted here. Of the 100001 lines passed
    // in, 100000 are left for the scrollable part.
    EXPECT_EQ(Box.Lines()->blockCount(), 100000);
    EXPECT_EQ(Box.Lines()->document()->lastBlock().text(), "String-100000: Not matching %s usage");
    EXPECT_TRUE(Box.Lines()->isReadOnly());
    const QRect Screen = Box.screen()->availableGeometry();
    EXPECT_TRUE(Screen.contains(Box.frameGeometry()))
        << Box.frameGeometry().width() << "x" << Box.frameGeometry().height();
    auto *Ok = Box.findChild<QPushButton *>();
    ASSERT_NE(Ok, nullptr);
    EXPECT_TRUE(Ok->isVisible());
    // The button's rectangle is mapped into the box's coordinates, because being visible does not
    // rule out that it lies outside the box's edge.
    EXPECT_TRUE(Box.rect().contains(QRect(Ok->mapTo(&Box, QPoint(0, 0)), Ok->size())));
    QTest::keyClick(&Box, Qt::Key_Return);
    EXPECT_FALSE(Box.isVisible());
}

TEST(ReportBox, TheQtPrompterUsesItForLongTextsOnly)
{
    struct TCase
    {
        int Lines;
        bool ExpectReportBox;
    };
    for (const TCase &Case : {TCase{3, false}, TCase{500, true}}) {
        SCOPED_TRACE(Case.Lines);
        QStringList Lines{QStringLiteral("Issues found:")};
        // The heading counts as one of the lines, so 3 gives two issues and 500 gives 499. The two
        // cases lie well apart and do not fix the exact limit.
        for (int I = 1; I < Case.Lines; ++I)
            Lines << QStringLiteral("String-%1: Not matching ... usage").arg(I);
        bool SawReportBox = false;
        QString Shown;
        // ShowMessage returns only when its box is closed. The timer is therefore set beforehand
        // and fires inside the box's own event loop, where it reads the text and accepts the box.
        QTimer::singleShot(0, [&] {
            QWidget *Modal = QApplication::activeModalWidget();
            ASSERT_NE(Modal, nullptr);
            if (auto *Report = qobject_cast<TReportBox *>(Modal)) {
                SawReportBox = true;
                Shown = Report->Lines()->toPlainText();
                Report->accept();
            } else {
                Shown = static_cast<QMessageBox *>(Modal)->text();
                static_cast<QMessageBox *>(Modal)->accept();
            }
        });
        TQtPrompter Qt;
        // The lines are joined with carriage returns, as in Validate's report, and the prompter
        // has to turn them into line feeds for display.
        EXPECT_EQ(
            Qt.ShowMessage(TMessageKind::Warning, Lines.join(QLatin1Char('\r')), TMessageButtons::Ok, {}),
            TMessageButton::Ok);
        EXPECT_EQ(SawReportBox, Case.ExpectReportBox);
        // Every line shows on a line of its own.
        EXPECT_EQ(Shown.split(QLatin1Char('\n')).constLast(), Lines.constLast());
    }
}

} // namespace

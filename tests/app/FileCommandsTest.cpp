// Open, Save, Save As, closing and the exports on a full disk: what each
// writes and shows, the question before unsaved work is dropped, and that a
// failed or cancelled command leaves the shown project, its name and its
// modified state as they were.
#include "AppTestSupport.h"

#include "TDBViewModel.h"
#include "storage/TLngProjectReader.h"

#include "TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimeZone>

namespace {

// Drives the window's file commands with scripted answers and then compares the files on the disk,
// the window and the questions asked. Answers are queued on Prompter before a command is
// triggered, in the order in which the command will ask, and the questions are read back
// afterwards. StringCount and FirstTranslation load a file into a database of their own, so their
// results come from the disk and not from the window. FullDisk and SaveQuestion extend the
// FileCommands fixture and run one test body over a table of cases.
int StringCount(const QString &Path)
{
    TLngProjectDB DB;
    TLngProjectReader().LoadProjectDB(Path, DB);
    return DB.ValueCount();
}

// Reads the string that MakeModified changes, the first of the first group. A project without
// strings gives a null QString, so row 0 is not asked for when it does not exist.
QString FirstTranslation(const QString &Path)
{
    TLngProjectDB DB;
    TLngProjectReader().LoadProjectDB(Path, DB);
    return DB.ValueCount() > 0 ? DB.GetValue(0, 0)->TValue : QString();
}

class FileCommands : public TMainformTest
{
protected:
    void SetUp() override
    {
        TMainformTest::SetUp();
        ProjectA = TempPath("A.LngProject");
        ProjectB = TempPath("B.LngProject");
        // The counts tell the projects apart: A has 2 + 1 = 3 strings, B has 1 + 1 + 1 + 1 = 4.
        WriteProjectOfSizes(ProjectA, {2, 1}, "Alpha");
        WriteProjectOfSizes(ProjectB, {1, 1, 1, 1}, "Beta");
    }

    QString ProjectA;
    QString ProjectB;
};

TEST_F(FileCommands, OpenUsesTheProjectDialogAndStartsItWithTheLastChoice)
{
    OpenProject(ProjectA);
    ExpectShowing(ProjectA, false);
    EXPECT_EQ(StatusText(0), "Project: 3 strings");
    OpenProject(ProjectB);
    ExpectShowing(ProjectB, false);

    // One file dialog for each open. A was not modified, so no save question came between them.
    ASSERT_EQ(Prompter.Questions().size(), 2);
    const TFileDialog &First = Prompter.Questions()[0].Dialog;
    EXPECT_EQ(First.Mode, TFileDialog::Open);
    EXPECT_EQ(First.Title, "Open Language Project");
    EXPECT_EQ(First.Filter, "Language Project (*.LngProject)");
    EXPECT_EQ(First.DefaultSuffix, "blp");
    EXPECT_EQ(First.FileName, "");
    EXPECT_EQ(Prompter.Questions()[1].Dialog.FileName, ProjectA);
}

TEST_F(FileCommands, CancelledOpenChangesNothing)
{
    OpenProject(ProjectA);
    Prompter.CancelFile();
    Trigger("MenuOpen");
    ExpectShowing(ProjectA, false);
    EXPECT_EQ(Form->DB().ValueCount(), 3);
}

TEST_F(FileCommands, FailedOpenKeepsTheShownProjectAndExplainsInTheDetails)
{
    OpenProject(ProjectA);
    MakeModified(QStringLiteral("unsaved"));
    WriteDamagedProject(TempPath("damaged.LngProject"));
    // Queued in the order of asking: No to saving the modified project, then the file to open,
    // then Ok for the error box.
    Prompter.AnswerMessage(TMessageButton::No);
    Prompter.AnswerFile(TempPath("damaged.LngProject"));
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuOpen");

    ExpectOneErrorBox();
    EXPECT_TRUE(Prompter.Questions().constLast().Details.contains("12x4"));
    ExpectShowing(ProjectA, true);
    EXPECT_EQ(Form->DB().ValueCount(), 3);
    EXPECT_EQ(Form->DB().GetValue(0, 0)->TValue, "unsaved");
    EXPECT_EQ(StatusText(0), "Project: 3 strings");
    // The tree's model is checked besides the database: A's two groups, the first with two
    // strings. A failed load must have replaced neither.
    EXPECT_EQ(Form->DBViewModel()->rowCount(), 2);
    EXPECT_EQ(Form->DBViewModel()->rowCount(Form->DBViewModel()->index(0, 0)), 2);
}

TEST_F(FileCommands, AnOpenWhoseReadingFailsKeepsTheShownProject)
{
    // Opens, then every read gives an input/output error.
    const QString Failing = QStringLiteral("/proc/self/mem");
    OpenProject(ProjectA);
    MakeModified(QStringLiteral("unsaved"));
    Prompter.AnswerMessage(TMessageButton::No);
    Prompter.AnswerFile(Failing);
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuOpen");

    ExpectOneErrorBox();
    EXPECT_TRUE(Prompter.Questions().constLast().Details.contains(Failing));
    ExpectShowing(ProjectA, true);
    EXPECT_EQ(Form->DB().ValueCount(), 3);
    EXPECT_EQ(Form->DB().GetValue(0, 0)->TValue, "unsaved");
}

TEST_F(FileCommands, SaveWritesTheOpenFileWithoutAsking)
{
    OpenProject(ProjectA);
    MakeModified(QStringLiteral("Übersetzt"));
    Trigger("MenuSave");
    ExpectShowing(ProjectA, false);
    // The umlaut shows that text outside ASCII survives being written and read back.
    EXPECT_EQ(FirstTranslation(ProjectA), "Übersetzt");
}

TEST_F(FileCommands, SaveWritesAlsoWhenNothingChanged)
{
    OpenProject(ProjectA);
    // A fatal assertion inside a helper returns from the helper only; the macro makes it end the
    // test too.
    ASSERT_NO_FATAL_FAILURE(WriteAllBytes(ProjectA, "junk"));
    // Written by another program since: asked first.
    Prompter.AnswerMessage(TMessageButton::Yes);
    Trigger("MenuSave");
    EXPECT_EQ(Prompter.Questions().constLast().Text,
              "The file has been changed by another program since it was opened. Overwrite it?");
    // The file held only junk, so three strings can be read from it only if the save wrote the
    // whole project although nothing had been edited.
    EXPECT_EQ(StringCount(ProjectA), 3);
}

// Save does not write over a file that another program (or window) saved
// since it was read or saved here without asking; No keeps the file and the
// project as they are. Each way of changing it keeps the other two marks
// (size, time, identity), and the times are set outright, not taken from
// the clock.
TEST_F(FileCommands, SaveAsksBeforeWritingOverAFileChangedSinceItWasRead)
{
    // A whole number of seconds, as is Seen + 1000, so the two times stay exact and distinct on a
    // file system that keeps file times to the second.
    const qint64 Seen = 1600000000000;
    // QFile sets a time only on an open file, and ReadWrite opens it without truncating, so the
    // content stays as it is.
    const auto SetTime = [this](qint64 Ms) {
        QFile File(ProjectA);
        ASSERT_TRUE(File.open(QIODevice::ReadWrite));
        ASSERT_TRUE(File.setFileTime(QDateTime::fromMSecsSinceEpoch(Ms, QTimeZone::utc()),
                                     QFileDevice::FileModificationTime));
    };
    // Writes over the file from its start, so it stays the same file. Nothing is cut off at the
    // end, which means To must not be shorter than From, or old bytes would remain there. Both
    // uses keep to this: "Omega 1.0" has the 9 characters of "Alpha 1.0", and "Alpha 1.0 and more"
    // has 18. The local QFile closes when the lambda returns, so the bytes are written out before
    // SetTime runs.
    const auto InPlace = [this](const QByteArray &From, const QByteArray &To) {
        QByteArray Bytes = ReadAllBytes(ProjectA);
        ASSERT_TRUE(Bytes.contains(From));
        QFile File(ProjectA);
        ASSERT_TRUE(File.open(QIODevice::ReadWrite));
        File.write(Bytes.replace(From, To));
    };
    struct TCase
    {
        const char *Name;
        std::function<void()> Change;
    };
    const TCase Cases[] = {
        {"another file of the same size and time in its place",
         [&] {
             // The copy is made while A still exists, because two files present at once cannot
             // share an identity. If A were removed first, the file system could give its identity
             // to the new file.
             WriteAllBytes(TempPath("theirs"), ReadAllBytes(ProjectA).replace("Alpha 1.0", "Omega 1.0"));
             ASSERT_TRUE(QFile::remove(ProjectA));
             ASSERT_TRUE(QFile::rename(TempPath("theirs"), ProjectA));
             SetTime(Seen);
         }},
        {"rewritten in place to the same size at another time",
         [&] {
             InPlace("Alpha 1.0", "Omega 1.0");
             SetTime(Seen + 1000);
         }},
        {"rewritten in place to another size at the same time",
         [&] {
             InPlace("Alpha 1.0", "Alpha 1.0 and more");
             SetTime(Seen);
         }},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        WriteProjectOfSizes(ProjectA, {2, 1}, "Alpha");
        // Set before the project is opened, so that Seen is the time the window finds. Set later,
        // it would be a change in itself.
        SetTime(Seen);
        // The round before ended with a save, so no save question comes ahead of the file dialog.
        OpenProject(ProjectA);
        MakeModified(QStringLiteral("mine"));
        const QByteArray Ours = ReadAllBytes(ProjectA);
        Case.Change();
        const QByteArray Theirs = ReadAllBytes(ProjectA);
        // Guards the case itself: with equal bytes the check after No could not tell whose content
        // is on the disk.
        ASSERT_NE(Theirs, Ours);
        Prompter.AnswerMessage(TMessageButton::No);
        Trigger("MenuSave");
        const auto &Question = Prompter.Questions().constLast();
        EXPECT_EQ(Question.MessageKind, TMessageKind::Confirmation);
        EXPECT_EQ(Question.Buttons, TMessageButtons::YesNo);
        EXPECT_EQ(Question.Text,
                  "The file has been changed by another program since it was opened. Overwrite it?");
        EXPECT_EQ(ReadAllBytes(ProjectA), Theirs);
        ExpectShowing(ProjectA, true);
        EXPECT_EQ(Form->DB().GetValue(0, 0)->TValue, "mine");

        // A refused save does not settle the matter: the same command asks again, and this time
        // Yes lets it write.
        Prompter.AnswerMessage(TMessageButton::Yes);
        Trigger("MenuSave");
        ExpectShowing(ProjectA, false);
        EXPECT_EQ(FirstTranslation(ProjectA), "mine");
        // Saved here: the next save has nothing to ask.
        const qsizetype Asked = Prompter.Questions().size();
        Trigger("MenuSave");
        EXPECT_EQ(Prompter.Questions().size(), Asked);
    }
}

TEST_F(FileCommands, SaveOfAVanishedFileAsksForANewName)
{
    OpenProject(ProjectA);
    MakeModified();
    ASSERT_TRUE(QFile::remove(ProjectA));
    const QString NewName = TempPath("renamed.LngProject");
    Prompter.AnswerFile(NewName);
    Trigger("MenuSave");
    const TFileDialog &Dialog = Prompter.Questions().constLast().Dialog;
    EXPECT_EQ(Dialog.Mode, TFileDialog::Save);
    EXPECT_EQ(Dialog.Title, "Save Language Project");
    EXPECT_EQ(Dialog.Filter, "Language Project (*.LngProject)");
    EXPECT_EQ(Dialog.DefaultSuffix, "LngProject");
    ExpectShowing(NewName, false);
    EXPECT_EQ(FirstTranslation(NewName), "changed");
    // The work goes to the new name alone; nothing is written again under the old one.
    EXPECT_FALSE(QFile::exists(ProjectA));
}

TEST_F(FileCommands, SaveAsCancelledOrFailedKeepsNameAndModifiedState)
{
    OpenProject(ProjectA);
    MakeModified();
    Prompter.CancelFile();
    Trigger("MenuSaveAs");
    ExpectShowing(ProjectA, true);

    // A folder that cannot exist: its parent is a file.
    WriteAllBytes(TempPath("plainfile"), "x");
    Prompter.AnswerFile(TempPath("plainfile/x.LngProject"));
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuSaveAs");
    ExpectOneErrorBox();
    ExpectShowing(ProjectA, true);
}

// Open's filter shows only ".LngProject" files: a name typed without that
// extension gets it, whatever else it ends in.
TEST_F(FileCommands, SaveAsGivesATypedNameTheProjectExtension)
{
    OpenProject(ProjectA);
    // The extension is compared without regard to case, so "lower.lngproject" stays as typed. Any
    // other ending is kept and added to, not replaced: "old.blp" becomes "old.blp.LngProject", and
    // a name ending in "4.3" keeps its ".3" too.
    const struct
    {
        const char *Typed;
        const char *Saved;
    } Cases[] = {
        {"Test1", "Test1.LngProject"},          {"Brushloom-German-4.3", "Brushloom-German-4.3.LngProject"},
        {"old.blp", "old.blp.LngProject"},      {"lower.lngproject", "lower.lngproject"},
        {"kept.LngProject", "kept.LngProject"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Typed);
        Prompter.AnswerFile(TempPath(Case.Typed));
        Trigger("MenuSaveAs");
        ExpectShowing(TempPath(Case.Saved), false);
        EXPECT_TRUE(QFileInfo::exists(TempPath(Case.Saved)));
    }
}

TEST_F(FileCommands, SaveAsWritesTheNewFileAndTakesItsName)
{
    OpenProject(ProjectA);
    MakeModified(QStringLiteral("copy"));
    const QString Copy = TempPath("copy.LngProject");
    Prompter.AnswerFile(Copy);
    Trigger("MenuSaveAs");
    ExpectShowing(Copy, false);
    EXPECT_EQ(FirstTranslation(Copy), "copy");
    // The edit was never saved to A, so the file there must still hold its first text.
    EXPECT_NE(FirstTranslation(ProjectA), "copy");

    // This second dialog is opened only to see which name it starts with, so it is cancelled.
    Prompter.CancelFile();
    Trigger("MenuSaveAs");
    EXPECT_EQ(Prompter.Questions().constLast().Dialog.FileName, Copy);
}

// A disk that fills up part-way through any save: both files on the disk
// stay byte for byte, nothing else is left in the folder, and the window
// still shows the modified project under its old name.
struct TFullDiskCase
{
    // Becomes part of the test's name through the generator below, so it must be unique and hold
    // only letters, digits and underscores.
    const char *Name;
    const char *Command;
    TMessageButton SaveQuestion; // Ok: the command asks no question
    const char *SaveAsName;      // nullptr: no Save As (or export) dialog
    qint64 Room = 0;             // bytes a file may grow to; 0: half of A
};

// GoogleTest finds this function by the type's namespace and uses it in its messages; without it a
// failure would show the bytes of the struct.
void PrintTo(const TFullDiskCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

// OpenAfterYes gives no file for the Open dialog, because the failed save must end the command
// before that dialog is shown.
const TFullDiskCase FullDiskCases[] = {
    {"Save", "MenuSave", TMessageButton::Ok, nullptr},
    {"SaveAsNewFile", "MenuSaveAs", TMessageButton::Ok, "new.LngProject"},
    {"SaveAsOverAnotherProject", "MenuSaveAs", TMessageButton::Ok, "B.LngProject"},
    {"ExitAfterYes", "MenuExit", TMessageButton::Yes, nullptr},
    {"OpenAfterYes", "MenuOpen", TMessageButton::Yes, nullptr},
    // The exports are far smaller than the project: room for the header only.
    {"ExportLng", "MenuExport", TMessageButton::Ok, "out.lng", 1000},
    {"ExportLngOverAnotherFile", "MenuExport", TMessageButton::Ok, "B.LngProject", 1000},
    {"ExportCsv", "MenuExportToCSV", TMessageButton::Ok, "out.csv", 1000},
};

class FullDisk : public FileCommands, public ::testing::WithParamInterface<TFullDiskCase>
{
};

TEST_P(FullDisk, KeepsTheFilesAndTheWindowAsTheyWere)
{
    // With 200 + 200 strings in place of the three from SetUp, A is large enough for a save to be
    // well under way when it meets the limit.
    WriteProjectOfSizes(ProjectA, {200, 200}, "Alpha");
    OpenProject(ProjectA);
    MakeModified(QStringLiteral("unsaved"));
    // The state to compare with is taken while the edit exists only in memory. The list of entries
    // also brings to light a temporary file left behind by a failed save.
    const QByteArray BytesA = ReadAllBytes(ProjectA);
    const QByteArray BytesB = ReadAllBytes(ProjectB);
    const QStringList Entries = DirEntries(Dir.path());
    Prompter.ClearQuestions();
    // The answers follow the order of asking: the save question, the file dialog, the error box.
    // The first two are queued only where the case has them.
    if (GetParam().SaveQuestion != TMessageButton::Ok)
        Prompter.AnswerMessage(GetParam().SaveQuestion);
    if (GetParam().SaveAsName != nullptr)
        Prompter.AnswerFile(TempPath(QLatin1String(GetParam().SaveAsName)));
    // The error box ends each case, so Save asks one thing in all, while ExitAfterYes and
    // ExportCsv ask two each.
    Prompter.AnswerMessage(TMessageButton::Ok);
    {
        // Lives for this block only, because the test saves the same work again at its end and
        // needs the room for it.
        const TFileSizeLimit Limit(GetParam().Room != 0 ? GetParam().Room : BytesA.size() / 2);
        Trigger(GetParam().Command);
    }

    ExpectOneErrorBox();
    EXPECT_TRUE(Prompter.Questions().constLast().Details.contains(GetParam().SaveAsName != nullptr
                                                                      ? QLatin1String(GetParam().SaveAsName)
                                                                      : QLatin1String("A.LngProject")));
    // The failed save ends the command: no Open dialog after the question.
    EXPECT_EQ(Prompter.Questions().size(),
              1 + int(GetParam().SaveQuestion != TMessageButton::Ok) + int(GetParam().SaveAsName != nullptr));
    EXPECT_EQ(ReadAllBytes(ProjectA), BytesA);
    EXPECT_EQ(ReadAllBytes(ProjectB), BytesB);
    EXPECT_EQ(DirEntries(Dir.path()), Entries);
    EXPECT_TRUE(Form->isVisible());
    ExpectShowing(ProjectA, true);
    EXPECT_EQ(Form->DB().GetValue(0, 0)->TValue, "unsaved");

    // With room on the disk again the same work saves.
    Trigger("MenuSave");
    ExpectShowing(ProjectA, false);
    EXPECT_EQ(FirstTranslation(ProjectA), "unsaved");
}

INSTANTIATE_TEST_SUITE_P(Commands, FullDisk, ::testing::ValuesIn(FullDiskCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// Open and closing with unsaved changes ask the same question.
struct TQuestionCase
{
    const char *Name;
    TMessageButton Answer;
    bool FileVanished; // so Yes needs the Save As dialog, which is cancelled
    bool ExpectSaved;
    bool ExpectGoOn; // the new project is opened, or the window closes
};

void PrintTo(const TQuestionCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

// Yes alone does not let a command go on: if the save that follows is cancelled, the outcome is
// the one of Cancel.
const TQuestionCase QuestionCases[] = {
    {"Cancel", TMessageButton::Cancel, false, false, false},
    {"No", TMessageButton::No, false, false, true},
    {"Yes", TMessageButton::Yes, false, true, true},
    {"YesButSaveCancelled", TMessageButton::Yes, true, false, false},
};

class SaveQuestion : public FileCommands, public ::testing::WithParamInterface<TQuestionCase>
{
protected:
    // Brings the window to the point where the question is due and queues the answers up to the
    // end of the save. What comes after that, such as the file to open, is added by the test.
    void SetUp() override
    {
        FileCommands::SetUp();
        OpenProject(ProjectA);
        MakeModified(QStringLiteral("pending"));
        if (GetParam().FileVanished) {
            ASSERT_TRUE(QFile::remove(ProjectA));
        }
        // Opening A has already asked for a file, and ExpectTheQuestion looks at the first
        // question, so the list has to start empty here.
        Prompter.ClearQuestions();
        Prompter.AnswerMessage(GetParam().Answer);
        if (GetParam().FileVanished)
            Prompter.CancelFile();
    }
    void ExpectTheQuestion()
    {
        // constFirst needs a list that is not empty, so the helper has to end here if nothing was
        // asked.
        ASSERT_FALSE(Prompter.Questions().isEmpty());
        const auto &Question = Prompter.Questions().constFirst();
        EXPECT_EQ(Question.MessageKind, TMessageKind::Confirmation);
        EXPECT_EQ(Question.Buttons, TMessageButtons::YesNoCancel);
        EXPECT_EQ(Question.Text, "The Language Project has been modified. Do you want to save it?");
        // Two booleans are compared, so a case that does not save requires only that A's first
        // translation is something other than the pending text.
        EXPECT_EQ(FirstTranslation(ProjectA) == "pending", GetParam().ExpectSaved);
    }
};

TEST_P(SaveQuestion, BeforeOpeningAnotherProject)
{
    // Where the command stops at the question no Open dialog follows, so no file is queued for it.
    if (GetParam().ExpectGoOn)
        Prompter.AnswerFile(ProjectB);
    Trigger("MenuOpen");
    ExpectTheQuestion();
    if (GetParam().ExpectGoOn) {
        ExpectShowing(ProjectB, false);
        EXPECT_EQ(Form->DB().ValueCount(), 4);
    } else {
        ExpectShowing(ProjectA, true);
        EXPECT_EQ(Form->DB().GetValue(0, 0)->TValue, "pending");
    }
}

TEST_P(SaveQuestion, BeforeClosingTheWindow)
{
    // Closes the window by its key; the MenuExit tests go through the menu command.
    PressKey(Qt::Key_Q);
    ExpectTheQuestion();
    // Closing and saving are separate results: after No the window is gone although the project
    // still counts as modified, and after Yes it is gone and the project is not.
    EXPECT_EQ(Form->isVisible(), !GetParam().ExpectGoOn);
    EXPECT_EQ(Form->Modified(), !GetParam().ExpectSaved);
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveQuestion, ::testing::ValuesIn(QuestionCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST_F(FileCommands, ClosingAnUnmodifiedProjectAsksNothing)
{
    OpenProject(ProjectA);
    Trigger("MenuExit");
    EXPECT_FALSE(Form->isVisible());
}

TEST_F(FileCommands, ClosingStaysOpenWhenTheSaveFails)
{
    OpenProject(ProjectA);
    MakeModified();
    ASSERT_TRUE(QFile::remove(ProjectA));
    WriteAllBytes(TempPath("plainfile"), "x");
    // Yes leads to a save, the missing file makes that save ask for a name, and the name lies
    // below a plain file, so writing fails. The last answer closes the error box, and the edit
    // must still be in the open window.
    Prompter.AnswerMessage(TMessageButton::Yes);
    Prompter.AnswerFile(TempPath("plainfile/x.LngProject"));
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuExit");
    ExpectOneErrorBox();
    EXPECT_TRUE(Form->isVisible());
    EXPECT_TRUE(Form->Modified());
}

} // namespace

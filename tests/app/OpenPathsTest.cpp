// The ways into a project besides File > Open: the program's argument, a file
// dropped on the window and File > Recent Projects, all through the same
// path as Open; and the recent list kept in the settings.
#include "AppTestSupport.h"

#include "EditorArguments.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QUrl>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Checks how the editor reads its arguments, first in the parser alone and then in the built
// program run as a process, and after that drives a main window by argument, drop and recent menu.
// The OpenPaths fixture writes small projects to temporary paths and sends the drag events. A
// scenario queues its answers on Prompter before the action that asks, then compares the recorded
// questions and the project showing. Later tests also read the stored settings to see what the
// recent list leaves there.
TEST(EditorArguments, OneProjectOrAnOptionItKnows)
{
    struct TCase
    {
        QStringList Arguments;
        TEditorArguments::TAction Action;
        const char *File;
    };
    // "--" ends the options, so "-dash.LngProject" after it is a file, and a lone "-" counts as a
    // file too. No argument at all is a plain run, but an empty one is a usage error, as are two
    // files.
    const TCase Cases[] = {
        {{}, TEditorArguments::Run, ""},
        {{"a.LngProject"}, TEditorArguments::Run, "a.LngProject"},
        {{"--", "-dash.LngProject"}, TEditorArguments::Run, "-dash.LngProject"},
        {{"-"}, TEditorArguments::Run, "-"},
        {{"--help"}, TEditorArguments::Help, ""},
        {{"-h"}, TEditorArguments::Help, ""},
        {{"--version"}, TEditorArguments::Version, ""},
        {{"--open", "a.LngProject"}, TEditorArguments::UsageError, ""},
        {{"-platform", "offscreen"}, TEditorArguments::UsageError, ""},
        {{"a.LngProject", "b.LngProject"}, TEditorArguments::UsageError, ""},
        {{""}, TEditorArguments::UsageError, ""},
    };
    for (const TCase &Case : Cases) {
        const TEditorArguments Parsed = ParseEditorArguments(Case.Arguments);
        EXPECT_EQ(Parsed.Action, Case.Action) << Case.Arguments.join(' ').toStdString();
        EXPECT_EQ(Parsed.ProjectFile, QLatin1String(Case.File)) << Case.Arguments.join(' ').toStdString();
        EXPECT_EQ(Parsed.Error.isEmpty(), Case.Action != TEditorArguments::UsageError);
    }
}

// Runs the real program so that the exit code and the two output streams are covered, which the
// parser test can't reach. A usage error exits with 2, puts the message and the usage text on
// standard error and leaves standard output empty.
TEST(EditorProgram, AnUnknownOptionIsAUsageErrorNotAFile)
{
    QProcess Editor;
    Editor.start(QStringLiteral(KORLANE_EDITOR_PATH), {QStringLiteral("--frobnicate")});
    ASSERT_TRUE(Editor.waitForFinished(30000));
    EXPECT_EQ(Editor.exitCode(), 2);
    const QString Err = QString::fromUtf8(Editor.readAllStandardError());
    EXPECT_TRUE(Err.contains("unknown option \"--frobnicate\"")) << Err.toStdString();
    EXPECT_TRUE(Err.contains(EditorUsage()));
    EXPECT_TRUE(Editor.readAllStandardOutput().isEmpty());

    Editor.start(QStringLiteral(KORLANE_EDITOR_PATH), {QStringLiteral("--version")});
    ASSERT_TRUE(Editor.waitForFinished(30000));
    EXPECT_EQ(Editor.exitCode(), 0);
    EXPECT_TRUE(Editor.readAllStandardOutput().startsWith("korlane-editor 2.0"));
}

class OpenPaths : public TMainformTest
{
protected:
    // Writes a project with a single string and hands back its path without opening it.
    QString Project(const char *Name, const char *Text = "a")
    {
        const QString Path = TempPath(QString::fromLatin1(Name));
        WriteProject(Path, {{.OValue = Text}});
        return Path;
    }
    // Drags Path onto the window and drops it; whether the window took the drag.
    bool Drop(const QStringList &Paths)
    {
        // Both events keep only a pointer to Mime, so it has to outlive the two sendEvent calls,
        // which deliver before they return.
        QMimeData Mime;
        QList<QUrl> Urls;
        for (const QString &Path : Paths)
            Urls << QUrl::fromLocalFile(Path);
        Mime.setUrls(Urls);
        const QPoint Inside(Form->width() / 2, 5);
        QDragEnterEvent Enter(Inside, Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Form.get(), &Enter);
        // A refused drag gets no drop event, as with a real drag. True therefore means the drag
        // was taken, not that the project opened: a drop answered with Cancel still returns true.
        if (!Enter.isAccepted())
            return false;
        QDropEvent Dropped(Inside, Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Form.get(), &Dropped);
        return true;
    }
    QMenu *RecentMenu() const { return Child<QMenu>("MenuRecentProjects"); }
    QStringList RecentEntries() const
    {
        QStringList Entries;
        for (const QAction *Entry : RecentMenu()->actions())
            Entries << Entry->text() + (Entry->isEnabled() ? "" : " (disabled)") + " | " + Entry->toolTip();
        return Entries;
    }
    // A failed ASSERT leaves only this function, not the test that called it.
    void Modify()
    {
        MakeModified();
        ASSERT_TRUE(Form->Modified());
    }
};

TEST_F(OpenPaths, TheArgumentOpensAsOpenDoesAndAFailureShowsTheErrorBox)
{
    const QString First = Project("first.LngProject");
    Form->OpenProjectFile(First);
    ExpectShowing(First, false);
    EXPECT_TRUE(Prompter.Questions().isEmpty());

    // A name that does not exist is said to be missing, not a failed command.
    const QString Missing = TempPath("missing.LngProject");
    Prompter.AnswerMessage(TMessageButton::Ok);
    Form->OpenProjectFile(Missing);
    ASSERT_EQ(Prompter.Questions().size(), 1);
    EXPECT_EQ(Prompter.Questions()[0].MessageKind, TMessageKind::Warning);
    EXPECT_EQ(
        Prompter.Questions()[0].Text,
        QStringLiteral("The project file \"%1\" does not exist.").arg(QDir::toNativeSeparators(Missing)));
    ExpectShowing(First, false);

    // A modified project asks first; Cancel keeps it, No gives it up.
    const QString Second = Project("second.LngProject", "b");
    Modify();
    // Forgets the warning about the missing file, so that the count below is the save question's
    // alone.
    Prompter.ClearQuestions();
    Prompter.AnswerMessage(TMessageButton::Cancel);
    Form->OpenProjectFile(Second);
    ASSERT_EQ(Prompter.Questions().size(), 1);
    EXPECT_EQ(Prompter.Questions()[0].Text, TMainform::SaveQuestionText);
    ExpectShowing(First, true);
    Prompter.AnswerMessage(TMessageButton::No);
    Form->OpenProjectFile(Second);
    ExpectShowing(Second, false);
}

// A name that is there but cannot be read as a project shows the error box
// naming it. A pipe would block the window until a writer came, a device
// would fill the memory: only regular files are read.
TEST_F(OpenPaths, AFolderAPipeOrADeviceIsRefusedWithTheErrorBox)
{
    const QString First = Project("first.LngProject");
    Form->OpenProjectFile(First);
    const QString Folder = TempPath("folder.LngProject");
    ASSERT_TRUE(QDir().mkdir(Folder));
    const QString Fifo = TempPath("pipe.LngProject");
    ASSERT_EQ(mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
    const struct
    {
        QString Path;
        const char *Why;
    } Cases[] = {{Folder, "is a directory"},
                 {Fifo, "is not a regular file"},
                 {u"/dev/zero"_s, "is not a regular file"}};
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Path.toStdString());
        Prompter.ClearQuestions();
        Prompter.AnswerMessage(TMessageButton::Ok);
        Form->OpenProjectFile(Case.Path);
        ExpectOneErrorBox();
        const QString &Details = Prompter.Questions().constLast().Details;
        EXPECT_TRUE(Details.contains(QDir::toNativeSeparators(Case.Path))) << Details.toStdString();
        EXPECT_TRUE(Details.contains(QLatin1String(Case.Why))) << Details.toStdString();
        ExpectShowing(First, false);
    }
}

TEST_F(OpenPaths, ADroppedProjectFileOpensAfterTheCloseQuestion)
{
    const QString First = Project("first.LngProject");
    // The lower-case suffix shows that the name is matched without regard to case.
    const QString Second = Project("Second.lngproject", "b");
    const QString Text = TempPath("notes.txt");
    WriteAllBytes(Text, "notes");
    // Refused already at the drag: a file of another kind, and two projects at once, even though
    // each alone would be taken.
    EXPECT_FALSE(Drop({Text}));
    EXPECT_FALSE(Drop({First, Second}));
    EXPECT_FALSE(Form->DBValid());

    ASSERT_TRUE(Drop({First}));
    ExpectShowing(First, false);
    Modify();
    Prompter.ClearQuestions();
    Prompter.AnswerMessage(TMessageButton::Cancel);
    ASSERT_TRUE(Drop({Second}));
    ExpectShowing(First, true);
    Prompter.AnswerMessage(TMessageButton::No);
    ASSERT_TRUE(Drop({Second}));
    ExpectShowing(Second, false);

    // A damaged file dropped: the error box, and the project stays.
    const QString Damaged = TempPath("damaged.LngProject");
    WriteDamagedProject(Damaged);
    Prompter.AnswerMessage(TMessageButton::Ok);
    // The drag is taken even though the content is damaged; the failure comes only after the drop.
    ASSERT_TRUE(Drop({Damaged}));
    ExpectOneErrorBox();
    ExpectShowing(Second, false);
}

TEST_F(OpenPaths, RecentProjectsNewestFirstEightAtMostEachOnce)
{
    EXPECT_EQ(RecentEntries(), QStringList({"(none) (disabled) | (none)"}));
    QStringList Paths;
    for (int Number = 1; Number <= 10; ++Number) {
        // The "&" in the names tests the escaping in the menu text. Paths counts from 0, so
        // Paths[4] is p5.
        Paths << Project(qPrintable(QStringLiteral("p%1 & co.LngProject").arg(Number)));
        Form->OpenProjectFile(Paths.constLast());
    }
    // Opening one again moves it to the top.
    Form->OpenProjectFile(Paths[4]);
    // After ten opens the list holds p10 down to p3, with p1 and p2 pushed out. Opening p5 again
    // takes it from its place instead of adding a second entry: p5, p10, p9, p8, p7, p6, p4, p3.
    const QStringList Expected = {Paths[4], Paths[9], Paths[8], Paths[7],
                                  Paths[6], Paths[5], Paths[3], Paths[2]};
    EXPECT_EQ(Form->RecentProjects(), Expected);
    const QStringList Entries = RecentEntries();
    ASSERT_EQ(Entries.size(), 8);
    // "&1" makes 1 the mnemonic, while "&&" shows as one plain ampersand. The tooltip holds the
    // full path unescaped.
    EXPECT_EQ(Entries[0], "&1 p5 && co.LngProject | " + Paths[4]);
    EXPECT_EQ(Entries[7], "&8 p3 && co.LngProject | " + Paths[2]);

    // Save As puts the new name on top; clicking an entry opens it.
    Prompter.AnswerFile(TempPath("saved.LngProject"));
    Trigger("MenuSaveAs");
    EXPECT_EQ(Form->RecentProjects().first(), TempPath("saved.LngProject"));
    // With the saved name on top the menu reads saved, p5, p10, p9, so index 3 is p9, which is
    // Paths[8].
    RecentMenu()->actions().at(3)->trigger();
    ExpectShowing(Paths[8], false);
    EXPECT_EQ(Form->RecentProjects().first(), Paths[8]);
}

TEST_F(OpenPaths, AMissingRecentProjectIsReportedAndLeavesTheList)
{
    const QString Kept = Project("kept.LngProject");
    const QString Gone = Project("gone.LngProject");
    Form->OpenProjectFile(Gone);
    // Opened last, so Kept is on top and Gone sits at index 1.
    Form->OpenProjectFile(Kept);
    ASSERT_TRUE(QFile::remove(Gone));
    Prompter.ClearQuestions();
    Prompter.AnswerMessage(TMessageButton::Ok);
    RecentMenu()->actions().at(1)->trigger();
    ASSERT_EQ(Prompter.Questions().size(), 1);
    EXPECT_EQ(Prompter.Questions()[0].MessageKind, TMessageKind::Warning);
    EXPECT_TRUE(Prompter.Questions()[0].Text.contains(Gone));
    EXPECT_EQ(Form->RecentProjects(), QStringList({Kept}));
    ExpectShowing(Kept, false);
    // The list shrank from two to one, so the second key must go as well; left behind, it could
    // bring the missing project back at the next start.
    EXPECT_EQ(StoredSettings().value("RecentProjects/File2"), QVariant());
}

TEST_F(OpenPaths, ASettingsFileThatCannotBeWrittenStillOpensTheProjectWithoutABox)
{
    // A folder where the file belongs cannot be replaced, also not by root.
    const QString Path = StoredSettings().fileName();
    QFile::remove(Path);
    // The child folder keeps the directory from being empty, so neither a plain write nor a rename
    // over it can succeed.
    ASSERT_TRUE(QDir().mkpath(Path + "/kept"));
    const QString Opened = Project("opened.LngProject");
    Prompter.ClearQuestions();
    Form->OpenProjectFile(Opened);
    EXPECT_TRUE(Prompter.Questions().isEmpty());
    ExpectShowing(Opened, false);
    EXPECT_EQ(Form->RecentProjects(), QStringList({Opened}));
    EXPECT_TRUE(QFileInfo(Path + "/kept").isDir());
    ASSERT_TRUE(QDir(Path).removeRecursively());
}

TEST_F(OpenPaths, TheListIsKeptInItsOwnGroupAndTheOtherValuesStay)
{
    RecreateForm({{"Width", 900}, {"WelcomeDialog", "0"}, {"Comment", "hand-written, kept"}});
    // Comma, semicolon, quotes and an umlaut need escaping or encoding in a text settings file,
    // and the path must survive the round trip whole.
    const QString Odd = Project("a, b; \"c\" \u00fc.LngProject");
    const QString Plain = Project("plain.LngProject");
    Form->OpenProjectFile(Odd);
    Form->OpenProjectFile(Plain);
    {
        // Read while the window is still open, which shows that the list is stored on opening a
        // project and not only on closing. The block ends this reader before the window writes
        // again.
        const QSettings Stored = StoredSettings();
        EXPECT_EQ(Stored.value("RecentProjects/File1").toString(), Plain);
        EXPECT_EQ(Stored.value("RecentProjects/File2").toString(), Odd);
        EXPECT_EQ(Stored.value("Width").toString(), "900");
        EXPECT_EQ(Stored.value("WelcomeDialog").toString(), "0");
        EXPECT_EQ(Stored.value("Comment").toString(), "hand-written, kept");
    }
    // A new window reads the list back; closing writes it with the rest.
    Form->close();
    // The new window is built before the assignment destroys the old one, so the old one must have
    // stored its settings already, which is why close() comes first.
    Form = std::make_unique<TMainform>(Prompter);
    EXPECT_EQ(Form->RecentProjects(), QStringList({Plain, Odd}));
    EXPECT_EQ(StoredSettings().value("Comment").toString(), "hand-written, kept");
    EXPECT_EQ(StoredSettings().value("WelcomeDialog").toString(), "0");
}

} // namespace

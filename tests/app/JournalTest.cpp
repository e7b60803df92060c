// The change journal in the window: edits made before a crash come back when
// the project is opened again, a Save or "No" ends the journal, "No" to the
// recovery keeps it aside, and a damaged journal changes nothing.
#include "EditorTestSupport.h"

#include "TDBViewModel.h"
#include "storage/TChangeJournal.h"
#include "storage/TLngProjectWriter.h"

#include "TestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray SavedBytes(const TLngProjectDB &DB, const QString &Path)
{
    TLngProjectWriter().SaveProjectDB(Path, DB);
    return ReadAllBytes(Path);
}

class Journal : public TEditorWindowTest
{
protected:
    void SetUp() override
    {
        TEditorWindowTest::SetUp();
        Open({{.Group = "Menu", .OValue = "Open", .TValue = "Open"},
              {.Group = "Menu", .OValue = "Save", .TValue = "Save", .Flags = 4},
              {.Group = "Dialog", .OValue = "Close", .TValue = "Close"}});
        Project = TempPath("project.LngProject");
    }
    void Type(TRow Row, const char *Text)
    {
        Focus(Row);
        TranslationEdit()->setFocus();
        TranslationEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(TranslationEdit(), QString::fromUtf8(Text));
    }
    // A fresh window, as after the program died; the old one is dropped
    // without closing, as a crash would.
    void Restart()
    {
        Form.release()->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Form = std::make_unique<TMainform>(Prompter);
        Form->show();
        Prompter.ClearQuestions();
    }
    void Reopen(TMessageButton Answer)
    {
        Prompter.AnswerFile(Project);
        Prompter.AnswerMessage(Answer);
        Trigger("MenuOpen");
    }
    // The files of this project's journal, set aside ones included.
    QStringList JournalFolderEntries() const
    {
        const QFileInfo Journal(Form->JournalFile());
        return QDir(Journal.absolutePath()).entryList({Journal.fileName() + QLatin1Char('*')}, QDir::Files);
    }

    QString Project;
};

TEST_F(Journal, EveryEditMadeBeforeAKillComesBack)
{
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        Type({0, 0}, "-Öffnen");
        Type({1, 0}, " & Schließen");
        QTest::keyClick(TranslationEdit(), Qt::Key_Backspace);
        raise(SIGKILL);
        _exit(0);
    }
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == SIGKILL);

    Restart();
    Reopen(TMessageButton::Yes);
    const auto &Ask = Prompter.Questions().at(1);
    EXPECT_EQ(Ask.MessageKind, TMessageKind::Confirmation);
    EXPECT_EQ(Ask.Buttons, TMessageButtons::YesNo);
    EXPECT_TRUE(Ask.Text.startsWith("Unsaved changes to this project from ")) << Ask.Text.toStdString();
    EXPECT_TRUE(Ask.Text.endsWith(" were found. Recover them?"));
    EXPECT_EQ(Record(0, 0).TValue, "Open-\u00d6ffnen");
    EXPECT_EQ(Record(1, 0).TValue, "Close & Schlie\u00dfe");
    ExpectShowing(Project, true);
    // Still protected until saved, and gone once it is.
    EXPECT_TRUE(QFileInfo::exists(Form->JournalFile()));
    Trigger("MenuSave");
    EXPECT_FALSE(QFileInfo::exists(Form->JournalFile()));
    EXPECT_EQ(JournalFolderEntries(), QStringList());
}

// Under a filter the rows are not the database's places; the journal must
// still name the string that was edited.
TEST_F(Journal, EditsUnderAFilterComeBackOnTheirOwnStrings)
{
    Child<QLineEdit>("FilterEdit")->setText(QStringLiteral("close"));
    Type({0, 0}, " jetzt");
    Focus({0, 0});
    Trigger("MenuTranslationComplete");
    ASSERT_EQ(Record(1, 0).TValue, "Close jetzt");
    Restart();
    Reopen(TMessageButton::Yes);
    EXPECT_EQ(Record(1, 0).TValue, "Close jetzt");
    EXPECT_TRUE(Record(1, 0).IsTranslated);
    EXPECT_EQ(Record(0, 0).TValue, "Open");
    EXPECT_FALSE(Record(0, 0).IsTranslated);
}

// In an order where no later change hides an earlier one.
TEST_F(Journal, EachKindOfChangeReplaysToTheSameProjectAsTheUninterruptedSession)
{
    WriteProject(TempPath("newer.LngProject"), {{.Group = "Menu", .OValue = "Open", .TValue = "Open"},
                                                {.Group = "Menu", .OValue = "Save", .TValue = "Save"},
                                                {.Group = "Extra", .OValue = "New", .TValue = "New"}});
    Prompter.AnswerMessage(TMessageButton::Yes);
    Prompter.AnswerFile(TempPath("newer.LngProject"));
    Trigger("MenuMerge");
    Type({0, 1}, " all");
    Trigger("MenuMarkAllAsCompleted");
    Focus({0, 0});
    Child<QCheckBox>("IsTranslatedCheckbox")->click();
    Prompter.AnswerDialog([](QDialog &Dialog) {
        Dialog.findChild<QComboBox *>("LangIDComboBox")->setCurrentIndex(49);
        Dialog.findChild<QLineEdit *>("LangAuthorEdit")->setText(QStringLiteral("Anna"));
        return int(QDialog::Accepted);
    });
    Trigger("MenuProperties");
    const QByteArray Expected = SavedBytes(Form->DB(), TempPath("expected.LngProject"));
    ASSERT_FALSE(Form->DB().GetValue(0, 0)->IsTranslated);

    Restart();
    Reopen(TMessageButton::Yes);
    EXPECT_EQ(SavedBytes(Form->DB(), TempPath("recovered.LngProject")), Expected);
    EXPECT_EQ(Form->DB().LangCode(), 1033);
    EXPECT_EQ(Form->DB().ValueCount(), 3);
}

TEST_F(Journal, NoKeepsTheJournalAsideAndTheProjectAsItIs)
{
    Type({0, 0}, "x");
    const QString JournalName = Form->JournalFile();
    Restart();
    Reopen(TMessageButton::No);
    EXPECT_EQ(Record(0, 0).TValue, "Open");
    ExpectShowing(Project, false);
    EXPECT_FALSE(QFileInfo::exists(JournalName));
    const QStringList Entries = JournalFolderEntries();
    ASSERT_EQ(Entries.size(), 1);
    EXPECT_TRUE(Entries[0].startsWith(QFileInfo(JournalName).fileName() + ".declined-"))
        << Entries[0].toStdString();
    // Nothing is offered a second time.
    Restart();
    Prompter.AnswerFile(Project);
    Trigger("MenuOpen");
    EXPECT_EQ(Prompter.Questions().size(), 1);
}

TEST_F(Journal, ChangesThatNoLongerFitAreSkippedAndCountedAndATornRecordDropped)
{
    Type({0, 0}, "1");
    Type({1, 0}, "2");
    // The file changed on disk since: the "Close" string moved into another group.
    WriteProject(Project, {{.Group = "Menu", .OValue = "Open", .TValue = "Open"},
                           {.Group = "Menu", .OValue = "Save", .TValue = "Save"},
                           {.Group = "Other", .OValue = "Close", .TValue = "Close"}});
    QFile Torn(Form->JournalFile());
    ASSERT_TRUE(Torn.open(QIODevice::Append));
    Torn.write(QByteArray("\x40\0\0\0torn", 8));
    Torn.close();
    Restart();
    Prompter.AnswerFile(Project);
    Prompter.AnswerMessage(TMessageButton::Yes);
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuOpen");
    EXPECT_EQ(Record(0, 0).TValue, "Open1");
    EXPECT_EQ(Record(1, 0).TValue, "Close");
    const auto &Report = Prompter.Questions().constLast();
    EXPECT_EQ(Report.MessageKind, TMessageKind::Information);
    EXPECT_EQ(Report.Text, "1 of the 2 recovered changes no longer fit the project and were skipped.");
}

TEST_F(Journal, ADamagedJournalChangesNothingAndIsKeptAside)
{
    QDir().mkpath(QFileInfo(Form->JournalFile()).absolutePath());
    WriteAllBytes(Form->JournalFile(), "not a journal at all");
    const QString JournalName = Form->JournalFile();
    Restart();
    Prompter.AnswerFile(Project);
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuOpen");
    ExpectOneErrorBox();
    EXPECT_TRUE(Prompter.Questions().constLast().Details.contains("not a change journal"));
    ExpectShowing(Project, false);
    EXPECT_FALSE(QFileInfo::exists(JournalName));
    EXPECT_EQ(JournalFolderEntries().size(), 1);
}

TEST_F(Journal, GivingTheChangesUpAtTheCloseQuestionEndsTheJournal)
{
    Type({0, 0}, "x");
    ASSERT_TRUE(QFileInfo::exists(Form->JournalFile()));
    Prompter.AnswerMessage(TMessageButton::No);
    Form->close();
    EXPECT_FALSE(QFileInfo::exists(Form->JournalFile()));
    EXPECT_EQ(JournalFolderEntries(), QStringList());
}

TEST_F(Journal, AJournalThatCannotBeWrittenIsSaidOnceAndNeverBlocksEditing)
{
    WriteAllBytes(TempPath("blocker"), "a file where the folder would be");
    Form->SetJournalFolder(TempPath("blocker/journals"));
    Type({0, 0}, "ab");
    EXPECT_EQ(Record(0, 0).TValue, "Openab");
    EXPECT_EQ(StatusText(2), "No journal");
    EXPECT_TRUE(Prompter.Questions().isEmpty());
    // A save ends the failed journal; the next change tries again.
    Trigger("MenuSave");
    EXPECT_EQ(StatusText(2), "");
}

} // namespace

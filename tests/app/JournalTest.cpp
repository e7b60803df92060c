// The change journal in the window: edits made before a crash come back when
// the project is opened again, a Save or "No" ends the journal, "No" to the
// recovery keeps it aside, and a damaged journal changes nothing. Damage in
// the middle, changes that no longer fit and a full disk are told and lose
// nothing; zeros are no changes; a changed file never gets the snapshot; a
// second window on the project leaves the first one's journal alone.
#include "EditorTestSupport.h"

#include "TDBViewModel.h"
#include "TReplaceDialog.h"
#include "memory/TMemoryService.h"
#include "operations/TSpellChecking.h"
#include "storage/TChangeJournal.h"
#include "storage/TLngProjectWriter.h"

#include "TestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray SavedBytes(const TLngProjectDB &DB, const QString &Path)
{
    TLngProjectWriter().SaveProjectDB(Path, DB);
    return ReadAllBytes(Path);
}

// Another window of the program, with prompts of its own.
struct TSecondWindow
{
    TSecondWindow() { Form->show(); }
    // Opens a project whose journal another window owns: Ok to the notice.
    void Open(const QString &Project)
    {
        Prompter.AnswerFile(Project);
        Prompter.AnswerMessage(TMessageButton::Ok);
        Form->findChild<QAction *>(QStringLiteral("MenuOpen"))->trigger();
    }
    void Type(int Group, int Row, const char *Text)
    {
        auto *Tree = Form->findChild<QTreeView *>(QStringLiteral("DBView"));
        Tree->setCurrentIndex(Tree->model()->index(Row, 0, Tree->model()->index(Group, 0)));
        auto *Edit = Form->findChild<TRichEdit *>(QStringLiteral("TranslationEdit"));
        Edit->setFocus();
        Edit->moveCursor(QTextCursor::End);
        QTest::keyClicks(Edit, QString::fromUtf8(Text));
    }

    TScriptedPrompter Prompter;
    std::unique_ptr<TMainform> Form = std::make_unique<TMainform>(Prompter);
};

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
    // A forked child has only the thread that forked: one of the window's
    // threads busy in the allocator at that moment would leave its lock taken
    // for good, and the child would hang at its first allocation. They
    // finish what they have first.
    void LetThreadsSettle()
    {
        Form->Spelling().Pause();
        bool MemoryIdle = true;
        if (auto *Memory = Form->findChild<TMemoryService *>()) {
            MemoryIdle = false;
            Memory->Run([](TTranslationMemory *) { return QString(); },
                        [&MemoryIdle](const QString &) { MemoryIdle = true; });
        }
        // The indexer goes on to the index by native text after the filter's.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return MemoryIdle && Form->FilterIndexer().Index() != nullptr &&
                       !Form->FilterIndexer().Busy();
            },
            5000));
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
    // The one journal kept aside for Why, or an empty string.
    QString KeptAside(const char *Why) const
    {
        const QFileInfo Journal(Form->JournalFile());
        const QStringList Kept =
            QDir(Journal.absolutePath()).entryList({Journal.fileName() + '.' + Why + "-*"}, QDir::Files);
        EXPECT_EQ(Kept.size(), 1) << Kept.join(' ').toStdString();
        return Kept.size() == 1 ? Journal.dir().filePath(Kept[0]) : QString();
    }
    // Opens the project again, answers the recovery question and then Ok to
    // each report.
    void ReopenAndRecover(int Reports)
    {
        Prompter.AnswerFile(Project);
        Prompter.AnswerMessage(TMessageButton::Yes);
        for (int I = 0; I < Reports; ++I)
            Prompter.AnswerMessage(TMessageButton::Ok);
        Trigger("MenuOpen");
    }

    QString Project;
};

TEST_F(Journal, EveryEditMadeBeforeAKillComesBack)
{
    LetThreadsSettle();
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
    // The report of what the merge did.
    Prompter.AnswerMessage(TMessageButton::Ok);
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

// A merge is journalled by its chosen file, kept beside the journal, not by
// the whole project: the chosen file may go, and the merge still comes back.
// Once recovered and saved, no kept file is left.
TEST_F(Journal, AMergeIsJournalledByItsFileAndComesBackWhenTheFileIsGone)
{
    const QString Newer = TempPath("newer.LngProject");
    WriteProject(Newer, {{.Group = "Menu", .OValue = "Open", .TValue = "Open"},
                         {.Group = "Extra", .OValue = "New", .TValue = "Neu"}});
    Prompter.AnswerMessage(TMessageButton::Yes);
    Prompter.AnswerFile(Newer);
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuMerge");
    Type({0, 0}, " all");
    const QByteArray Expected = SavedBytes(Form->DB(), TempPath("expected.LngProject"));
    const std::vector<QByteArray> Records = ReadJournal(Form->JournalFile()).Records;
    ASSERT_FALSE(Records.empty());
    EXPECT_EQ(quint8(Records[0][0]), JournalRecord::Merge);
    for (const QByteArray &Record : Records)
        EXPECT_NE(quint8(Record[0]), JournalRecord::WholeProject);
    const QStringList Kept = JournalRecord::KeptMergeFiles(Records);
    ASSERT_EQ(Kept.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(Kept[0]));

    ASSERT_TRUE(QFile::remove(Newer));
    Restart();
    Reopen(TMessageButton::Yes);
    EXPECT_EQ(SavedBytes(Form->DB(), TempPath("recovered.LngProject")), Expected);
    EXPECT_FALSE(QFileInfo::exists(Kept[0]));
    Trigger("MenuSave");
    EXPECT_EQ(JournalFolderEntries(), QStringList());
}

// A kept file that is no longer the one kept cannot redo the merge: the
// merge is skipped, never made from other strings, and the project is as
// it was before it.
TEST_F(Journal, AMergeWhoseKeptFileChangedIsSkippedNotMadeAgainOtherwise)
{
    const QString Newer = TempPath("newer.LngProject");
    WriteProject(Newer, {{.Group = "Extra", .OValue = "New", .TValue = "Neu"}});
    Prompter.AnswerMessage(TMessageButton::Yes);
    Prompter.AnswerFile(Newer);
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuMerge");
    const QStringList Kept = JournalRecord::KeptMergeFiles(ReadJournal(Form->JournalFile()).Records);
    ASSERT_EQ(Kept.size(), 1);
    QFile File(Kept[0]);
    ASSERT_TRUE(File.open(QIODevice::Append));
    File.write(" ");
    File.close();

    Restart();
    ReopenAndRecover(1);
    EXPECT_EQ(Form->DB().ValueCount(), 3);
    EXPECT_EQ(Record(0, 0).OValue, "Open");
    const auto &Report = Prompter.Questions().constLast();
    EXPECT_EQ(Report.Text, "1 of the 1 recovered changes no longer fit the project and were skipped.");
}

// Replace All and the undo of Mark All change many strings at once; the
// journal holds them whole.
TEST_F(Journal, ReplaceAllAndAnUndoneMarkAllReplayToTheSameProject)
{
    Form->MenuReplaceClick();
    auto *Dialog = Form->findChild<TReplaceDialog *>(QStringLiteral("ReplaceDialog"));
    ASSERT_NE(Dialog, nullptr);
    Dialog->SetOptions({.Text = QStringLiteral("o")});
    Dialog->SetReplacement(QStringLiteral("0"));
    Prompter.AnswerDialog([](QDialog &) { return int(QDialog::Accepted); });
    QTest::mouseClick(Dialog->findChild<QPushButton *>(QStringLiteral("ReplaceAllButton")), Qt::LeftButton);
    ASSERT_EQ(Form->DB().GetValue(1, 0)->TValue, "Cl0se");
    Trigger("MenuMarkAllAsCompleted");
    Trigger("MenuUndo");
    const QByteArray Expected = SavedBytes(Form->DB(), TempPath("expected.LngProject"));
    ASSERT_FALSE(Form->DB().GetValue(0, 0)->IsTranslated);

    Restart();
    Reopen(TMessageButton::Yes);
    EXPECT_EQ(SavedBytes(Form->DB(), TempPath("recovered.LngProject")), Expected);
}

// Typing into a long translation journals its whole text once, then each
// keystroke as a small edit, and the recovered text is exactly the one typed.
TEST_F(Journal, KeystrokesInALongTranslationAreJournaledSmallAndComeBackExactly)
{
    const QByteArray Long =
        QByteArray("Ein \"%s\" & ein Absatz.\r\xF0\x9F\x98\x80 Noch einer. ").repeated(2500);
    WriteProject(Project, {{.Group = "Menu", .OValue = "Long", .TValue = Long.constData()}});
    Prompter.AnswerFile(Project);
    Trigger("MenuOpen");
    Focus({0, 0});
    TranslationEdit()->setFocus();
    QTextCursor Cursor = TranslationEdit()->textCursor();
    Cursor.setPosition(40000);
    TranslationEdit()->setTextCursor(Cursor);
    QTest::keyClicks(TranslationEdit(), QStringLiteral("neu #PARA "));
    QTest::keyClick(TranslationEdit(), Qt::Key_Backspace);
    QTest::keyClick(TranslationEdit(), Qt::Key_Delete);
    const QString Typed = Record(0, 0).TValue;
    ASSERT_NE(Typed, QString::fromUtf8(Long));

    // The whole text once, then edits.
    const TJournalContents Contents = ReadJournal(Form->JournalFile());
    ASSERT_GE(Contents.Records.size(), 8u);
    EXPECT_EQ(Contents.Records.front().front(), char(JournalRecord::Translation));
    for (size_t I = 1; I < Contents.Records.size(); ++I) {
        EXPECT_LT(Contents.Records[I].size(), 200) << I;
        EXPECT_EQ(Contents.Records[I].front(), char(JournalRecord::TranslationEdit)) << I;
    }
    Restart();
    Reopen(TMessageButton::Yes);
    EXPECT_EQ(Record(0, 0).TValue, Typed);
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

// One journal, one owner: a second window on the project neither offers
// nor touches the first one's journal, keeps none of its own and says so
// once; every edit of the first window comes back after a crash. A live
// owner keeps its lock however long it has held it.
TEST_F(Journal, ASecondWindowOnTheProjectLeavesTheFirstOnesJournalAlone)
{
    Type({0, 0}, "1");
    const QString Lock = JournalLockFileName(Form->JournalFile());
    QFile Aged(Lock);
    ASSERT_TRUE(Aged.open(QIODevice::ReadWrite));
    ASSERT_TRUE(Aged.setFileTime(QDateTime::fromMSecsSinceEpoch(1000000000000, QTimeZone::utc()),
                                 QFileDevice::FileModificationTime));
    Aged.close();
    {
        TSecondWindow Second;
        Second.Open(Project);
        ASSERT_EQ(Second.Prompter.Questions().size(), 2);
        const auto &Notice = Second.Prompter.Questions().at(1);
        EXPECT_EQ(Notice.Text, "This project is open in another window. Changes made here are not protected "
                               "against a crash.");
        EXPECT_EQ(Second.Form->DB().GetValue(0, 0)->TValue, "Open");
        const QLabel *Panel = Second.Form->findChild<QLabel *>(QStringLiteral("StatusPanel2"));
        EXPECT_EQ(Panel->text(), "No journal");
        EXPECT_EQ(Panel->toolTip(), Notice.Text);
        EXPECT_EQ(Panel->accessibleDescription(), Notice.Text);
        EXPECT_GE(Panel->width(), Panel->sizeHint().width());

        const QByteArray Before = ReadAllBytes(Form->JournalFile());
        Second.Type(1, 0, "B");
        Second.Type(0, 1, "C");
        EXPECT_EQ(ReadAllBytes(Form->JournalFile()), Before);
        EXPECT_EQ(Second.Prompter.Questions().size(), 2);
        Type({0, 0}, "2");
        EXPECT_EQ(StatusText(2), "");
    }
    Restart();
    Reopen(TMessageButton::Yes);
    EXPECT_EQ(Record(0, 0).TValue, "Open12");
    EXPECT_EQ(Record(1, 0).TValue, "Close");
    EXPECT_EQ(Record(0, 1).TValue, "Save");
    EXPECT_EQ(Prompter.Questions().size(), 2);
}

// A saves, then B saves: A is asked before its save writes over B's.
TEST_F(Journal, ASaveOverTheOtherWindowsSaveAsksFirst)
{
    TSecondWindow Second;
    Second.Open(Project);
    Second.Type(1, 0, " B");
    Second.Form->findChild<QAction *>(QStringLiteral("MenuSave"))->trigger();
    ASSERT_FALSE(Second.Form->Modified());
    const QByteArray Theirs = ReadAllBytes(Project);
    Type({0, 0}, " A");
    Prompter.AnswerMessage(TMessageButton::No);
    Trigger("MenuSave");
    EXPECT_EQ(Prompter.Questions().constLast().Text,
              "The file has been changed by another program since it was opened. Overwrite it?");
    EXPECT_EQ(ReadAllBytes(Project), Theirs);
    ExpectShowing(Project, true);
}

// A lock left by a process that is gone (a crash) is taken over, and the
// journal is offered as always.
TEST_F(Journal, TheLockOfAProcessThatIsGoneIsTakenOver)
{
    Type({0, 0}, "x");
    const QString Lock = JournalLockFileName(Form->JournalFile());
    Form.reset();
    ASSERT_FALSE(QFileInfo::exists(Lock));
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        QLockFile Dead(Lock);
        _exit(Dead.tryLock(0) ? 0 : 1);
    }
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
    qint64 Pid = 0;
    QString Host;
    QString Application;
    ASSERT_TRUE(QLockFile(Lock).getLockInfo(&Pid, &Host, &Application));
    ASSERT_EQ(Pid, Child);

    Form = std::make_unique<TMainform>(Prompter);
    Form->show();
    Reopen(TMessageButton::Yes);
    EXPECT_EQ(Record(0, 0).TValue, "Openx");
    EXPECT_EQ(Prompter.Questions().size(), 2);
    ASSERT_TRUE(QLockFile(Lock).getLockInfo(&Pid, &Host, &Application));
    EXPECT_EQ(Pid, QCoreApplication::applicationPid());
}

// A flipped byte in the middle: the changes before it come back, the user
// is told where and how many could not be read, and the journal is kept
// aside until the project is saved.
TEST_F(Journal, AFlippedByteInTheMiddleIsToldAndTheJournalKeptUntilSaved)
{
    Type({0, 0}, "a");
    Type({0, 1}, "b");
    Type({1, 0}, "c");
    const QString JournalName = Form->JournalFile();
    QByteArray Bytes = ReadAllBytes(JournalName);
    const std::vector<QByteArray> Records = ParseJournal(Bytes).Records;
    ASSERT_EQ(Records.size(), 3u);
    const qsizetype Second = Bytes.size() - (Records[1].size() + 8) - (Records[2].size() + 8);
    const qsizetype Hit = Bytes.indexOf(QByteArray("\0S\0a\0v\0e\0b", 10));
    ASSERT_GT(Hit, Second);
    Bytes[Hit + 1] = 'Z';
    WriteAllBytes(JournalName, Bytes);
    Restart();
    ReopenAndRecover(1);
    EXPECT_EQ(Record(0, 0).TValue, "Opena");
    EXPECT_EQ(Record(0, 1).TValue, "Save");
    EXPECT_EQ(Record(1, 0).TValue, "Close");
    ExpectShowing(Project, true);
    const QString Aside = KeptAside("damaged");
    EXPECT_EQ(ReadAllBytes(Aside), Bytes);
    ASSERT_EQ(Prompter.Questions().size(), 3);
    const auto &Report = Prompter.Questions().at(2);
    EXPECT_EQ(Report.MessageKind, TMessageKind::Warning);
    EXPECT_EQ(Report.Text,
              QStringLiteral("The journal of this project is damaged at byte %1. Changes that could "
                             "not be read: 2. The journal is kept as %2 until the project is saved.")
                  .arg(Second)
                  .arg(QDir::toNativeSeparators(Aside)));
    // The recovered change stays protected; the save ends both.
    EXPECT_TRUE(QFileInfo::exists(JournalName));
    Trigger("MenuSave");
    EXPECT_EQ(JournalFolderEntries(), QStringList());
}

// A file system's zero-filled tail after a crash holds no changes.
TEST_F(Journal, ZerosAfterTheLastChangeAreNoChanges)
{
    Type({0, 0}, "z");
    QFile Tail(Form->JournalFile());
    ASSERT_TRUE(Tail.open(QIODevice::Append));
    Tail.write(QByteArray(4096, '\0'));
    Tail.close();
    Restart();
    Reopen(TMessageButton::Yes);
    EXPECT_EQ(Record(0, 0).TValue, "Openz");
    EXPECT_EQ(Prompter.Questions().size(), 2);
    EXPECT_EQ(JournalFolderEntries(), QStringList{QFileInfo(Form->JournalFile()).fileName()});
}

// Changes that no longer fit are kept: the journal aside for good, and their
// texts in the report's details, to be copied.
TEST_F(Journal, ChangesThatNoLongerFitAreKeptAsideAndTheirTextsOffered)
{
    Type({0, 0}, "1");
    Type({1, 0}, "2");
    const QByteArray Old = ReadAllBytes(Form->JournalFile());
    WriteProject(Project, {{.Group = "Menu", .OValue = "Open", .TValue = "Open"},
                           {.Group = "Menu", .OValue = "Save", .TValue = "Save"},
                           {.Group = "Other", .OValue = "Close", .TValue = "Close"}});
    Restart();
    ReopenAndRecover(1);
    EXPECT_EQ(Record(0, 0).TValue, "Open1");
    const QString Aside = KeptAside("skipped");
    EXPECT_EQ(ReadAllBytes(Aside), Old);
    const auto &Report = Prompter.Questions().constLast();
    EXPECT_EQ(Report.Text, "1 of the 2 recovered changes no longer fit the project and were skipped.");
    EXPECT_EQ(Report.Details,
              QStringLiteral("The journal is kept as %1.\n\nTranslations that were not recovered:"
                             "\n\nGroup: Dialog\nNative text: Close\nTranslation: Close2")
                  .arg(QDir::toNativeSeparators(Aside)));
    Trigger("MenuSave");
    EXPECT_EQ(ReadAllBytes(Aside), Old);
}

// After a recovery the journal starts with the whole project; once another
// program changed the file, only the later changes of strings that still fit
// come back, never that snapshot over the other program's work, and the
// question says so.
TEST_F(Journal, AfterTheFileChangedOnlyStringChangesComeBackNeverTheSnapshot)
{
    Type({0, 0}, "1");
    Restart();
    Reopen(TMessageButton::Yes);
    Type({1, 0}, "2");
    WriteProject(Project, {{.Group = "Menu", .OValue = "Open", .TValue = "Auf"},
                           {.Group = "Menu", .OValue = "Save", .TValue = "Save", .Flags = 4},
                           {.Group = "Dialog", .OValue = "Close", .TValue = "Close"}});
    Restart();
    ReopenAndRecover(1);
    EXPECT_TRUE(Prompter.Questions().at(1).Text.endsWith(
        " were found. The file has been changed by another program since; only changed strings that still "
        "fit it can be recovered. Recover them?"))
        << Prompter.Questions().at(1).Text.toStdString();
    EXPECT_EQ(Record(0, 0).TValue, "Auf");
    EXPECT_EQ(Record(1, 0).TValue, "Close2");
    const auto &Report = Prompter.Questions().constLast();
    EXPECT_EQ(Report.Text, "1 of the 2 recovered changes no longer fit the project and were skipped.");
    EXPECT_TRUE(Report.Details.endsWith("\n\nGroup: Menu\nNative text: Open\nTranslation: Open1"))
        << Report.Details.toStdString();
}

// On a full disk the new journal cannot be written: the user is told, and
// the old journal stays whole, so the next crash still recovers its changes.
TEST_F(Journal, ANewJournalThatCannotBeWrittenLeavesTheOldOneWhole)
{
    Type({0, 0}, "x");
    const QString JournalName = Form->JournalFile();
    const QByteArray Old = ReadAllBytes(JournalName);
    Restart();
    {
        TFileSizeLimit Limit(Old.size() + 16);
        ReopenAndRecover(1);
    }
    EXPECT_EQ(Record(0, 0).TValue, "Openx");
    ExpectShowing(Project, true);
    const auto &Report = Prompter.Questions().constLast();
    EXPECT_EQ(Report.MessageKind, TMessageKind::Warning);
    EXPECT_EQ(Report.Text, "A new change journal cannot be written. The recovered changes stay in the old "
                           "journal until the project is saved; changes made from now on are not protected "
                           "against a crash.");
    EXPECT_FALSE(Report.Details.isEmpty());
    EXPECT_EQ(ReadAllBytes(JournalName), Old);
    EXPECT_EQ(JournalFolderEntries(), QStringList{QFileInfo(JournalName).fileName()});
    EXPECT_EQ(StatusText(2), "No journal");
    Restart();
    Reopen(TMessageButton::Yes);
    EXPECT_EQ(Record(0, 0).TValue, "Openx");
}

// Save As ends the old name's journal; later changes go to the new name's.
TEST_F(Journal, AfterSaveAsTheJournalFollowsTheNewName)
{
    Type({0, 0}, "x");
    const QString OldJournal = Form->JournalFile();
    Prompter.AnswerFile(TempPath("copy.LngProject"));
    Trigger("MenuSaveAs");
    ExpectShowing(TempPath("copy.LngProject"), false);
    EXPECT_FALSE(QFileInfo::exists(OldJournal));
    Type({0, 0}, "y");
    EXPECT_NE(Form->JournalFile(), OldJournal);
    EXPECT_TRUE(QFileInfo::exists(Form->JournalFile()));
    Restart();
    Prompter.AnswerFile(TempPath("copy.LngProject"));
    Prompter.AnswerMessage(TMessageButton::Yes);
    Trigger("MenuOpen");
    EXPECT_EQ(Record(0, 0).TValue, "Openxy");
}

// "No" to the question before Open gives the changes up only when another
// project really takes their place: a cancelled Open keeps the journal.
TEST_F(Journal, NoBeforeACancelledOpenKeepsTheJournal)
{
    Type({0, 0}, "x");
    const QString JournalName = Form->JournalFile();
    Prompter.AnswerMessage(TMessageButton::No);
    Prompter.CancelFile();
    Trigger("MenuOpen");
    ExpectShowing(Project, true);
    EXPECT_TRUE(QFileInfo::exists(JournalName));
    Restart();
    Reopen(TMessageButton::Yes);
    EXPECT_EQ(Record(0, 0).TValue, "Openx");

    WriteProject(TempPath("other.LngProject"), {{.Group = "Menu", .OValue = "Other"}});
    Prompter.AnswerMessage(TMessageButton::No);
    Prompter.AnswerFile(TempPath("other.LngProject"));
    Trigger("MenuOpen");
    ExpectShowing(TempPath("other.LngProject"), false);
    EXPECT_FALSE(QFileInfo::exists(JournalName));
}

} // namespace

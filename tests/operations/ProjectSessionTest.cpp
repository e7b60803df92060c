// The project session without a window: each change is stored, journalled
// and checked; a save or a given-up project ends the journal; a second
// session on the same project keeps none; a journal left behind is offered
// and recovered; a journal that cannot be written costs only its protection.
#include "CoreApplication.h"
#include "model/StringHash.h"
#include "operations/TLngProjectMerger.h"
#include "operations/TProjectSession.h"
#include "storage/TLngProjectReader.h"
#include "storage/TLngProjectWriter.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ProjectSession : public ::testing::Test
{
protected:
    // The sync timer and the spelling pass need an event dispatcher.
    static void SetUpTestSuite() { EnsureCoreApplication(); }
    static void Fill(TLngProjectDB &DB)
    {
        for (const QString &OValue : {u"Open %s..."_s, u"Close"_s})
            DB.AddValue(u"Menu"_s, OValue, OValue, QString(), StringHash64(OValue), 0, false, TLngFlags());
    }
    void SetUp() override { Fill(DB); }
    // A session on the project file, as the window makes one after reading it.
    std::unique_ptr<TProjectSession> Open(TLngProjectDB &Project)
    {
        auto Session = std::make_unique<TProjectSession>(Project);
        Session->SetJournalFolder(Dir.filePath(u"journals"_s));
        Session->ProjectOpened(ProjectFile, FileStampOf(ProjectFile));
        return Session;
    }
    TStringPlace Place(TLngProjectDB &Project, int Position)
    {
        return {Project.GetValue(0, quint32(Position)), Position, 0, Position};
    }

    QTemporaryDir Dir;
    QString ProjectFile = Dir.filePath(u"German.LngProject"_s);
    TLngProjectDB DB;
};

TEST_F(ProjectSession, EachChangeIsStoredJournalledAndChecked)
{
    auto Session = Open(DB);
    QSignalSpy Changed(Session.get(), &TProjectSession::ProblemsChanged);
    // The placeholder and the dots went, then came back.
    Session->TranslationEdited(Place(DB, 0), u"Öffnen"_s);
    EXPECT_EQ(Session->Problems().Count(), 1);
    Session->TranslationEdited(Place(DB, 0), u"Öffnen %s..."_s);
    EXPECT_EQ(Session->Problems().Count(), 0);
    Session->CompletionSet(Place(DB, 1), true);
    EXPECT_EQ(DB.GetValue(0, 0)->TValue, u"Öffnen %s..."_s);
    EXPECT_TRUE(DB.GetValue(0, 1)->IsTranslated);
    ASSERT_EQ(Changed.count(), 2);
    EXPECT_EQ(Changed.at(0).at(0).toInt(), 0);
    EXPECT_EQ(Changed.at(1).at(0).toInt(), 0);

    Session->Sync();
    const TJournalContents Contents = ReadJournal(Session->JournalFile());
    ASSERT_EQ(Contents.Records.size(), 3u);
    TLngProjectDB Replayed;
    Fill(Replayed);
    EXPECT_EQ(ReplayJournal(Contents.Records, Replayed).Applied, 3);
    EXPECT_EQ(Replayed.GetValue(0, 0)->TValue, u"Öffnen %s..."_s);
    EXPECT_TRUE(Replayed.GetValue(0, 1)->IsTranslated);
}

TEST_F(ProjectSession, ASaveOrAGivenUpProjectEndsTheJournalAnUnsavedOneStays)
{
    struct TCase
    {
        const char *Name;
        bool Save;
        bool GiveUp;
        bool JournalStays;
    };
    for (const TCase &Case : {TCase{"saved", true, false, false}, TCase{"given up", false, true, false},
                              TCase{"left unsaved", false, false, true}}) {
        auto Session = Open(DB);
        Session->PropertiesChanged();
        const QString Journal = Session->JournalFile();
        ASSERT_TRUE(QFile::exists(Journal)) << Case.Name;
        if (Case.Save)
            Session->Saved(false);
        Session->SetChangesGivenUp(Case.GiveUp);
        Session->ProjectClosed();
        EXPECT_EQ(QFile::exists(Journal), Case.JournalStays) << Case.Name;
        QFile::remove(Journal);
    }
}

TEST_F(ProjectSession, ASecondSessionOnTheProjectKeepsNoJournalAndSaysSoOnce)
{
    auto First = Open(DB);
    First->ProjectReplaced(TProjectReplacement::AllMarked);
    TLngProjectDB Other;
    Fill(Other);
    auto Second = Open(Other);
    QSignalSpy Elsewhere(Second.get(), &TProjectSession::JournalElsewhere);
    QSignalSpy Status(Second.get(), &TProjectSession::JournalStatusChanged);
    Second->TranslationEdited(Place(Other, 1), u"Schließen"_s);
    Second->TranslationEdited(Place(Other, 1), u"Schließen!"_s);
    EXPECT_EQ(Other.GetValue(0, 1)->TValue, u"Schließen!"_s);
    EXPECT_EQ(Elsewhere.count(), 1);
    ASSERT_EQ(Status.count(), 1);
    EXPECT_EQ(Status.at(0).at(0).toString(), TProjectSession::JournalElsewhereText);
    First->Sync();
    EXPECT_EQ(ReadJournal(First->JournalFile()).Records.size(), 1u);
}

TEST_F(ProjectSession, AJournalLeftBehindIsOfferedAndRecovered)
{
    Open(DB)->TranslationEdited(Place(DB, 1), u"Schließen"_s);
    TLngProjectDB Reopened;
    Fill(Reopened);
    auto Session = Open(Reopened);
    const TJournalOffer Offer = Session->FindJournal();
    ASSERT_TRUE(Offer.Contents.has_value());
    EXPECT_FALSE(Offer.FileChanged);
    EXPECT_TRUE(Offer.Error.isEmpty());
    const TRecoveryResult Result = Session->RecoverJournal(*Offer.Contents, Offer.FileChanged);
    EXPECT_EQ(Result.Replay.Applied, 1);
    EXPECT_TRUE(Result.Failure.isEmpty());
    EXPECT_EQ(Reopened.GetValue(0, 1)->TValue, u"Schließen"_s);
    // The recovered project is the new journal's first record.
    Session->Sync();
    EXPECT_EQ(ReadJournal(Session->JournalFile()).Records.size(), 1u);
}

TEST_F(ProjectSession, AJournalThatCannotBeWrittenCostsOnlyItsProtection)
{
    auto Session = Open(DB);
    QFile Blocker(Dir.filePath(u"blocker"_s));
    ASSERT_TRUE(Blocker.open(QIODevice::WriteOnly));
    Session->SetJournalFolder(Dir.filePath(u"blocker/journals"_s));
    QSignalSpy Status(Session.get(), &TProjectSession::JournalStatusChanged);
    Session->TranslationEdited(Place(DB, 1), u"Schließen"_s);
    Session->CompletionSet(Place(DB, 1), true);
    EXPECT_EQ(DB.GetValue(0, 1)->TValue, u"Schließen"_s);
    EXPECT_TRUE(DB.GetValue(0, 1)->IsTranslated);
    ASSERT_EQ(Status.count(), 1);
    EXPECT_EQ(Status.at(0).at(0).toString(), TProjectSession::JournalFailedText);
}

QByteArray ReadAll(const QString &FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// An ignored check leaves the string's problems and goes into the sidecar
// at once; another session on the project finds it there; Save As takes it
// along; checking again empties the sidecar, which then goes. The project
// file is never touched.
TEST_F(ProjectSession, AnIgnoredCheckIsKeptBesideTheProjectNeverInIt)
{
    {
        QFile Project(ProjectFile);
        ASSERT_TRUE(Project.open(QIODevice::WriteOnly));
        Project.write("the project's own bytes");
    }
    const QString Sidecar = TProjectSidecar::FileNameOf(ProjectFile);
    DB.GetValue(0, 0)->TValue = u"Öffnen"_s;
    auto Session = Open(DB);
    ASSERT_EQ(Session->Problems().Of(0), ProblemUsageS | ProblemCountS | ProblemEllipsis);
    QSignalSpy Changed(Session.get(), &TProjectSession::ProblemsChanged);
    EXPECT_TRUE(Session->IgnoreCheck(Place(DB, 0), u"ellipsis"_s).isEmpty());
    EXPECT_EQ(Session->Problems().Of(0), ProblemUsageS | ProblemCountS);
    EXPECT_EQ(Session->Problems().IgnoredFound(0, *DB.GetValue(0, 0)), ProblemEllipsis);
    EXPECT_EQ(Session->Problems().Count(), 1);
    ASSERT_EQ(Changed.count(), 1);
    EXPECT_EQ(Changed.at(0).at(0).toInt(), 0);
    ASSERT_TRUE(QFile::exists(Sidecar));

    // The ignore holds through an edit and in a session opened later.
    Session->TranslationEdited(Place(DB, 0), u"Öffnen %s"_s);
    EXPECT_EQ(Session->Problems().Of(0), 0);
    TLngProjectDB Reopened;
    Fill(Reopened);
    Reopened.GetValue(0, 0)->TValue = u"Öffnen"_s;
    auto Later = Open(Reopened);
    EXPECT_EQ(Later->Problems().Of(0), ProblemUsageS | ProblemCountS);
    EXPECT_EQ(Later->IgnoredChecks().ChecksOf(*Reopened.GetValue(0, 0)), QStringList({u"ellipsis"_s}));

    const QString NewName = Dir.filePath(u"Copy.LngProject"_s);
    Later->SetProjectFile(NewName);
    Later->Saved(true);
    EXPECT_EQ(ReadAll(TProjectSidecar::FileNameOf(NewName)), ReadAll(Sidecar));

    EXPECT_TRUE(Session->RestoreChecks(Place(DB, 0)).isEmpty());
    EXPECT_EQ(Session->Problems().Of(0), ProblemEllipsis);
    Session->TranslationEdited(Place(DB, 0), u"Öffnen"_s);
    EXPECT_EQ(Session->Problems().Of(0), ProblemUsageS | ProblemCountS | ProblemEllipsis);
    EXPECT_FALSE(QFile::exists(Sidecar));
    EXPECT_EQ(ReadAll(ProjectFile), "the project's own bytes");
}

// Set aside under a name of its own and said once; the next ignore writes a
// new one rather than losing the old.
TEST_F(ProjectSession, AnUnreadableSidecarIsSetAsideAndSaidSo)
{
    const QString Sidecar = TProjectSidecar::FileNameOf(ProjectFile);
    {
        QFile File(Sidecar);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write("{ damaged");
    }
    TProjectSession Session(DB);
    Session.SetJournalFolder(Dir.filePath(u"journals"_s));
    QSignalSpy Failed(&Session, &TProjectSession::SidecarFailed);
    Session.ProjectOpened(ProjectFile, FileStampOf(ProjectFile));
    ASSERT_EQ(Failed.count(), 1);
    const QString Message = Failed.at(0).at(0).toString();
    EXPECT_TRUE(Message.contains(QDir::toNativeSeparators(Sidecar))) << Message.toStdString();
    EXPECT_TRUE(Message.contains(u". It was kept as"_s)) << Message.toStdString();
    const QStringList Aside = QDir(Dir.path()).entryList({u"*.korlane.unreadable-*"_s});
    ASSERT_EQ(Aside.size(), 1);
    EXPECT_EQ(ReadAll(Dir.filePath(Aside.first())), "{ damaged");

    EXPECT_TRUE(Session.IgnoreCheck(Place(DB, 1), u"numbers"_s).isEmpty());
    EXPECT_TRUE(TProjectSidecar::FromJson(ReadAll(Sidecar))
                    .Ignored.ChecksOf(*DB.GetValue(0, 1))
                    .contains(u"numbers"_s));
    EXPECT_EQ(Failed.count(), 1);
}

} // namespace

namespace {

TMergeChange ChangeAt(int Global)
{
    return {{u"G"_s, u"New %1"_s.arg(Global), {}, Global}, u"G"_s, u"Old %1"_s.arg(Global), u"Alt"_s, 90};
}

} // namespace

TEST_F(ProjectSession, TheChangesOfAMergeAreFoundByStringUntilAnotherProjectComes)
{
    const std::unique_ptr<TProjectSession> Session = Open(DB);
    Session->SetMergeChanges({ChangeAt(7), ChangeAt(1)});
    EXPECT_EQ(Session->ChangedStrings(), std::vector<int>({1, 7}));
    ASSERT_NE(Session->MergeChangeOf(7), nullptr);
    EXPECT_EQ(Session->MergeChangeOf(7)->OldNative, "Old 7");
    EXPECT_EQ(Session->MergeChangeOf(0), nullptr);
    EXPECT_EQ(Session->MergeChangeOf(8), nullptr);
    // Marking all keeps them; another project, or a recovered one, has none.
    Session->ProjectReplaced(TProjectReplacement::AllMarked);
    EXPECT_EQ(Session->ChangedStrings().size(), 2u);
    Session->ProjectReplaced(TProjectReplacement::Recovered);
    EXPECT_TRUE(Session->ChangedStrings().empty());
    Session->SetMergeChanges({ChangeAt(1)});
    Session->ProjectOpened(ProjectFile, FileStampOf(ProjectFile));
    EXPECT_EQ(Session->MergeChangeOf(1), nullptr);
}

// A large project is shown before it is checked: its problems come from the
// background, with every change made meanwhile counted as if made after.
TEST_F(ProjectSession, ALargeProjectIsCheckedInTheBackgroundWithTheChangesMadeMeanwhile)
{
    for (const bool WaitForEvents : {true, false}) {
        SCOPED_TRACE(WaitForEvents ? "the check's own ending" : "a command that waits for it");
        TLngProjectDB Project;
        Fill(Project);
        auto Session = std::make_unique<TProjectSession>(Project);
        Session->SetJournalFolder(Dir.filePath(u"journals"_s));
        Session->SetBackgroundCheckFrom(1);
        Session->ProjectOpened(ProjectFile, FileStampOf(ProjectFile));
        ASSERT_TRUE(Session->Checking());
        EXPECT_EQ(Session->Problems().Size(), 0);

        // The placeholder and the dots go; "Close" is marked.
        Session->TranslationEdited(Place(Project, 0), u"Öffnen"_s);
        Session->CompletionSet(Place(Project, 1), true);
        if (WaitForEvents)
            ASSERT_TRUE(QTest::qWaitFor([&] { return !Session->Checking(); }, 60000));
        else
            Session->FinishChecks();
        EXPECT_FALSE(Session->Checking());

        TProjectProblems Whole;
        Whole.Check(Project);
        ASSERT_EQ(Session->Problems().Size(), 2);
        EXPECT_EQ(Session->Problems().Count(), 1);
        for (int Global = 0; Global < 2; ++Global)
            EXPECT_EQ(Session->Problems().Of(Global), Whole.Of(Global)) << Global;
    }
}

// A check given up for a newer one, or for a session that goes, is stopped
// and waited for; the newer project's problems are the ones kept.
TEST_F(ProjectSession, ABackgroundCheckGivesWayToTheNextAndToTheSessionsEnd)
{
    auto Session = std::make_unique<TProjectSession>(DB);
    Session->SetJournalFolder(Dir.filePath(u"journals"_s));
    Session->SetBackgroundCheckFrom(1);
    Session->ProjectOpened(ProjectFile, FileStampOf(ProjectFile));
    DB.AddValue(u"Menu"_s, u"Save %s"_s, u"Speichern"_s, QString(), StringHash64(u"Save %s"_s), 0, false,
                TLngFlags());
    Session->ProjectReplaced(TProjectReplacement::Merged);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Session->Checking(); }, 60000));
    QCoreApplication::processEvents();
    EXPECT_EQ(Session->Problems().Size(), 3);
    EXPECT_EQ(Session->Problems().Count(), 1);

    Session->ProjectReplaced(TProjectReplacement::Edited);
    EXPECT_TRUE(Session->Checking());
    Session.reset();
    QCoreApplication::processEvents();
}

// A journal naming a merge file that is not one kept beside it (a damaged
// or foreign record) gets that file neither merged from nor removed.
TEST_F(ProjectSession, AMergeRecordNamingAFileElsewhereIsSkippedAndTheFileLeft)
{
    // A file the merge could be made from, to the very project recorded.
    const QString Elsewhere = Dir.filePath(u"work.LngProject"_s);
    TLngProjectWriter().SaveProjectDB(Elsewhere, DB);
    TLngProjectDB Merged;
    LoadLanguageProject(Elsewhere, Merged);
    TLngProjectMerger().MergeInPlace(Merged, DB);
    const QString Journal = JournalFileName(Dir.filePath(u"journals"_s), ProjectFile);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Journal).absolutePath()));
    {
        TChangeJournalWriter Writer(Journal, JournalHeaderFor(QFileInfo(ProjectFile).absoluteFilePath(),
                                                              QDateTime::currentDateTimeUtc(),
                                                              FileStampOf(ProjectFile)));
        Writer.Append(
            JournalRecord::OfMerge({Elsewhere, FileStampOf(Elsewhere), Elsewhere, ProjectDigest(DB)}));
    }
    auto Session = std::make_unique<TProjectSession>(DB);
    Session->SetJournalFolder(Dir.filePath(u"journals"_s));
    Session->ProjectOpened(ProjectFile, FileStampOf(ProjectFile));
    const TJournalOffer Offer = Session->FindJournal();
    ASSERT_TRUE(Offer.Contents.has_value());
    const TRecoveryResult Recovery = Session->RecoverJournal(*Offer.Contents, Offer.FileChanged);
    EXPECT_EQ(Recovery.Replay.Applied, 0);
    EXPECT_EQ(Recovery.Replay.Skipped, 1);
    EXPECT_TRUE(QFileInfo::exists(Elsewhere));
}

// Spelling off the window's thread: a pass over every text with a speller
// of its own, the window's speller handed over when loaded, a newer start
// dropping the pass before it, a missing dictionary said once a language,
// the translator's own words kept across sessions; and the session turning
// the pass's findings into spelling problems, rechecking an edit at once.
#include "operations/TProjectSession.h"
#include "operations/TSpellChecking.h"

#include "CoreApplication.h"
#include "TestFiles.h"
#include "model/StringHash.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

class SpellChecking : public ::testing::Test
{
protected:
    // The sync timer and the spelling pass need an event dispatcher.
    static void SetUpTestSuite() { EnsureCoreApplication(); }
    // The test dictionary under the name a German project looks for.
    void SetUp() override { ASSERT_TRUE(CopyGermanTestDictionary(Dir.filePath(u"dicts"_s))); }
    void Configure(TSpellChecking &Spelling)
    {
        Spelling.SetDictionaryFolders({Dir.filePath(u"dicts"_s)});
        Spelling.SetOwnWordsFolder(Dir.filePath(u"own"_s));
    }
    // Every finding until the pass says it is done.
    static std::map<int, TSpellFinding> Findings(QSignalSpy &Found)
    {
        const auto Done = [&Found] { return !Found.isEmpty() && Found.last().at(1).toBool(); };
        EXPECT_TRUE(QTest::qWaitFor(Done, 10000));
        std::map<int, TSpellFinding> All;
        for (const QList<QVariant> &Batch : Found)
            for (const TSpellFinding &Finding : Batch.at(0).value<std::vector<TSpellFinding>>())
                All.insert_or_assign(Finding.Global, Finding);
        return All;
    }

    QTemporaryDir Dir;
};

TEST_F(SpellChecking, APassFindsEveryTextsUnknownWordsAndHandsTheWindowASpeller)
{
    TSpellChecking Spelling;
    Configure(Spelling);
    QSignalSpy Found(&Spelling, &TSpellChecking::Found);
    QSignalSpy Ready(&Spelling, &TSpellChecking::Ready);
    Spelling.Start(u"de-DE"_s,
                   {{0, u"Datei \u00f6ffnen"_s, u"Open file"_s},
                    {4, u"Fesnter schlie\u00dfen"_s, u"Close window"_s},
                    {7, u"Bild Korlane"_s, u"Korlane picture"_s}},
                   {});
    const std::map<int, TSpellFinding> All = Findings(Found);
    ASSERT_EQ(All.size(), 3u);
    EXPECT_TRUE(All.at(0).Words.isEmpty());
    EXPECT_EQ(All.at(4).Words, QStringList({u"Fesnter"_s}));
    EXPECT_EQ(All.at(4).Translation, u"Fesnter schlie\u00dfen"_s);
    // A word of the native text passes: a product name.
    EXPECT_TRUE(All.at(7).Words.isEmpty());

    ASSERT_TRUE(QTest::qWaitFor([&Ready] { return !Ready.isEmpty(); }, 10000));
    EXPECT_TRUE(Spelling.IsReady());
    EXPECT_EQ(Spelling.WordsOf(Spelling.UnknownWords(u"Datie Datie"_s, QString())),
              QStringList({u"Datie"_s}));
    EXPECT_TRUE(Spelling.Suggestions(u"Datie"_s).contains(u"Datei"_s));
}

TEST_F(SpellChecking, ANewStartDropsThePassBeforeIt)
{
    TSpellChecking Spelling;
    Configure(Spelling);
    QSignalSpy Found(&Spelling, &TSpellChecking::Found);
    std::vector<TSpellText> Many;
    for (int I = 0; I < 20000; ++I)
        Many.push_back({I, u"Fesnter %1"_s.arg(I), QString()});
    Spelling.Start(u"de-DE"_s, std::move(Many), {});
    Spelling.Start(u"de-DE"_s, {{3, u"Bild"_s, QString()}}, {});
    const std::map<int, TSpellFinding> All = Findings(Found);
    ASSERT_EQ(All.size(), 1u);
    EXPECT_EQ(All.begin()->second.Translation, u"Bild"_s);
}

TEST_F(SpellChecking, AMissingDictionaryIsSaidOnceALanguage)
{
    TSpellChecking Spelling;
    Spelling.SetDictionaryFolders({Dir.filePath(u"none"_s)});
    QSignalSpy Unavailable(&Spelling, &TSpellChecking::Unavailable);
    Spelling.Start(u"de-DE"_s, {}, {});
    Spelling.Start(u"de-DE"_s, {}, {});
    Spelling.Start(u"ja-JP"_s, {}, {});
    // Said from the event loop, after the start that found it missing.
    EXPECT_EQ(Unavailable.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&Unavailable] { return Unavailable.count() >= 2; }));
    QTest::qWait(20);
    ASSERT_EQ(Unavailable.count(), 2);
    EXPECT_EQ(Unavailable.at(0).at(0).toString(),
              u"No spelling dictionary for German (de-DE): install hunspell-de-de"_s);
    EXPECT_TRUE(Unavailable.at(1).at(0).toString().startsWith(u"Spelling is not checked for Japanese"_s))
        << Unavailable.at(1).at(0).toString().toStdString();
    EXPECT_FALSE(Spelling.IsReady());
}

TEST_F(SpellChecking, OwnWordsAreKeptForTheLanguageAcrossSessions)
{
    {
        TSpellChecking Spelling;
        Configure(Spelling);
        QSignalSpy Ready(&Spelling, &TSpellChecking::Ready);
        Spelling.Start(u"de-DE"_s, {}, {});
        ASSERT_TRUE(QTest::qWaitFor([&Ready] { return !Ready.isEmpty(); }, 10000));
        ASSERT_EQ(Spelling.UnknownWords(u"Brushloom"_s, QString()).size(), 1u);
        EXPECT_TRUE(Spelling.AddOwnWord(u"Brushloom"_s).isEmpty());
        EXPECT_TRUE(Spelling.UnknownWords(u"Brushloom"_s, QString()).empty());
    }
    TSpellChecking Later;
    Configure(Later);
    QSignalSpy Found(&Later, &TSpellChecking::Found);
    Later.Start(u"de-DE"_s, {{0, u"Brushloom Fesnter"_s, QString()}}, {});
    EXPECT_EQ(Findings(Found).at(0).Words, QStringList({u"Fesnter"_s}));
    EXPECT_TRUE(TSpellChecking::OwnWordsOf(Dir.filePath(u"own"_s), u"de-DE"_s).contains(u"Brushloom"_s));
}

// The session: findings become spelling problems; an edit is checked again
// at once; a word ignored in the project is kept in its sidecar.
TEST_F(SpellChecking, TheSessionMakesFindingsProblemsAndRechecksAnEdit)
{
    TLngProjectDB DB;
    DB.SetLangCode(1031);
    for (const auto &[Native, Translation] :
         {std::pair{u"Open"_s, u"\u00f6ffnen"_s}, std::pair{u"Window"_s, u"Fesnter"_s},
          std::pair{u"Picture"_s, u"Bilt Fesnter"_s}})
        DB.AddValue(u"Menu"_s, Native, Translation, QString(), StringHash64(Native), 0, false, TLngFlags());
    const QString Project = Dir.filePath(u"German.LngProject"_s);
    TProjectSession Session(DB);
    Session.SetJournalFolder(Dir.filePath(u"journals"_s));
    Configure(Session.Spelling());
    QSignalSpy Found(&Session.Spelling(), &TSpellChecking::Found);
    Session.ProjectOpened(Project, FileStampOf(Project));
    Findings(Found);
    EXPECT_EQ(Session.Problems().Of(0), 0);
    EXPECT_EQ(Session.Problems().Of(1), ProblemSpelling);
    EXPECT_EQ(Session.Problems().UnknownWords(2), QStringList({u"Bilt"_s, u"Fesnter"_s}));
    EXPECT_EQ(Session.Problems().LinesOf(DB, 1).at(0).Message, u"Unknown word: \u201cFesnter\u201d"_s);

    ASSERT_TRUE(QTest::qWaitFor([&Session] { return Session.Spelling().IsReady(); }, 10000));
    Session.TranslationEdited({DB.GetValue(0, 1), 1, 0, 1}, u"Fenster"_s);
    EXPECT_EQ(Session.Problems().Of(1), 0);

    // Still a spelling problem, but of other words: the messages change.
    QSignalSpy Changed(&Session, &TProjectSession::ProblemsChanged);
    EXPECT_TRUE(Session.IgnoreWord(u"Bilt"_s).isEmpty());
    EXPECT_EQ(Session.Problems().UnknownWords(2), QStringList({u"Fesnter"_s}));
    ASSERT_EQ(Changed.count(), 1);
    EXPECT_EQ(Changed.at(0).at(0).toInt(), 2);
    EXPECT_TRUE(TProjectSidecar::ReadBeside(Project).IgnoredWords.contains(u"Bilt"_s));
    EXPECT_FALSE(QFile::exists(Project));

    // Another language takes another dictionary at once; here there is none.
    QSignalSpy Unavailable(&Session.Spelling(), &TSpellChecking::Unavailable);
    DB.SetLangCode(1036);
    Session.PropertiesChanged();
    EXPECT_EQ(Session.Problems().Of(2), 0);
    EXPECT_FALSE(Session.Spelling().IsReady());
    ASSERT_TRUE(QTest::qWaitFor([&Unavailable] { return !Unavailable.isEmpty(); }));
    EXPECT_EQ(Unavailable.at(0).at(0).toString(),
              u"No spelling dictionary for French (fr-FR): install hunspell-fr"_s);

    DB.SetLangCode(1031);
    Found.clear();
    Session.PropertiesChanged();
    Findings(Found);
    EXPECT_EQ(Session.Problems().Of(2), ProblemSpelling);
    Session.SetSpellingEnabled(false);
    EXPECT_EQ(Session.Problems().Of(2), 0);
}

} // namespace

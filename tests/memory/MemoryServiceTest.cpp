// The memory's thread as the window uses it: answers come back in order, a
// lookup passed by a newer one is never answered, kept entries of the
// project's language are suggested at once, and no memory at all still
// leaves the project's own suggestions.
#include "CoreApplication.h"
#include "memory/TMemoryService.h"
#include "memory/TTranslationMemory.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class MemoryService : public ::testing::Test
{
protected:
    // Runs once before the suite's first test, because signals from the service need an
    // application object and its event loop.
    static void SetUpTestSuite() { EnsureCoreApplication(); }
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // No memory is started here, so a test that does not call Start() gets suggestions from
        // these two strings alone.
        Service.SetProject(u"de-DE"_s, {{0, u"Open file"_s, u"Datei öffnen"_s, u"Menu"_s},
                                        {1, u"Save file"_s, u"Datei speichern"_s, u"Menu"_s}});
    }
    // The suggestions of the one answer that comes, with the string asked for.
    std::pair<int, std::vector<TSuggestion>> Answer()
    {
        // The spy may be created after Lookup() because the answer from the service's thread is
        // delivered by this thread's event loop, which first runs in wait().
        QSignalSpy Spy(&Service, &TMemoryService::Suggested);
        EXPECT_TRUE(Spy.wait(5000));
        // Leaves time for a second, unwanted answer to arrive, so that the count of one means
        // something.
        QTest::qWait(50);
        EXPECT_EQ(Spy.size(), 1);
        const QList<QVariant> Arguments = Spy.takeFirst();
        return {Arguments.at(0).toInt(), Arguments.at(1).value<std::vector<TSuggestion>>()};
    }

    // Declared before Service and therefore destroyed after it, so the folder outlives whatever
    // the service has open in it.
    QTemporaryDir Dir;
    TMemoryService Service;
};

TEST_F(MemoryService, OnlyTheNewestLookupIsAnswered)
{
    // Both lookups are sent before the event loop runs; the second replaces the first, so 6 is
    // answered and 5 is not.
    Service.Lookup(5, u"Open files"_s);
    Service.Lookup(6, u"Save files"_s);
    const auto [Global, Found] = Answer();
    EXPECT_EQ(Global, 6);
    ASSERT_FALSE(Found.empty());
    EXPECT_EQ(Found[0].Translation, "Datei speichern");
    // The number "Save file" was given in SetUp(), not the 6 that was asked for.
    EXPECT_EQ(Found[0].Global, 1);
}

TEST_F(MemoryService, KeptEntriesOfTheProjectsLanguageAreSuggestedAndStoredOthersOnlyStored)
{
    Service.Start(Dir.filePath(u"memory.sqlite"_s));
    const QDateTime Date(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone::utc());
    // The French entry matches the text looked up exactly and the German one just nearly, so
    // finding the German one alone proves the filter by language.
    Service.Keep({{u"Print page"_s, u"Seite drucken"_s, u"de-DE"_s, u"P"_s, u"G"_s, {}, Date},
                  {u"Print pages"_s, u"Imprimer les pages"_s, u"fr-FR"_s, u"P"_s, u"G"_s, {}, Date}});
    Service.Lookup(9, u"Print pages"_s);
    const auto [Global, Found] = Answer();
    ASSERT_EQ(Found.size(), 1u);
    EXPECT_EQ(Found[0].Translation, "Seite drucken");
    EXPECT_EQ(Found[0].Source, TSuggestionSource::Memory);

    QString Counted;
    // The first function gets the memory, the second its result. A count of 2 shows that the
    // French entry was stored too; -1 would mean no memory.
    Service.Run([](TTranslationMemory *Memory) { return QString::number(Memory ? Memory->Count() : -1); },
                [&Counted](const QString &Result) { Counted = Result; });
    // Counted is captured by reference, so the test waits for the result before going on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Counted.isEmpty(); }, 5000));
    EXPECT_EQ(Counted, "2");
}

TEST_F(MemoryService, WithoutAMemoryItSaysWhyAndTheProjectStillSuggests)
{
    // A file where the memory's folder would be.
    QFile Blocker(Dir.filePath(u"blocker"_s));
    ASSERT_TRUE(Blocker.open(QIODevice::WriteOnly));
    Blocker.close();
    QSignalSpy Said(&Service, &TMemoryService::Unavailable);
    // The path runs through a plain file, so neither the folder nor the database can be created.
    Service.Start(Dir.filePath(u"blocker/memory.sqlite"_s));
    ASSERT_TRUE(Said.wait(5000));
    EXPECT_FALSE(Said.takeFirst().at(0).toString().isEmpty());

    QString Outcome;
    // Without a memory the function is still run, but with a null pointer.
    Service.Run([](TTranslationMemory *Memory) { return Memory ? u"memory"_s : u"none"_s; },
                [&Outcome](const QString &Result) { Outcome = Result; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Outcome.isEmpty(); }, 5000));
    EXPECT_EQ(Outcome, "none");
    // Keeping an entry without a memory must not stop the lookup after it from being answered.
    Service.Keep({{u"Print page"_s, u"Seite drucken"_s, u"de-DE"_s, {}, {}, {}, {}}});
    Service.Lookup(3, u"Open files"_s);
    EXPECT_EQ(Answer().second.at(0).Translation, "Datei öffnen");
}

} // namespace

namespace {

TEST_F(MemoryService, TheProjectChangedInTheSameLanguageKeepsTheMemorysEntries)
{
    Service.Start(Dir.filePath(u"memory.sqlite"_s));
    Service.Keep({{u"Save files"_s, u"Dateien sichern"_s, u"de-DE"_s, u"P"_s, u"G"_s, {}, {}}});
    // "Save file" is gone from the project, "Load files" came.
    Service.SetProject(u"de-DE"_s, {{0, u"Load files"_s, u"Dateien laden"_s, u"Menu"_s}});
    Service.Lookup(9, u"Save files"_s);
    const auto [Global, Found] = Answer();
    std::vector<QString> Translations;
    for (const TSuggestion &Suggestion : Found)
        Translations.push_back(Suggestion.Translation);
    // The exact match from the memory comes before the merely similar "Load files", and "Datei
    // speichern" from the replaced project must not appear.
    EXPECT_EQ(Translations, std::vector<QString>({u"Dateien sichern"_s, u"Dateien laden"_s}));
}

} // namespace

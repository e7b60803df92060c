// Work on a thread of its own that runs out of memory: this program's
// allocator refuses every request from a size on while armed, on every
// thread but the test's, so the large buffers of a build fail as on a
// machine without the memory, and the small allocations of the rest go on.
#include "CoreApplication.h"
#include "TestFiles.h"

#include "memory/TMemoryService.h"
#include "model/StringHash.h"
#include "model/TLngProjectDB.h"
#include "operations/TFilterIndexer.h"
#include "operations/TProjectSession.h"
#include "operations/TSpellChecking.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace {

std::atomic<std::size_t> RefuseFrom{0};
// The thread that armed the refusal, which goes on getting its memory: what
// is tested is the work of the others.
std::atomic<std::thread::id> Armer;

void *Allocate(std::size_t Size, std::size_t Alignment)
{
    const std::size_t Limit = RefuseFrom.load(std::memory_order_relaxed);
    if (Limit != 0 && Size >= Limit && std::this_thread::get_id() != Armer.load())
        throw std::bad_alloc();
    void *Block = nullptr;
    if (Alignment <= alignof(std::max_align_t))
        Block = std::malloc(Size == 0 ? 1 : Size);
    else if (posix_memalign(&Block, Alignment, Size == 0 ? 1 : Size) != 0)
        Block = nullptr;
    if (Block == nullptr)
        throw std::bad_alloc();
    return Block;
}

void *AllocateOrNull(std::size_t Size, std::size_t Alignment) noexcept
{
    try {
        return Allocate(Size, Alignment);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

class TRefusing
{
public:
    explicit TRefusing(std::size_t From)
    {
        Armer = std::this_thread::get_id();
        RefuseFrom = From;
    }
    ~TRefusing() { RefuseFrom = 0; }
    TRefusing(const TRefusing &) = delete;
    TRefusing &operator=(const TRefusing &) = delete;
};

} // namespace

// Every form, so that no block is given by one allocator and taken back by another.
void *operator new(std::size_t Size)
{
    return Allocate(Size, 0);
}
void *operator new[](std::size_t Size)
{
    return Allocate(Size, 0);
}
void *operator new(std::size_t Size, std::align_val_t Alignment)
{
    return Allocate(Size, std::size_t(Alignment));
}
void *operator new[](std::size_t Size, std::align_val_t Alignment)
{
    return Allocate(Size, std::size_t(Alignment));
}
void *operator new(std::size_t Size, const std::nothrow_t &) noexcept
{
    return AllocateOrNull(Size, 0);
}
void *operator new[](std::size_t Size, const std::nothrow_t &) noexcept
{
    return AllocateOrNull(Size, 0);
}
void *operator new(std::size_t Size, std::align_val_t Alignment, const std::nothrow_t &) noexcept
{
    return AllocateOrNull(Size, std::size_t(Alignment));
}
void *operator new[](std::size_t Size, std::align_val_t Alignment, const std::nothrow_t &) noexcept
{
    return AllocateOrNull(Size, std::size_t(Alignment));
}
void operator delete(void *Block) noexcept
{
    std::free(Block);
}
void operator delete[](void *Block) noexcept
{
    std::free(Block);
}
void operator delete(void *Block, std::size_t) noexcept
{
    std::free(Block);
}
void operator delete[](void *Block, std::size_t) noexcept
{
    std::free(Block);
}
void operator delete(void *Block, std::align_val_t) noexcept
{
    std::free(Block);
}
void operator delete[](void *Block, std::align_val_t) noexcept
{
    std::free(Block);
}
void operator delete(void *Block, std::size_t, std::align_val_t) noexcept
{
    std::free(Block);
}
void operator delete[](void *Block, std::size_t, std::align_val_t) noexcept
{
    std::free(Block);
}
void operator delete(void *Block, const std::nothrow_t &) noexcept
{
    std::free(Block);
}
void operator delete[](void *Block, const std::nothrow_t &) noexcept
{
    std::free(Block);
}
void operator delete(void *Block, std::align_val_t, const std::nothrow_t &) noexcept
{
    std::free(Block);
}
void operator delete[](void *Block, std::align_val_t, const std::nothrow_t &) noexcept
{
    std::free(Block);
}

namespace {

// The filter's index of a project whose texts need a buffer larger than
// the memory there is: the build ends without it, and the window goes on.
TEST(LowMemory, AFilterIndexWithoutMemoryIsLeftUnmadeAndMadeOnceThereIsSome)
{
    EnsureCoreApplication();
    TLngProjectDB DB;
    for (int String = 0; String < 4; ++String) {
        const QString Native = QStringLiteral("native %1 ").arg(String).repeated(30000);
        DB.AddValue(QStringLiteral("G"), Native, QStringLiteral("translated %1").arg(String), QString(),
                    StringHash64(Native), 0, false, TLngFlags());
    }
    TFilterIndexer Indexer(DB);
    QSignalSpy Finished(&Indexer, &TFilterIndexer::Finished);
    {
        const TRefusing Refusing(std::size_t(1) << 20);
        Indexer.ProjectChanged();
        Indexer.StartPending();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Finished.isEmpty(); }, 60000));
    }
    EXPECT_EQ(Indexer.Index(), nullptr);
    EXPECT_FALSE(Indexer.Busy());

    Finished.clear();
    Indexer.ProjectChanged();
    Indexer.StartPending();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Finished.isEmpty(); }, 60000));
    ASSERT_NE(Indexer.Index(), nullptr);
}

// A translation whose words need more memory than there is: the pass says
// it stopped, what it found before stays, and the next pass runs.
TEST(LowMemory, ASpellingPassWithoutMemorySaysItStopped)
{
    EnsureCoreApplication();
    QTemporaryDir Dir;
    ASSERT_TRUE(CopyGermanTestDictionary(Dir.filePath(QStringLiteral("dicts"))));
    TSpellChecking Spelling;
    Spelling.SetDictionaryFolders({Dir.filePath(QStringLiteral("dicts"))});
    Spelling.SetOwnWordsFolder(Dir.filePath(QStringLiteral("own")));
    QSignalSpy Said(&Spelling, &TSpellChecking::Unavailable);
    QSignalSpy Found(&Spelling, &TSpellChecking::Found);
    {
        const TRefusing Refusing(std::size_t(1) << 20);
        Spelling.Start(QStringLiteral("de-DE"),
                       {{0, QStringLiteral("Bilt"), QStringLiteral("Picture")},
                        {1, QStringLiteral("Fesnter ").repeated(200000), QStringLiteral("Window")}},
                       {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Said.isEmpty(); }, 60000));
    }
    EXPECT_EQ(Said.constFirst().at(0).toString(), "Spelling check stopped: not enough memory.");
    // What was found before it stays; the pass did not end.
    ASSERT_EQ(Found.size(), 1);
    EXPECT_FALSE(Found.constFirst().at(1).toBool());
    const auto Findings = Found.constFirst().at(0).value<std::vector<TSpellFinding>>();
    ASSERT_EQ(Findings.size(), 1u);
    EXPECT_EQ(Findings[0].Global, 0);
    EXPECT_EQ(Findings[0].Words, QStringList({QStringLiteral("Bilt")}));
    Found.clear();

    Spelling.Start(QStringLiteral("de-DE"), {{1, QStringLiteral("Fesnter"), QStringLiteral("Window")}}, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Found.isEmpty() && Found.last().at(1).toBool(); }, 60000));
}

// A large project's check in the background that runs out of memory ends
// all the same, and the window's thread makes it.
TEST(LowMemory, ABackgroundCheckWithoutMemoryIsMadeOnTheWindowsThread)
{
    EnsureCoreApplication();
    QTemporaryDir Dir;
    TLngProjectDB DB;
    for (int String = 0; String < 30000; ++String) {
        const QString Native = QStringLiteral("Open %1 %s").arg(String);
        DB.AddValue(QStringLiteral("G"), Native, QStringLiteral("Offen %1").arg(String), QString(),
                    StringHash64(Native), 0, false, TLngFlags());
    }
    TProjectSession Session(DB);
    Session.SetJournalFolder(Dir.filePath(QStringLiteral("journals")));
    Session.SetBackgroundCheckFrom(1);
    const QString ProjectFile = Dir.filePath(QStringLiteral("German.LngProject"));
    const TRefusing Refusing(std::size_t(1) << 20);
    Session.ProjectOpened(ProjectFile, FileStampOf(ProjectFile));
    ASSERT_TRUE(Session.Checking());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Session.Checking(); }, 60000));
    TProjectProblems Whole;
    Whole.Check(DB);
    EXPECT_EQ(Session.Problems().Count(), 30000);
    EXPECT_EQ(Session.Problems().Count(), Whole.Count());
}

// The suggestions of the next lookup's answer.
std::vector<TSuggestion> SuggestionsFor(TMemoryService &Service, const QString &Native)
{
    QSignalSpy Suggested(&Service, &TMemoryService::Suggested);
    Service.Lookup(99, Native);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Suggested.isEmpty(); }, 60000));
    return Suggested.isEmpty() ? std::vector<TSuggestion>()
                               : Suggested.constFirst().at(1).value<std::vector<TSuggestion>>();
}

// A memory with one entry, and a project whose strings all have the same
// native text, so that a lookup of it reads them all at once.
class LowMemoryService : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureCoreApplication(); }
    void SetUp() override
    {
        Service.Start(Dir.filePath(QStringLiteral("memory.sqlite")));
        std::vector<TProjectString> Strings;
        for (int Global = 0; Global < 300000; ++Global)
            Strings.push_back(
                {Global, QStringLiteral("Same"), QStringLiteral("Gleich"), QStringLiteral("G")});
        Service.SetProject(QStringLiteral("de-DE"), std::move(Strings));
        const QDateTime Date(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone::utc());
        Service.Keep({{QStringLiteral("Print page"),
                       QStringLiteral("Seite drucken"),
                       QStringLiteral("de-DE"),
                       QStringLiteral("P"),
                       QStringLiteral("G"),
                       {},
                       Date}});
        ASSERT_EQ(SuggestionsFor(Service, QStringLiteral("Print pages")).size(), 1u);
    }
    // Given up, the index is made again in full for the next project, the
    // memory's entries with it.
    void ExpectIndexMadeAgainForTheNextProject()
    {
        EXPECT_TRUE(SuggestionsFor(Service, QStringLiteral("Print pages")).empty());
        Service.SetProject(QStringLiteral("de-DE"),
                           {{0, QStringLiteral("Save"), QStringLiteral("Speichern"), QStringLiteral("G")}});
        const std::vector<TSuggestion> Found = SuggestionsFor(Service, QStringLiteral("Print pages"));
        ASSERT_EQ(Found.size(), 1u);
        EXPECT_EQ(Found[0].Translation, "Seite drucken");
    }

    QTemporaryDir Dir;
    TMemoryService Service;
    QSignalSpy Said{&Service, &TMemoryService::Unavailable};
};

TEST_F(LowMemoryService, LookupsReadTheStringsOfATextWhereTheyAre)
{
    const TRefusing Refusing(std::size_t(1) << 20);
    QStringList Exact;
    Service.ExactTranslations({QStringLiteral("Same"), QStringLiteral("Other")},
                              [&Exact](const QStringList &Found) { Exact = Found; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Exact.isEmpty(); }, 60000));
    EXPECT_EQ(Exact, QStringList({QStringLiteral("Gleich"), QString()}));
    const std::vector<TSuggestion> Found = SuggestionsFor(Service, QStringLiteral("Same"));
    ASSERT_FALSE(Found.empty());
    EXPECT_EQ(Found[0].Translation, "Gleich");
    EXPECT_TRUE(Said.isEmpty());
}

TEST_F(LowMemoryService, WorkRunOnTheMemoryIsAnsweredWithWhatWentWrong)
{
    QString Outcome;
    {
        const TRefusing Refusing(std::size_t(1) << 20);
        Service.Run(
            [](TTranslationMemory *) {
                std::vector<char> Large(std::size_t(2) << 20);
                return QString::number(Large.size());
            },
            [&Outcome](const QString &Result) { Outcome = Result; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Outcome.isEmpty(); }, 60000));
    }
    EXPECT_EQ(Outcome, u'!' + TMemoryService::OutOfMemoryText);
    EXPECT_TRUE(Said.isEmpty());
    ExpectIndexMadeAgainForTheNextProject();
}

// A native text so long that its place in the index by length needs more
// memory than there is.
TEST_F(LowMemoryService, OtherWorkSaysItRanOutAndGivesTheIndexUp)
{
    {
        const TRefusing Refusing(std::size_t(1) << 20);
        Service.SetProjectString(5, QStringLiteral("x").repeated(300000), QStringLiteral("y"),
                                 QStringLiteral("G"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Said.isEmpty(); }, 60000));
    }
    EXPECT_EQ(Said.constFirst().at(0).toString(), TMemoryService::OutOfMemoryText);
    ExpectIndexMadeAgainForTheNextProject();
}

} // namespace

// Work on a thread of its own that runs out of memory: this program's
// allocator refuses every request from a size on while armed, so the large
// buffers of a build fail as on a machine without the memory, and the small
// allocations of the rest go on.
#include "CoreApplication.h"

#include "model/StringHash.h"
#include "model/TLngProjectDB.h"
#include "operations/TFilterIndexer.h"
#include "operations/TSpellChecking.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> RefuseFrom{0};

void *Allocate(std::size_t Size, std::size_t Alignment)
{
    const std::size_t Limit = RefuseFrom.load(std::memory_order_relaxed);
    if (Limit != 0 && Size >= Limit)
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
    explicit TRefusing(std::size_t From) { RefuseFrom = From; }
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
// it stopped, and the next pass runs.
TEST(LowMemory, ASpellingPassWithoutMemorySaysItStopped)
{
    EnsureCoreApplication();
    QTemporaryDir Dir;
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("dicts")));
    for (const char *Suffix : {".aff", ".dic"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(KORLANE_SPELL_DATA_DIR "/test") + QLatin1String(Suffix),
                                Dir.filePath(QStringLiteral("dicts/de_DE") + QLatin1String(Suffix))));
    TSpellChecking Spelling;
    Spelling.SetDictionaryFolders({Dir.filePath(QStringLiteral("dicts"))});
    Spelling.SetOwnWordsFolder(Dir.filePath(QStringLiteral("own")));
    QSignalSpy Said(&Spelling, &TSpellChecking::Unavailable);
    QSignalSpy Found(&Spelling, &TSpellChecking::Found);
    {
        const TRefusing Refusing(std::size_t(1) << 20);
        Spelling.Start(QStringLiteral("de-DE"),
                       {{0, QStringLiteral("Fesnter ").repeated(200000), QStringLiteral("Window")}}, {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Said.isEmpty(); }, 60000));
    }
    EXPECT_EQ(Said.constFirst().at(0).toString(),
              "The spelling check of the whole project stopped: there was not enough memory.");
    EXPECT_TRUE(Found.isEmpty());

    Spelling.Start(QStringLiteral("de-DE"), {{1, QStringLiteral("Fesnter"), QStringLiteral("Window")}}, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Found.isEmpty() && Found.last().at(1).toBool(); }, 60000));
}

} // namespace

// The worker thread: its work runs, its exception comes back from Join, and
// it is joined before anything its work uses goes away; a background thread
// gives way to the others.
#include "storage/TWorker.h"
#include "storage/ThreadPriority.h"

#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// Both workers, the one that makes a thread for each piece of work and the
// one that keeps its thread, behave alike.
template <typename TKind> class Workers : public ::testing::Test
{
};
using TWorkerKinds = ::testing::Types<TWorker, TKeptWorker>;
TYPED_TEST_SUITE(Workers, TWorkerKinds);

TYPED_TEST(Workers, JoinWaitsForTheWorkAndThrowsWhatItThrew)
{
    TypeParam Worker;
    int Done = 0;
    Worker.Start([&Done] { Done = 1; });
    Worker.Start([&Done] { Done += 1; });
    Worker.Join();
    EXPECT_EQ(Done, 2);
    Worker.Start([] { throw std::runtime_error("full disk"); });
    EXPECT_THROW(Worker.Join(), std::runtime_error);
    EXPECT_NO_THROW(Worker.Join()) << "a failure comes back once";
    Worker.Start([&Done] { Done += 1; });
    Worker.Join();
    EXPECT_EQ(Done, 3) << "work goes on after a failure";
    EXPECT_NO_THROW(TypeParam().Join()) << "nothing started";
}

// The caller leaves by an exception while the work still runs: the work
// still finds what it writes to (under a sanitizer, a late write shows).
TYPED_TEST(Workers, LeavingByAnExceptionWaitsForTheWork)
{
    std::atomic<bool> Finished = false;
    try {
        TypeParam Worker;
        Worker.Start([&Finished] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            Finished = true;
        });
        throw std::runtime_error("the caller fails");
    } catch (const std::runtime_error &) {
        EXPECT_TRUE(Finished);
    }
}

// Work handed over many times runs in order, on the one thread kept.
TEST(KeptWorker, RunsEveryPieceInOrderOnOneThread)
{
    TKeptWorker Worker;
    std::vector<int> Order;
    std::set<std::thread::id> Threads;
    for (int Piece = 0; Piece < 200; ++Piece)
        Worker.Start([&, Piece] {
            Order.push_back(Piece);
            Threads.insert(std::this_thread::get_id());
        });
    Worker.Join();
    ASSERT_EQ(Order.size(), 200u);
    for (int Piece = 0; Piece < 200; ++Piece)
        EXPECT_EQ(Order[size_t(Piece)], Piece);
    EXPECT_EQ(Threads.size(), 1u);
    EXPECT_EQ(Threads.count(std::this_thread::get_id()), 0u);
}

} // namespace

// A background thread gives way to the others of the program; the thread
// that lowers itself is the only one lowered.
TEST(ThreadPriority, LowersOnlyTheCallingThread)
{
#ifdef Q_OS_LINUX
    const int Before = getpriority(PRIO_PROCESS, id_t(gettid()));
    int Lowered = 0;
    bool Yielded = false;
    std::thread Background([&] {
        Yielded = YieldToForeground();
        Lowered = getpriority(PRIO_PROCESS, id_t(gettid()));
        // A second call changes nothing and still holds.
        Yielded = Yielded && YieldToForeground() && getpriority(PRIO_PROCESS, id_t(gettid())) == Lowered;
    });
    Background.join();
    EXPECT_TRUE(Yielded);
    EXPECT_GT(Lowered, Before);
    EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(gettid())), Before);
#else
    GTEST_SKIP() << "no priority of its own for each thread here";
#endif
}

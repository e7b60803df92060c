// The worker thread: its work runs, its exception comes back from Join, and
// it is joined before anything its work uses goes away; a background thread
// gives way to the others.
#include "storage/TWorker.h"
#include "storage/ThreadPriority.h"

#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

TEST(Worker, JoinWaitsForTheWorkAndThrowsWhatItThrew)
{
    TWorker Worker;
    int Done = 0;
    Worker.Start([&Done] { Done = 1; });
    Worker.Start([&Done] { Done += 1; });
    Worker.Join();
    EXPECT_EQ(Done, 2);
    Worker.Start([] { throw std::runtime_error("full disk"); });
    EXPECT_THROW(Worker.Join(), std::runtime_error);
    EXPECT_NO_THROW(Worker.Join()) << "a failure comes back once";
    EXPECT_NO_THROW(TWorker().Join()) << "nothing started";
}

// The caller leaves by an exception while the work still runs: the work
// still finds what it writes to (under a sanitizer, a late write shows).
TEST(Worker, LeavingByAnExceptionWaitsForTheWork)
{
    std::atomic<bool> Finished = false;
    try {
        TWorker Worker;
        Worker.Start([&Finished] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            Finished = true;
        });
        throw std::runtime_error("the caller fails");
    } catch (const std::runtime_error &) {
        EXPECT_TRUE(Finished);
    }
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

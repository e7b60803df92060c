// The worker thread: its work runs, its exception comes back from Join, and
// it is joined before anything its work uses goes away.
#include "storage/TWorker.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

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

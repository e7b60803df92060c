// The one place a second thread is made: work handed to it runs beside the
// caller, and the thread is always joined, also when the caller leaves by
// an exception, so nothing it uses can go away under it.
#pragma once

#include <exception>
#include <system_error>
#include <thread>
#include <utility>

// One piece of work at a time; its exception comes back from Join.
class TWorker
{
public:
    TWorker() = default;
    TWorker(const TWorker &) = delete;
    TWorker &operator=(const TWorker &) = delete;
    ~TWorker() { Wait(); }

    // Waits for the work before, whose exception stays for Join.
    template <typename Fn> void Start(Fn Work)
    {
        Wait();
        FThread = std::thread([this, Work = std::move(Work)]() mutable {
            try {
                Work();
            } catch (...) {
                FFailure = std::current_exception();
            }
        });
    }

    // Waits for the work and throws what it threw.
    void Join()
    {
        Wait();
        if (FFailure)
            std::rethrow_exception(std::exchange(FFailure, nullptr));
    }

private:
    void Wait()
    {
        if (FThread.joinable())
            FThread.join();
    }

    std::thread FThread;
    std::exception_ptr FFailure;
};

// Runs Second beside First, on a worker, when Split; without Split, or with
// no thread to be had, after it here. Returns when both are done, throwing
// what either threw.
template <typename TFirst, typename TSecond> void RunSideBySide(bool Split, TFirst &&First, TSecond &&Second)
{
    TWorker Worker;
    if (Split) {
        try {
            Worker.Start(std::forward<TSecond>(Second));
        } catch (const std::system_error &) {
            Split = false;
        }
    }
    First();
    if (Split)
        Worker.Join();
    else
        Second();
}

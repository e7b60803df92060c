// The one place a second thread is made: work handed to it runs beside the
// caller, and the thread is always joined, also when the caller leaves by
// an exception, so nothing it uses can go away under it.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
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

// As TWorker, on one thread kept from one piece of work to the next: for
// work handed over again and again, where a thread made each time costs
// its making and lands on a core whose caches know nothing of the work.
class TKeptWorker
{
public:
    TKeptWorker() = default;
    TKeptWorker(const TKeptWorker &) = delete;
    TKeptWorker &operator=(const TKeptWorker &) = delete;
    ~TKeptWorker()
    {
        {
            std::unique_lock<std::mutex> Lock(FLock);
            FChanged.wait(Lock, [this] { return !FWork; });
            FStopping = true;
        }
        FChanged.notify_all();
        if (FThread.joinable())
            FThread.join();
    }

    // Waits for the work before, whose exception stays for Join. Throws
    // std::system_error, with nothing started, when no thread can be had.
    template <typename Fn> void Start(Fn Work)
    {
        std::unique_lock<std::mutex> Lock(FLock);
        FChanged.wait(Lock, [this] { return !FWork; });
        FWork = std::move(Work);
        if (!FThread.joinable()) {
            try {
                FThread = std::thread([this] { Run(); });
            } catch (...) {
                FWork = nullptr;
                throw;
            }
        }
        Lock.unlock();
        FChanged.notify_all();
    }

    // Waits for the work and throws what it threw.
    void Join()
    {
        std::unique_lock<std::mutex> Lock(FLock);
        FChanged.wait(Lock, [this] { return !FWork; });
        if (FFailure)
            std::rethrow_exception(std::exchange(FFailure, nullptr));
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> Lock(FLock);
        for (;;) {
            FChanged.wait(Lock, [this] { return FWork || FStopping; });
            if (!FWork)
                return;
            const std::function<void()> Work = FWork;
            Lock.unlock();
            std::exception_ptr Failure;
            try {
                Work();
            } catch (...) {
                Failure = std::current_exception();
            }
            Lock.lock();
            if (Failure)
                FFailure = Failure;
            FWork = nullptr;
            FChanged.notify_all();
        }
    }

    std::mutex FLock;
    std::condition_variable FChanged;
    // The work handed over and not yet done; empty when there is none.
    std::function<void()> FWork;
    bool FStopping = false;
    std::exception_ptr FFailure;
    std::thread FThread;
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

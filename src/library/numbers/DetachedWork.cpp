// Long GMP and FLINT computations on threads of their own, awaited with interrupt polls.
#include "DetachedWork.h"

#include "GMPMemory.h"

#include "Zarta/LibraryInterrupt.h"

#include <flint/flint.h>
#include <gmp.h>

#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

namespace Zarta::DetachedWork {

namespace {

std::atomic<int> ourNumRunning{0};
std::atomic<std::int64_t> ourNumStarted{0};

// The interval between two polls while a detached computation runs.
constexpr std::chrono::milliseconds pollInterval{10};

} // namespace

void Work::myRun() noexcept
{
    try {
        myCompute();
    } catch (...) {
        myError = std::current_exception();
    }
    const std::lock_guard<std::mutex> lock(myMutex);
    myIsFinished = true;
    myFinishedCondition.notify_all();
}

bool CanDetach() noexcept
{
    void* (*allocate)(std::size_t) = nullptr;
    mp_get_memory_functions(&allocate, nullptr, nullptr);
    return allocate == &GMPMemory::Allocate;
}

void Await(const std::shared_ptr<Work>& work, const char* where)
{
    try {
        ++ourNumRunning;
        std::thread([owner = work]() mutable {
            owner->myRun();
            // NB: the work, when this thread is its last owner, is destroyed here, and FLINT's
            // integers freed with it may go back to this thread's caches: those are freed after
            // it.  The caches of FLINT live until asked for, and would be lost with the thread.
            owner.reset();
            flint_cleanup();
            --ourNumRunning;
        }).detach();
        ++ourNumStarted;
    } catch (const std::system_error&) {
        --ourNumRunning;
        work->myRun();
    }
    std::unique_lock<std::mutex> lock(work->myMutex);
    while (!work->myIsFinished) {
        if (work->myFinishedCondition.wait_for(lock, pollInterval,
                                               [&work] { return work->myIsFinished; }))
            break;
        lock.unlock();
        CheckForInterrupt(where);
        lock.lock();
    }
    if (work->myError)
        std::rethrow_exception(work->myError);
}

void Run(const std::shared_ptr<Work>& work, const char* where, bool detach)
{
    if (detach && CanDetach()) {
        Await(work, where);
        return;
    }
    work->myRun();
    if (work->myError)
        std::rethrow_exception(work->myError);
}

int NumRunning() noexcept
{
    return ourNumRunning.load();
}

std::int64_t NumStarted() noexcept
{
    return ourNumStarted.load();
}

} // namespace Zarta::DetachedWork

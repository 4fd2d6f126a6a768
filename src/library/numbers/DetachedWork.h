// One long GMP or FLINT computation on a thread of its own, so that the caller can poll the
// interrupt request while it runs: a single multiplication of numbers of a billion bits, or
// one of FLINT's multivariate gcds, runs for seconds without any point at which it could be
// asked to stop.
#ifndef ZARTA_LIBRARY_DETACHEDWORK_H
#define ZARTA_LIBRARY_DETACHEDWORK_H

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace Zarta::DetachedWork {

// The smallest result, in bits, for which a computation is detached.  A squaring of a number
// of half as many bits takes about 30 ms here, so what runs in place stays far below the half
// second within which an interrupt must end a computation.
inline constexpr double MinDetachedBits = 8388608.0;

// A computation handed to a thread of its own, shared by that thread and the caller; whichever
// lets go last destroys it.
class Work
{
public:
    Work() = default;
    virtual ~Work() = default;
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    // Computes, recording the exception that ends it, if any.
    void myRun() noexcept;

protected:
    virtual void myCompute() = 0;

private:
    friend void Await(const std::shared_ptr<Work>& work, const char* where);
    friend void Run(const std::shared_ptr<Work>& work, const char* where, bool detach);
    std::mutex myMutex;
    std::condition_variable myFinishedCondition;
    bool myIsFinished = false;
    std::exception_ptr myError;
};

// Whether a computation may run on another thread: GMP allocates through the library's
// functions over the C library's heap, which any thread may use (the global manager's memory
// pool, when installed, belongs to one thread).  FLINT allocates from the C library too, and
// its integers made on one thread may be freed on another.
bool CanDetach() noexcept;

// Starts work on a thread of its own and waits for it, polling the interrupt request about
// every 10 ms; rethrows the exception that ended the work.  On a request it raises
// InterruptReceived with where at once and lets the thread finish and destroy the work, whose
// result nobody will read.  Where no thread can be started, runs the work on this one.  The
// thread frees FLINT's caches of its own (of integers, of primes) once it has let go of the
// work, so that an abandoned computation leaves nothing behind.
void Await(const std::shared_ptr<Work>& work, const char* where);

// Await(work, where) when detach is true and a thread may run the work (CanDetach), else the
// work on this thread, its exception rethrown.
void Run(const std::shared_ptr<Work>& work, const char* where, bool detach);

// How many detached computations are still running (interrupted ones included), and how many
// threads were started for them since the program began.
int NumRunning() noexcept;
std::int64_t NumStarted() noexcept;

template <typename T, typename Compute> class WorkOf final : public Work
{
public:
    explicit WorkOf(Compute compute) : myComputeFn(std::move(compute)) {}
    std::optional<T> myResult;

private:
    void myCompute() override { myResult.emplace(myComputeFn()); }
    Compute myComputeFn;
};

// compute(), on a thread of its own when its result has at least MinDetachedBits bits and a
// thread may run it.  NB: compute may outlive the caller, so it must own everything it reads
// (capture copies of the operands, never references).
template <typename Compute>
auto ComputeInterruptibly(const char* where, double resultBits, Compute compute)
    -> decltype(compute())
{
    using Result = decltype(compute());
    if (resultBits < MinDetachedBits || !CanDetach())
        return compute();
    const auto work = std::make_shared<WorkOf<Result, Compute>>(std::move(compute));
    Await(work, where);
    return std::move(*work->myResult);
}

} // namespace Zarta::DetachedWork

#endif

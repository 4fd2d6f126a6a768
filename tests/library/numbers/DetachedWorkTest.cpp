// Long GMP and FLINT computations on threads of their own: results as computed in place,
// errors passed back (FLINT's abort among them), and an interrupt that ends the wait at once
// while the thread finishes unseen and frees what it made, FLINT's caches of its own included.
#include "numbers/DetachedWork.h"

#include "InterruptTesting.h"

#include "Zarta/ZZ.h"
#include "Zarta/convert.h"
#include "Zarta/error.h"

#include <flint/flint.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>
#include <gmp.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifdef ZARTA_TEST_WITH_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace Zarta {
namespace {

using DetachedWork::ComputeInterruptibly;

using DetachedWork::MinDetachedBits;
using Testing::HookScope;

using Clock = std::chrono::steady_clock;

#ifdef ZARTA_TEST_WITH_ASAN
constexpr double interruptSecondsAllowed = 2.5;
#else
constexpr double interruptSecondsAllowed = 0.5;
#endif

// Waits until no detached computation is left running, so that a test leaves no work behind.
void AwaitDetachedWork()
{
    while (DetachedWork::NumRunning() != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TEST(DetachedWork, RunsInPlaceBelowTheThresholdAndOnAThreadOfItsOwnFromIt)
{
    const std::thread::id caller = std::this_thread::get_id();
    const auto threadOf = [](double bits) {
        return ComputeInterruptibly("test", bits, [] { return std::this_thread::get_id(); });
    };
    EXPECT_EQ(threadOf(0.0), caller);
    EXPECT_EQ(threadOf(MinDetachedBits - 1.0), caller);
    EXPECT_NE(threadOf(MinDetachedBits), caller);
    AwaitDetachedWork();
}

TEST(DetachedWork, PassesTheErrorOfTheComputationBack)
{
    try {
        ComputeInterruptibly("test", MinDetachedBits,
                             []() -> int { ZARTA_THROW(ERR::ArgTooBig, "inside"); });
        FAIL() << "no error";
    } catch (const ErrorInfo& e) {
        EXPECT_EQ(e.myWhere(), "inside");
    }
    AwaitDetachedWork();
}

// A detached computation that runs until released: the interrupt must end the wait while it
// still runs, and the computation finishes later on its own.
TEST(DetachedWork, AnInterruptEndsTheWaitWhileTheComputationRuns)
{
    struct Gate
    {
        std::mutex mutex;
        std::condition_variable opened;
        bool isOpen = false;
    };
    const auto gate = std::make_shared<Gate>();
    std::atomic<int> polls{0};
    const HookScope scope([&polls] { return ++polls >= 3; });
    const Clock::time_point start = Clock::now();
    try {
        ComputeInterruptibly("waiting", MinDetachedBits, [gate] {
            std::unique_lock<std::mutex> lock(gate->mutex);
            gate->opened.wait(lock, [&gate] { return gate->isOpen; });
            return 1;
        });
        FAIL() << "not interrupted";
    } catch (const InterruptReceived& e) {
        EXPECT_EQ(e.myWhere(), "waiting");
    }
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), interruptSecondsAllowed);
    EXPECT_EQ(DetachedWork::NumRunning(), 1);
    {
        const std::lock_guard<std::mutex> lock(gate->mutex);
        gate->isOpen = true;
    }
    gate->opened.notify_all();
    AwaitDetachedWork();
}

// A FLINT computation that waits for its gate to open and then makes integers of FLINT's on its
// thread (which fill that thread's caches) and a polynomial that is its result.
class FlintWork final : public DetachedWork::Work
{
public:
    FlintWork() { fmpz_poly_init(myResult); }
    ~FlintWork() override { fmpz_poly_clear(myResult); }
    FlintWork(const FlintWork&) = delete;
    FlintWork& operator=(const FlintWork&) = delete;

    void myOpen()
    {
        {
            const std::lock_guard<std::mutex> lock(myGateMutex);
            myIsOpen = true;
        }
        myGateOpened.notify_all();
    }
    fmpz_poly_t myResult;
    bool myAborts = false;

private:
    void myCompute() override
    {
        {
            std::unique_lock<std::mutex> lock(myGateMutex);
            myGateOpened.wait(lock, [this] { return myIsOpen; });
        }
        fmpz_poly_t square;
        fmpz_poly_init(square);
        for (slong k = 0; k < 200; ++k)
            fmpz_poly_set_coeff_si(myResult, k, k % 7 == 0 ? -k : k + 1);
        fmpz_poly_scalar_mul_2exp(myResult, myResult, 500);
        fmpz_poly_mul(square, myResult, myResult);
        fmpz_poly_swap(square, myResult);
        fmpz_poly_clear(square);
        if (myAborts)
            flint_abort();
    }
    std::mutex myGateMutex;
    std::condition_variable myGateOpened;
    bool myIsOpen = false;
};

// Whether LeakSanitizer finds memory lost so far (false where it does not run).
bool LeaksFound()
{
#ifdef ZARTA_TEST_WITH_ASAN
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

TEST(DetachedWork, AFlintComputationOnItsThreadLeavesNothingBehindWhetherAwaitedOrAbandoned)
{
    // Awaited: the result, made on the other thread, is read and freed here.
    {
        const auto work = std::make_shared<FlintWork>();
        work->myOpen();
        const std::int64_t started = DetachedWork::NumStarted();
        DetachedWork::Run(work, "flint", true);
        EXPECT_EQ(DetachedWork::NumStarted(), started + 1);
        EXPECT_EQ(fmpz_poly_degree(work->myResult), 398);
    }
    AwaitDetachedWork();
    // Abandoned at an interrupt: the thread frees the work and its caches.
    {
        const auto work = std::make_shared<FlintWork>();
        const HookScope scope([] { return true; });
        EXPECT_THROW(DetachedWork::Run(work, "flint", true), InterruptReceived);
        work->myOpen();
    }
    AwaitDetachedWork();
    EXPECT_FALSE(LeaksFound());
}

TEST(DetachedWork, FlintsAbortOnTheThreadIsTheOutOfMemoryErrorHere)
{
    for (const bool detach : {false, true}) {
        SCOPED_TRACE(detach ? "detached" : "in place");
        const auto work = std::make_shared<FlintWork>();
        work->myAborts = true;
        work->myOpen();
        try {
            DetachedWork::Run(work, "flint", detach);
            ADD_FAILURE() << "no error";
        } catch (const ErrorInfo& e) {
            EXPECT_TRUE(IsNotEnoughMemory(e));
            EXPECT_EQ(e.myWhere(), "FLINT");
        }
    }
    AwaitDetachedWork();
}

// The integer functions whose single GMP call can run for seconds, each at a size that takes a
// tenth of a second here, well past the first polls: each must stop within the limit of an
// interrupt, while its thread finishes unseen.
TEST(DetachedWork, LongIntegerFunctionsStopAtAnInterrupt)
{
    const ZZ big = power(ZZ(3), 8000000); // about 13 million bits
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"power(ZZ, ZZ)", [] { (void)power(ZZ(3), ZZ(12000000)); }},
        {"power(ZZ, MachineInteger)", [] { (void)power(ZZ(7), 6000000); }},
        {"power(MachineInteger, MachineInteger)",
         [] { (void)power(MachineInteger(5), MachineInteger(6000000)); }},
        {"factorial(ZZ)", [] { (void)factorial(ZZ(800000)); }},
        {"binomial(ZZ, ZZ)", [] { (void)binomial(ZZ(40000000), ZZ(4000000)); }},
        {"fibonacci(ZZ)", [] { (void)fibonacci(ZZ(24000000)); }},
        {"RangeFactorial(MachineInteger, MachineInteger)",
         [] { (void)RangeFactorial(1000, 800000); }},
        {"operator*(ZZ, ZZ)", [&big] { (void)(big * big); }},
        {"IsConvertible(string,ZZ,int)",
         [&big] {
             std::string digits;
             (void)IsConvertible(digits, big, 10);
         }},
    };
    for (const auto& [where, compute] : cases) {
        SCOPED_TRACE(where);
        std::atomic<int> polls{0};
        const HookScope scope([&polls] { return ++polls >= 3; });
        const Clock::time_point start = Clock::now();
        try {
            compute();
            ADD_FAILURE() << "not interrupted";
        } catch (const InterruptReceived& e) {
            EXPECT_EQ(e.myWhere(), where);
        }
        EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(),
                  interruptSecondsAllowed);
        AwaitDetachedWork();
    }
}

// Just above the threshold each function computes on a thread of its own: the same values as
// GMP's own calls in place.
TEST(DetachedWork, DetachedResultsAreGMPs)
{
    const auto gmp = [](const std::function<void(mpz_ptr)>& f) {
        ZZ N;
        f(mpzref(N));
        return N;
    };
    // 3^e has e*log2(3) bits: e = 5.3 million is just above the threshold.
    EXPECT_EQ(power(ZZ(3), ZZ(5300000)), gmp([](mpz_ptr r) { mpz_ui_pow_ui(r, 3, 5300000); }));
    EXPECT_EQ(power(ZZ(-3), 5300001), gmp([](mpz_ptr r) {
                  mpz_ui_pow_ui(r, 3, 5300001);
                  mpz_neg(r, r);
              }));
    EXPECT_EQ(power(MachineInteger(-3), MachineInteger(5300000)),
              gmp([](mpz_ptr r) { mpz_ui_pow_ui(r, 3, 5300000); }));
    EXPECT_EQ(factorial(ZZ(400000)), gmp([](mpz_ptr r) { mpz_fac_ui(r, 400000); }));
    EXPECT_EQ(fibonacci(ZZ(12100000)), gmp([](mpz_ptr r) { mpz_fib_ui(r, 12100000); }));
    // Binomials are detached from a sixteenth of that size, whether the top fits a word or not.
    EXPECT_EQ(binomial(ZZ(4000000), ZZ(100000)),
              gmp([](mpz_ptr r) { mpz_bin_uiui(r, 4000000, 100000); }));
    const ZZ top = power(ZZ(2), 70) + 1;
    EXPECT_EQ(binomial(top, ZZ(12000)),
              gmp([&top](mpz_ptr r) { mpz_bin_ui(r, mpzref(top), 12000); }));
    const ZZ A = power(ZZ(3), 2700000);
    const ZZ B = power(ZZ(5), 2100000);
    ZZ product = A * B;
    EXPECT_EQ(product, gmp([&A, &B](mpz_ptr r) { mpz_mul(r, mpzref(A), mpzref(B)); }));
    // Digits are detached from an eighth of that size.
    const ZZ C = power(ZZ(7), 400000);
    std::string digits;
    ASSERT_TRUE(IsConvertible(digits, C, 10));
    char* const expected = mpz_get_str(nullptr, 10, mpzref(C));
    EXPECT_EQ(digits, expected);
    void (*release)(void*, std::size_t) = nullptr;
    mp_get_memory_functions(nullptr, nullptr, &release);
    release(expected, std::strlen(expected) + 1);
    ZZ inPlace = A;
    inPlace *= B;
    EXPECT_EQ(inPlace, product);
    AwaitDetachedWork();
}

} // namespace
} // namespace Zarta

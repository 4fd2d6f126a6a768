// Cost of the big-integer and rational wrappers against the same operations on raw GMP values,
// and the speed of factorization, primality tests and prime searches.
#include "Zarta/NumTheory.h"
#include "Zarta/QQ.h"
#include "Zarta/ZZ.h"

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstdint>

namespace {

using namespace Zarta;

// Two fixed operands of about the given number of bits, the second a little shorter, odd and
// of the opposite sign, so that quotients and gcds do real work.
struct Operands
{
    // For bits = 64, myA has exactly 64 bits, because bit 63 is forced on, and myB has at most 64
    // * 3 / 4 = 48 bits before it is negated.
    explicit Operands(std::int64_t bits)
    {
        gmp_randstate_t state;
        gmp_randinit_mt(state);
        // The fixed seed gives the wrapper and the raw GMP benchmark of one size identical
        // operands, which makes their times comparable.
        gmp_randseed_ui(state, 20261221);
        mpz_urandomb(mpzref(myA), state, static_cast<mp_bitcnt_t>(bits));
        mpz_urandomb(mpzref(myB), state, static_cast<mp_bitcnt_t>(bits * 3 / 4));
        mpz_setbit(mpzref(myA), static_cast<mp_bitcnt_t>(bits - 1));
        // An odd value cannot be zero, so the absolute value of myB can serve as a divisor.
        mpz_setbit(mpzref(myB), 0);
        mpz_neg(mpzref(myB), mpzref(myB));
        gmp_randclear(state);
    }
    ZZ myA;
    ZZ myB;
};

// Positive and within 31 bits, so it also fits the unsigned long argument of mpz_add_ui and
// mpz_mul_ui.
constexpr std::int32_t smallOperand = 123456789;

// ---- ZZ against mpz ----

enum class IntOp
{
    // The operands have opposite signs, so the addition comes down to subtracting magnitudes.
    Add,
    Mul,
    Div,
    Gcd,
    AddMachine,
    MulMachine
};

// The operation is chosen at compile time by if constexpr, so no dispatch is timed inside the
// loop.
template <IntOp op> void BM_ZZ(benchmark::State& state)
{
    const Operands x(state.range(0));
    const ZZ& a = x.myA;
    const ZZ& b = x.myB;
    // With dividend and divisor both positive, rounding down and rounding towards zero agree, so
    // the quotient is comparable with that of mpz_fdiv_q in BM_mpz. Taking the absolute value here
    // keeps it out of the timing.
    const ZZ d = abs(b);
    ZZ c;
    for (auto _ : state) {
        if constexpr (op == IntOp::Add)
            c = a + b;
        else if constexpr (op == IntOp::Mul)
            c = a * b;
        else if constexpr (op == IntOp::Div)
            c = a / d;
        else if constexpr (op == IntOp::Gcd)
            c = gcd(a, b);
        else if constexpr (op == IntOp::AddMachine)
            c = a + smallOperand;
        else
            c = a * smallOperand;
        benchmark::DoNotOptimize(mpzref(c));
    }
}

template <IntOp op> void BM_mpz(benchmark::State& state)
{
    const Operands x(state.range(0));
    // Borrowed from x, which must outlive the loop; unlike b, d and c it is not cleared at the
    // end.
    mpz_srcptr a = mpzref(x.myA);
    mpz_t b;
    mpz_init_set(b, mpzref(x.myB));
    mpz_t d;
    mpz_init(d);
    mpz_abs(d, b);
    // Initialized once, so later iterations can write into the memory that c already holds.
    mpz_t c;
    mpz_init(c);
    for (auto _ : state) {
        if constexpr (op == IntOp::Add)
            mpz_add(c, a, b);
        else if constexpr (op == IntOp::Mul)
            mpz_mul(c, a, b);
        else if constexpr (op == IntOp::Div)
            mpz_fdiv_q(c, a, d);
        else if constexpr (op == IntOp::Gcd)
            mpz_gcd(c, a, b);
        else if constexpr (op == IntOp::AddMachine)
            mpz_add_ui(c, a, smallOperand);
        else
            mpz_mul_ui(c, a, smallOperand);
        benchmark::DoNotOptimize(c);
    }
    mpz_clear(c);
    mpz_clear(d);
    mpz_clear(b);
}

// Registers an operation twice, for the wrapper and for raw GMP, each with 64 and 1024 bits: Add
// gives ZZ/Add and mpz/Add. The final semicolon comes from the place of use.
#define ZARTA_INT_BENCH(op)                                                                        \
    BENCHMARK(BM_ZZ<IntOp::op>)->Name("ZZ/" #op)->Arg(64)->Arg(1024);                              \
    BENCHMARK(BM_mpz<IntOp::op>)->Name("mpz/" #op)->Arg(64)->Arg(1024)

ZARTA_INT_BENCH(Add);
ZARTA_INT_BENCH(Mul);
ZARTA_INT_BENCH(Div);
ZARTA_INT_BENCH(Gcd);
ZARTA_INT_BENCH(AddMachine);
ZARTA_INT_BENCH(MulMachine);

// In-place update, the form that reuses the target's memory.
void BM_ZZ_AddAssign(benchmark::State& state)
{
    const Operands x(state.range(0));
    ZZ c = x.myA;
    for (auto _ : state) {
        // The sum carries over between iterations. For 64 bits it starts at 2^63 or more and falls
        // by less than 2^48 each time, so its sign holds for at least 32768 iterations.
        c += x.myB;
        benchmark::DoNotOptimize(mpzref(c));
    }
}
BENCHMARK(BM_ZZ_AddAssign)->Name("ZZ/AddAssign")->Arg(64)->Arg(1024);

void BM_mpz_AddAssign(benchmark::State& state)
{
    const Operands x(state.range(0));
    mpz_t c;
    mpz_init_set(c, mpzref(x.myA));
    for (auto _ : state) {
        // GMP allows the target to be one of the operands, which makes this the raw counterpart of
        // +=.
        mpz_add(c, c, mpzref(x.myB));
        benchmark::DoNotOptimize(c);
    }
    mpz_clear(c);
}
BENCHMARK(BM_mpz_AddAssign)->Name("mpz/AddAssign")->Arg(64)->Arg(1024);

// ---- QQ against mpq ----

enum class RatOp
{
    Add,
    Mul,
    Div,
    AddInteger,
    MulInteger
};

// Two rationals whose numerators and denominators have about the given number of bits.
struct RationalOperands
{
    // For bits = 64 the denominators come from operands of 71 and at most 71 * 3 / 4 = 53 bits.
    // Neither can be zero: bottom.myA is positive before 2 is added, and bottom.myB is at most -1
    // before 2 is subtracted. myQ is positive, as both its parts are negative.
    explicit RationalOperands(std::int64_t bits)
    {
        const Operands top(bits);
        const Operands bottom(bits + 7);
        myP = QQ(top.myA, bottom.myA + 2);
        myQ = QQ(top.myB, bottom.myB - 2);
        myN = bottom.myB;
    }
    QQ myP;
    QQ myQ;
    ZZ myN;
};

// The integer cases pass myN to the operator as a ZZ, while BM_mpq works on an integer already
// turned into a rational.
template <RatOp op> void BM_QQ(benchmark::State& state)
{
    const RationalOperands x(state.range(0));
    QQ c;
    for (auto _ : state) {
        if constexpr (op == RatOp::Add)
            c = x.myP + x.myQ;
        else if constexpr (op == RatOp::Mul)
            c = x.myP * x.myQ;
        else if constexpr (op == RatOp::Div)
            c = x.myP / x.myQ;
        else if constexpr (op == RatOp::AddInteger)
            c = x.myP + x.myN;
        else
            c = x.myP * x.myN;
        benchmark::DoNotOptimize(mpqref(c));
    }
}

template <RatOp op> void BM_mpq(benchmark::State& state)
{
    const RationalOperands x(state.range(0));
    mpq_srcptr p = mpqref(x.myP);
    mpq_srcptr q = mpqref(x.myQ);
    // The usual raw-GMP way to combine a rational with an integer: an integer-valued mpq.
    mpq_t n;
    mpq_init(n);
    // Sets the denominator to 1. The conversion happens once, before the loop, so its cost is not
    // measured.
    mpq_set_z(n, mpzref(x.myN));
    mpq_t c;
    mpq_init(c);
    for (auto _ : state) {
        if constexpr (op == RatOp::Add)
            mpq_add(c, p, q);
        else if constexpr (op == RatOp::Mul)
            mpq_mul(c, p, q);
        else if constexpr (op == RatOp::Div)
            mpq_div(c, p, q);
        else if constexpr (op == RatOp::AddInteger)
            mpq_add(c, p, n);
        else
            mpq_mul(c, p, n);
        benchmark::DoNotOptimize(c);
    }
    mpq_clear(c);
    mpq_clear(n);
}

#define ZARTA_RAT_BENCH(op)                                                                        \
    BENCHMARK(BM_QQ<RatOp::op>)->Name("QQ/" #op)->Arg(64)->Arg(1024);                              \
    BENCHMARK(BM_mpq<RatOp::op>)->Name("mpq/" #op)->Arg(64)->Arg(1024)

ZARTA_RAT_BENCH(Add);
ZARTA_RAT_BENCH(Mul);
ZARTA_RAT_BENCH(Div);
ZARTA_RAT_BENCH(AddInteger);
ZARTA_RAT_BENCH(MulInteger);

// ---- Number theory ----

// A number with a prime cofactor above 10^14: trial division runs through every prime up to
// 10^7, then the cofactor's primality is proved.
void BM_FactorLargeCofactor(benchmark::State& state)
{
    // The cofactor is given as a decimal string because it exceeds the range of 64-bit integers.
    const ZZ N = ZZ(2 * 3 * 5 * 7) * ZZ("100000000000000000039");
    for (auto _ : state)
        benchmark::DoNotOptimize(factor(N));
}
BENCHMARK(BM_FactorLargeCofactor)->Name("factor/ZZ_large_cofactor")->Unit(benchmark::kMillisecond);

// A product of small primes: trial division stops at the square root of the cofactor.
void BM_FactorSmooth(benchmark::State& state)
{
    // Without the powers of 2 and 3, 999985999949 remains, whose square root is just under 999993.
    // The divisors therefore have to climb to 999983 before the cofactor splits.
    const ZZ N = power(ZZ(2), 40) * power(ZZ(3), 20) * ZZ(1000003) * ZZ(999983);
    for (auto _ : state)
        benchmark::DoNotOptimize(factor(N));
}
BENCHMARK(BM_FactorSmooth)->Name("factor/ZZ_smooth")->Unit(benchmark::kMicrosecond);

void BM_FactorMachine(benchmark::State& state)
{
    std::int32_t n = 2147483000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(factor(n));
        // Cycles through the 648 values up to 2^31 - 1, so the time averages over easy and hard
        // numbers. Testing for the maximum before adding avoids signed overflow.
        n = (n == 2147483647) ? 2147483000 : n + 1;
    }
}
BENCHMARK(BM_FactorMachine)->Name("factor/machine_near_2^31")->Unit(benchmark::kMicrosecond);

void BM_IsPrimeWord(benchmark::State& state)
{
    std::uint32_t n = 4000000001u;
    for (auto _ : state) {
        benchmark::DoNotOptimize(IsPrime(n));
        // A step of 2 keeps n odd, even when the unsigned value wraps from 4294967295 to 1.
        n += 2;
    }
}
BENCHMARK(BM_IsPrimeWord)->Name("IsPrime/32bit_odd");

void BM_IsPrimeWordPrime(benchmark::State& state)
{
    // 4294967291 is 2^32 - 5, the largest prime of 32 bits, so no small divisor can end the test
    // early.
    for (auto _ : state)
        benchmark::DoNotOptimize(IsPrime(4294967291u));
}
BENCHMARK(BM_IsPrimeWordPrime)->Name("IsPrime/32bit_prime");

void BM_IsPrimeMersenne61(benchmark::State& state)
{
    const ZZ M61("2305843009213693951");
    for (auto _ : state)
        benchmark::DoNotOptimize(IsPrime(M61));
}
BENCHMARK(BM_IsPrimeMersenne61)->Name("IsPrime/2^61-1")->Unit(benchmark::kMillisecond);

void BM_NextPrime(benchmark::State& state)
{
    // Each iteration repeats the same search, from 10^9 to the prime 1000000007.
    for (auto _ : state)
        benchmark::DoNotOptimize(NextPrime(1000000000));
}
BENCHMARK(BM_NextPrime)->Name("NextPrime/10^9");

} // namespace

// Cost of ring-element arithmetic over the global rings of integers and rationals against the
// same operations on raw GMP values.
#include "Zarta/QQ.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/ZZ.h"
#include "Zarta/ring.h"

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstdint>

namespace {

using namespace Zarta;

// x + y, x * y, x += y; then x with a machine integer and with a ZZ scalar (y's value for the
// integers, an integer of y's size for the rationals), which the ring uses directly.
enum class Op
{
    // Each operation loop ends in a plain else, which stands for MulZZ in RingElemLoop and BM_RawQ
    // but for AddAssignMachine in BM_RawZ. A new enumerator compiles without its own branch and is
    // then timed as that last operation.
    Add,
    Mul,
    AddAssign,
    AddMachine,
    MulMachine,
    AddAssignMachine,
    AddZZ,
    MulZZ
};

// Positive, so its conversion to the unsigned long operand of the GMP _ui calls keeps the value.
constexpr std::int32_t smallOperand = 123456789;

// Two integers of about the given number of bits, seeded, the second shorter and negative.
void MakeIntegers(ZZ& a, ZZ& b, std::int64_t bits)
{
    gmp_randstate_t state;
    gmp_randinit_mt(state);
    // The fixed seed makes every call with the same bits give the same pair, so the ring and raw
    // benchmarks work on equal operands.
    gmp_randseed_ui(state, 20261221);
    mpz_urandomb(mpzref(a), state, static_cast<mp_bitcnt_t>(bits));
    // With bits = 64 this draws 48 bits, with 1024 it draws 768.
    mpz_urandomb(mpzref(b), state, static_cast<mp_bitcnt_t>(bits * 3 / 4));
    // The random value may have leading zeros; setting the top bit makes a exactly bits long.
    mpz_setbit(mpzref(a), static_cast<mp_bitcnt_t>(bits - 1));
    // An odd b cannot be zero, so the negation below gives a strictly negative number.
    mpz_setbit(mpzref(b), 0);
    mpz_neg(mpzref(b), mpzref(b));
    gmp_randclear(state);
}

// Two rationals with numerators and denominators of about the given number of bits.
void MakeRationals(QQ& p, QQ& q, std::int64_t bits)
{
    ZZ a, b, c, d;
    MakeIntegers(a, b, bits);
    // The 7 extra bits make the denominators differ from the numerators despite the shared seed:
    // for bits = 64, c has 71 bits and d at most 53.
    MakeIntegers(c, d, bits + 7);
    // Neither denominator can be zero: c is positive, so c + 2 is too, and d is at most -1, so d -
    // 2 is at most -3.
    p = QQ(a, c + 2);
    q = QQ(b, d - 2);
}

template <Op op>
void RingElemLoop(benchmark::State& state, const ring& R, const RingElem& x, const RingElem& y,
                  const ZZ& N)
{
    RingElem z(R);
    // Carried over from one iteration to the next: after k steps of AddAssign it holds x + k*y, so
    // its size depends on the iteration count. x itself stays unchanged.
    RingElem acc(x);
    for (auto _ : state) {
        // The choice is made at compile time, so the timed loop holds one operation and no branch
        // on op.
        if constexpr (op == Op::Add)
            z = x + y;
        else if constexpr (op == Op::Mul)
            z = x * y;
        else if constexpr (op == Op::AddAssign)
            acc += y;
        else if constexpr (op == Op::AddMachine)
            z = x + smallOperand;
        else if constexpr (op == Op::MulMachine)
            z = x * smallOperand;
        else if constexpr (op == Op::AddAssignMachine)
            acc += smallOperand;
        else if constexpr (op == Op::AddZZ)
            z = x + N;
        else
            z = x * N;
        benchmark::DoNotOptimize(raw(z));
        benchmark::DoNotOptimize(raw(acc));
    }
}

template <Op op> void BM_RingZ(benchmark::State& state)
{
    ZZ a, b;
    MakeIntegers(a, b, state.range(0));
    const ring& R = RingZ();
    RingElemLoop<op>(state, R, RingElem(R, a), RingElem(R, b), b);
}

template <Op op> void BM_RingQ(benchmark::State& state)
{
    QQ p, q;
    MakeRationals(p, q, state.range(0));
    ZZ a, b;
    // Same bits and seed as the numerators in MakeRationals, so b is the integer from which q was
    // built.
    MakeIntegers(a, b, state.range(0));
    const ring& R = RingQ();
    RingElemLoop<op>(state, R, RingElem(R, p), RingElem(R, q), b);
}

template <Op op> void BM_RawZ(benchmark::State& state)
{
    ZZ a, b;
    MakeIntegers(a, b, state.range(0));
    mpz_t z, acc;
    mpz_init(z);
    mpz_init_set(acc, mpzref(a));
    for (auto _ : state) {
        // The ZZ scalar of BM_RingZ is b itself, so the ZZ variants share the plain calls.
        if constexpr (op == Op::Add || op == Op::AddZZ)
            mpz_add(z, mpzref(a), mpzref(b));
        else if constexpr (op == Op::Mul || op == Op::MulZZ)
            mpz_mul(z, mpzref(a), mpzref(b));
        else if constexpr (op == Op::AddAssign)
            mpz_add(acc, acc, mpzref(b));
        else if constexpr (op == Op::AddMachine)
            mpz_add_ui(z, mpzref(a), smallOperand);
        else if constexpr (op == Op::MulMachine)
            mpz_mul_ui(z, mpzref(a), smallOperand);
        else
            mpz_add_ui(acc, acc, smallOperand);
        benchmark::DoNotOptimize(z);
        benchmark::DoNotOptimize(acc);
    }
    mpz_clear(acc);
    mpz_clear(z);
}

template <Op op> void BM_RawQ(benchmark::State& state)
{
    QQ p, q;
    MakeRationals(p, q, state.range(0));
    ZZ a, b;
    MakeIntegers(a, b, state.range(0));
    mpq_t z, acc, n, N;
    mpq_init(z);
    mpq_init(acc);
    mpq_set(acc, mpqref(p));
    mpq_init(n);
    // mpq_add and mpq_mul take only rational operands, so both integer scalars become fractions
    // over 1 here, outside the timed loop.
    mpq_set_ui(n, smallOperand, 1);
    mpq_init(N);
    mpq_set_z(N, mpzref(b));
    for (auto _ : state) {
        if constexpr (op == Op::Add)
            mpq_add(z, mpqref(p), mpqref(q));
        else if constexpr (op == Op::Mul)
            mpq_mul(z, mpqref(p), mpqref(q));
        else if constexpr (op == Op::AddAssign)
            mpq_add(acc, acc, mpqref(q));
        else if constexpr (op == Op::AddMachine)
            mpq_add(z, mpqref(p), n);
        else if constexpr (op == Op::MulMachine)
            mpq_mul(z, mpqref(p), n);
        else if constexpr (op == Op::AddAssignMachine)
            mpq_add(acc, acc, n);
        else if constexpr (op == Op::AddZZ)
            mpq_add(z, mpqref(p), N);
        else
            mpq_mul(z, mpqref(p), N);
        benchmark::DoNotOptimize(z);
        benchmark::DoNotOptimize(acc);
    }
    mpq_clear(N);
    mpq_clear(n);
    mpq_clear(acc);
    mpq_clear(z);
}

// The argument serves both as enumerator and, through #op, as text: Add registers
// BM_RingZ<Op::Add> as "RingZ/Add". Arg is the bit count read by state.range(0). The last line has
// no semicolon, as the use supplies it.
#define ZARTA_RING_BENCH(op)                                                                       \
    BENCHMARK(BM_RingZ<Op::op>)->Name("RingZ/" #op)->Arg(64)->Arg(1024);                           \
    BENCHMARK(BM_RawZ<Op::op>)->Name("RingZ_mpz/" #op)->Arg(64)->Arg(1024);                        \
    BENCHMARK(BM_RingQ<Op::op>)->Name("RingQ/" #op)->Arg(64)->Arg(1024);                           \
    BENCHMARK(BM_RawQ<Op::op>)->Name("RingQ_mpq/" #op)->Arg(64)->Arg(1024)

// Each line registers four benchmarks at two sizes; an operation not listed here is never run.
ZARTA_RING_BENCH(Add);
ZARTA_RING_BENCH(Mul);
ZARTA_RING_BENCH(AddAssign);
ZARTA_RING_BENCH(AddMachine);
ZARTA_RING_BENCH(MulMachine);
ZARTA_RING_BENCH(AddAssignMachine);
ZARTA_RING_BENCH(AddZZ);
ZARTA_RING_BENCH(MulZZ);

} // namespace

// Cost of multiply-add loops (a dot product, and Horner's rule at a machine integer) modulo a
// small prime: the 32-bit arithmetic with its reciprocal reduction, the double arithmetic, and
// elements of a small prime field through the ring interface, against a plain remainder by the
// hardware division.
#include "Zarta/GlobalManager.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingFpDouble.h"
#include "Zarta/SmallFpDoubleImpl.h"
#include "Zarta/SmallFpImpl.h"
#include "Zarta/ring.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using Zarta::ResidueSetting;

constexpr std::int64_t VectorLength = 1024;
constexpr std::uint32_t SmallPrime = 32749;    // the 32-bit arithmetic's range
constexpr std::uint32_t LargePrime = 67108859; // only the double arithmetic reaches it

// VectorLength residues modulo p, the same for every run.
std::vector<std::uint32_t> Residues(std::uint32_t p, std::uint32_t seed)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<std::uint32_t> pick(0, p - 1);
    std::vector<std::uint32_t> v(VectorLength);
    for (std::uint32_t& x : v)
        x = pick(gen);
    return v;
}

void SetCounters(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * VectorLength);
}

// The baseline: one hardware remainder per step, on 32-bit words for a p below 2^16 and on
// 64-bit words for a larger one.
void BM_PlainRemainder(benchmark::State& state)
{
    const std::uint32_t p = static_cast<std::uint32_t>(state.range(0));
    const std::vector<std::uint32_t> a = Residues(p, 1);
    const std::vector<std::uint32_t> b = Residues(p, 2);
    for (auto _ : state) {
        std::uint64_t acc = 0;
        for (std::int64_t i = 0; i < VectorLength; ++i)
            acc = (acc + std::uint64_t{a[i]} * b[i]) % p;
        benchmark::DoNotOptimize(acc);
    }
    SetCounters(state);
}
BENCHMARK(BM_PlainRemainder)->Arg(SmallPrime)->Arg(LargePrime);

void BM_PlainRemainder32(benchmark::State& state)
{
    const std::uint32_t p = SmallPrime;
    const std::vector<std::uint32_t> a = Residues(p, 1);
    const std::vector<std::uint32_t> b = Residues(p, 2);
    for (auto _ : state) {
        std::uint32_t acc = 0;
        for (std::int64_t i = 0; i < VectorLength; ++i)
            acc = (acc + a[i] * b[i]) % p;
        benchmark::DoNotOptimize(acc);
    }
    SetCounters(state);
}
BENCHMARK(BM_PlainRemainder32);

void BM_SmallFpImplFusedAddMul(benchmark::State& state)
{
    const Zarta::SmallFpImpl F(SmallPrime, ResidueSetting::NonNegativeResidues);
    const std::vector<std::uint32_t> a = Residues(SmallPrime, 1);
    const std::vector<std::uint32_t> b = Residues(SmallPrime, 2);
    for (auto _ : state) {
        Zarta::SmallFpImpl::value_t acc = 0;
        for (std::int64_t i = 0; i < VectorLength; ++i)
            F.myIsZeroAddMul(acc, a[i], b[i]);
        benchmark::DoNotOptimize(acc);
    }
    SetCounters(state);
}
BENCHMARK(BM_SmallFpImplFusedAddMul);

void BM_SmallFpImplMulThenAdd(benchmark::State& state)
{
    const Zarta::SmallFpImpl F(SmallPrime, ResidueSetting::NonNegativeResidues);
    const std::vector<std::uint32_t> a = Residues(SmallPrime, 1);
    const std::vector<std::uint32_t> b = Residues(SmallPrime, 2);
    for (auto _ : state) {
        Zarta::SmallFpImpl::value_t acc = 0;
        for (std::int64_t i = 0; i < VectorLength; ++i)
            acc = F.myAdd(acc, F.myMul(a[i], b[i]));
        benchmark::DoNotOptimize(acc);
    }
    SetCounters(state);
}
BENCHMARK(BM_SmallFpImplMulThenAdd);

void BM_SmallFpDoubleImplFusedAddMul(benchmark::State& state)
{
    const std::uint32_t p = static_cast<std::uint32_t>(state.range(0));
    const Zarta::SmallFpDoubleImpl F(p, ResidueSetting::NonNegativeResidues);
    const std::vector<std::uint32_t> ia = Residues(p, 1);
    const std::vector<std::uint32_t> ib = Residues(p, 2);
    const std::vector<double> a(ia.begin(), ia.end());
    const std::vector<double> b(ib.begin(), ib.end());
    for (auto _ : state) {
        Zarta::SmallFpDoubleImpl::value_t acc = 0;
        for (std::int64_t i = 0; i < VectorLength; ++i)
            F.myIsZeroAddMul(acc, a[i], b[i]);
        benchmark::DoNotOptimize(acc);
    }
    SetCounters(state);
}
BENCHMARK(BM_SmallFpDoubleImplFusedAddMul)->Arg(SmallPrime)->Arg(LargePrime);

// Elements of a field made by the factory of the given kind; acc += a[i] * b[i] makes one
// temporary element per step, as user code does.
template <typename Factory>
void RingElemAddMul(benchmark::State& state, Factory newField, std::uint32_t p)
{
    const Zarta::GlobalManager manager;
    const Zarta::ring F = newField(p);
    std::vector<Zarta::RingElem> a;
    std::vector<Zarta::RingElem> b;
    for (const std::uint32_t x : Residues(p, 1))
        a.emplace_back(F, x);
    for (const std::uint32_t x : Residues(p, 2))
        b.emplace_back(F, x);
    Zarta::RingElem acc(F);
    for (auto _ : state) {
        acc = 0;
        for (std::int64_t i = 0; i < VectorLength; ++i)
            acc += a[i] * b[i];
        benchmark::DoNotOptimize(raw(acc).myRawPtr());
    }
    SetCounters(state);
}

// The same loop through the ring's fused kernel on raw values: one virtual call per step and
// no temporary.
template <typename Factory>
void RingKernelAddMul(benchmark::State& state, Factory newField, std::uint32_t p)
{
    const Zarta::GlobalManager manager;
    const Zarta::ring F = newField(p);
    std::vector<Zarta::RingElem> a;
    std::vector<Zarta::RingElem> b;
    for (const std::uint32_t x : Residues(p, 1))
        a.emplace_back(F, x);
    for (const std::uint32_t x : Residues(p, 2))
        b.emplace_back(F, x);
    Zarta::RingElem acc(F);
    for (auto _ : state) {
        acc = 0;
        for (std::int64_t i = 0; i < VectorLength; ++i)
            F->myAddMulIsZero(raw(acc), raw(a[i]), raw(b[i]));
        benchmark::DoNotOptimize(raw(acc).myRawPtr());
    }
    SetCounters(state);
}

Zarta::ring NewFp(std::uint32_t p)
{
    return Zarta::NewRingFp(Zarta::MachineInteger(p), ResidueSetting::NonNegativeResidues);
}

Zarta::ring NewFpDouble(std::uint32_t p)
{
    return Zarta::NewRingFpDouble(Zarta::MachineInteger(p), ResidueSetting::NonNegativeResidues);
}

void BM_RingFpRingElemAddMul(benchmark::State& state)
{
    RingElemAddMul(state, NewFp, SmallPrime);
}
BENCHMARK(BM_RingFpRingElemAddMul);

void BM_RingFpKernelAddMul(benchmark::State& state)
{
    RingKernelAddMul(state, NewFp, SmallPrime);
}
BENCHMARK(BM_RingFpKernelAddMul);

void BM_RingFpDoubleRingElemAddMul(benchmark::State& state)
{
    RingElemAddMul(state, NewFpDouble, LargePrime);
}
BENCHMARK(BM_RingFpDoubleRingElemAddMul);

// Horner's rule with a machine-integer point, acc = acc * 31 + a[i]: the scalar meets the
// element directly, first on residues, then on elements of the field.
constexpr std::uint32_t HornerPoint = 31;

void BM_SmallFpImplHorner(benchmark::State& state)
{
    const Zarta::SmallFpImpl F(SmallPrime, ResidueSetting::NonNegativeResidues);
    const std::vector<std::uint32_t> a = Residues(SmallPrime, 1);
    for (auto _ : state) {
        Zarta::SmallFpImpl::value_t acc = 0;
        for (std::int64_t i = 0; i < VectorLength; ++i)
            acc = F.myAdd(F.myMul(acc, HornerPoint), a[i]);
        benchmark::DoNotOptimize(acc);
    }
    SetCounters(state);
}
BENCHMARK(BM_SmallFpImplHorner);

void BM_RingFpRingElemHorner(benchmark::State& state)
{
    const Zarta::GlobalManager manager;
    const Zarta::ring F = NewFp(SmallPrime);
    std::vector<Zarta::RingElem> a;
    for (const std::uint32_t x : Residues(SmallPrime, 1))
        a.emplace_back(F, x);
    Zarta::RingElem acc(F);
    for (auto _ : state) {
        acc = 0;
        for (std::int64_t i = 0; i < VectorLength; ++i) {
            acc *= HornerPoint;
            acc += a[i];
        }
        benchmark::DoNotOptimize(raw(acc).myRawPtr());
    }
    SetCounters(state);
}
BENCHMARK(BM_RingFpRingElemHorner);

} // namespace

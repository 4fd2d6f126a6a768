// Cost of the power-product operations that Groebner bases repeat most: sorting, comparing,
// multiplying and testing divisibility of random power products in 8 indeterminates, in each
// representation, under degree-reverse-lex and under a matrix ordering.
#include "Zarta/MatrixForOrdering.h"
#include "Zarta/PPMonoid.h"
#include "Zarta/PPMonoidEv.h"
#include "Zarta/PPMonoidEvOv.h"
#include "Zarta/PPMonoidOv.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/symbol.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Zarta;

constexpr std::int32_t NumIndeterminates = 8;
constexpr std::size_t Count = 1000000;

std::vector<symbol> Names()
{
    std::vector<symbol> names;
    for (std::int32_t i = 0; i < NumIndeterminates; ++i)
        names.emplace_back("x", i);
    return names;
}

// Argument 0: the representation (Ev, Ov, EvOv); argument 1: the ordering (degrevlex, or the
// degrevlex matrix as a matrix ordering, which the monoids treat as a general one).
PPMonoid MakeMonoid(const benchmark::State& state)
{
    const PPOrdering ord =
        state.range(1) == 0
            ? NewStdDegRevLexOrdering(NumIndeterminates)
            : NewMatrixOrdering(NumIndeterminates, 1, StdDegRevLexMat(NumIndeterminates));
    switch (state.range(0)) {
    case 0:
        return NewPPMonoidEv(Names(), ord);
    case 1:
        return NewPPMonoidOv(Names(), ord);
    default:
        return NewPPMonoidEvOv(Names(), ord);
    }
}

// count power products with exponents 0 .. 7, the same for every run with one seed.
std::vector<PPMonoidElem> RandomPPs(const PPMonoid& PPM, std::uint32_t seed,
                                    std::size_t count = Count)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<std::int32_t> pick(0, 7);
    std::vector<PPMonoidElem> pps;
    pps.reserve(count);
    std::vector<std::int32_t> expv(NumIndeterminates);
    for (std::size_t k = 0; k < count; ++k) {
        for (std::int32_t& e : expv)
            e = pick(gen);
        pps.emplace_back(PPM, expv);
    }
    return pps;
}

void Label(benchmark::State& state, const PPMonoid& PPM)
{
    const char* const reprs[] = {"Ev", "Ov", "EvOv"};
    state.SetLabel(std::string(reprs[state.range(0)]) +
                   (state.range(1) == 0 ? " degrevlex" : " matrix"));
    (void)PPM;
}

// Sorting the raw values with the monoid's comparison, as the polynomial code sorts its terms;
// "cmp" is the time per comparison.
void BM_SortRaw(benchmark::State& state)
{
    const PPMonoid PPM = MakeMonoid(state);
    const std::vector<PPMonoidElem> pps = RandomPPs(PPM, 1);
    std::vector<const void*> original;
    for (const PPMonoidElem& pp : pps)
        original.push_back(raw(pp).myRawPtr());
    const PPMonoidBase* const M = PPM.myRawPtr();
    std::int64_t comparisons = 0;
    std::vector<const void*> v;
    for (auto _ : state) {
        state.PauseTiming();
        v = original;
        state.ResumeTiming();
        std::sort(v.begin(), v.end(), [M, &comparisons](const void* a, const void* b) {
            ++comparisons;
            return M->myCmp(PPMonoidElemConstRawPtr(a), PPMonoidElemConstRawPtr(b)) < 0;
        });
        benchmark::DoNotOptimize(v.data());
    }
    state.counters["cmp"] =
        benchmark::Counter(static_cast<double>(comparisons),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Count));
    Label(state, PPM);
}
BENCHMARK(BM_SortRaw)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Sorting the power products themselves with operator<, which checks the monoids first.
void BM_SortElems(benchmark::State& state)
{
    const PPMonoid PPM = MakeMonoid(state);
    const std::vector<PPMonoidElem> original = RandomPPs(PPM, 1);
    std::int64_t comparisons = 0;
    std::vector<PPMonoidElem> v;
    for (auto _ : state) {
        state.PauseTiming();
        v = original;
        state.ResumeTiming();
        std::sort(v.begin(), v.end(), [&comparisons](const PPMonoidElem& a, const PPMonoidElem& b) {
            ++comparisons;
            return a < b;
        });
        benchmark::DoNotOptimize(v.data());
    }
    state.counters["cmp"] =
        benchmark::Counter(static_cast<double>(comparisons),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Count));
    Label(state, PPM);
}
BENCHMARK(BM_SortElems)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The pair benchmarks: representation, ordering, and the number of pairs: 1024 (in cache, so
// the cost of the operation itself) or 10^6 (from memory).
const std::vector<std::vector<std::int64_t>> PairArgs = {{0, 1, 2}, {0, 1}, {1024, 1000000}};

// One checked comparison per pair.
void BM_Compare(benchmark::State& state)
{
    const PPMonoid PPM = MakeMonoid(state);
    const std::size_t n = static_cast<std::size_t>(state.range(2));
    const std::vector<PPMonoidElem> a = RandomPPs(PPM, 1, n);
    const std::vector<PPMonoidElem> b = RandomPPs(PPM, 2, n);
    for (auto _ : state) {
        int sum = 0;
        for (std::size_t k = 0; k < n; ++k)
            sum += cmp(a[k], b[k]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
    Label(state, PPM);
}
BENCHMARK(BM_Compare)->ArgsProduct(PairArgs);

// The product into an existing value (the monoid's myMul, as polynomial arithmetic uses it).
void BM_MulInPlace(benchmark::State& state)
{
    const PPMonoid PPM = MakeMonoid(state);
    const std::size_t n = static_cast<std::size_t>(state.range(2));
    const std::vector<PPMonoidElem> a = RandomPPs(PPM, 1, n);
    const std::vector<PPMonoidElem> b = RandomPPs(PPM, 2, n);
    std::vector<PPMonoidElem> r = RandomPPs(PPM, 3, n);
    const PPMonoidBase* const M = PPM.myRawPtr();
    for (auto _ : state) {
        for (std::size_t k = 0; k < n; ++k)
            M->myMul(raw(r[k]), raw(a[k]), raw(b[k]));
        benchmark::DoNotOptimize(r.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
    Label(state, PPM);
}
BENCHMARK(BM_MulInPlace)->ArgsProduct(PairArgs);

// The checked product a*b as a new power product (a value from the monoid's pool).
void BM_MulNew(benchmark::State& state)
{
    const PPMonoid PPM = MakeMonoid(state);
    const std::size_t n = static_cast<std::size_t>(state.range(2));
    const std::vector<PPMonoidElem> a = RandomPPs(PPM, 1, n);
    const std::vector<PPMonoidElem> b = RandomPPs(PPM, 2, n);
    for (auto _ : state) {
        for (std::size_t k = 0; k < n; ++k) {
            const PPMonoidElem p = a[k] * b[k];
            benchmark::DoNotOptimize(raw(p).myRawPtr());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
    Label(state, PPM);
}
BENCHMARK(BM_MulNew)->ArgsProduct(PairArgs);

// The checked divisibility test; about one pair in 8 divides, so both outcomes occur.
void BM_IsDivisible(benchmark::State& state)
{
    const PPMonoid PPM = MakeMonoid(state);
    const std::size_t n = static_cast<std::size_t>(state.range(2));
    const std::vector<PPMonoidElem> a = RandomPPs(PPM, 1, n);
    std::vector<PPMonoidElem> b = RandomPPs(PPM, 2, n);
    for (std::size_t k = 0; k < n; k += 8)
        b[k] = gcd(a[k], b[k]);
    for (auto _ : state) {
        std::int64_t count = 0;
        for (std::size_t k = 0; k < n; ++k)
            count += IsDivisible(a[k], b[k]) ? 1 : 0;
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
    Label(state, PPM);
}
BENCHMARK(BM_IsDivisible)->ArgsProduct(PairArgs);

} // namespace

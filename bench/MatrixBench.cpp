// Cost of determinants and ranks of random square matrices over the integers (entries below
// 2^30 in magnitude), the rationals (such numerators over denominators below 2^10) and the
// prime field of 32003 elements.
#include "Zarta/DenseMatrix.h"
#include "Zarta/MatrixArith.h"
#include "Zarta/QQ.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/ZZ.h"
#include "Zarta/matrix.h"
#include "Zarta/ring.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

namespace {

using namespace Zarta;

enum class Kind : std::int64_t
{
    Integers,
    Rationals,
    PrimeField
};

// The n x n matrix of the given kind, the same for every run.
matrix RandomSquare(Kind kind, std::int32_t n)
{
    std::mt19937_64 gen(20240611 + n);
    std::uniform_int_distribution<std::int64_t> numerator(-(std::int64_t{1} << 30) + 1,
                                                          (std::int64_t{1} << 30) - 1);
    std::uniform_int_distribution<std::int64_t> denominator(1, (1 << 10) - 1);
    const ring R = kind == Kind::Integers    ? RingZ()
                   : kind == Kind::Rationals ? RingQ()
                                             : NewRingFp(ZZ(32003));
    matrix M = NewDenseMat(R, n, n);
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j) {
            const ZZ N(MachineInteger(numerator(gen)));
            if (kind == Kind::Rationals)
                SetEntry(M, i, j, QQ(N, ZZ(MachineInteger(denominator(gen)))));
            else
                SetEntry(M, i, j, N);
        }
    return M;
}

void BM_Det(benchmark::State& state)
{
    const matrix M =
        RandomSquare(static_cast<Kind>(state.range(0)), static_cast<std::int32_t>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(det(M));
}

void BM_Rank(benchmark::State& state)
{
    const matrix M =
        RandomSquare(static_cast<Kind>(state.range(0)), static_cast<std::int32_t>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(rank(M));
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"ring", "n"})->Unit(benchmark::kMillisecond);
    for (std::int64_t kind : {0, 1, 2})
        for (std::int64_t n : {50, 100})
            b->Args({kind, n});
}

BENCHMARK(BM_Det)->Apply(Sizes);
BENCHMARK(BM_Rank)->Apply(Sizes);

} // namespace

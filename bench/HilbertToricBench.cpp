// Cost of Hilbert-Poincare numerators of monomial ideals ((x1..x8)^6, the square-free monomials
// of degree 4 in 16 indeterminates, the edge ideal of a 30-cycle) and of toric ideals (the 4x4
// independence model, the Birkhoff polytope B4, the no-3-way-interaction model 3x3x4), by the
// kernels on exponent vectors and by the entries on ideals of a polynomial ring.
#include "Zarta/DenseMatrix.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/TmpHilbert.h"
#include "Zarta/TmpToric.h"
#include "Zarta/ideal.h"
#include "Zarta/matrix.h"
#include "hilbert/HilbertNumerator.h"
#include "hilbert/Toric.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <vector>

namespace {

using namespace Zarta;

using Gens = std::vector<MonomialExponents>;
using IntRows = std::vector<std::vector<std::int32_t>>;

// Lists the exponent vectors of degree exactly d in n indeterminates, each once, by sharing d out
// position by position. With n = 8 and d = 6 that gives C(13, 6) = 1716 generators. n must be at
// least 1, since the recursion ends at position n - 1.
Gens MaxIdealPower(std::size_t n, long d)
{
    Gens gens;
    MonomialExponents e(n, 0);
    // A std::function, because the lambda has to call itself by name. All levels write into the
    // one vector e; it needs no resetting, as every position is overwritten on the way to the next
    // push_back.
    std::function<void(std::size_t, long)> fill = [&](std::size_t i, long left) {
        if (i + 1 == n) {
            // The last position takes whatever degree is left, so each stored vector sums to d.
            // For n = 2, d = 2 the order is (2,0), (1,1), (0,2).
            e[i] = left;
            gens.push_back(e);
            return;
        }
        for (long a = left; a >= 0; --a) {
            e[i] = a;
            fill(i + 1, left - a);
        }
    };
    fill(0, d);
    return gens;
}

// Walks through all 2^n bit masks and keeps those with d bits set: for n = 16, d = 4, 1820 of
// 65536. n must stay below 32, the width of the shifted unsigned value.
Gens SquareFree(std::size_t n, int d)
{
    Gens gens;
    for (std::uint32_t bits = 0; bits < (1u << n); ++bits) {
        if (__builtin_popcount(bits) != d)
            continue;
        MonomialExponents e(n, 0);
        // Bit i becomes the exponent of indeterminate i, so the mask 1011 in binary gives 1, 1, 0,
        // 1, followed by zeros.
        for (std::size_t i = 0; i < n; ++i)
            e[i] = (bits >> i) & 1u;
        gens.push_back(e);
    }
    return gens;
}

Gens CycleEdges(std::size_t n)
{
    Gens gens;
    for (std::size_t i = 0; i < n; ++i) {
        MonomialExponents e(n, 0);
        // The remainder closes the cycle: with n = 30, the last edge i = 29 joins positions 29 and
        // 0.
        e[i] = e[(i + 1) % n] = 1;
        gens.push_back(e);
    }
    return gens;
}

void BM_HilbertNumerator(benchmark::State& state, const Gens& gens)
{
    // The number of indeterminates is read off the first generator, so gens must not be empty and
    // its vectors must share one length.
    const auto n = static_cast<std::int32_t>(gens[0].size());
    for (auto _ : state)
        benchmark::DoNotOptimize(HilbertNumeratorOfMonomials(gens, n));
}

BENCHMARK_CAPTURE(BM_HilbertNumerator, MaxIdeal8Power6, MaxIdealPower(8, 6))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HilbertNumerator, SquareFree16Degree4, SquareFree(16, 4))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HilbertNumerator, Cycle30Edges, CycleEdges(30))->Unit(benchmark::kMillisecond);

// The same numerators through ideals of Q[x_1, ..., x_n], a new ideal (and so its monomial
// Groebner basis) every run.
void BM_HilbertNumQuot(benchmark::State& state, const Gens& gens)
{
    // The ring and the monomials are built once, ahead of the timed loop; only the ideal and its
    // numerator are timed.
    const SparsePolyRing P = NewPolyRing(RingQ(), static_cast<long>(gens[0].size()));
    std::vector<RingElem> monomials;
    for (const MonomialExponents& e : gens)
        monomials.push_back(monomial(P, 1, std::vector<std::int32_t>(e.begin(), e.end())));
    for (auto _ : state)
        benchmark::DoNotOptimize(HilbertNumQuot(ideal(P, monomials)));
}

BENCHMARK_CAPTURE(BM_HilbertNumQuot, MaxIdeal8Power6, MaxIdealPower(8, 6))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HilbertNumQuot, SquareFree16Degree4, SquareFree(16, 4))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HilbertNumQuot, Cycle30Edges, CycleEdges(30))->Unit(benchmark::kMillisecond);

// The matrix of the r x c independence model: row and column sums of a table.
IntRows Independence(std::int32_t r, std::int32_t c)
{
    IntRows rows;
    for (std::int32_t i = 0; i < r + c; ++i) {
        rows.emplace_back();
        // Column a * c + b stands for cell (a, b). The first r rows mark the cells of one table
        // row, the other c those of one table column: for r = c = 4, row i = 5 has ones where b =
        // 1, in columns 1, 5, 9 and 13.
        for (std::int32_t a = 0; a < r; ++a)
            for (std::int32_t b = 0; b < c; ++b)
                rows.back().push_back(i < r ? (a == i) : (b == i - r));
    }
    return rows;
}

// The columns are the n x n permutation matrices.
IntRows Birkhoff(std::int32_t n)
{
    std::vector<std::int32_t> p(static_cast<std::size_t>(n));
    // Starting from the sorted order matters: next_permutation goes up lexicographically and
    // returns false after the last one, so a later start would miss permutations. The do-while
    // also records the identity, giving 24 for n = 4.
    std::iota(p.begin(), p.end(), 0);
    std::vector<std::vector<std::int32_t>> perms;
    do
        perms.push_back(p);
    while (std::next_permutation(p.begin(), p.end()));
    IntRows rows;
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j) {
            rows.emplace_back();
            // Row (i, j) has a one in the column of each permutation that sends i to j. For n = 4
            // the matrix is 16 x 24 with six ones in every row.
            for (const auto& q : perms)
                rows.back().push_back(q[static_cast<std::size_t>(i)] == j);
        }
    return rows;
}

// The two-way margins of an I x J x K table.
IntRows NoThreeWay(std::int32_t I, std::int32_t J, std::int32_t K)
{
    IntRows rows;
    // Appends one row, with a one for each cell the predicate accepts. The fixed loop order puts
    // cell (i, j, k) in column (i * J + j) * K + k for every row, which keeps the three families
    // of margins aligned. The parameter is auto because each lambda passed in has its own type.
    const auto margin = [&](auto inMargin) {
        rows.emplace_back();
        for (std::int32_t i = 0; i < I; ++i)
            for (std::int32_t j = 0; j < J; ++j)
                for (std::int32_t k = 0; k < K; ++k)
                    rows.back().push_back(inMargin(i, j, k));
    };
    // Sums over k. For 3 x 3 x 4, the row a = 1, b = 2 has its ones in columns 20 to 23; the three
    // families give 9 + 12 + 12 = 33 rows over 36 columns.
    for (std::int32_t a = 0; a < I; ++a)
        for (std::int32_t b = 0; b < J; ++b)
            margin([=](std::int32_t i, std::int32_t j, std::int32_t) { return i == a && j == b; });
    for (std::int32_t a = 0; a < I; ++a)
        for (std::int32_t c = 0; c < K; ++c)
            margin([=](std::int32_t i, std::int32_t, std::int32_t k) { return i == a && k == c; });
    for (std::int32_t b = 0; b < J; ++b)
        for (std::int32_t c = 0; c < K; ++c)
            margin([=](std::int32_t, std::int32_t j, std::int32_t k) { return j == b && k == c; });
    return rows;
}

void BM_ToricIdeal(benchmark::State& state, const IntRows& rows)
{
    // The column count comes from the first row, so rows must be non-empty and rectangular. The
    // conversion to a matrix stays outside the timing.
    const matrix M = NewDenseMat(RingZ(), static_cast<std::int32_t>(rows.size()),
                                 static_cast<std::int32_t>(rows[0].size()), rows);
    std::size_t size = 0;
    for (auto _ : state) {
        const std::vector<BinomialExponents> ideal = ToricIdealOfMatrix(M);
        size = ideal.size();
        benchmark::DoNotOptimize(size);
    }
    // Reports the size found by the last iteration; every iteration works on the same matrix.
    state.counters["generators"] = static_cast<double>(size);
}

BENCHMARK_CAPTURE(BM_ToricIdeal, Independence4x4, Independence(4, 4))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ToricIdeal, BirkhoffB4, Birkhoff(4))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ToricIdeal, NoThreeWay3x3x4, NoThreeWay(3, 3, 4))
    ->Unit(benchmark::kMillisecond);

// The same toric ideals as ideals of Q[x_1, ..., x_n].
void BM_MatSequentialToric(benchmark::State& state, const IntRows& rows)
{
    const matrix M = NewDenseMat(RingZ(), static_cast<std::int32_t>(rows.size()),
                                 static_cast<std::int32_t>(rows[0].size()), rows);
    // One indeterminate for each column of M. Ring and matrix are shared by all iterations, so
    // their construction is not timed.
    const SparsePolyRing P = NewPolyRing(RingQ(), static_cast<long>(rows[0].size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(MatKerToBListAndIndices(P, M));
}

BENCHMARK_CAPTURE(BM_MatSequentialToric, Independence4x4, Independence(4, 4))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatSequentialToric, BirkhoffB4, Birkhoff(4))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatSequentialToric, NoThreeWay3x3x4, NoThreeWay(3, 3, 4))
    ->Unit(benchmark::kMillisecond);

} // namespace

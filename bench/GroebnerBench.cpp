// Cost of Groebner bases under degree-reverse-lex: cyclic-6 and Katsura-7 over the rationals,
// cyclic-7 and Katsura-8 over the prime field of 32003 elements, each computed afresh from the
// generators of a new ideal.
#include "PolySystems.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingQ.h"
#include "Zarta/SparsePolyIdeal.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/ideal.h"
#include "Zarta/symbol.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

using namespace Zarta;

using System = std::function<std::vector<RingElem>(const SparsePolyRing&)>;

// The basis of system in n indeterminates over QQ (p = 0) or the field of p elements.
void BM_GBasis(benchmark::State& state, const System& system, std::int32_t n, std::int32_t p)
{
    const ring K = p == 0 ? RingQ() : NewRingFp(ZZ(p));
    const SparsePolyRing P = NewPolyRing(K, SymbolRange("x", 0, n - 1));
    const std::vector<RingElem> gens = system(P);
    std::size_t size = 0;
    for (auto _ : state) {
        const ideal I(P, gens);
        size = GBasis(I).size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["elements"] = static_cast<double>(size);
}

BENCHMARK_CAPTURE(BM_GBasis, cyclic6_QQ, Testing::Cyclic, 6, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GBasis, katsura7_QQ, Testing::Katsura, 8, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GBasis, cyclic7_Fp, Testing::Cyclic, 7, 32003)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GBasis, katsura8_Fp, Testing::Katsura, 9, 32003)
    ->Unit(benchmark::kMillisecond);

} // namespace

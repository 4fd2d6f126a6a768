// The dense products over the rationals on each path that sums them: the scalar loops, the AVX2
// kernels and the AVX-512 IFMA kernels (a path the processor lacks is skipped).  F*F for
// F = (x+y+z+1)^40 (coefficients of two 52-bit digits), Fateman's f*(f+1) for
// f = (1+x+y+z+t)^15 (word sums), ((1+x+y+z)^10+1)*((1+x+y+z)^10+2) (word sums of a small box),
// and F*G for F, G = (x+y+z+1)^20 times integers of 100 bits of mixed signs (three digits).
#include "Zarta/PolyRing.h"
#include "Zarta/RingDistrMPolyInlPP.h"
#include "Zarta/RingQ.h"
#include "Zarta/SparsePolyRing.h"

#include "polynomials/DigitKernels.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace Zarta;
using DistrMPolyNS::DigitPath;

enum Problem : std::int64_t
{
    Square40 = 0,
    Fateman15 = 1,
    Shifted10 = 2,
    Wide20 = 3
};

const char* Name(std::int64_t problem, std::int64_t path)
{
    static const char* const names[4][3] = {
        {"F*F, F = (x+y+z+1)^40: scalar", "F*F, F = (x+y+z+1)^40: AVX2",
         "F*F, F = (x+y+z+1)^40: AVX-512 IFMA"},
        {"Fateman n=15: scalar", "Fateman n=15: AVX2", "Fateman n=15: AVX-512 IFMA"},
        {"(G+1)(G+2), G = (1+x+y+z)^10: scalar", "(G+1)(G+2), G = (1+x+y+z)^10: AVX2",
         "(G+1)(G+2), G = (1+x+y+z)^10: AVX-512 IFMA"},
        {"100-bit multiples of (x+y+z+1)^20: scalar", "100-bit multiples of (x+y+z+1)^20: AVX2",
         "100-bit multiples of (x+y+z+1)^20: AVX-512 IFMA"}};
    return names[problem][path];
}

// The factors of the problem over the rationals.
std::pair<RingElem, RingElem> Factors(const SparsePolyRing& P, std::int64_t problem)
{
    RingElem sum(P, 1);
    for (const RingElem& x : indets(P))
        sum += x;
    switch (problem) {
    case Square40: {
        const RingElem F = power(sum, 40);
        return {F, F};
    }
    case Fateman15: {
        const RingElem f = power(sum, 15);
        return {f, f + 1};
    }
    case Shifted10: {
        const RingElem G = power(sum, 10);
        return {G + 1, G + 2};
    }
    default: {
        // Each term times its own integer of about 100 bits, of alternating signs.
        const RingElem F = power(sum, 20);
        RingElem f(P);
        RingElem g(P);
        ZZ c = power(ZZ(3), 63);
        long sign = 1;
        for (PolyIter it = BeginIter(F); !IsEnded(it); ++it) {
            c = (c * 48271) % (power(ZZ(2), 100) - 3);
            f += monomial(P, RingElem(RingQ(), sign * c), PP(it));
            g += monomial(P, RingElem(RingQ(), c + 1), PP(it));
            sign = -sign;
        }
        return {f, g};
    }
    }
}

void BM_DenseProduct(benchmark::State& state)
{
    const std::int64_t problem = state.range(0);
    const auto path = static_cast<DigitPath>(state.range(1));
    if (!DistrMPolyNS::ForceDigitPath(path)) {
        state.SkipWithError("this processor lacks the path's instructions");
        return;
    }
    const std::vector<symbol> names =
        problem == Fateman15 ? SymbolList("x", "y", "z", "t") : SymbolList("x", "y", "z");
    const SparsePolyRing P =
        NewPolyRing_DMPI(RingQ(), names, NewStdDegRevLexOrdering(static_cast<long>(names.size())));
    const auto [f, g] = Factors(P, problem);
    std::int32_t terms = 0;
    for (auto _ : state) {
        const RingElem h = f * g;
        terms = NumTerms(h);
        benchmark::DoNotOptimize(terms);
    }
    (void)DistrMPolyNS::ForceDigitPath(std::nullopt);
    state.SetLabel(Name(problem, state.range(1)));
    state.counters["terms"] = terms;
}

BENCHMARK(BM_DenseProduct)
    ->ArgsProduct({{Square40, Fateman15, Shifted10, Wide20},
                   {static_cast<std::int64_t>(DigitPath::Scalar),
                    static_cast<std::int64_t>(DigitPath::Avx2),
                    static_cast<std::int64_t>(DigitPath::Avx512Ifma)}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

} // namespace

// Sparse polynomial arithmetic in each representation: Fateman's product f*(f+1) with
// f = (1+x+y+z+t)^n, the product of two boxes of ones modulo moduli from 32003 to 2^64,
// accumulation of many short products in a geobucket, and the normal remainder of a long
// polynomial by twenty polynomials.
#include "Zarta/PPMonoidEv.h"
#include "Zarta/PolyRing.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingDistrMPolyClean.h"
#include "Zarta/RingDistrMPolyInlFpPP.h"
#include "Zarta/RingDistrMPolyInlPP.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/geobucket.h"
#include "Zarta/ideal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace Zarta;

enum Representation : std::int64_t
{
    Clean = 0,
    InlinePP = 1,
    InlineFpPP = 2
};

const char* Name(std::int64_t kind)
{
    if (kind == Clean)
        return "ring-element coefficients";
    if (kind == InlinePP)
        return "inline order vectors";
    return "small-prime residues";
}

// The ring in x, y, z, t under degree-reverse-lex over K in the representation kind.
SparsePolyRing MakeRing(std::int64_t kind, const ring& K)
{
    const std::vector<symbol> names = SymbolList("x", "y", "z", "t");
    const PPOrdering ord = NewStdDegRevLexOrdering(4);
    if (kind == Clean)
        return NewPolyRing_DMP(K, NewPPMonoidEv(names, ord));
    if (kind == InlinePP)
        return NewPolyRing_DMPI(K, names, ord);
    return NewPolyRing_DMPII(K, names, ord);
}

// The prime field of 32003 elements or the rationals.  NB: made afresh by each benchmark, so
// that no ring outlives the global manager.
ring Coefficients(bool prime)
{
    return prime ? NewRingFp(ZZ(32003)) : RingQ();
}

// f*(f+1) for f = (1+x+y+z+t)^n.
void BM_Fateman(benchmark::State& state, bool prime)
{
    const SparsePolyRing P = MakeRing(state.range(0), Coefficients(prime));
    const std::int32_t n = static_cast<std::int32_t>(state.range(1));
    RingElem base(P, 1);
    for (const RingElem& x : indets(P))
        base += x;
    const RingElem f = power(base, n);
    const RingElem g = f + 1;
    std::int32_t terms = 0;
    for (auto _ : state) {
        const RingElem h = f * g;
        terms = NumTerms(h);
        benchmark::DoNotOptimize(terms);
    }
    state.SetLabel(Name(state.range(0)));
    state.counters["terms"] = terms;
}

void BM_FatemanQQ(benchmark::State& state)
{
    BM_Fateman(state, false);
}

void BM_FatemanFp(benchmark::State& state)
{
    BM_Fateman(state, true);
}

// The moduli of BM_BoxesModulo, and 0 for the integers.
const char* const ourBoxModuli[] = {"32003", "65537", "1000003", "2^31-1", "4", "2^64", "0"};

ZZ BoxModulus(std::int64_t k)
{
    const ZZ two(2);
    const ZZ moduli[] = {ZZ(32003), ZZ(65537),      ZZ(1000003), power(two, 31) - 1,
                         ZZ(4),     power(two, 64), ZZ(0)};
    return moduli[k];
}

// A*B in x, y under degree-reverse-lex for A the box of x^i*y^j, i, j < 256, plus 1 and B the
// box i, j <= 40 plus 2 (87,616 terms), modulo the modulus of the index given (the integers for
// 0), in the representation given.
void BM_BoxesModulo(benchmark::State& state)
{
    const ZZ n = BoxModulus(state.range(1));
    const ring K = IsZero(n) ? RingZ() : NewQuotientRing(RingZ(), ideal(RingElem(RingZ(), n)));
    const std::vector<symbol> names = SymbolList("x", "y");
    const PPOrdering ord = NewStdDegRevLexOrdering(2);
    const SparsePolyRing P = state.range(0) == Clean ? NewPolyRing_DMP(K, NewPPMonoidEv(names, ord))
                                                     : NewPolyRing_DMPI(K, names, ord);
    const auto box = [&P](long side) {
        RingElem sx(P);
        RingElem sy(P);
        for (long i = 0; i < side; ++i) {
            sx += power(indet(P, 0), i);
            sy += power(indet(P, 1), i);
        }
        return sx * sy;
    };
    const RingElem A = box(256) + 1;
    const RingElem B = box(41) + 2;
    std::int32_t terms = 0;
    for (auto _ : state) {
        const RingElem C = A * B;
        terms = NumTerms(C);
        benchmark::DoNotOptimize(terms);
    }
    state.SetLabel(std::string(Name(state.range(0))) + ", modulo " + ourBoxModuli[state.range(1)]);
    state.counters["terms"] = terms;
}

// The generator x -> 48271*x mod (2^31 - 1): the benchmark scripts of the comparison draw the
// same numbers, so that both systems work on the same polynomials.
class MinStd
{
public:
    std::int64_t operator()()
    {
        myState = myState * 48271 % 2147483647;
        return myState;
    }

private:
    std::int64_t myState = 1;
};

// A term with coefficient in 1 .. 32002 and a degree up to maxDeg spread at random over the four
// indeterminates, drawn as coefficient, degree, then one indeterminate per unit of degree.
RingElem RandomTerm(const SparsePolyRing& P, MinStd& gen, std::int64_t maxDeg)
{
    const std::int64_t c = gen() % 32002 + 1;
    std::vector<std::int32_t> e(4, 0);
    for (std::int64_t d = gen() % (maxDeg + 1); d > 0; --d)
        ++e[static_cast<std::size_t>(gen() % 4)];
    return monomial(P, c, e);
}

// 10^4 sums of a monomial times a polynomial of five terms, accumulated in one geobucket.
void BM_GeobucketSums(benchmark::State& state)
{
    const SparsePolyRing P = MakeRing(state.range(0), Coefficients(true));
    MinStd gen;
    std::vector<RingElem> multipliers;
    std::vector<RingElem> sums;
    for (int i = 0; i < 10000; ++i) {
        multipliers.push_back(RandomTerm(P, gen, 6));
        RingElem g(P);
        for (int k = 0; k < 5; ++k)
            g += RandomTerm(P, gen, 8);
        sums.push_back(g);
    }
    std::int32_t terms = 0;
    for (auto _ : state) {
        geobucket G(P);
        for (std::size_t i = 0; i < sums.size(); ++i)
            G.myAddMul(multipliers[i], sums[i], 0);
        RingElem total(P);
        AddClear(total, G);
        terms = NumTerms(total);
        benchmark::DoNotOptimize(terms);
    }
    state.SetLabel(Name(state.range(0)));
    state.counters["terms"] = terms;
}

// The normal remainder of (1+x+y+z+t)^10 modulo 32003 by twenty polynomials with leading terms
// of degree 2 to 4 and tails of lower degree, listed by increasing leading term (the order in
// which the other system tries its reducers, so that both compute the same remainder).
void BM_ReduceByTwenty(benchmark::State& state)
{
    const SparsePolyRing P = MakeRing(state.range(0), Coefficients(true));
    const std::vector<RingElem>& x = indets(P);
    RingElem base(P, 1);
    for (const RingElem& v : x)
        base += v;
    const RingElem f = power(base, 10);
    std::vector<RingElem> L;
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = i; j < 4; ++j) {
            L.push_back(x[i] * x[j] + 3 * x[j] - 1);
            L.push_back(x[i] * x[j] * x[(j + 1) % 4] * x[(i + 2) % 4] - x[i] + 7);
        }
    std::stable_sort(L.begin(), L.end(), [&P](const RingElem& a, const RingElem& b) {
        return P->myCmpLPP(raw(a), raw(b)) < 0;
    });
    std::int32_t terms = 0;
    for (auto _ : state) {
        const RingElem r = NR(f, L);
        terms = NumTerms(r);
        benchmark::DoNotOptimize(terms);
    }
    state.SetLabel(Name(state.range(0)));
    state.counters["terms"] = terms;
}

BENCHMARK(BM_FatemanQQ)
    ->Args({Clean, 15})
    ->Args({InlinePP, 15})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_FatemanFp)
    ->Args({Clean, 20})
    ->Args({InlinePP, 20})
    ->Args({InlineFpPP, 20})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_BoxesModulo)
    ->ArgsProduct({{Clean, InlinePP}, {0, 1, 2, 3, 4, 5, 6}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeobucketSums)
    ->Arg(Clean)
    ->Arg(InlinePP)
    ->Arg(InlineFpPP)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReduceByTwenty)
    ->Arg(Clean)
    ->Arg(InlinePP)
    ->Arg(InlineFpPP)
    ->Unit(benchmark::kMillisecond);

} // namespace

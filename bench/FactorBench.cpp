// Factorization of classical polynomials over the integers through the factorizer's term-list
// entry: Swinnerton-Dyer polynomials, cyclotomic x^n - 1, Wilkinson's product, a product of two
// random dense polynomials and a multivariate product.
//
// Swinnerton-Dyer S6 splits into at least 32 factors modulo every prime, and the recombination
// searches subsets of them; run it alone with --factor_budget=SECONDS to see how far the search
// gets within that time (the program then reports the progress and ends).
#include "factorizer/FactorizerEntry.h"
#include "factorizer/FactorizerRecombine.h"

#include "FactorizerPolys.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Zarta::ZZ;
using Zarta::FactorizerNS::FactorTermList;
using Zarta::FactorizerNS::PolyTerm;
using Zarta::FactorizerNS::TermList;
using Zarta::Testing::Dense;

TermList<ZZ> Terms(const Dense& f)
{
    TermList<ZZ> terms;
    for (std::size_t i = 0; i < f.size(); ++i)
        if (!IsZero(f[i]))
            terms.push_back({f[i], {static_cast<long>(i)}});
    return terms;
}

void Run(benchmark::State& state, std::int32_t nvars, const TermList<ZZ>& f)
{
    std::size_t factors = 0;
    for (auto _ : state) {
        const auto r = FactorTermList(nvars, f);
        factors = r.myFactors.size();
        benchmark::DoNotOptimize(factors);
    }
    state.counters["factors"] = static_cast<double>(factors);
    // 1 when the latest recombination was settled by the knapsack lattice.
    state.counters["knapsack"] =
        Zarta::FactorizerNS::CurrentRecombineProgress().myByKnapsack.load() ? 1 : 0;
}

void BM_SwinnertonDyer(benchmark::State& state)
{
    Run(state, 1, Terms(Zarta::Testing::SwinnertonDyer(static_cast<int>(state.range(0)))));
}
BENCHMARK(BM_SwinnertonDyer)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwinnertonDyer)->Arg(7)->Iterations(1)->Unit(benchmark::kSecond);

void BM_XnMinus1(benchmark::State& state)
{
    Run(state, 1, Terms(Zarta::Testing::XnMinus1(static_cast<int>(state.range(0)))));
}
BENCHMARK(BM_XnMinus1)->Arg(105)->Arg(1155)->Unit(benchmark::kMillisecond);

// The same with the subset search alone, for comparison with the knapsack lattice.
void BM_XnMinus1SubsetSearch(benchmark::State& state)
{
    using Zarta::FactorizerNS::RecombineMethod;
    const RecombineMethod previous =
        Zarta::FactorizerNS::SetRecombineMethod(RecombineMethod::SubsetSearch);
    Run(state, 1, Terms(Zarta::Testing::XnMinus1(static_cast<int>(state.range(0)))));
    Zarta::FactorizerNS::SetRecombineMethod(previous);
}
BENCHMARK(BM_XnMinus1SubsetSearch)->Arg(105)->Arg(1155)->Unit(benchmark::kMillisecond);

// x^n + 1, the product of the cyclotomic polynomials of the divisors of 2n that do not divide
// n: at small primes its cyclotomic factors split into many modular factors of one degree whose
// power sums of low degree barely tell them apart.
void BM_XnPlus1(benchmark::State& state)
{
    Zarta::Testing::Dense f = Zarta::Testing::XnMinus1(static_cast<int>(state.range(0)));
    f[0] = ZZ(1);
    Run(state, 1, Terms(f));
}
BENCHMARK(BM_XnPlus1)
    ->Arg(120)
    ->Arg(240)
    ->Arg(360)
    ->Arg(480)
    ->Arg(720)
    ->Unit(benchmark::kMillisecond);

void BM_Wilkinson(benchmark::State& state)
{
    Run(state, 1, Terms(Zarta::Testing::Wilkinson(static_cast<int>(state.range(0)))));
}
BENCHMARK(BM_Wilkinson)->Arg(20)->Unit(benchmark::kMillisecond);

// A random polynomial of degree d with d + 1 random coefficients of the given number of decimal
// digits (positive leading coefficient).
Dense RandomDense(std::mt19937_64& gen, int d, int digits)
{
    Dense f(static_cast<std::size_t>(d) + 1, ZZ(0));
    for (ZZ& c : f) {
        std::string text;
        for (int k = 0; k < digits; ++k)
            text += static_cast<char>('0' + (k == 0 ? 1 + gen() % 9 : gen() % 10));
        c = ZZ(text.c_str());
        if ((gen() & 1u) != 0 && &c != &f.back())
            c = -c;
    }
    return f;
}

void BM_RandomProduct(benchmark::State& state)
{
    std::mt19937_64 gen(60);
    const Dense a = RandomDense(gen, 60, 30);
    const Dense b = RandomDense(gen, 60, 30);
    Run(state, 1, Terms(Zarta::Testing::Mul(a, b)));
}
BENCHMARK(BM_RandomProduct)->Unit(benchmark::kMillisecond);

// ((1+x+y+z)^10 + 1)((1+x+y+z)^10 + 2), expanded.
TermList<ZZ> MultivariateProduct()
{
    // (1+x+y+z)^10 = sum of multinomial(10; a, b, c, d) x^b y^c z^d.
    ZZ factorial[21];
    factorial[0] = 1;
    for (int i = 1; i <= 20; ++i)
        factorial[i] = factorial[i - 1] * i;
    struct Term
    {
        ZZ c;
        long e[3];
    };
    std::vector<Term> s;
    for (long b = 0; b <= 10; ++b)
        for (long c = 0; b + c <= 10; ++c)
            for (long d = 0; b + c + d <= 10; ++d) {
                const long a = 10 - b - c - d;
                s.push_back(
                    {factorial[10] / (factorial[a] * factorial[b] * factorial[c] * factorial[d]),
                     {b, c, d}});
            }
    auto plus = [&s](long k) {
        std::vector<Term> t = s;
        for (Term& term : t)
            if (term.e[0] == 0 && term.e[1] == 0 && term.e[2] == 0)
                term.c += k;
        return t;
    };
    const std::vector<Term> f = plus(1);
    const std::vector<Term> g = plus(2);
    // The expanded product, each monomial once.
    std::map<std::vector<long>, ZZ> sum;
    for (const Term& u : f)
        for (const Term& v : g)
            sum[{u.e[0] + v.e[0], u.e[1] + v.e[1], u.e[2] + v.e[2]}] += u.c * v.c;
    TermList<ZZ> product;
    for (const auto& [exps, c] : sum)
        if (!IsZero(c))
            product.push_back({c, exps});
    return product;
}

void BM_Multivariate(benchmark::State& state)
{
    Run(state, 3, MultivariateProduct());
}
BENCHMARK(BM_Multivariate)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // --factor_budget=SECONDS: after that time, report the recombination's progress and end.
    double budget = 0;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const char* prefix = "--factor_budget=";
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0)
            budget = std::atof(argv[i] + std::strlen(prefix));
        else
            rest.push_back(argv[i]);
    }
    if (budget > 0) {
        std::thread([budget] {
            std::this_thread::sleep_for(std::chrono::duration<double>(budget));
            const Zarta::FactorizerNS::RecombineProgress& progress =
                Zarta::FactorizerNS::CurrentRecombineProgress();
            std::printf("budget of %.0f s reached: recombination at subset size %d of %d "
                        "lifted factors, %llu subsets tried\n",
                        budget, progress.mySize.load(), progress.myNumFactors.load(),
                        static_cast<unsigned long long>(progress.mySubsets.load()));
            std::fflush(stdout);
            _exit(0);
        }).detach();
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

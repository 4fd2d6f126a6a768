// Recombination of the modular factors of x^n - 1 and x^n + 1 by their cyclotomic factors.
#include "FactorizerCyclotomic.h"

#include "FactorizerDUPFp.h"
#include "FactorizerHenselTree.h"
#include "FactorizerHolders.h"
#include "FactorizerRecombine.h"

#include "Zarta/LibraryInterrupt.h"

#include <cstddef>
#include <cstdlib>
#include <utility>

namespace Zarta {
namespace FactorizerNS {

namespace {

// The distinct prime factors of n >= 1.
std::vector<std::int32_t> PrimeFactors(std::int32_t n)
{
    std::vector<std::int32_t> primes;
    for (std::int32_t p = 2; static_cast<std::int64_t>(p) * p <= n; ++p) {
        if (n % p != 0)
            continue;
        primes.push_back(p);
        while (n % p == 0)
            n /= p;
    }
    if (n > 1)
        primes.push_back(n);
    return primes;
}

// f = f * (x^k - 1); f has room for its degree plus k.
void MulByBinomial(DUPZ* f, std::int32_t k)
{
    const std::int32_t d = f->myDeg;
    for (std::int32_t i = d + k; i > d; --i)
        mpz_set_ui(f->myCoeffs[i], 0);
    for (std::int32_t i = d; i >= 0; --i) {
        mpz_add(f->myCoeffs[i + k], f->myCoeffs[i + k], f->myCoeffs[i]);
        mpz_neg(f->myCoeffs[i], f->myCoeffs[i]);
    }
    f->myDeg = d + k;
}

// f = f / (x^k - 1), which must divide f: the quotient's coefficients from the top, q_i = f_{i+k}
// + q_{i+k}.
void DivByBinomial(DUPZ* f, std::int32_t k)
{
    const std::int32_t d = f->myDeg;
    for (std::int32_t i = d - k; i >= 0; --i) {
        if (i + 2 * k <= d)
            mpz_add(f->myCoeffs[i + k], f->myCoeffs[i + k], f->myCoeffs[i + 2 * k]);
    }
    // Now f_{i+k} holds q_i for 0 <= i <= d - k; shift down.
    for (std::int32_t i = 0; i <= d - k; ++i)
        mpz_swap(f->myCoeffs[i], f->myCoeffs[i + k]);
    f->myDeg = d - k;
}

} // namespace

bool IsBinomial(const DUPZ* g, std::int32_t& n, bool& plus) noexcept
{
    if (g->myDeg < 1 || mpz_cmp_ui(g->myCoeffs[g->myDeg], 1) != 0)
        return false;
    if (mpz_cmpabs_ui(g->myCoeffs[0], 1) != 0)
        return false;
    for (std::int32_t i = 1; i < g->myDeg; ++i)
        if (mpz_sgn(g->myCoeffs[i]) != 0)
            return false;
    n = g->myDeg;
    plus = mpz_sgn(g->myCoeffs[0]) > 0;
    return true;
}

std::vector<std::int32_t> BinomialOrders(std::int32_t n, bool plus)
{
    std::vector<std::int32_t> orders;
    const std::int64_t m = plus ? 2 * std::int64_t{n} : n;
    for (std::int64_t d = 3; d <= m; ++d)
        if (m % d == 0 && (!plus || n % d != 0))
            orders.push_back(static_cast<std::int32_t>(d));
    return orders;
}

DUPZ* CyclotomicPoly(std::int32_t d)
{
    // Phi_d = prod over the squarefree divisors s of d of (x^(d/s) - 1)^mu(s): the factors with
    // mu(s) = 1 are multiplied first, then those with mu(s) = -1 divided out, each exactly.
    const std::vector<std::int32_t> primes = PrimeFactors(d);
    std::vector<std::pair<std::int32_t, bool>> terms; // (d/s, mu(s) = 1)
    for (std::uint32_t mask = 0; mask < (1U << primes.size()); ++mask) {
        std::int32_t s = 1;
        bool even = true;
        for (std::size_t i = 0; i < primes.size(); ++i)
            if ((mask >> i) & 1U) {
                s *= primes[i];
                even = !even;
            }
        terms.emplace_back(d / s, even);
    }
    std::int32_t top = 0;
    for (const auto& [k, up] : terms)
        if (up)
            top += k;
    DUPZHolder f(DUPZnew(top));
    mpz_set_si(f->myCoeffs[0], 1);
    f->myDeg = 0;
    for (const auto& [k, up] : terms)
        if (up)
            MulByBinomial(f.get(), k);
    for (const auto& [k, up] : terms)
        if (!up)
            DivByBinomial(f.get(), k);
    // With an odd number of primes the product has the sign (-1)^(number of factors).
    if (mpz_sgn(f->myCoeffs[f->myDeg]) < 0)
        for (std::int32_t i = 0; i <= f->myDeg; ++i)
            mpz_neg(f->myCoeffs[i], f->myCoeffs[i]);
    return f.release();
}

bool CyclotomicRecombine(DUPZfactorState& state, const std::vector<std::int32_t>& orders)
{
    const DUPZ* f = state.myF.get();
    std::vector<DUPZHolder> phis;
    std::int64_t degrees = 0;
    for (std::int32_t d : orders) {
        CheckForInterrupt("factor");
        phis.emplace_back(CyclotomicPoly(d));
        degrees += phis.back()->myDeg;
    }
    if (degrees != f->myDeg)
        return false;
    // The modular factors, in the order of the lifting's leaves, each matched with the Phi_d it
    // divides modulo the chosen prime (the field is selected).
    const std::vector<const DUPFF*> leaves = HenselLeafOrder(state.myFactorList);
    std::vector<std::vector<std::int32_t>> parts(phis.size());
    std::vector<std::int32_t> degreeLeft(phis.size());
    std::vector<DUPFFHolder> images;
    for (std::size_t j = 0; j < phis.size(); ++j) {
        images.emplace_back(DUPZtoDUPFF(phis[j].get()));
        degreeLeft[j] = phis[j]->myDeg;
    }
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        CheckForInterrupt("factor");
        const DUPFF* leaf = leaves[i];
        bool matched = false;
        for (std::size_t j = 0; j < phis.size() && !matched; ++j) {
            if (degreeLeft[j] < leaf->myDeg)
                continue;
            DUPFFHolder rem(DUPFFcopy(images[j].get()));
            DUPFFrem2(rem.get(), leaf);
            if (rem->myDeg >= 0)
                continue;
            parts[j].push_back(static_cast<std::int32_t>(i));
            degreeLeft[j] -= leaf->myDeg;
            matched = true;
        }
        if (!matched)
            return false;
    }
    for (std::size_t j = 0; j < phis.size(); ++j)
        if (degreeLeft[j] != 0 || parts[j].empty())
            return false;
    const std::vector<std::size_t> order = SubsetSearchOrder(parts);
    // The exact divisions, all before anything is recorded: rest ends as the last factor.
    DUPZHolder rest(DUPZcopy(f));
    DUPZHolder q(DUPZnew(f->myDeg)), rem(DUPZnew(f->myDeg));
    for (std::size_t j = 0; j + 1 < order.size(); ++j) {
        CheckForInterrupt("factor");
        DUPZdiv4(q.get(), rem.get(), rest.get(), phis[order[j]].get());
        if (rem->myDeg >= 0)
            return false;
        DUPZcopy2(rest.get(), q.get());
    }
    if (rest->myDeg != phis[order.back()]->myDeg)
        return false;
    for (std::int32_t i = 0; i <= rest->myDeg; ++i)
        if (mpz_cmpabs(rest->myCoeffs[i], phis[order.back()]->myCoeffs[i]) != 0)
            return false;
    // The recombination draws its evaluation point once: so does this route, and the draws
    // after it are those after the recombination.
    (void)std::rand();
    for (std::size_t j = 0; j + 1 < order.size(); ++j)
        DUPZfactors_add(state.myResult, phis[order[j]].get());
    DUPZfactors_add(state.myResult, rest.get());
    DUPZ* g = state.myF.get();
    mpz_set_ui(g->myCoeffs[0], 1);
    g->myDeg = 0;
    return true;
}

} // namespace FactorizerNS
} // namespace Zarta

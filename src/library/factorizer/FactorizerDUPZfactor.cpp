// The univariate factorizer over the integers: content, square-free decomposition, small roots,
// orientation, and the choice of prime by the degrees of the modular factorizations.
#include "FactorizerDUPZfactor.h"

#include "FactorizerCyclotomic.h"
#include "FactorizerErrors.h"
#include "FactorizerFpFactor.h"
#include "FactorizerHenselTree.h"

#include "Zarta/error.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace Zarta {
namespace FactorizerNS {

namespace {

// Whether x^n - 1 and x^n + 1 go the cyclotomic route (SetCyclotomicRoute).
std::atomic<bool> CyclotomicRoute{true};
// Whether divisors of x^n - 1 and x^n + 1 are factored modulo p by DUPFFfactorBinomialDivisor
// (SetBinomialKernelRoute).
std::atomic<bool> BinomialKernelRoute{true};

struct DUPZfactorsDeleter
{
    void operator()(DUPZfactors* r) const noexcept { DUPZfactors_dtor(r); }
};
using DUPZfactorsHolder = std::unique_ptr<DUPZfactors, DUPZfactorsDeleter>;

// The zero case is separate because mpz_sizeinbase gives 1 for 0, which would make 0 as long as 1.
std::size_t Bits(mpz_srcptr n) noexcept
{
    return mpz_sgn(n) == 0 ? 0 : mpz_sizeinbase(n, 2);
}

// s(i) by Horner's rule.
void EvalAt(mpz_ptr value, const DUPZ* s, long i)
{
    // For s = x^2 - 4 and i = 2 the value runs 1, 2, 0, so 2 is a root.
    mpz_set_ui(value, 0);
    for (std::int32_t k = s->myDeg; k >= 0; --k) {
        mpz_mul_si(value, value, i);
        mpz_add(value, value, s->myCoeffs[k]);
    }
}

// Splits off the roots -10..10 of the square-free s as factors x - i of the record.
void StripSmallRoots(DUPZ* s, DUPZfactors* r)
{
    // Expects a non-zero s and shrinks it in place. A root is tested once only, which suffices
    // because s has no repeated factor.
    TmpInt value;
    DUPZHolder linear(DUPZnew(1));
    // Sized by the degree at entry; s only loses degree in the loop, so both buffers fit for all
    // divisions.
    DUPZHolder q(DUPZnew(s->myDeg)), rem(DUPZnew(s->myDeg));
    // The range includes 0, so an s that is left with positive degree has a non-zero constant
    // coefficient, as DUPZreverse requires.
    for (long i = -10; i <= 10 && s->myDeg > 0; ++i) {
        EvalAt(value.get(), s, i);
        if (mpz_sgn(value.get()) != 0)
            continue;
        mpz_set_si(linear->myCoeffs[0], -i);
        mpz_set_ui(linear->myCoeffs[1], 1);
        linear->myDeg = 1;
        DUPZfactors_add(r, linear.get());
        // The divisor is monic and i is a root, so the division is exact and the remainder can be
        // ignored.
        DUPZdiv4(q.get(), rem.get(), s, linear.get());
        DUPZcopy2(s, q.get());
    }
}

} // namespace

DUPZfactors* DUPZfactors_ctor()
{
    DUPZfactors* r = new (std::nothrow) DUPZfactors;
    if (r == nullptr)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::NoMemory, "memory space exhausted",
                              "DUPZfactors_ctor");
    // The content starts at 1 because DUPZfactors_mul_content and DUPZfactors_negate only multiply
    // into it.
    mpz_init_set_ui(r->myContent, 1);
    r->myFactors = nullptr;
    r->myPower = 1;
    r->myReversed = 0;
    return r;
}

void DUPZfactors_dtor(DUPZfactors* r) noexcept
{
    if (r == nullptr)
        return;
    mpz_clear(r->myContent);
    DUPZlist_free(r->myFactors);
    delete r;
}

// Stores a copy of g, so the caller keeps g. With the reversed flag set, the copy is turned back
// to the original orientation first: x - 3 becomes -3x + 1, is stored as 3x - 1, and the sign goes
// to the content.
void DUPZfactors_add(DUPZfactors* r, const DUPZ* g)
{
    DUPZHolder copy(DUPZcopy(g));
    if (r->myReversed != 0)
        DUPZreverse(copy.get());
    // The sign test must follow the reversal, which changes the leading coefficient.
    if (copy->myDeg >= 0 && mpz_sgn(copy->myCoeffs[copy->myDeg]) < 0) {
        DUPZneg(copy.get());
        DUPZfactors_negate(r);
    }
    DUPZlist node = DUPZlist_node(copy.release(), r->myPower);
    r->myFactors = DUPZlist_append(r->myFactors, node);
}

void DUPZfactors_mul_content(DUPZfactors* r, mpz_srcptr c)
{
    mpz_mul(r->myContent, r->myContent, c);
}

// Affects later additions and sign changes only; nodes already in the list keep their
// multiplicity.
void DUPZfactors_set_power(DUPZfactors* r, std::int32_t m) noexcept
{
    r->myPower = m;
}

void DUPZfactors_set_reversed(DUPZfactors* r, int flag) noexcept
{
    r->myReversed = flag;
}

// Accounts for a factor -1 raised to the current power: an odd power flips the content, an even
// one cancels the sign. The power must therefore be set before factors are added.
void DUPZfactors_negate(DUPZfactors* r) noexcept
{
    if (r->myPower % 2 != 0)
        mpz_neg(r->myContent, r->myContent);
}

std::int64_t DUPZfactors_multiplicity_sum(const DUPZfactors* r) noexcept
{
    std::int64_t sum = 0;
    for (DUPZlist node = r->myFactors; node != nullptr; node = node->myNext)
        sum += node->myMultiplicity;
    return sum;
}

// Splits by multiplicity. For f = a*b^2 with a and b coprime and irreducible, c = b, r = a*b and g
// becomes b. Round 1 finds h = b and emits a with multiplicity 1; round 2 finds h = 1 and emits b
// with multiplicity 2. Content is dropped, and constants and zero give an empty list.
DUPZlist DUPZsqfree_factors(const DUPZ* f)
{
    if (f->myDeg < 1)
        return nullptr;
    TmpInt content;
    DUPZHolder g(DUPZcopy(f));
    DUPZcontent(content.get(), g.get());
    DUPZdiv_scalar(g.get(), content.get());
    DUPZHolder d(DUPZderiv(g.get()));
    DUPZHolder c(DUPZgcd(d.get(), g.get()));
    // A constant gcd with the derivative means no repeated factor, so the whole primitive
    // polynomial is one part.
    if (c->myDeg == 0)
        return DUPZlist_node(g.release(), 1);
    // Taken before g is overwritten by the smaller c, so that the remainder buffer has room for
    // the divisions below.
    const std::int32_t n = g->myDeg;
    DUPZHolder r(DUPZdiv(g.get(), c.get()));
    DUPZcopy2(g.get(), c.get());
    DUPZlistHolder result;
    DUPZHolder rem(DUPZnew(n));
    std::int32_t k = 0;
    while (r->myDeg > 0) {
        ++k;
        DUPZHolder h(DUPZgcd(r.get(), g.get()));
        // Equal degrees mean that no factor has multiplicity exactly k, so nothing is emitted: for
        // (x - 1)^3 rounds 1 and 2 are skipped and round 3 yields x - 1.
        if (h->myDeg != r->myDeg) {
            DUPZHolder part(DUPZdiv(r.get(), h.get()));
            result.reset(DUPZlist_append(result.release(), DUPZlist_node(part.release(), k)));
        }
        r.reset(h.release());
        DUPZHolder q(DUPZnew(std::max(g->myDeg - r->myDeg, 0)));
        // After round k, r is the product of the factors with multiplicity above k, and g holds
        // each of them to its multiplicity minus k + 1.
        DUPZdiv4(q.get(), rem.get(), g.get(), r.get());
        g.reset(q.release());
    }
    return result.release();
}

// The state works on its own copy of f but only borrows result. All degrees from 0 to deg f start
// as possible.
DUPZfactorState::DUPZfactorState(const DUPZ* f, DUPZfactors* result)
    : myF(DUPZcopy(f)), myResult(result),
      myPossibleDegrees(static_cast<std::size_t>(std::max(f->myDeg, 0)) + 1, 1)
{}

DUPZfactorState::~DUPZfactorState()
{
    HenselTreeFree(myTree);
    FactorBoundsDtor(myBounds);
}

// A factor over the integers is, modulo p, a product of some of the modular factors, so its degree
// must be a subset sum of theirs for each prime. In degree 4, degrees 2+2 leave {0, 2, 4}; a
// second prime with 1+3 leaves {0, 4}. Only the trivial degrees remain, and the result 1 means
// irreducible.
int UpdatePossibleDegrees(std::vector<char>& flags, DUPFFlist list)
{
    std::int32_t total = 0;
    for (DUPFFlist node = list; node != nullptr; node = node->myNext)
        total += node->myPoly->myDeg;
    std::vector<char> reachable(static_cast<std::size_t>(total) + 1, 0);
    reachable[0] = 1;
    std::int32_t running = 0;
    for (DUPFFlist node = list; node != nullptr; node = node->myNext) {
        const std::int32_t d = node->myPoly->myDeg;
        // Runs downwards so that one factor is not counted twice: going up, a sum just marked
        // could be extended by the same d again.
        for (std::int32_t s = running; s >= 0; --s)
            if (reachable[static_cast<std::size_t>(s)] != 0)
                reachable[static_cast<std::size_t>(s + d)] = 1;
        running += d;
    }
    std::int32_t possible = 0;
    for (std::size_t d = 0; d < flags.size(); ++d) {
        const bool stays =
            d <= static_cast<std::size_t>(total) && flags[d] != 0 && reachable[d] != 0;
        flags[d] = stays ? 1 : 0;
        if (stays)
            ++possible;
    }
    return possible == 2 ? 1 : 0;
}

// Returns 1 when the degrees prove f irreducible, 0 when they do not or the capacity is reached,
// and -1 when the primes have run out.
int TryNextPrime(DUPZfactorState& state)
{
    if (static_cast<std::int32_t>(state.myFields.size()) >= DUPZfactorState::myPrimeCapacity)
        return 0;
    const DUPZ* f = state.myF.get();
    mpz_srcptr lc = f->myCoeffs[f->myDeg];
    mpz_srcptr constant = f->myCoeffs[0];
    for (;;) {
        const std::uint32_t p = NextSmallPrime(state.myLastPrimeTried);
        if (p == 0)
            return -1;
        // Recorded before the tests, so a rejected prime is not tried again.
        state.myLastPrimeTried = p;
        // A prime dividing the leading coefficient would lower the degree of the image, and one
        // dividing the constant would give it a factor x that f lacks.
        if (mpz_divisible_ui_p(lc, p) || mpz_divisible_ui_p(constant, p))
            continue;
        FFHolder field(FFctor(p));
        FFselect(field.get());
        DUPFFHolder image(DUPZtoDUPFF(f));
        // Hensel lifting needs pairwise coprime factors, so an image with a repeated factor is
        // useless.
        if (DUPFFis_sqfree(image.get()) == 0)
            continue;
        DUPFFmake_monic(image.get());
        const std::int32_t binomialDeg = BinomialKernelRoute.load() ? state.myBinomialDeg : 0;
        DUPFFlistHolder list(
            DUPFFlist_sort(DUPFFfactorMonic(image.get(), binomialDeg, state.myBinomialPlus)));
        for (DUPFFlist node = list.get(); node != nullptr; node = node->myNext)
            DUPFFmake_monic(node->myPoly);
        const int verdict = UpdatePossibleDegrees(state.myPossibleDegrees, list.get());
        // Fields and lists are pushed together: index i in both belongs to the same prime.
        state.myFields.push_back(std::move(field));
        state.myLists.push_back(std::move(list));
        return verdict;
    }
}

// Returns 1 when f is proved irreducible, leaving the prime and modulus unset; otherwise 0 with
// the state ready for lifting.
int ChoosePrime(DUPZfactorState& state)
{
    const std::int32_t n = state.myF->myDeg;
    std::int32_t e = 3;
    // The number of primes grows with the logarithm of the degree: n = 8 gives e = 3 and 2 tries,
    // n = 100 gives e = 6 and 5 tries.
    while (std::int64_t{n} >= (std::int64_t{1} << (e + 1)))
        ++e;
    const std::int32_t tries = e - 1;
    for (std::int32_t k = 0; k < tries; ++k) {
        const int verdict = TryNextPrime(state);
        if (verdict == 1)
            return 1;
        // Running out of primes is an error only if none was usable; otherwise the choice is made
        // among those found.
        if (verdict < 0)
            break;
    }
    if (state.myFields.empty())
        ZARTA_THROW("no usable small prime", "DUPZfactor");
    // If f splits, one factor has degree at most n/2, so larger degrees need no search. With n = 9
    // and possible degrees {0, 3, 6, 9}, the bound drops from 4 to 3.
    std::int32_t maxDeg = n / 2;
    while (maxDeg > 0 && state.myPossibleDegrees[static_cast<std::size_t>(maxDeg)] == 0)
        --maxDeg;
    state.myMaxFactorDeg = maxDeg;

    // Fewest factors first; then more factors with a non-zero coefficient at the first position
    // below the top where any has one, then a larger such gap, then the later prime.
    std::size_t best = 0;
    std::int64_t bestCount = 0, bestNonZero = 0, bestGap = 0;
    for (std::size_t i = 0; i < state.myLists.size(); ++i) {
        std::int64_t count = 0;
        std::int32_t maxFactorDeg = 0;
        for (DUPFFlist node = state.myLists[i].get(); node != nullptr; node = node->myNext) {
            ++count;
            maxFactorDeg = std::max(maxFactorDeg, node->myPoly->myDeg);
        }
        std::int64_t gap = 0, nonZero = 0;
        // Stops at the first distance below the top where some factor has a non-zero coefficient.
        // For x^3 + x + 1 and x^2 + 1, distance 1 finds none and distance 2 finds both, so gap = 2
        // and nonZero = 2.
        for (std::int32_t r = 1; r <= maxFactorDeg && nonZero == 0; ++r) {
            for (DUPFFlist node = state.myLists[i].get(); node != nullptr; node = node->myNext) {
                const DUPFF* g = node->myPoly;
                if (g->myDeg >= r && g->myCoeffs[g->myDeg - r] != 0)
                    ++nonZero;
            }
            gap = r;
        }
        const bool better = i == 0 || count < bestCount ||
                            (count == bestCount &&
                             (nonZero > bestNonZero || (nonZero == bestNonZero && gap >= bestGap)));
        if (better) {
            best = i;
            bestCount = count;
            bestNonZero = nonZero;
            bestGap = gap;
        }
    }
    // The last prime tried left its own field selected, so the winner's must be selected again.
    FFselect(state.myFields[best].get());
    state.myPrime = FFchar(state.myFields[best].get());
    state.myPrimeIndex = static_cast<std::int32_t>(best);
    // Borrowed: myLists keeps ownership of the list.
    state.myFactorList = state.myLists[best].get();
    state.myCurrentExponent = 1;
    mpz_set_ui(state.myModulus.get(), state.myPrime);
    const DUPZ* f = state.myF.get();
    mpz_mod(state.myInverseLC.get(), f->myCoeffs[f->myDeg], state.myModulus.get());
    // The inverse exists because TryNextPrime refuses primes that divide the leading coefficient.
    mpz_invert(state.myInverseLC.get(), state.myInverseLC.get(), state.myModulus.get());
    return 0;
}

// Returns the previous setting, so a caller can restore it.
bool SetCyclotomicRoute(bool on) noexcept
{
    return CyclotomicRoute.exchange(on);
}

bool SetBinomialKernelRoute(bool on) noexcept
{
    return BinomialKernelRoute.exchange(on);
}

DUPZfactors* DUPZfactor(const DUPZ* f)
{
    DUPZfactorsHolder r(DUPZfactors_ctor());
    if (f->myDeg < 0) {
        mpz_set_ui(r->myContent, 0);
        return r.release();
    }
    if (f->myDeg == 0) {
        mpz_set(r->myContent, f->myCoeffs[0]);
        return r.release();
    }
    DUPZHolder g(DUPZcopy(f));
    TmpInt c;
    DUPZcontent(c.get(), g.get());
    // The content takes the sign, leaving g primitive with a positive leading coefficient: -2x^2 +
    // 8 gives content -2 and g = x^2 - 4.
    if (mpz_sgn(g->myCoeffs[g->myDeg]) < 0)
        mpz_neg(c.get(), c.get());
    DUPZdiv_scalar(g.get(), c.get());
    DUPZfactors_mul_content(r.get(), c.get());
    // x^n - 1 and x^n + 1 have the cyclotomic polynomials of their roots' orders as factors:
    // their modular factors are matched with them instead of lifted and recombined.
    std::int32_t binomialDeg = 0;
    bool binomialPlus = false;
    const bool isBinomial = IsBinomial(g.get(), binomialDeg, binomialPlus);
    const bool binomial = CyclotomicRoute.load(std::memory_order_relaxed) && isBinomial;
    DUPZlistHolder parts(DUPZsqfree_factors(g.get()));
    for (DUPZlist node = parts.get(); node != nullptr; node = node->myNext) {
        DUPZfactors_set_power(r.get(), node->myMultiplicity);
        // The previous part may have left the flag set.
        DUPZfactors_set_reversed(r.get(), 0);
        if (node->myPoly->myDeg == 1) {
            DUPZfactors_add(r.get(), node->myPoly);
            continue;
        }
        // Refused before any work: Berlekamp's matrix could not hold the modular images.
        if (node->myPoly->myDeg > DUPZfactorMaxDeg)
            ZARTA_THROW(ERR::ArgTooBig, "DUPZfactor");
        DUPZHolder s(DUPZcopy(node->myPoly));
        StripSmallRoots(s.get(), r.get());
        if (s->myDeg > 0) {
            // Integer roots of the reversed polynomial are reciprocals of roots of s, so this
            // second pass finds factors such as 3x - 1.
            DUPZreverse(s.get());
            DUPZfactors_set_reversed(r.get(), 1);
            StripSmallRoots(s.get(), r.get());
        }
        if (s->myDeg == 0) {
            // The leftover constant can be -1. For (x - 4)(3x - 1), stripping 4 and reversing
            // leaves -x + 3; dividing by x - 3 leaves -1. Adding that factor has already negated
            // the content once, and this second change restores the sign.
            if (mpz_sgn(s->myCoeffs[0]) < 0)
                DUPZfactors_negate(r.get());
            continue;
        }
        // Factor the orientation whose leading coefficient is shorter (the reversed one on a
        // tie): fewer primes are excluded and the lifted factors need less precision.
        if (Bits(s->myCoeffs[0]) < Bits(s->myCoeffs[s->myDeg])) {
            // Flag and orientation must change together, since DUPZfactors_add relies on the flag
            // to turn factors back.
            DUPZfactors_set_reversed(r.get(), 0);
            DUPZreverse(s.get());
        }
        DUPZfactorState state(s.get(), r.get());
        // Every square-free part of a binomial, reversed or not, divides it (up to its sign).
        if (isBinomial) {
            state.myBinomialDeg = binomialDeg;
            state.myBinomialPlus = binomialPlus;
        }
        if (ChoosePrime(state) == 1) {
            DUPZfactors_add(r.get(), state.myF.get());
            continue;
        }
        // When the cyclotomic matching does not succeed, the part goes on to ordinary lifting.
        if (binomial && CyclotomicRecombine(state, BinomialOrders(binomialDeg, binomialPlus)))
            continue;
        // The order matters: the bounds use the maximum degree from ChoosePrime, and the exponent
        // uses those bounds and the chosen prime.
        state.myBounds = FactorBoundsCtor(state.myF.get(), state.myMaxFactorDeg);
        state.myTargetExponent = LiftExponent(state.myBounds, state.myPrime);
        BuildBalancedHenselTree(state);
        HenselLift(state);
    }
    return r.release();
}

} // namespace FactorizerNS
} // namespace Zarta

// Factorization of dense univariate integer polynomials: content, square-free decomposition,
// small roots, modular factorization at several primes, Hensel lifting and recombination.
#ifndef ZARTA_FACTORIZERDUPZFACTOR_H
#define ZARTA_FACTORIZERDUPZFACTOR_H

#include "FactorizerBounds.h"
#include "FactorizerDUPFp.h"
#include "FactorizerDUPZZ.h"
#include "FactorizerFp.h"
#include "FactorizerHolders.h"

#include <gmp.h>

#include <cstdint>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

// The result of a factorization: content times the product of the factors raised to their
// multiplicities is the input, and every stored factor has a positive leading coefficient.
struct DUPZfactors
{
    mpz_t myContent;
    // The factors with multiplicities, in the order found.
    DUPZlist myFactors;
    // The multiplicity given to the factors added next.
    std::int32_t myPower;
    // When set, factors are reversed (DUPZreverse) before they are stored.
    int myReversed;
};

// A new empty record: content 1, no factors, power 1, not reversed.
DUPZfactors* DUPZfactors_ctor();
// Frees the record with its factors (nothing for null).
void DUPZfactors_dtor(DUPZfactors* r) noexcept;
// Stores a copy of g with multiplicity power, reversed first when the reversed flag is set; a
// copy with negative leading coefficient is negated, and then the content too when the power is
// odd.
void DUPZfactors_add(DUPZfactors* r, const DUPZ* g);
void DUPZfactors_mul_content(DUPZfactors* r, mpz_srcptr c);
void DUPZfactors_set_power(DUPZfactors* r, std::int32_t m) noexcept;
void DUPZfactors_set_reversed(DUPZfactors* r, int flag) noexcept;
// Negates the content when the power is odd.
void DUPZfactors_negate(DUPZfactors* r) noexcept;
// The sum of the multiplicities of the stored factors.
std::int64_t DUPZfactors_multiplicity_sum(const DUPZfactors* r) noexcept;

// The largest degree of a square-free part that the modular factorization can take: Berlekamp's
// matrix has one row and one column per degree.
inline constexpr std::int32_t DUPZfactorMaxDeg = 32767;

// A new factorization of f; f is not changed.  The zero polynomial gives content 0, a constant
// content itself, both without factors.  A square-free part of degree above DUPZfactorMaxDeg
// raises ERR::ArgTooBig (where "DUPZfactor"); when no small prime is usable for a square-free
// part (each divides its leading or constant coefficient or makes it not square-free), raises the
// free error "no usable small prime" (where "DUPZfactor").  Draws from std::rand and changes the
// current prime field.
DUPZfactors* DUPZfactor(const DUPZ* f);

// Whether DUPZfactor matches the modular factors of x^n - 1 and x^n + 1 with their cyclotomic
// factors (on by default) instead of lifting and recombining them; returns the previous setting.
// The factorizations are the same, in the same order, after the same draws.
bool SetCyclotomicRoute(bool on) noexcept;
// Whether the modular factorizations of divisors of x^n - 1 and x^n + 1 take their null spaces
// from the orbits of the exponents (BinomialKernel, on by default) instead of
// Berlekamp's matrix; returns the previous setting.  The same factors, order and draws.
bool SetBinomialKernelRoute(bool on) noexcept;

// A new list of the square-free factors of f with their multiplicities (Yun's method on the
// primitive part of f); empty for deg f < 1.
DUPZlist DUPZsqfree_factors(const DUPZ* f);

struct HenselNode;

// The state of one square-free part being factored, shared by the prime choice, the Hensel
// lifting and the recombination.  It owns everything but the result record.
struct DUPZfactorState
{
    explicit DUPZfactorState(const DUPZ* f, DUPZfactors* result);
    DUPZfactorState(const DUPZfactorState&) = delete;
    DUPZfactorState& operator=(const DUPZfactorState&) = delete;
    ~DUPZfactorState();

    // The largest number of primes tried.
    static constexpr std::int32_t myPrimeCapacity = 25;

    // The polynomial being factored; it shrinks as factors are found.
    DUPZHolder myF;
    DUPZfactors* myResult;
    // The chosen prime, its index among those tried and its monic factors (owned by myLists).
    std::uint32_t myPrime = 0;
    // The last prime examined by TryNextPrime (7 before the first, so that the first is 11).
    std::uint32_t myLastPrimeTried = 7;
    std::int32_t myPrimeIndex = -1;
    // When positive, myF divides x^myBinomialDeg - 1 (myBinomialPlus: + 1) up to its sign.
    std::int32_t myBinomialDeg = 0;
    bool myBinomialPlus = false;
    DUPFFlist myFactorList = nullptr;
    // The field records of the primes tried and their lists of monic factors sorted by degree.
    std::vector<FFHolder> myFields;
    std::vector<DUPFFlistHolder> myLists;
    // Entry d is 1 while a factor of degree d is still possible.
    std::vector<char> myPossibleDegrees;
    std::int32_t myMaxFactorDeg = 0;
    FactorBounds* myBounds = nullptr;
    std::int32_t myTargetExponent = 0;
    std::int32_t myCurrentExponent = 0;
    // The inverse of lc(f) modulo the current modulus p^k, and that modulus.
    TmpInt myInverseLC;
    TmpInt myModulus;
    HenselNode* myTree = nullptr;
};

// Intersects the possible degrees with the subset sums of the degrees of the factors in list and
// returns 1 when only 0 and the total remain, that is, when the polynomial is irreducible.
int UpdatePossibleDegrees(std::vector<char>& flags, DUPFFlist list);

// Tries the next prime above the last one tried (the first is 11), skipping primes dividing the
// leading or constant coefficient and those whose image is not square-free; stores its monic
// factors sorted by degree.  Returns the verdict of UpdatePossibleDegrees, 0 when the capacity
// of primes is used up, and -1 when the small primes have run out.
int TryNextPrime(DUPZfactorState& state);

// Tries a few primes (2 below degree 16, one more per doubling); returns 1 when the degrees prove
// f irreducible.  Otherwise selects the prime with the fewest modular factors (ties: more of them
// with a non-zero coefficient just below the top, then a larger such gap, then the later prime),
// sets the largest factor degree, the modulus p and the inverse of lc(f), and returns 0.
int ChoosePrime(DUPZfactorState& state);

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERDUPZFACTOR_H

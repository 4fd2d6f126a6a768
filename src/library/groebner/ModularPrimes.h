// The primes of the modular routes over the rationals, drawn from one source: it leaves out
// the primes that divide a coefficient of the input (their images belong to another ideal, or
// to none) and tells the route to give up after a few unlucky images in a row, so that inputs
// whose coefficients are divisible by the first primes cost no more than ordinary ones.
#ifndef ZARTA_GROEBNER_MODULARPRIMES_H
#define ZARTA_GROEBNER_MODULARPRIMES_H

#include "Zarta/GConversions.h"
#include "Zarta/ZZ.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <vector>

namespace Zarta {

// The counts of the modular routes of this thread since the last reset: the images computed
// (one a prime handed out), the primes left out for dividing a coefficient of the input, the
// images found unlucky, and the routes that gave up for unlucky images in a row.
struct ModularPrimeCounts
{
    std::int64_t myImages = 0;
    std::int64_t mySkippedPrimes = 0;
    std::int64_t myUnluckyImages = 0;
    std::int64_t myGiveUps = 0;
};

ModularPrimeCounts ModularPrimeCountsNow() noexcept;
void ResetModularPrimeCounts() noexcept;

// A sequence of primes, from first (itself a prime) downwards, or upwards with upward (the
// primes above 2^62 of the gcd's images); those that divide a numerator or a denominator of a
// coefficient given to myAvoidDivisorsOf are left out.  An image at one of them has lost a
// term of the input or cannot be formed at all, and the route would spend its work on images
// of another ideal.  Leaving them out never affects a result: every route proves or checks
// what its images give.
class ModularPrimes
{
public:
    // The first prime of the images of the bases, of the orders of bases and of the colon
    // checks: the largest whose products of two residues fit a signed 32-bit word.
    static constexpr std::uint64_t ourFirstImagePrime = 46337;
    // The unlucky images in a row after which a route gives up (IamGivenUp) for its plain
    // engine: beyond the primes that divide the input, an unlucky prime divides a leading
    // coefficient of an intermediate polynomial or a denominator of the result, and a few in
    // a row arise only where those are built from the very primes drawn.
    static constexpr std::int32_t ourMaxUnluckyInARow = 5;

    // ERR::BadArg (where "ModularPrimes") when first is not a prime.
    explicit ModularPrimes(std::uint64_t first = ourFirstImagePrime, bool upward = false);

    // Leaves out the primes dividing a numerator or denominator of a coefficient of L (or f),
    // polynomials over the rationals or the integers.
    void myAvoidDivisorsOf(const PolyList& L);
    void myAvoidDivisorsOf(ConstRefRingElem f);

    // The next prime of the sequence not left out, counted as an image; 0 when the sequence
    // has run out (downwards below 3, upwards beyond 2^64).
    std::uint64_t myNext();

    // Whether p divides a numerator or denominator given to myAvoidDivisorsOf.
    bool IsDivisor(std::uint64_t p) const;

    // Records the image of the last prime as agreeing with an earlier image of the route (the
    // same leading power products, the same gcd degree) or not; the route's first image agrees
    // with none and is not counted.
    void myRecordImage(bool agrees);
    // Whether ourMaxUnluckyInARow images in a row agreed with no earlier one: the route then
    // gives up.  Counted once as a give-up.
    bool IamGivenUp();

    std::int32_t myImageCount() const noexcept { return myImages; }

private:
    // myPrime := the next prime of the sequence, 0 when there is none.
    void myStep();

    std::uint64_t myPrime;
    bool myUpward;
    bool myStarted = false;
    std::vector<ZZ> myAvoided;
    std::int32_t myImages = 0;
    std::int32_t myRecorded = 0;
    std::int32_t myUnluckyInARow = 0;
    bool myGaveUp = false;
};

// The primes from first downwards that leave out the divisors of the coefficients of F and G.
ModularPrimes PrimesAvoiding(const PolyList& F, const PolyList& G = PolyList(),
                             std::uint64_t first = ModularPrimes::ourFirstImagePrime);

// The first n primes of ModularPrimes(first, upward) with nothing left out.
std::vector<std::uint64_t>
FirstModularPrimes(std::int32_t n, std::uint64_t first = ModularPrimes::ourFirstImagePrime,
                   bool upward = false);

} // namespace Zarta

#endif // ZARTA_GROEBNER_MODULARPRIMES_H

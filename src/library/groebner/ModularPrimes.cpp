// The primes of the modular routes: a sequence that leaves out the divisors of the input's
// coefficients, and the count of unlucky images in a row.
#include "groebner/ModularPrimes.h"

#include "Zarta/NumTheory.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/error.h"

#include <flint/flint.h>
#include <flint/ulong_extras.h>

#include <limits>

namespace Zarta {

namespace {

thread_local ModularPrimeCounts ourCounts;

// The largest prime below 2^64: n_nextprime has none beyond it.
constexpr std::uint64_t ourLargestWordPrime = std::numeric_limits<std::uint64_t>::max() - 58;

void Avoid(std::vector<ZZ>& avoided, const ZZ& N)
{
    if (abs(N) > 1)
        avoided.push_back(abs(N));
}

} // namespace

ModularPrimeCounts ModularPrimeCountsNow() noexcept
{
    return ourCounts;
}

void ResetModularPrimeCounts() noexcept
{
    ourCounts = ModularPrimeCounts();
}

ModularPrimes::ModularPrimes(std::uint64_t first, bool upward) : myPrime(first), myUpward(upward) {}

void ModularPrimes::myAvoidDivisorsOf(ConstRefRingElem f)
{
    QQ q;
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it) {
        if (!IsRational(q, coeff(it)))
            ZARTA_THROW(ERR::SERIOUS, "ModularPrimes: coefficient not a rational");
        Avoid(myAvoided, num(q));
        Avoid(myAvoided, den(q));
    }
}

void ModularPrimes::myAvoidDivisorsOf(const PolyList& L)
{
    for (const RingElem& f : L)
        myAvoidDivisorsOf(f);
}

bool ModularPrimes::IsDivisor(std::uint64_t p) const
{
    for (const ZZ& N : myAvoided)
        if (mpz_divisible_ui_p(mpzref(N), static_cast<unsigned long>(p)) != 0)
            return true;
    return false;
}

// NB: the sequence starts at first itself downwards (when it is a prime), above it upwards.
void ModularPrimes::myStep()
{
    if (myUpward) {
        myPrime = myPrime >= ourLargestWordPrime ? 0 : n_nextprime(myPrime, 1);
    } else if (myPrime < 3) {
        myPrime = 0;
    } else if (myStarted || !IsPrime(MachineInteger(myPrime))) {
        myPrime = static_cast<std::uint64_t>(PrevPrime(MachineInteger(myPrime)));
    }
    myStarted = true;
}

std::uint64_t ModularPrimes::myNext()
{
    for (;;) {
        myStep();
        if (myPrime < 3)
            return 0;
        if (!IsDivisor(myPrime)) {
            ++myImages;
            ++ourCounts.myImages;
            return myPrime;
        }
        ++ourCounts.mySkippedPrimes;
    }
}

void ModularPrimes::myRecordImage(bool agrees)
{
    if (myRecorded++ == 0)
        return;
    if (agrees) {
        myUnluckyInARow = 0;
        return;
    }
    ++myUnluckyInARow;
    ++ourCounts.myUnluckyImages;
}

bool ModularPrimes::IamGivenUp()
{
    if (myUnluckyInARow < ourMaxUnluckyInARow)
        return false;
    if (!myGaveUp) {
        myGaveUp = true;
        ++ourCounts.myGiveUps;
    }
    return true;
}

ModularPrimes PrimesAvoiding(const PolyList& F, const PolyList& G, std::uint64_t first)
{
    ModularPrimes ans(first);
    ans.myAvoidDivisorsOf(F);
    ans.myAvoidDivisorsOf(G);
    return ans;
}

std::vector<std::uint64_t> FirstModularPrimes(std::int32_t n, std::uint64_t first, bool upward)
{
    // NB: these primes are no images; the counts are left as they were.
    const ModularPrimeCounts counts = ourCounts;
    ModularPrimes primes(first, upward);
    std::vector<std::uint64_t> ans;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::uint64_t p = primes.myNext();
        if (p == 0)
            break;
        ans.push_back(p);
    }
    ourCounts = counts;
    return ans;
}

} // namespace Zarta

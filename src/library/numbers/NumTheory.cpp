// Number theory on integers: each public function checks its arguments and then calls an
// unchecked kernel on machine words or on GMP integers.
#include "Zarta/NumTheory.h"

#include "Zarta/error.h"

#include <gmp.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace Zarta {

namespace {

// The largest value that fits a (32-bit) long.
constexpr std::uint32_t maxLong = 2147483647u;

// Values up to this bound are tested for primality in machine words: the square of a residue
// fits a 32-bit word, and strong probable-prime tests to bases 2, 5 and 7 are exact below it.
constexpr std::uint32_t smallPrimeBound = 65535u;

// Moduli up to this bound are handled by the machine-word kernels of MultiplicativeOrderMod.
constexpr std::uint32_t smallOrderModulus = 65536u;

// Trial divisors of factor(ZZ) end here, so every cofactor left below its square is prime.
constexpr std::uint32_t factorTrialLimit = 10000000u;

// Repetitions of GMP's primality test beyond this add nothing measurable (the error bound is
// already below 4^-1000) and could keep one call busy for days.
constexpr int maxProbPrimeIters = 1000;

// The prime searches on ZZ refuse numbers with more bits than this: the search expects about
// ln(N) candidates, each a probable-prime test, which at this size takes up to half a minute;
// beyond it a single call could run for hours.
constexpr std::size_t maxProbPrimeSearchBits = 8192;

// The step from a number with the given residue mod 30 to the next, or to the previous, number
// coprime to 30: the prime searches and trial divisions skip multiples of 2, 3 and 5.
constexpr unsigned char wheelForward[30] = {1, 6, 5, 4, 3, 2, 1, 4, 3, 2, 1, 2, 1, 4, 3,
                                            2, 1, 2, 1, 4, 3, 2, 1, 6, 5, 4, 3, 2, 1, 2};
constexpr unsigned char wheelBackward[30] = {1, 2, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 1, 2, 1,
                                             2, 3, 4, 1, 2, 1, 2, 3, 4, 1, 2, 3, 4, 5, 6};

bool IsPositive(MachineInteger n) noexcept
{
    return !IsNegative(n) && uabs(n) != 0;
}

// Whether n is negative or at most 2147483647.
bool FitsLong(MachineInteger n) noexcept
{
    return IsSignedWord(n);
}

// The machine modulus m as a word, after checking that it lies in 2..2147483647.
std::uint32_t CheckedModulus(MachineInteger m, const char* where)
{
    if (IsNegative(m) || uabs(m) < 2 || uabs(m) > maxLong)
        ZARTA_THROW(ERR::BadModulus, where);
    return uabs(m);
}

ZZ FromWord(std::uint64_t w)
{
    ZZ result;
    mpz_import(mpzref(result), 1, -1, sizeof w, 0, 0, &w);
    return result;
}

// Whether 0 <= N < 2^64; if so w is set to N.
bool FitsWord64(const ZZ& N, std::uint64_t& w) noexcept
{
    if (sign(N) < 0 || mpz_sizeinbase(mpzref(N), 2) > 64)
        return false;
    w = 0;
    mpz_export(&w, nullptr, -1, sizeof w, 0, 0, mpzref(N));
    return true;
}

// N as a word.  Precondition: 0 <= N <= 4294967295.
std::uint32_t AsWord(const ZZ& N) noexcept
{
    ZARTA_DEBUG_ASSERT(sign(N) >= 0 && mpz_sizeinbase(mpzref(N), 2) <= 32);
    return static_cast<std::uint32_t>(mpz_get_ui(mpzref(N)));
}

// N mod m in 0..m-1.  Precondition: m > 0.
std::uint32_t ModWord(const ZZ& N, std::uint32_t m) noexcept
{
    return static_cast<std::uint32_t>(mpz_fdiv_ui(mpzref(N), m));
}

// n mod m in 0..m-1.  Precondition: m > 0.
std::uint32_t ModWord(MachineInteger n, std::uint32_t m) noexcept
{
    const std::uint32_t c = uabs(n) % m;
    return (IsNegative(n) && c != 0) ? m - c : c;
}

// ---- Word kernels ----

std::uint32_t WordGcd(std::uint32_t a, std::uint32_t b) noexcept
{
    if (a == 0)
        return b;
    if (b == 0 || a == b)
        return a;
    if (a == 1 || b == 1)
        return 1;
    while (b != 0) {
        const std::uint32_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// Euclid's algorithm with cofactors: returns g = gcd(a, b) with s*a + t*b = g.  The cofactors
// stay below max(a, b) in magnitude, so 64 bits hold every intermediate value.
std::uint32_t WordExtendedGcd(std::int64_t& s, std::int64_t& t, std::uint32_t a,
                              std::uint32_t b) noexcept
{
    if (a < b)
        return WordExtendedGcd(t, s, b, a);
    std::int64_t s0 = 1, s1 = 0, t0 = 0, t1 = 1;
    std::uint32_t r0 = a, r1 = b;
    while (r1 != 0) {
        const std::uint32_t q = r0 / r1;
        const std::uint32_t r2 = r0 - q * r1;
        r0 = r1;
        r1 = r2;
        const std::int64_t s2 = s0 - static_cast<std::int64_t>(q) * s1;
        s0 = s1;
        s1 = s2;
        const std::int64_t t2 = t0 - static_cast<std::int64_t>(q) * t1;
        t0 = t1;
        t1 = t2;
    }
    s = s0;
    t = t0;
    return r0;
}

std::uint32_t MulMod(std::uint32_t a, std::uint32_t b, std::uint32_t m) noexcept
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(a) * b % m);
}

// r^e mod m by square and multiply.  Preconditions: r < m, m >= 2.  The products are taken in 64
// bits, so every modulus up to 2^32-1 is safe.
std::uint32_t WordPowerMod(std::uint32_t r, std::uint64_t e, std::uint32_t m) noexcept
{
    std::uint32_t result = 1;
    while (e != 0) {
        if (e & 1u)
            result = MulMod(result, r, m);
        e >>= 1;
        if (e != 0)
            r = MulMod(r, r, m);
    }
    return result;
}

// The inverse of r modulo m, or 0.  Precondition: m in 2..2147483647.
std::uint32_t WordInvMod(MachineInteger r, std::uint32_t m) noexcept
{
    const std::uint32_t c = uabs(r) % m;
    if (c == 0)
        return 0;
    const std::uint32_t x = IsNegative(r) ? m - c : c;
    std::int64_t s = 0, t = 0;
    if (WordExtendedGcd(s, t, x, m) != 1)
        return 0;
    return static_cast<std::uint32_t>(s > 0 ? s : static_cast<std::int64_t>(m) + s);
}

// b^e mod m.  Precondition: m in 2..2147483647.
std::uint32_t MachinePowerMod(MachineInteger b, MachineInteger e, std::uint32_t m)
{
    if (IsNegative(e)) {
        const std::uint32_t inverse = WordInvMod(b, m);
        if (inverse == 0)
            ZARTA_THROW(ERR::DivByZero, "PowerMod: negative exponent & non invertible base");
        return WordPowerMod(inverse, uabs(e), m);
    }
    if (uabs(e) == 0)
        return 1;
    return WordPowerMod(ModWord(b, m), uabs(e), m);
}

// Strong probable-prime test of the odd n > 10 to base a, 1 < a < n.  The squares are taken in
// 64 bits, so every n below 2^32 is safe.
bool PassesStrongTest(std::uint32_t n, std::uint32_t a) noexcept
{
    std::uint32_t d = n - 1;
    int s = 0;
    while ((d & 1u) == 0) {
        d >>= 1;
        ++s;
    }
    std::uint32_t x = WordPowerMod(a, d, n);
    if (x == 1 || x == n - 1)
        return true;
    for (int i = 0; i < s; ++i) {
        x = MulMod(x, x, n);
        if (x == n - 1)
            return true;
        if (x == 1)
            return false;
    }
    return false;
}

bool IsSmallPrime(std::uint32_t n) noexcept
{
    ZARTA_DEBUG_ASSERT(n <= smallPrimeBound);
    if (n == 2 || n == 3 || n == 5 || n == 7)
        return true;
    if (n <= 10 || (n & 1u) == 0)
        return false;
    return PassesStrongTest(n, 2) && PassesStrongTest(n, 5) && PassesStrongTest(n, 7);
}

// The primality of a word above smallPrimeBound.  The strong probable-prime tests to bases 2, 7
// and 61 are passed by no composite below 4759123141, so for words they decide exactly what the
// probable-prime test followed by the Lucas proof decides, at a fraction of the cost.
bool IsLargeWordPrime(std::uint32_t n) noexcept
{
    ZARTA_DEBUG_ASSERT(n > smallPrimeBound);
    if ((n & 1u) == 0 || n % 3 == 0 || n % 5 == 0 || n % 7 == 0 || n % 61 == 0)
        return false;
    return PassesStrongTest(n, 2) && PassesStrongTest(n, 7) && PassesStrongTest(n, 61);
}

// ---- ZZ kernels ----

bool IsProbPrimeKernel(const ZZ& N, std::uint32_t iters) noexcept
{
    const int reps = iters > static_cast<std::uint32_t>(maxProbPrimeIters)
                         ? maxProbPrimeIters
                         : static_cast<int>(iters);
    return mpz_probab_prime_p(mpzref(N), reps) != 0;
}

ZZ PowerModKernel(const ZZ& base, const ZZ& exponent, const ZZ& modulus)
{
    ZZ result;
    if (sign(exponent) < 0) {
        ZZ inverse;
        if (mpz_invert(mpzref(inverse), mpzref(base), mpzref(modulus)) == 0)
            ZARTA_THROW(ERR::DivByZero, "PowerMod: negative exponent & non invertible base");
        mpz_powm(mpzref(result), mpzref(inverse), mpzref(-exponent), mpzref(modulus));
    } else
        mpz_powm(mpzref(result), mpzref(base), mpzref(exponent), mpzref(modulus));
    return result;
}

bool IsPrimeKernel(const ZZ& N);
bool LucasKernel(const ZZ& N);

bool IsPrimeWord(std::uint32_t n) noexcept
{
    if (n <= smallPrimeBound)
        return IsSmallPrime(n);
    return IsLargeWordPrime(n);
}

// Precondition: N > 0.
bool IsPrimeKernel(const ZZ& N)
{
    if (mpz_sizeinbase(mpzref(N), 2) <= 32)
        return IsPrimeWord(AsWord(N));
    return IsProbPrimeKernel(N, 25) && LucasKernel(N);
}

// The primes below bound, by the sieve of Eratosthenes on the odd numbers.  Precondition:
// 3 <= bound.
std::vector<std::uint32_t> SievePrimes(std::uint32_t bound)
{
    // Entry i stands for 2i+1.
    std::vector<bool> composite(bound / 2, false);
    for (std::uint64_t p = 3; p * p < bound; p += 2) {
        if (composite[p / 2])
            continue;
        for (std::uint64_t k = p * p; k < bound; k += 2 * p)
            composite[k / 2] = true;
    }
    std::vector<std::uint32_t> primes{2};
    for (std::uint32_t i = 1; i < bound / 2; ++i)
        if (!composite[i])
            primes.push_back(2 * i + 1);
    return primes;
}

// The primes below 2^16, enough to sieve every range of words up to 2^32.  Built once, on first
// use (a few thousand primes).
const std::vector<std::uint32_t>& PrimesBelow65536()
{
    static const std::vector<std::uint32_t> primes = SievePrimes(65536);
    return primes;
}

// The primes up to the trial limit of factor(ZZ), built once on first use: factor tries all of
// them on every number with a large cofactor, and sieving them again for each call would cost
// more than the trial divisions themselves.
const std::vector<std::uint32_t>& TrialPrimes()
{
    static const std::vector<std::uint32_t> primes = SievePrimes(factorTrialLimit + 1);
    return primes;
}

// The primes 2, 3, 5, 7, ... up to 2147483647, in increasing order: from the primes below 2^16,
// then from those up to the trial limit of factor, then from a segmented sieve, so a short walk
// never builds the longer tables.  After 2147483647 the value is 2^32, above every trial limit.
class PrimeSequence
{
public:
    std::uint64_t myValue() const noexcept { return myPrime; }
    void myAdvance()
    {
        ++myIndex;
        if (myIndex < myTable->size()) {
            myPrime = (*myTable)[myIndex];
            return;
        }
        if (myTable == &PrimesBelow65536()) {
            myTable = &TrialPrimes();
        } else {
            myTable = &mySegment;
            mySieveNextSegment();
            myIndex = 0;
        }
        myPrime = myIndex < myTable->size() ? (*myTable)[myIndex] : pastTheEnd;
    }

private:
    static constexpr std::uint64_t pastTheEnd = 4294967296u;
    // Odd numbers per sieved segment: the segment's flags fit a first-level cache.
    static constexpr std::uint64_t segmentOdds = 32768;

    // Fills mySegment with the primes from mySegmentStart (odd) to the segment's end, and moves
    // mySegmentStart past them; leaves it empty after 2147483647.
    void mySieveNextSegment()
    {
        mySegment.clear();
        if (mySegmentStart > maxLong)
            return;
        const std::uint64_t low = mySegmentStart;
        const std::uint64_t high = std::min<std::uint64_t>(low + 2 * segmentOdds, maxLong + 1u);
        myComposite.assign(static_cast<std::size_t>((high - low + 1) / 2), 0);
        for (const std::uint32_t p : PrimesBelow65536()) {
            const std::uint64_t square = std::uint64_t{p} * p;
            if (p == 2)
                continue;
            if (square >= high)
                break;
            // The first odd multiple of p in low..high-1, but not below p^2.
            std::uint64_t k = std::max(square, (low + p - 1) / p * p);
            if (k % 2 == 0)
                k += p;
            for (; k < high; k += 2 * std::uint64_t{p})
                myComposite[static_cast<std::size_t>((k - low) / 2)] = 1;
        }
        for (std::size_t i = 0; i < myComposite.size(); ++i)
            if (myComposite[i] == 0)
                mySegment.push_back(static_cast<std::uint32_t>(low + 2 * i));
        mySegmentStart = high + (high % 2 == 0 ? 1 : 0);
    }

    const std::vector<std::uint32_t>* myTable = &PrimesBelow65536();
    std::size_t myIndex = 0;
    std::uint64_t myPrime = 2;
    std::uint64_t mySegmentStart = factorTrialLimit + 1; // odd: the trial limit is even
    std::vector<std::uint32_t> mySegment;
    std::vector<unsigned char> myComposite;
};

// The primes of |n| up to limit, with a = |n|.  Precondition: limit >= 2.
factorization<std::int32_t> MachineSmoothFactor(std::uint32_t a, bool negative, std::uint32_t limit)
{
    factorization<std::int32_t> result;
    if (a > 3) {
        for (PrimeSequence d; d.myValue() <= limit && d.myValue() <= a / d.myValue();
             d.myAdvance()) {
            const auto p = static_cast<std::uint32_t>(d.myValue());
            if (a % p != 0)
                continue;
            std::int32_t exponent = 0;
            do {
                a /= p;
                ++exponent;
            } while (a % p == 0);
            result.myFactors.push_back(static_cast<std::int32_t>(p));
            result.myExponents.push_back(exponent);
        }
    }
    if (a > 1 && a <= limit) {
        result.myFactors.push_back(static_cast<std::int32_t>(a));
        result.myExponents.push_back(1);
        a = 1;
    }
    // NB: a <= 2^31-1 here: for a = 2^31 the divisor 2 is always tried and divides it out.
    const auto rest = static_cast<std::int64_t>(a);
    result.myRemainingFactor = static_cast<std::int32_t>(negative ? -rest : rest);
    return result;
}

// The primes of |N| up to limit.  Precondition: N != 0, limit >= 2.  The trial divisors come from
// PrimeSequence's sieved tables, not from a primality test per candidate.  While the cofactor
// exceeds 64 bits it is larger than the square of every candidate, so only divisibility needs
// testing, and one remainder by a product of candidates tests several of them at once.
factorization<ZZ> ZZSmoothFactor(const ZZ& N, std::uint32_t limit)
{
    constexpr unsigned long maxProduct = std::numeric_limits<unsigned long>::max();
    constexpr int maxBatch = 8;
    factorization<ZZ> result;
    ZZ B = abs(N);
    std::uint64_t b = 0;
    bool isWord = FitsWord64(B, b);
    // Divides p, known to divide the cofactor, out of it completely and records it.
    auto divideOut = [&](std::uint64_t p) {
        std::int32_t exponent = 0;
        if (isWord) {
            while (b % p == 0) {
                b /= p;
                ++exponent;
            }
        } else {
            const auto pWord = static_cast<unsigned long>(p);
            while (mpz_divisible_ui_p(mpzref(B), pWord)) {
                mpz_divexact_ui(mpzref(B), mpzref(B), pWord);
                ++exponent;
            }
            isWord = FitsWord64(B, b);
        }
        result.myFactors.push_back(FromWord(p));
        result.myExponents.push_back(exponent);
    };
    PrimeSequence d;
    while (d.myValue() <= limit) {
        if (isWord) {
            const std::uint64_t p = d.myValue();
            if (p > b / p)
                break;
            if (b % p == 0)
                divideOut(p);
            d.myAdvance();
            continue;
        }
        std::uint64_t batch[maxBatch];
        int count = 0;
        unsigned long product = 1;
        while (count < maxBatch && d.myValue() <= limit && d.myValue() <= maxProduct / product) {
            product *= static_cast<unsigned long>(d.myValue());
            batch[count++] = d.myValue();
            d.myAdvance();
        }
        const unsigned long remainder = mpz_fdiv_ui(mpzref(B), product);
        // NB: once the cofactor is a word, later members of the batch skip the square bound;
        // a candidate above the square root then divides only a prime cofactor equal to it,
        // which is recorded exactly as the check after the loop would record it.
        for (int k = 0; k < count; ++k)
            if (remainder % batch[k] == 0)
                divideOut(batch[k]);
    }
    if (isWord)
        B = FromWord(b);
    if (B > 1 && B <= limit) {
        result.myFactors.push_back(B);
        result.myExponents.push_back(1);
        B = 1;
    }
    result.myRemainingFactor = sign(N) < 0 ? -B : B;
    return result;
}

// Precondition: N != 0.
factorization<ZZ> FactorKernel(const ZZ& N)
{
    factorization<ZZ> result = ZZSmoothFactor(N, factorTrialLimit);
    ZZ rest = abs(result.myRemainingFactor);
    if (IsOne(rest))
        return result;
    // rest has no prime factor up to 10^7, so below 10^14 it is prime.
    if (rest < FromWord(std::uint64_t{factorTrialLimit} * factorTrialLimit) ||
        IsPrimeKernel(rest)) {
        result.myFactors.push_back(std::move(rest));
        result.myExponents.push_back(1);
        result.myRemainingFactor = sign(N);
        return result;
    }
    ZARTA_THROW(ERR::NYI, "factor(N) unimplemented in this case -- too many large factors");
}

// Precondition: n != 0 with |n| <= 2^31.
factorization<std::int32_t> MachineFactorKernel(std::uint32_t a, bool negative)
{
    return MachineSmoothFactor(a, negative, a > 1 ? a : 2);
}

// The candidates a = 2, 3, 5, 6, 7, 10, 11, ... skip the powers 4, 8, 9 and 16: a power of a
// is 1 whenever the same power of 2 or 3 is, so they cannot succeed where 2 and 3 failed.
bool IsSkippedWitness(std::uint64_t a) noexcept
{
    return a == 4 || a == 8 || a == 9 || a == 16;
}

// Precondition: N > 0.
bool LucasKernel(const ZZ& N)
{
    if (IsOne(N))
        return false;
    if (N == 2)
        return true;
    const ZZ Nminus1 = N - 1;
    // A base a proves N prime only when a^(N-1) = 1 and no a^((N-1)/q) is 1; a base with
    // a^(N-1) != 1 proves N composite.  So the first base that meets the order conditions
    // decides, and trying base 2 first spares most composites the factorization of N-1.
    const auto isFermatWitness = [&](const ZZ& a) { return !IsOne(PowerModKernel(a, Nminus1, N)); };
    if (isFermatWitness(ZZ(2)))
        return false;
    const factorization<ZZ> F = FactorKernel(Nminus1);
    std::vector<ZZ> exponents;
    for (const ZZ& q : F.myFactors)
        exponents.push_back(Nminus1 / q);
    const double lnN = log(N);
    const double bound = std::floor(2.0 * lnN * lnN);
    // Truncated to a machine integer; a bound beyond 2^31-1 would never be reached.
    const std::uint64_t L = bound >= maxLong ? maxLong : static_cast<std::uint64_t>(bound);
    if (L <= 1)
        return false;
    // Bases from N on repeat residues already tried (or 0), so they end the search too.
    for (std::uint64_t a = 2; a <= L && N > a; ++a) {
        if (IsSkippedWitness(a))
            continue;
        const ZZ base = FromWord(a);
        bool witness = true;
        for (const ZZ& e : exponents) {
            if (IsOne(PowerModKernel(base, e, N))) {
                witness = false;
                break;
            }
        }
        if (witness)
            return !isFermatWitness(base);
    }
    return false;
}

// Precondition: 1 <= n <= 2147483647.
std::int32_t NextPrimeKernel(std::uint32_t n)
{
    if (n <= 2)
        return static_cast<std::int32_t>(n + 1);
    if (n <= 4)
        return 5;
    std::uint64_t candidate = n;
    unsigned residue = n % 30;
    for (;;) {
        const unsigned step = wheelForward[residue];
        candidate += step;
        residue = (residue + step) % 30;
        if (candidate > maxLong)
            return 0;
        if (IsPrimeWord(static_cast<std::uint32_t>(candidate)))
            return static_cast<std::int32_t>(candidate);
    }
}

// Precondition: 1 <= n <= 2147483647.
std::int32_t PrevPrimeKernel(std::uint32_t n)
{
    if (n <= 2)
        return 0;
    if (n == 3)
        return 2;
    if (n <= 5)
        return 3;
    if (n <= 7)
        return 5;
    std::uint32_t candidate = n;
    unsigned residue = n % 30;
    for (;;) { // ends at 7 at the latest
        const unsigned step = wheelBackward[residue];
        candidate -= step;
        residue = (residue + 30 - step) % 30;
        if (IsPrimeWord(candidate))
            return static_cast<std::int32_t>(candidate);
    }
}

// The checks shared by NextProbPrime and PrevProbPrime.
void CheckProbPrimeSearch(const ZZ& N, MachineInteger NumIters, const char* whereN,
                          const char* whereIters, const char* whereSize)
{
    if (sign(N) <= 0)
        ZARTA_THROW(ERR::BadArg, whereN);
    if (!IsPositive(NumIters))
        ZARTA_THROW(ERR::BadArg, whereIters);
    if (mpz_sizeinbase(mpzref(N), 2) > maxProbPrimeSearchBits)
        ZARTA_THROW(ERR::ArgTooBig, whereSize);
}

// The order of a modulo the prime p.  Precondition: p does not divide a.
std::uint32_t WordOrderModPrime(std::uint32_t a, std::uint32_t p)
{
    if (p == 2)
        return 1;
    const factorization<std::int32_t> F = MachineFactorKernel(p - 1, false);
    std::uint32_t order = p - 1;
    for (std::size_t j = 0; j < F.myFactors.size(); ++j) {
        const auto q = static_cast<std::uint32_t>(F.myFactors[j]);
        for (std::int32_t i = 0; i < F.myExponents[j]; ++i)
            order /= q;
        std::uint32_t x = WordPowerMod(a % p, order, p);
        while (x != 1) {
            x = WordPowerMod(x, q, p);
            order *= q;
        }
    }
    return order;
}

// The order of a modulo m.  Preconditions: 2 <= m <= 65536, a < m, gcd(a, m) = 1.
std::uint32_t WordMultiplicativeOrder(std::uint32_t a, std::uint32_t m)
{
    const factorization<std::int32_t> F = MachineFactorKernel(m, false);
    std::uint32_t result = 1;
    for (std::size_t j = 0; j < F.myFactors.size(); ++j) {
        const auto p = static_cast<std::uint32_t>(F.myFactors[j]);
        std::uint32_t primePower = 1;
        for (std::int32_t i = 0; i < F.myExponents[j]; ++i)
            primePower *= p;
        std::uint32_t order = WordOrderModPrime(a, p);
        if (F.myExponents[j] > 1) {
            std::uint32_t x = WordPowerMod(a % primePower, order, primePower);
            while (x != 1) {
                order *= p;
                x = WordPowerMod(x, p, primePower);
            }
        }
        // The lcm divides the exponent of the unit group, which is below m.
        result = result / WordGcd(result, order) * order;
    }
    return result;
}

// The order of a modulo the prime P.  Precondition: P does not divide a.
ZZ ZZOrderModPrime(const ZZ& a, const ZZ& P)
{
    if (P == 2)
        return ZZ(1);
    const ZZ Pminus1 = P - 1;
    const factorization<ZZ> F = FactorKernel(Pminus1);
    ZZ order = Pminus1;
    for (std::size_t j = 0; j < F.myFactors.size(); ++j) {
        const ZZ& q = F.myFactors[j];
        order /= power(q, F.myExponents[j]);
        ZZ x = PowerModKernel(a, order, P);
        while (!IsOne(x)) {
            x = PowerModKernel(x, q, P);
            order *= q;
        }
    }
    return order;
}

// The order of a modulo M.  Preconditions: M >= 2, gcd(a, M) = 1.
ZZ ZZMultiplicativeOrder(const ZZ& a, const ZZ& M)
{
    const factorization<ZZ> F = FactorKernel(M);
    ZZ result(1);
    for (std::size_t j = 0; j < F.myFactors.size(); ++j) {
        const ZZ& p = F.myFactors[j];
        ZZ order = ZZOrderModPrime(a, p);
        if (F.myExponents[j] > 1) {
            const ZZ primePower = power(p, F.myExponents[j]);
            ZZ x = PowerModKernel(a, order, primePower);
            while (!IsOne(x)) {
                order *= p;
                x = PowerModKernel(x, p, primePower);
            }
        }
        result = lcm(result, order);
    }
    return result;
}

// The order of r modulo m, for a machine modulus.  Preconditions: 2 <= m, r < m.
std::uint32_t MachineMultiplicativeOrder(std::uint32_t r, std::uint32_t m)
{
    if (WordGcd(r, m) != 1)
        ZARTA_THROW(ERR::BadArg, "MultiplicativeOrderMod: residue must be coprime to modulus");
    if (m <= smallOrderModulus)
        return WordMultiplicativeOrder(r, m);
    return AsWord(ZZMultiplicativeOrder(ZZ(r), ZZ(m)));
}

const char* const orderModulusWhere = "MultiplicativeOrderMod: must have modulus >= 2";

std::uint32_t CheckedOrderModulus(MachineInteger m)
{
    if (IsNegative(m) || uabs(m) < 2)
        ZARTA_THROW(ERR::BadArg, orderModulusWhere);
    return uabs(m);
}

} // namespace

// ---- Gcds and lcms ----

ZZ gcd(const ZZ& A, const ZZ& B)
{
    ZZ result;
    mpz_gcd(mpzref(result), mpzref(A), mpzref(B));
    return result;
}

std::int32_t gcd(MachineInteger a, MachineInteger b)
{
    return NumericCast<std::int32_t>(WordGcd(uabs(a), uabs(b)));
}

ZZ gcd(MachineInteger a, const ZZ& B)
{
    if (uabs(a) == 0)
        return abs(B);
    return ZZ(WordGcd(uabs(a), ModWord(B, uabs(a))));
}

ZZ gcd(const ZZ& A, MachineInteger b)
{
    return gcd(b, A);
}

ZZ lcm(const ZZ& A, const ZZ& B)
{
    ZZ result;
    mpz_lcm(mpzref(result), mpzref(A), mpzref(B));
    return result;
}

ZZ lcm(MachineInteger a, const ZZ& B)
{
    return lcm(ZZ(a), B);
}

ZZ lcm(const ZZ& A, MachineInteger b)
{
    return lcm(A, ZZ(b));
}

std::int32_t lcm(MachineInteger a, MachineInteger b)
{
    const std::uint32_t ua = uabs(a);
    const std::uint32_t ub = uabs(b);
    if (ua == 0 || ub == 0)
        return 0;
    const std::uint32_t q = ua / WordGcd(ua, ub);
    if (maxLong / q < ub)
        ZARTA_THROW(ERR::ArgTooBig, "lcm(MachineInteger,MachineInteger)");
    return static_cast<std::int32_t>(q * ub);
}

ZZ ExtendedGcd(ZZ& s, ZZ& t, const ZZ& a, const ZZ& b)
{
    if (&s == &t)
        ZARTA_THROW(ERR::BadArg, "ExtendedGcd(ZZ, ZZ, ZZ, ZZ)");
    ZZ g, x, y;
    mpz_gcdext(mpzref(g), mpzref(x), mpzref(y), mpzref(a), mpzref(b));
    if (!IsZero(a) && !IsZero(b) && abs(a) != abs(b)) {
        const ZZ B = abs(b) / g;
        const ZZ A = abs(a) / g;
        const bool sameSigns = sign(a) == sign(b);
        // Bring x into -B/2..B/2, then y into -A/2..A/2, keeping x*a + y*b = g.
        const ZZ q = RoundDiv(abs(x), B);
        if (!IsZero(q)) {
            if (sign(x) < 0) {
                x += q * B;
                y += sameSigns ? -(q * A) : q * A;
            } else {
                x -= q * B;
                y += sameSigns ? q * A : -(q * A);
            }
        }
        if (2 * abs(y) > A) {
            if (sign(y) < 0) {
                y += A;
                x += sameSigns ? -B : B;
            } else {
                y -= A;
                x += sameSigns ? B : -B;
            }
        }
    }
    s = std::move(x);
    t = std::move(y);
    return g;
}

// ---- Modular inverses ----

ZZ InvMod(const ZZ& residue, const ZZ& modulus)
{
    if (modulus < 2)
        ZARTA_THROW(ERR::ModulusLT2, "InvMod(residue,modulus)");
    ZZ result;
    if (mpz_invert(mpzref(result), mpzref(residue), mpzref(modulus)) == 0)
        return ZZ();
    return result;
}

ZZ InvMod(MachineInteger residue, const ZZ& modulus)
{
    if (modulus < 2)
        ZARTA_THROW(ERR::BadModulus, "InvMod(residue,modulus)");
    return InvMod(ZZ(residue), modulus);
}

std::uint32_t InvMod(MachineInteger residue, MachineInteger modulus)
{
    return WordInvMod(residue, CheckedModulus(modulus, "InvMod(residue,modulus)"));
}

std::uint32_t InvMod(const ZZ& residue, MachineInteger modulus)
{
    const std::uint32_t m = CheckedModulus(modulus, "InvMod(residue,modulus)");
    return WordInvMod(ModWord(residue, m), m);
}

// ---- Modular powers ----

ZZ PowerMod(const ZZ& base, const ZZ& exponent, const ZZ& modulus)
{
    if (modulus < 2)
        ZARTA_THROW(ERR::BadModulus, "PowerMod(ZZ, ZZ, ZZ)");
    return PowerModKernel(base, exponent, modulus);
}

ZZ PowerMod(MachineInteger base, const ZZ& exponent, const ZZ& modulus)
{
    if (modulus < 2)
        ZARTA_THROW(ERR::BadModulus, "PowerMod(MachineInteger, ZZ, ZZ)");
    return PowerModKernel(ZZ(base), exponent, modulus);
}

ZZ PowerMod(const ZZ& base, MachineInteger exponent, const ZZ& modulus)
{
    if (modulus < 2)
        ZARTA_THROW(ERR::BadModulus, "PowerMod(ZZ, MachineInteger, ZZ)");
    return PowerModKernel(base, ZZ(exponent), modulus);
}

ZZ PowerMod(MachineInteger base, MachineInteger exponent, const ZZ& modulus)
{
    return PowerMod(ZZ(base), ZZ(exponent), modulus);
}

std::int32_t PowerMod(const ZZ& base, const ZZ& exponent, MachineInteger modulus)
{
    const std::uint32_t m = CheckedModulus(modulus, "PowerMod(base,exponent,modulus)");
    return static_cast<std::int32_t>(AsWord(PowerModKernel(base, exponent, ZZ(m))));
}

std::int32_t PowerMod(MachineInteger base, const ZZ& exponent, MachineInteger modulus)
{
    const std::uint32_t m = CheckedModulus(modulus, "PowerMod(base,exponent,modulus)");
    return static_cast<std::int32_t>(AsWord(PowerModKernel(ZZ(base), exponent, ZZ(m))));
}

std::int32_t PowerMod(const ZZ& base, MachineInteger exponent, MachineInteger modulus)
{
    const std::uint32_t m = CheckedModulus(modulus, "PowerMod(base,exponent,modulus)");
    return static_cast<std::int32_t>(MachinePowerMod(ModWord(base, m), exponent, m));
}

std::uint32_t PowerMod(MachineInteger base, MachineInteger exponent, MachineInteger modulus)
{
    const std::uint32_t m = CheckedModulus(modulus, "PowerMod(base,exponent,modulus)");
    return MachinePowerMod(base, exponent, m);
}

// ---- Primality ----

bool IsProbPrime(const ZZ& N, MachineInteger NumIters)
{
    if (sign(N) <= 0)
        ZARTA_THROW(ERR::BadArg, "IsProbPrime(N,NumIters):  N must be strictly positive");
    if (!IsPositive(NumIters))
        ZARTA_THROW(ERR::BadArg, "IsProbPrime(N,NumIters):  NumIters must be strictly positive");
    return IsProbPrimeKernel(N, uabs(NumIters));
}

bool IsProbPrime(MachineInteger n, MachineInteger NumIters)
{
    if (!IsPositive(n))
        ZARTA_THROW(ERR::BadArg, "IsProbPrime(n,NumIters):  n must be strictly positive");
    if (!IsPositive(NumIters))
        ZARTA_THROW(ERR::BadArg, "IsProbPrime(n,NumIters):  NumIters must be strictly positive");
    return IsProbPrimeKernel(ZZ(n), uabs(NumIters));
}

bool IsPrime(const ZZ& N)
{
    if (sign(N) <= 0)
        ZARTA_THROW(ERR::BadArg, "IsPrime(N):  N must be strictly positive");
    return IsPrimeKernel(N);
}

bool IsPrime(MachineInteger n)
{
    if (!IsPositive(n))
        ZARTA_THROW(ERR::BadArg, "IsPrime(n):  n must be strictly positive");
    return IsPrimeWord(uabs(n));
}

bool LucasTest(const ZZ& N)
{
    if (sign(N) <= 0)
        ZARTA_THROW(ERR::BadArg, "LucasTest(N):  N must be positive");
    return LucasKernel(N);
}

std::int32_t NextPrime(MachineInteger n)
{
    if (!IsPositive(n))
        ZARTA_THROW(ERR::BadArg, "NextPrime(n):  n must be strictly positive");
    if (!FitsLong(n))
        ZARTA_THROW(ERR::ArgTooBig, "NextPrime(n)");
    return NextPrimeKernel(uabs(n));
}

std::int32_t PrevPrime(MachineInteger n)
{
    if (!IsPositive(n))
        ZARTA_THROW(ERR::BadArg, "PrevPrime(n):  n must be strictly positive");
    if (!FitsLong(n))
        ZARTA_THROW(ERR::ArgTooBig, "PrevPrime(n)");
    return PrevPrimeKernel(uabs(n));
}

ZZ NextProbPrime(const ZZ& N, MachineInteger NumIters)
{
    CheckProbPrimeSearch(N, NumIters, "NextProbPrime(N,NumIters):  N must be strictly positive",
                         "NextProbPrime(N,NumIters):  NumIters must be strictly positive",
                         "NextProbPrime(N,NumIters)");
    if (N <= maxLong) {
        const std::int32_t p = NextPrimeKernel(AsWord(N));
        if (p != 0)
            return ZZ(p);
    }
    ZZ candidate = N;
    unsigned residue = ModWord(N, 30);
    for (;;) { // ends: there is a prime between N and 2N
        const unsigned step = wheelForward[residue];
        candidate += step;
        residue = (residue + step) % 30;
        if (IsProbPrimeKernel(candidate, uabs(NumIters)))
            return candidate;
    }
}

ZZ PrevProbPrime(const ZZ& N, MachineInteger NumIters)
{
    CheckProbPrimeSearch(N, NumIters, "PrevProbPrime(N,NumIters):  N must be strictly positive",
                         "PrevProbPrime(N,NumIters):  NumIters must be strictly positive",
                         "PrevProbPrime(N,NumIters)");
    if (N <= maxLong)
        return ZZ(PrevPrimeKernel(AsWord(N)));
    ZZ candidate = N;
    unsigned residue = ModWord(N, 30);
    for (;;) { // ends: there is a prime between N/2 and N
        const unsigned step = wheelBackward[residue];
        candidate -= step;
        residue = (residue + 30 - step) % 30;
        if (IsProbPrimeKernel(candidate, uabs(NumIters)))
            return candidate;
    }
}

// ---- Factorization ----

factorization<std::int32_t> SmoothFactor(MachineInteger n, MachineInteger TrialLimit)
{
    if (uabs(n) == 0)
        ZARTA_THROW(ERR::BadArg, "SmoothFactor(n,TrialLimit):  n must be non-zero");
    if (IsNegative(TrialLimit) || uabs(TrialLimit) < 2 || uabs(TrialLimit) > maxLong)
        ZARTA_THROW(ERR::BadArg, "SmoothFactor(n,TrialLimit):  TrialLimit must be at least 2 and "
                                 "fit into a machine long");
    if (!FitsLong(n))
        ZARTA_THROW(ERR::ArgTooBig, "SmoothFactor(n,TrialLimit):  number to be factorized must "
                                    "fit into a machine long");
    return MachineSmoothFactor(uabs(n), IsNegative(n), uabs(TrialLimit));
}

factorization<ZZ> SmoothFactor(const ZZ& N, MachineInteger TrialLimit)
{
    if (IsZero(N))
        ZARTA_THROW(ERR::BadArg, "SmoothFactor(N,TrialLimit):  N must be non-zero");
    if (IsNegative(TrialLimit) || uabs(TrialLimit) < 2 || uabs(TrialLimit) > maxLong)
        ZARTA_THROW(ERR::BadArg, "SmoothFactor(N,TrialLimit):  TrialLimit must be at least 2 and "
                                 "fit into a machine long");
    return ZZSmoothFactor(N, uabs(TrialLimit));
}

factorization<ZZ> SmoothFactor(const ZZ& N, const ZZ& TrialLimit)
{
    if (IsZero(N))
        ZARTA_THROW(ERR::BadArg, "SmoothFactor(N,TrialLimit):  N must be non-zero");
    if (TrialLimit < 2)
        ZARTA_THROW(ERR::BadArg, "SmoothFactor(N,TrialLimit):  TrialLimit must be at least 2");
    if (TrialLimit > maxLong)
        ZARTA_THROW(ERR::NYI,
                    "SmoothFactor(N,TrialLimit) with TrialLimit greater than largest signed long");
    return ZZSmoothFactor(N, AsWord(TrialLimit));
}

factorization<std::int32_t> factor(MachineInteger n)
{
    if (uabs(n) == 0)
        ZARTA_THROW(ERR::BadArg, "factor(n):  n must be non-zero");
    if (!FitsLong(n))
        ZARTA_THROW(ERR::ArgTooBig, "factor(n):  n must fit into a signed long");
    return MachineFactorKernel(uabs(n), IsNegative(n));
}

factorization<ZZ> factor(const ZZ& N)
{
    if (IsZero(N))
        ZARTA_THROW(ERR::BadArg, "factor(N):  N must be non-zero");
    return FactorKernel(N);
}

// ---- Multiplicative functions ----

std::int32_t EulerPhi(MachineInteger n)
{
    if (!IsPositive(n))
        ZARTA_THROW(ERR::BadArg, "EulerPhi(n):  n must be strictly positive");
    if (!FitsLong(n))
        ZARTA_THROW(ERR::ArgTooBig, "EulerPhi(n)");
    const factorization<std::int32_t> F = MachineFactorKernel(uabs(n), false);
    std::int32_t result = AsSignedWord(n);
    for (const std::int32_t p : F.myFactors)
        result = result / p * (p - 1); // divide first, so no value exceeds n
    return result;
}

ZZ EulerPhi(const ZZ& N)
{
    if (sign(N) <= 0)
        ZARTA_THROW(ERR::BadArg, "EulerPhi(N):  N must be strictly positive");
    const factorization<ZZ> F = FactorKernel(N);
    ZZ result = N;
    for (const ZZ& p : F.myFactors)
        result = result / p * (p - 1);
    return result;
}

std::int32_t PrimitiveRoot(const ZZ& P)
{
    if (sign(P) <= 0 || !IsPrimeKernel(P))
        ZARTA_THROW(ERR::BadArg, "PrimitiveRoot(P):  P must be a (positive) prime");
    if (P == 2)
        return 1;
    const ZZ Pminus1 = P - 1;
    std::vector<ZZ> exponents;
    for (const ZZ& q : FactorKernel(Pminus1).myFactors)
        exponents.push_back(Pminus1 / q);
    // A primitive root exists below P; for every prime known its least one is tiny, far below
    // the bound of the result type.
    for (std::uint32_t g = 2; g <= maxLong; ++g) {
        if (IsSkippedWitness(g))
            continue;
        const ZZ G(g);
        bool isRoot = true;
        for (const ZZ& e : exponents) {
            if (IsOne(PowerModKernel(G, e, P))) {
                isRoot = false;
                break;
            }
        }
        if (isRoot)
            return static_cast<std::int32_t>(g);
    }
    ZARTA_THROW(ERR::ArgTooBig, "PrimitiveRoot(P)");
}

std::int32_t PrimitiveRoot(MachineInteger p)
{
    if (!IsPositive(p) || !FitsLong(p) || !IsPrimeWord(uabs(p)))
        ZARTA_THROW(ERR::BadArg, "PrimitiveRoot(p):  p must be a (positive) prime");
    const std::uint32_t prime = uabs(p);
    if (prime == 2)
        return 1;
    std::vector<std::uint32_t> exponents;
    for (const std::int32_t q : MachineFactorKernel(prime - 1, false).myFactors)
        exponents.push_back((prime - 1) / static_cast<std::uint32_t>(q));
    for (std::uint32_t g = 2;; ++g) { // ends below p: a primitive root exists
        if (IsSkippedWitness(g))
            continue;
        bool isRoot = true;
        for (const std::uint32_t e : exponents) {
            if (WordPowerMod(g, e, prime) == 1) {
                isRoot = false;
                break;
            }
        }
        if (isRoot)
            return static_cast<std::int32_t>(g);
    }
}

ZZ MultiplicativeOrderMod(const ZZ& residue, const ZZ& modulus)
{
    if (modulus < 2)
        ZARTA_THROW(ERR::BadArg, orderModulusWhere);
    if (!IsOne(gcd(residue, modulus)))
        ZARTA_THROW(ERR::BadArg, "MultiplicativeOrderMod: residue must be coprime to modulus");
    if (modulus <= smallOrderModulus) {
        const std::uint32_t m = AsWord(modulus);
        return ZZ(WordMultiplicativeOrder(ModWord(residue, m), m));
    }
    ZZ r;
    mod(r, residue, modulus);
    return ZZMultiplicativeOrder(r, modulus);
}

ZZ MultiplicativeOrderMod(MachineInteger residue, const ZZ& modulus)
{
    return MultiplicativeOrderMod(ZZ(residue), modulus);
}

std::uint32_t MultiplicativeOrderMod(MachineInteger residue, MachineInteger modulus)
{
    const std::uint32_t m = CheckedOrderModulus(modulus);
    return MachineMultiplicativeOrder(ModWord(residue, m), m);
}

std::uint32_t MultiplicativeOrderMod(const ZZ& residue, MachineInteger modulus)
{
    const std::uint32_t m = CheckedOrderModulus(modulus);
    return MachineMultiplicativeOrder(ModWord(residue, m), m);
}

} // namespace Zarta

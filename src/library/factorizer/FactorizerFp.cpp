// Small prime fields with logarithm tables, the current field, and the small-prime supply.
#include "FactorizerFp.h"

#include "FactorizerErrors.h"

#include "Zarta/error.h"

#include <cstdint>
#include <new>

namespace Zarta {
namespace FactorizerNS {

namespace {

constexpr std::uint32_t WordMax = 4294967295u;

FF FieldWords(std::uint32_t p) noexcept
{
    FF F{};
    F.myPrime = p;
    F.myLog = nullptr;
    F.myExp = nullptr;
    F.myDelayedProducts = ((WordMax / p) / p) / 2;
    F.myReductionMultiple = p * ((WordMax / p) / 2);
    return F;
}

void CheckResidue(FFelem a, const char* where)
{
    if (a >= CurrentFF.myPrime)
        ZARTA_THROW(ERR::BadArg, where);
}

// base^exp mod n in 32-bit arithmetic, exact because n <= 46341 keeps every product below 2^32.
std::uint32_t PowerModWord(std::uint32_t base, std::uint32_t exp, std::uint32_t n) noexcept
{
    std::uint32_t result = 1 % n;
    base %= n;
    while (exp != 0) {
        if (exp & 1u)
            result = (result * base) % n;
        base = (base * base) % n;
        exp >>= 1;
    }
    return result;
}

bool IsStrongProbablePrime(std::uint32_t n, std::uint32_t a) noexcept
{
    if (n <= 1 || a % n == 0)
        return false;
    std::uint32_t d = n - 1;
    std::uint32_t s = 0;
    while ((d & 1u) == 0) {
        d >>= 1;
        ++s;
    }
    std::uint32_t x = PowerModWord(a, d, n);
    if (x == 1 || x == n - 1)
        return true;
    if (s == 0)
        return false;
    for (std::uint32_t i = 1; i < s; ++i) {
        x = (x * x) % n;
        if (x == n - 1)
            return true;
        if (x == 1)
            return false;
    }
    return false;
}

// Wheel modulo 30: distances from residue r up to the next, and down to the previous, residue
// prime to 30.
constexpr std::uint32_t WheelStep[30] = {1, 6, 5, 4, 3, 2, 1, 4, 3, 2, 1, 2, 1, 4, 3,
                                         2, 1, 2, 1, 4, 3, 2, 1, 6, 5, 4, 3, 2, 1, 2};
constexpr std::uint32_t WheelBack[30] = {1, 2, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 1, 2, 1,
                                         2, 3, 4, 1, 2, 1, 2, 3, 4, 1, 2, 3, 4, 5, 6};

// The first prime handed out by a prime sequence is the one after this.
constexpr std::uint32_t PrimeSeqOrigin = 15447;

} // namespace

FF CurrentFF = FieldWords(2);

FF* FFctor(std::uint32_t p)
{
    if (p > SmallPrimeBound || !IsSmallPrime(p))
        ZARTA_FACTORIZER_FAIL(FactorizerErr::BadPrime, ERR::BadSmallFpChar, "FFctor");
    FF* F = new (std::nothrow) FF(FieldWords(p));
    if (F == nullptr)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::NoMemory, "memory space exhausted", "FFctor");
    if (p == 2)
        return F;
    F->myLog = new (std::nothrow) std::uint32_t[p];
    F->myExp = new (std::nothrow) std::uint32_t[2 * (p - 1)];
    if (F->myLog == nullptr || F->myExp == nullptr) {
        FFdtor(F);
        ZARTA_FACTORIZER_FAIL(FactorizerErr::NoMemory, "memory space exhausted", "FFctor");
    }
    // g^((p-1)/2) = -1, so the second half of each table follows from the first.
    const std::uint32_t g = PrimitiveRoot(p);
    const std::uint32_t half = (p - 1) / 2;
    F->myLog[0] = 0;
    std::uint32_t c = 1;
    for (std::uint32_t i = 0; i < half; ++i) {
        F->myLog[c] = i;
        F->myLog[p - c] = half + i;
        F->myExp[i] = c;
        F->myExp[half + i] = p - c;
        F->myExp[(p - 1) + i] = c;
        F->myExp[3 * half + i] = p - c;
        c = (g * c) % p;
    }
    return F;
}

void FFdtor(FF* F) noexcept
{
    if (F == nullptr)
        return;
    if (F->myLog != nullptr && CurrentFF.myLog == F->myLog)
        CurrentFF = FieldWords(2);
    delete[] F->myLog;
    delete[] F->myExp;
    delete F;
}

void FFselect(const FF* F)
{
    if (F == nullptr)
        ZARTA_THROW(ERR::BadArg, "FFselect");
    CurrentFF = *F;
}

std::uint32_t FFchar(const FF* F) noexcept
{
    return F->myPrime;
}

FFelem FFadd(FFelem a, FFelem b)
{
    CheckResidue(a, "FFadd");
    CheckResidue(b, "FFadd");
    const FFelem sum = a + b;
    return sum >= CurrentFF.myPrime ? sum - CurrentFF.myPrime : sum;
}

FFelem FFsub(FFelem a, FFelem b)
{
    CheckResidue(a, "FFsub");
    CheckResidue(b, "FFsub");
    return a < b ? a + CurrentFF.myPrime - b : a - b;
}

FFelem FFmul(FFelem a, FFelem b)
{
    CheckResidue(a, "FFmul");
    CheckResidue(b, "FFmul");
    if (CurrentFF.myLog == nullptr)
        return (a * b) % CurrentFF.myPrime;
    if (a == 0 || b == 0)
        return 0;
    return CurrentFF.myExp[CurrentFF.myLog[a] + CurrentFF.myLog[b]];
}

FFelem FFdiv(FFelem a, FFelem b)
{
    CheckResidue(a, "FFdiv");
    CheckResidue(b, "FFdiv");
    if (b == 0)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::DivByZero, ERR::DivByZero, "FFdiv");
    if (a == 0)
        return 0;
    if (CurrentFF.myLog == nullptr)
        return 1; // p = 2: a = b = 1
    return CurrentFF.myExp[CurrentFF.myLog[a] + (CurrentFF.myPrime - 1) - CurrentFF.myLog[b]];
}

FFelem FFpower(FFelem a, std::int32_t n)
{
    CheckResidue(a, "FFpower");
    if (n == 0)
        return 1;
    // NB -n overflows for the least int32: take the magnitude in 64 bits.
    std::uint64_t e = n < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(n))
                            : static_cast<std::uint64_t>(n);
    FFelem base = n < 0 ? FFdiv(1, a) : a;
    FFelem result = 1;
    while (e != 0) {
        if (e & 1u)
            result = FFmul(result, base);
        base = FFmul(base, base);
        e >>= 1;
    }
    return result;
}

bool IsSmallPrime(std::uint32_t n)
{
    if (n > SmallPrimeBound)
        ZARTA_THROW(ERR::ArgTooBig, "IsSmallPrime");
    if (n == 2 || n == 3 || n == 5 || n == 7)
        return true;
    if (n <= 10)
        return false;
    return IsStrongProbablePrime(n, 2) && IsStrongProbablePrime(n, 5) &&
           IsStrongProbablePrime(n, 7);
}

std::uint32_t NextSmallPrime(std::uint32_t n) noexcept
{
    if (n < 2)
        return 2;
    if (n == 2)
        return 3;
    if (n == 3 || n == 4)
        return 5;
    // Also keeps the wheel steps below from wrapping round 2^32.
    if (n >= SmallPrimeBound)
        return 0;
    std::uint32_t r = n % 30;
    for (;;) {
        n += WheelStep[r];
        r = (r == 29) ? 1 : r + WheelStep[r];
        if (n > SmallPrimeBound)
            return 0;
        if (IsSmallPrime(n))
            return n;
    }
}

std::uint32_t PrevSmallPrime(std::uint32_t n)
{
    if (n > SmallPrimeBound)
        ZARTA_THROW(ERR::ArgTooBig, "PrevSmallPrime");
    if (n <= 2)
        return 0;
    if (n == 3)
        return 2;
    if (n == 4 || n == 5)
        return 3;
    if (n == 6 || n == 7)
        return 5;
    std::uint32_t r = n % 30;
    do {
        n -= WheelBack[r];
        r = (r >= WheelBack[r]) ? r - WheelBack[r] : r + 30 - WheelBack[r];
    } while (!IsSmallPrime(n));
    return n;
}

std::uint32_t PrimitiveRoot(std::uint32_t p) noexcept
{
    if (p == 2)
        return 1;
    if (p > SmallPrimeBound || !IsSmallPrime(p))
        return 0;
    // p-1 < 2^16 has at most 6 distinct prime factors (2*3*5*7*11*13*17 > 46341).
    std::uint32_t factors[8];
    int count = 0;
    std::uint32_t rest = p - 1;
    for (std::uint32_t q = 2; q * q <= rest; q = NextSmallPrime(q)) {
        if (rest % q != 0)
            continue;
        factors[count++] = q;
        while (rest % q == 0)
            rest /= q;
    }
    if (rest > 1)
        factors[count++] = rest;
    for (std::uint32_t r = 2;; ++r) {
        bool isRoot = true;
        for (int i = 0; i < count && isRoot; ++i)
            isRoot = PowerModWord(r, (p - 1) / factors[i], p) != 1;
        if (isRoot)
            return r;
    }
}

PrimeSeq* PrimeSeqCtor()
{
    const std::uint32_t start = NextSmallPrime(PrimeSeqOrigin);
    PrimeSeq* s = new (std::nothrow) PrimeSeq{start, start};
    if (s == nullptr)
        ZARTA_FACTORIZER_FAIL(FactorizerErr::NoMemory, "memory space exhausted", "PrimeSeqCtor");
    return s;
}

std::uint32_t PrimeSeqNext(PrimeSeq* s) noexcept
{
    if (s->myStart != 0) {
        s->myCurrent = NextSmallPrime(s->myCurrent);
        if (s->myCurrent != 0)
            return s->myCurrent;
        s->myCurrent = s->myStart;
        s->myStart = 0;
    }
    if (s->myCurrent != 0)
        s->myCurrent = PrevSmallPrime(s->myCurrent);
    if (s->myCurrent != 0)
        return s->myCurrent;
    FactorizerError(FactorizerErr::PrimesExhausted);
    return 0;
}

void PrimeSeqDtor(PrimeSeq* s) noexcept
{
    delete s;
}

} // namespace FactorizerNS
} // namespace Zarta

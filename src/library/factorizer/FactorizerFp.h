// Small prime fields Z/pZ (p <= 46341) with logarithm tables, the one current field in which the
// factorizer's modular kernels compute, and the supply of small primes.
#ifndef ZARTA_FACTORIZERFP_H
#define ZARTA_FACTORIZERFP_H

#include <cstdint>

namespace Zarta {
namespace FactorizerNS {

// A residue of the current field, in 0..p-1.
using FFelem = std::uint32_t;

// The largest admitted field size: (p-1)^2 < 2^31, so a product of two residues fits a signed
// 32-bit word.  The largest prime admitted is 46337.
inline constexpr std::uint32_t SmallPrimeBound = 46341;

// A prime field record.  For p = 2 both tables are absent (null).
struct FF
{
    std::uint32_t myPrime;
    // myLog[r] is the discrete logarithm of r (1 <= r < p) to the least primitive root g.
    std::uint32_t* myLog;
    // myExp[i] = g^i mod p for 0 <= i < 2(p-1); doubled so a sum of two logarithms needs no
    // reduction.
    std::uint32_t* myExp;
    // ((2^32-1) div p div p) div 2: products of two residues that may be added to a 32-bit
    // accumulator between two reductions.
    std::uint32_t myDelayedProducts;
    // p * (((2^32-1) div p) div 2), the multiple of p just below 2^31 subtracted from an
    // accumulator that has reached it.
    std::uint32_t myReductionMultiple;
};

// The current field: a copy of the selected record's words (the tables stay owned by the
// record).  Before any selection, and after the current record is freed, it is Z/2Z.
extern FF CurrentFF;

// Reduction of 64-bit words modulo the current prime by a precomputed reciprocal (Barrett):
// the same residues as %, without a hardware division in the inner loops of the kernels.
class WordReducer
{
    // NB the 128-bit type is a compiler extension (of GCC and Clang), marked so for -Wpedantic.
    __extension__ typedef unsigned __int128 Wide;

public:
    explicit WordReducer(std::uint32_t p) noexcept : myPrime(p), myReciprocal(~std::uint64_t{0} / p)
    {}
    std::uint32_t operator()(std::uint64_t x) const noexcept
    {
        const std::uint64_t q =
            static_cast<std::uint64_t>((static_cast<Wide>(x) * myReciprocal) >> 64);
        std::uint64_t r = x - q * myPrime;
        // q is at most two below the true quotient.
        while (r >= myPrime)
            r -= myPrime;
        return static_cast<std::uint32_t>(r);
    }

private:
    std::uint64_t myPrime;
    std::uint64_t myReciprocal;
};

// A new field record for the prime p (2 allowed).  Reports failure 2 and raises
// ERR::BadSmallFpChar (where "FFctor") when p is not a prime or is above 46341; reports failure 3
// and raises ERR::nonstandard "memory space exhausted" when the tables cannot be allocated.
FF* FFctor(std::uint32_t p);
// Frees the record and its tables (nothing for null).  When it is the current field, the current
// field becomes Z/2Z.
void FFdtor(FF* F) noexcept;
// Makes F the current field.  ERR::BadArg (where "FFselect") for null.  F must outlive its use.
void FFselect(const FF* F);
// The prime of F.
std::uint32_t FFchar(const FF* F) noexcept;

// Field arithmetic in the current field.  Every argument residue must lie in 0..p-1, else
// ERR::BadArg with the operation's name as where.
FFelem FFadd(FFelem a, FFelem b);
FFelem FFsub(FFelem a, FFelem b);
FFelem FFmul(FFelem a, FFelem b);
// a/b.  For b = 0 reports failure 1 and raises ERR::DivByZero (where "FFdiv").  FFdiv(1, b) is
// the inverse of b.
FFelem FFdiv(FFelem a, FFelem b);
// a^n; a^0 = 1 also for a = 0; a negative n powers the inverse (so 0^n for n < 0 raises
// ERR::DivByZero from FFdiv).
FFelem FFpower(FFelem a, std::int32_t n);

// Whether n is prime, exact on 0..46341.  ERR::ArgTooBig (where "IsSmallPrime") above 46341.
bool IsSmallPrime(std::uint32_t n);
// The smallest prime above n, or 0 when it would exceed 46341.
std::uint32_t NextSmallPrime(std::uint32_t n) noexcept;
// The largest prime below n, or 0 when there is none.  ERR::ArgTooBig (where "PrevSmallPrime")
// for n above 46341.
std::uint32_t PrevSmallPrime(std::uint32_t n);
// The least primitive root of p: 1 for p = 2, 0 when p is above 46341 or not prime.
std::uint32_t PrimitiveRoot(std::uint32_t p) noexcept;

// A sequence of distinct small primes: first those above 15451 upwards to 46337, then those below
// 15451 downwards to 2.
struct PrimeSeq
{
    // The first prime while the sequence still runs upwards; 0 once it runs downwards.
    std::uint32_t myStart;
    // The prime handed out last.
    std::uint32_t myCurrent;
};

// A new sequence starting above 15451.
PrimeSeq* PrimeSeqCtor();
// The next prime of s; once every prime has been handed out, reports failure 15 and returns 0
// (and keeps doing so).
std::uint32_t PrimeSeqNext(PrimeSeq* s) noexcept;
// Frees s (nothing for null).
void PrimeSeqDtor(PrimeSeq* s) noexcept;

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERFP_H

// Dense univariate polynomials with big-integer coefficients (DUPZ), the factorizer's integer
// polynomial kernel: allocation, arithmetic, division, content and a modular gcd.
#ifndef ZARTA_FACTORIZERDUPZZ_H
#define ZARTA_FACTORIZERDUPZZ_H

#include <gmp.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

// A dense polynomial: coefficient i belongs to x^i.  The array holds myMaxDeg + 1 initialised
// integers (no array when myMaxDeg < 0); myDeg <= myMaxDeg, -1 for the zero polynomial, and
// otherwise the coefficient at myDeg is non-zero.  Entries above myDeg carry no meaning.
struct DUPZ
{
    std::int32_t myMaxDeg;
    std::int32_t myDeg;
    mpz_t* myCoeffs;
};

// Conventions.  Records are made by the routines returning DUPZ* and released with DUPZfree;
// record pointers are never null.  Destinations are overwritten and never grown: a result that
// does not fit reports failure 4 and raises ERR::BadArraySize, with the routine's name as where,
// before the destination is changed.  A division by the zero polynomial or by the integer 0
// reports failure 1 and raises ERR::DivByZero.  A modulus m must be at least 1, else
// ERR::BadModulus.  Capacities above DUPZMaxCapacity raise ERR::ArgTooBig.

// The largest capacity (maximum degree) of a record: 2^24 coefficients already take 256 MiB of
// integer headers; anything bigger is a runaway request, not a polynomial of the factorizer.
inline constexpr std::int32_t DUPZMaxCapacity = (1 << 24) - 1;

// A new zero polynomial of capacity maxdeg (no array for maxdeg < 0).  Where "DUPZnew".
DUPZ* DUPZnew(std::int32_t maxdeg);
// Gives the valid record f a new zero array of capacity maxdeg (none for maxdeg < 0), releasing
// its old one: f becomes the zero polynomial of that capacity.  On an error f is unchanged.
// Where "DUPZinit".
void DUPZinit(DUPZ* f, std::int32_t maxdeg);
// Releases f (nothing for null).
void DUPZfree(DUPZ* f) noexcept;
// A new copy of f of capacity deg f.
DUPZ* DUPZcopy(const DUPZ* f);
// dst = src (nothing when they are the same record).
void DUPZcopy2(DUPZ* dst, const DUPZ* src);
// Exchanges the two records' contents.
void DUPZswap(DUPZ* f, DUPZ* g) noexcept;
std::int32_t DUPZdeg(const DUPZ* f) noexcept;
// A new constant n of capacity 0; for n = 0 the zero polynomial (degree -1).
DUPZ* DUPZconst(std::int32_t n);
// Whether f and g are the same polynomial.
bool DUPZequal(const DUPZ* f, const DUPZ* g) noexcept;

// f = -f.
void DUPZneg(DUPZ* f) noexcept;
// New f + g and f - g, of capacity max(deg f, deg g).
DUPZ* DUPZadd(const DUPZ* f, const DUPZ* g);
DUPZ* DUPZsub(const DUPZ* f, const DUPZ* g);
// h = f + g and h = f - g; h may be f or g.
void DUPZadd3(DUPZ* h, const DUPZ* f, const DUPZ* g);
void DUPZsub3(DUPZ* h, const DUPZ* f, const DUPZ* g);
// New f*g of capacity deg f + deg g.
DUPZ* DUPZmul(const DUPZ* f, const DUPZ* g);
// h = f*g; h may be f or g (or both).
void DUPZmul3(DUPZ* h, const DUPZ* f, const DUPZ* g);

// The word paths: products, remainders and shifts of polynomials whose coefficients fit machine
// words are taken in 64-bit words with overflow checks, or in 128-bit sums whose bounds are
// checked first, and fall back to the big-integer loops wherever the words would not hold the
// values; both give the same polynomials.  Tests turn the word paths off to compare the two.
extern bool DUPZwordPathsAllowed;
__extension__ using DUPZwide = __int128;
// A buffer of words, on the stack for short polynomials.
class DUPZwords
{
public:
    std::int64_t* myResize(std::size_t n)
    {
        if (n <= ourSmall)
            return mySmall;
        myLarge.resize(n);
        return myLarge.data();
    }

private:
    static constexpr std::size_t ourSmall = 64;
    std::int64_t mySmall[ourSmall];
    std::vector<std::int64_t> myLarge;
};
// v[0 .. deg f] := the coefficients of f, and *bits := the largest bit length of their
// magnitudes (0 for zero), when every one lies strictly between -2^63 and 2^63; false otherwise.
bool DUPZtoWords(const DUPZ* f, std::int64_t* v, int* bits) noexcept;
// z := v.
void DUPZsetWide(mpz_ptr z, DUPZwide v);
// The bit length of |v| (0 for 0).
int DUPZbits(std::uint64_t magnitude) noexcept;
// f = f^2.
void DUPZsquare(DUPZ* f);
// f = c*f.
void DUPZmul_scalar(DUPZ* f, mpz_srcptr c);
// Every coefficient of f becomes its floor quotient by c.
void DUPZdiv_scalar(DUPZ* f, mpz_srcptr c);
// h = (f mod m)*c mod m coefficient by coefficient, residues in 0..m-1; h may be f.
void DUPZmul_scalar_mod(DUPZ* h, const DUPZ* f, mpz_srcptr c, mpz_srcptr m);
// Every coefficient of f becomes its residue in 0..m-1.
void DUPZreduce_mod(DUPZ* f, mpz_srcptr m);
// f = f*x^n for n > 0; for n < 0 the terms below x^-n are dropped and the rest moves down.
void DUPZshift(DUPZ* f, std::int32_t n);
// f += c*x^k*g and f -= c*x^k*g; g may be f.  ERR::BadArg for k < 0.
void DUPZshift_add(DUPZ* f, const DUPZ* g, std::int32_t k, mpz_srcptr c);
void DUPZshift_sub(DUPZ* f, const DUPZ* g, std::int32_t k, mpz_srcptr c);
// New derivative of f (the zero polynomial for constants).
DUPZ* DUPZderiv(const DUPZ* f);
// h = f'; h may be f.
void DUPZderiv2(DUPZ* h, const DUPZ* f);
// f(x) becomes f(x + a).  ERR::ArgTooBig (where "DUPZtranslate") when the coefficients could
// exceed 2^32 bits.
void DUPZtranslate(DUPZ* f, mpz_srcptr a);
// f becomes x^deg f * f(1/x), keeping its degree.  A zero constant coefficient reports failure 10
// and raises ERR::BadArg (where "DUPZreverse"); the zero polynomial stays zero.
void DUPZreverse(DUPZ* f);

// q and r from f by g: while the leading coefficient of the running remainder divided by that of
// g (floor division) leaves no remainder, the quotient term is taken and subtracted; the first
// inexact step is subtracted too and ends the division.  So f = q*g + r, and for a monic g, or
// when every step is exact, deg r < deg g.  Any two of q, r and g being the same record reports
// failure 7 and raises ERR::BadArg (where "DUPZdiv4"); f may be q or r.
void DUPZdiv4(DUPZ* q, DUPZ* r, const DUPZ* f, const DUPZ* g);
// New quotient and new remainder of DUPZdiv4.
DUPZ* DUPZdiv(const DUPZ* f, const DUPZ* g);
DUPZ* DUPZrem(const DUPZ* f, const DUPZ* g);
// Reduces f by g while the leading coefficients divide exactly (truncating); f becomes zero
// exactly when g divides f.
void DUPZexact_rem(DUPZ* f, const DUPZ* g);
// f becomes its quotient, and its remainder, by the monic g with coefficients in 0..m-1.
// ERR::BadArg (where the routine's name) when g is not monic.
void DUPZdiv_monic_mod(DUPZ* f, const DUPZ* g, mpz_srcptr m);
void DUPZrem_monic_mod(DUPZ* f, const DUPZ* g, mpz_srcptr m);

// Remainders by one monic g with coefficients in 0..m-1, as DUPZrem_monic_mod gives them: for a
// large g, a dividend of less than twice its degree is divided with the power-series inverse of
// the reversed g, computed once here, so that each remainder costs two fast products.  g and m
// must outlive the object and stay unchanged.  ERR::BadArg (where "DUPZrem_monic_mod") when g is
// not monic, ERR::BadModulus for m <= 0.
class MonicRemainder
{
public:
    MonicRemainder(const DUPZ* g, mpz_srcptr m);
    MonicRemainder(const MonicRemainder&) = delete;
    MonicRemainder& operator=(const MonicRemainder&) = delete;
    ~MonicRemainder();
    // f = f mod g with coefficients in 0..m-1.
    void myRem(DUPZ* f) const;

private:
    struct Inverse;
    const DUPZ* myG;
    mpz_srcptr myM;
    Inverse* myInverse; // null when g is too small for the fast division
};

// N = the gcd of the coefficients of f: non-negative when deg f > 0, f itself (with its sign)
// for a constant, 0 for the zero polynomial.
void DUPZcontent(mpz_ptr N, const DUPZ* f);
// New gcd of f and g: a copy of the other when one is zero, else as DUPZgcd2.
DUPZ* DUPZgcd(const DUPZ* f, const DUPZ* g);
// h = gcd(f, g) with positive leading coefficient, content included; when one is zero, a copy of
// the other (sign included).  h may be f or g.  Computed modulo small primes; when the primes up
// to 46337 do not suffice, ERR::ArgTooBig (where "DUPZgcd2").
void DUPZgcd2(DUPZ* h, const DUPZ* f, const DUPZ* g);

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERDUPZZ_H

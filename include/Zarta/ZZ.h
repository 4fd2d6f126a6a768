// ZZ, the library's integer of unbounded size: construction, arithmetic, comparison, floor
// division, integer functions and text output.
#ifndef ZARTA_ZZ_H
#define ZARTA_ZZ_H

#include "Zarta/MachineInteger.h"

#include <gmp.h>

#include <cstdint>
#include <iosfwd>
#include <string>

namespace Zarta {

class OpenMathOutput;

// Tag selecting the ZZ constructor that copies a raw GMP integer.
struct CopyFromMPZ
{};

// Tag selecting the ZZ constructor that takes over a raw GMP integer without copying it.
struct AdoptMPZ
{};

// An integer of unbounded size, a value owning exactly one GMP integer.  Copies are deep.
// Operations accept their results aliasing their operands (x = x*x, div(a, a, a)).
class ZZ
{
public:
    // Zero.
    ZZ() noexcept;
    // The value of n; every built-in integer converts through MachineInteger.
    ZZ(MachineInteger n);
    ZZ(const ZZ& other);
    // Leaves other zero.
    ZZ(ZZ&& other) noexcept;
    // A copy of the raw GMP integer N.
    ZZ(CopyFromMPZ, mpz_srcptr N);
    // Takes over the initialised raw GMP integer N, which is cleared here: the caller must not
    // clear it again (nor use it before initialising it anew).
    ZZ(AdoptMPZ, mpz_ptr N) noexcept;
    // The decimal value of s.  Raises ERR::BadConvert (where "convert(ZZ,string,base)") when s
    // is not an integer.
    explicit ZZ(const std::string& s);
    // The decimal value of s, or 0 for a null pointer.  Raises ERR::BadConvert (where
    // "convert(ToType&, const FromType&)") when s is not an integer.
    explicit ZZ(const char* s);
    ~ZZ();

    ZZ& operator=(const ZZ& rhs);
    // Exchanges the values, so rhs holds the old value of this object.  Inline, field by field
    // (what mpz_swap does, without a call), because x = a + b ends in it.
    ZZ& operator=(ZZ&& rhs) noexcept
    {
        const __mpz_struct mine = *myRep;
        myRep->_mp_alloc = rhs.myRep->_mp_alloc;
        myRep->_mp_size = rhs.myRep->_mp_size;
        myRep->_mp_d = rhs.myRep->_mp_d;
        rhs.myRep->_mp_alloc = mine._mp_alloc;
        rhs.myRep->_mp_size = mine._mp_size;
        rhs.myRep->_mp_d = mine._mp_d;
        return *this;
    }
    ZZ& operator=(MachineInteger n);

    // The raw GMP integer, for library code that computes with GMP directly.
    friend mpz_ptr mpzref(ZZ& N) noexcept { return N.myRep; }
    friend mpz_srcptr mpzref(const ZZ& N) noexcept { return N.myRep; }

private:
    mpz_t myRep;
};

// Exchanges the values of a and b.
void swap(ZZ& a, ZZ& b) noexcept;

bool IsZero(const ZZ& N) noexcept;
bool IsOne(const ZZ& N) noexcept;
bool IsMinusOne(const ZZ& N) noexcept;
bool IsOdd(const ZZ& N) noexcept;
// 0 is even.
bool IsEven(const ZZ& N) noexcept;
// -1, 0 or +1.
int sign(const ZZ& N) noexcept;

ZZ operator+(const ZZ& A, const ZZ& B);
ZZ operator+(const ZZ& A, MachineInteger b);
ZZ operator+(MachineInteger a, const ZZ& B);
ZZ operator-(const ZZ& A, const ZZ& B);
ZZ operator-(const ZZ& A, MachineInteger b);
ZZ operator-(MachineInteger a, const ZZ& B);
ZZ operator*(const ZZ& A, const ZZ& B);
ZZ operator*(const ZZ& A, MachineInteger b);
ZZ operator*(MachineInteger a, const ZZ& B);
ZZ& operator+=(ZZ& A, const ZZ& B);
ZZ& operator+=(ZZ& A, MachineInteger b);
ZZ& operator-=(ZZ& A, const ZZ& B);
ZZ& operator-=(ZZ& A, MachineInteger b);
ZZ& operator*=(ZZ& A, const ZZ& B);
ZZ& operator*=(ZZ& A, MachineInteger b);
ZZ& operator++(ZZ& A);
ZZ& operator--(ZZ& A);
ZZ operator-(const ZZ& A);
// The magnitude |N|.
ZZ abs(const ZZ& N);

// Negative, zero or positive as A < B, A == B or A > B; only the sign carries meaning.
int cmp(const ZZ& A, const ZZ& B) noexcept;
int cmp(const ZZ& A, MachineInteger b) noexcept;

bool operator==(const ZZ& A, const ZZ& B) noexcept;
bool operator!=(const ZZ& A, const ZZ& B) noexcept;
bool operator<(const ZZ& A, const ZZ& B) noexcept;
bool operator<=(const ZZ& A, const ZZ& B) noexcept;
bool operator>(const ZZ& A, const ZZ& B) noexcept;
bool operator>=(const ZZ& A, const ZZ& B) noexcept;
bool operator==(const ZZ& A, MachineInteger b) noexcept;
bool operator!=(const ZZ& A, MachineInteger b) noexcept;
bool operator<(const ZZ& A, MachineInteger b) noexcept;
bool operator<=(const ZZ& A, MachineInteger b) noexcept;
bool operator>(const ZZ& A, MachineInteger b) noexcept;
bool operator>=(const ZZ& A, MachineInteger b) noexcept;
bool operator==(MachineInteger a, const ZZ& B) noexcept;
bool operator!=(MachineInteger a, const ZZ& B) noexcept;
bool operator<(MachineInteger a, const ZZ& B) noexcept;
bool operator<=(MachineInteger a, const ZZ& B) noexcept;
bool operator>(MachineInteger a, const ZZ& B) noexcept;
bool operator>=(MachineInteger a, const ZZ& B) noexcept;

// Division is floor division: the quotient is floor(N/D) and the remainder N - D*quotient, in
// [0, D) for D > 0.  A negative divisor is accepted only when it divides N exactly (the
// remainder is then 0); otherwise ERR::IntDivByNeg is raised.  Every error is raised before any
// target is written.

// Floor quotient.  ERR::DivByZero or ERR::IntDivByNeg, where "ZZ / ZZ".
ZZ operator/(const ZZ& N, const ZZ& D);
// Floor quotient.  ERR::DivByZero or ERR::IntDivByNeg, where "ZZ / MachineInteger".
ZZ operator/(const ZZ& N, MachineInteger d);
// N becomes the floor quotient.  ERR::DivByZero or ERR::IntDivByNeg, where "ZZ /= ZZ".
ZZ& operator/=(ZZ& N, const ZZ& D);
// lhs = floor quotient.  ERR::DivByZero or ERR::IntDivByNeg, where "div(ZZ, ZZ, ZZ)".
void div(ZZ& lhs, const ZZ& N, const ZZ& D);
// Remainder.  ERR::ZeroModulus (where "ZZ % ZZ") for D = 0, ERR::IntDivByNeg (where "ZZ %/ ZZ").
ZZ operator%(const ZZ& N, const ZZ& D);
// Remainder as an unsigned word.  All errors with where "ZZ % MachineInteger": ERR::DivByZero
// for d = 0, ERR::IntDivByNeg, ERR::ArgTooBig for d above 2147483647.
std::uint32_t operator%(const ZZ& N, MachineInteger d);
// lhs = remainder.  ERR::ZeroModulus or ERR::IntDivByNeg, where "mod(ZZ, ZZ, ZZ)".
void mod(ZZ& lhs, const ZZ& N, const ZZ& D);
// q = floor quotient and r = remainder.  ERR::DivByZero or ERR::IntDivByNeg, and ERR::BadArg when
// q and r are the same object, where "quorem(ZZ, ZZ, ZZ, MachineInteger)".
void quorem(ZZ& q, ZZ& r, const ZZ& N, MachineInteger d);
// The integer nearest to N/D, exact halves going to the larger one; any non-zero D.
// ERR::DivByZero, where "RoundDiv(ZZ,ZZ)".
ZZ RoundDiv(const ZZ& N, const ZZ& D);

// The power, binomial and factorial functions build results of at most 2^32 bits: a result
// that would be larger ("too large" below) raises the stated error before any work is done.

// N to the power e.  Errors in order, where "power(ZZ, ZZ)": ERR::NegExp for e < 0,
// ERR::BadPwrZero for 0^0, ERR::ExpTooBig for e above 4294967295 or a result too large.
ZZ power(const ZZ& N, const ZZ& e);
// As above, where "power(ZZ, MachineInteger)".
ZZ power(const ZZ& N, MachineInteger e);
// As above, where "power(MachineInteger, MachineInteger)".
ZZ power(MachineInteger b, MachineInteger e);

// floor(sqrt(N)).  ERR::NotNonNegative for N < 0, where "isqrt(N)".
ZZ isqrt(const ZZ& N);
// The r-th root of N truncated towards zero (iroot(-9, 3) = -2).  Errors in order:
// ERR::BadArg (where "iroot: 2nd arg must be at least 1") for r < 1, ERR::ArgTooBig (where
// "iroot: 2nd arg is too big") for r above 4294967295, ERR::BadArg (where "iroot: even root of
// negative number").
ZZ iroot(const ZZ& N, const ZZ& r);

// The binomial coefficient for any N and R >= 0 (binomial(-1, 3) = -1).  ERR::BadArg (where
// "binomial(ZZ,ZZ): 2nd arg must be non-neg") for R < 0; ERR::ArgTooBig (where
// "binomial(ZZ, ZZ)") when min(R, N-R) is above 4294967295 or the result is too large.
ZZ binomial(const ZZ& N, const ZZ& R);
// N!.  ERR::NotNonNegative for N < 0, ERR::ArgTooBig for N above 4294967295 or a result too
// large, where "factorial(ZZ)".
ZZ factorial(const ZZ& N);
// lo*(lo+1)*...*hi: 0 when the range contains 0, 1 when it is empty (hi < lo).  ERR::ArgTooBig
// (where "RangeFactorial(MachineInteger, MachineInteger)") for a result too large.
ZZ RangeFactorial(MachineInteger lo, MachineInteger hi);
// The n-th Fibonacci number, F(0) = 0, F(1) = 1.  ERR::ArgTooBig for n < 0 or n above
// 4294967295, where "fibonacci(ZZ)".
ZZ fibonacci(const ZZ& n);

// ln|N|.  ERR::LogZero for N = 0, where "log(ZZ)".
double log(const ZZ& N);
// The largest k with |base|^k <= |N|.  ERR::BadArg (where "ILogBase: base must be at least 2")
// for |base| < 2, ERR::LogZero (where "ILogBase") for N = 0; ERR::BadConvert (where
// "NumericCast") when k does not fit a signed 32-bit word.
std::int32_t ILogBase(const ZZ& N, const ZZ& base);
// The number of base-digits of |N| (1 for N = 0), exact or one too large unless base is a power
// of 2.  ERR::BadNumBase (where "NumDigits(ZZ,base)") for base outside 2 to 36.
std::int32_t NumDigits(const ZZ& N, std::int32_t base);

// A random integer in [lo, hi], drawn from GMP's global default generator (same sequence in
// every run).  ERR::BadArg (where "random(lo,hi)") for lo > hi.
ZZ random(const ZZ& lo, const ZZ& hi);

// Writes N in base 8 (oct flag), 16 (hex flag) or 10, lowercase, preceded by "-" or (showpos)
// "+" and (showbase) "0" or "0x"; 0 is always the single character 0.  A field width applies to
// the whole text.
std::ostream& operator<<(std::ostream& out, const ZZ& N);
// Sends N as one OpenMath integer.
OpenMathOutput& operator<<(OpenMathOutput& out, const ZZ& N);

} // namespace Zarta

#endif // ZARTA_ZZ_H

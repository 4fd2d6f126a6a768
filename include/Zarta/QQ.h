// QQ, the library's exact rational number, always in lowest terms with a positive denominator:
// construction, arithmetic, comparison, rounding, powers, logarithms and text output.
#ifndef ZARTA_QQ_H
#define ZARTA_QQ_H

#include "Zarta/MachineInteger.h"
#include "Zarta/ZZ.h"

#include <gmp.h>

#include <cstdint>
#include <iosfwd>

namespace Zarta {

// A rational number, a value owning exactly one GMP rational.  Every operation keeps it in lowest
// terms with a positive denominator (0 is 0/1), so equal rationals have equal parts.  Operations
// accept their results aliasing their operands (q = q*q, q /= q for q != 0).
class QQ
{
public:
    // Whether the parts given to QQ(N1, N2, flag) are already known to have no common factor.
    enum class ReducedFlag
    {
        NotReduced,
        AlreadyReduced
    };

    // Zero.
    QQ() noexcept;
    QQ(MachineInteger n);
    QQ(const ZZ& N);
    // N1/N2 in lowest terms with positive denominator.  With AlreadyReduced the caller promises
    // that N1 and N2 are coprime, and only the sign is normalised.  ERR::DivByZero (where
    // "QQ(N1,N2)") for N2 = 0.
    QQ(const ZZ& N1, const ZZ& N2, ReducedFlag flag = ReducedFlag::NotReduced);
    // The decimal value of s (an integer or a fraction n/d), or 0 for a null pointer.
    // ERR::BadConvert (where "convert(ToType&, const FromType&)") when s is not a rational.
    explicit QQ(const char* s);
    QQ(const QQ& other);
    // Leaves other zero.
    QQ(QQ&& other) noexcept;
    ~QQ();

    QQ& operator=(const QQ& rhs);
    // Exchanges the values, so rhs holds the old value of this object.
    QQ& operator=(QQ&& rhs) noexcept;
    QQ& operator=(MachineInteger n);

    // The raw GMP rational.  Library code that changes it must restore the invariants.
    friend mpq_ptr mpqref(QQ& q) noexcept { return q.myRep; }
    friend mpq_srcptr mpqref(const QQ& q) noexcept { return q.myRep; }

private:
    // A rational whose parts hold no value yet and take no memory, for the library's operations
    // that set both parts at once with one GMP routine; each sets them before returning it.
    struct UnsetTag
    {};
    explicit QQ(UnsetTag) noexcept;
    friend QQ NewUnsetQQ() noexcept;

    mpq_t myRep;
};

// Exchanges the values of a and b.
void swap(QQ& a, QQ& b) noexcept;

// The numerator (with the sign of q) and the denominator (positive).
ZZ num(const QQ& q);
ZZ den(const QQ& q);

bool IsZero(const QQ& q) noexcept;
bool IsOne(const QQ& q) noexcept;
bool IsMinusOne(const QQ& q) noexcept;
// Whether the denominator is 1.
bool IsIntegral(const QQ& q) noexcept;
// -1, 0 or +1.
int sign(const QQ& q) noexcept;

QQ operator+(const QQ& A, const QQ& B);
QQ operator-(const QQ& A, const QQ& B);
QQ operator*(const QQ& A, const QQ& B);
// ERR::DivByZero, where "Q1/Q2".
QQ operator/(const QQ& A, const QQ& B);
QQ operator+(const QQ& A, const ZZ& N);
QQ operator-(const QQ& A, const ZZ& N);
QQ operator*(const QQ& A, const ZZ& N);
// ERR::DivByZero, where "n/Q".
QQ operator/(MachineInteger n, const QQ& q);

QQ& operator*=(QQ& A, const QQ& B);
QQ& operator*=(QQ& A, const ZZ& N);
QQ& operator+=(QQ& A, const ZZ& N);
QQ& operator-=(QQ& A, const ZZ& N);
// ERR::DivByZero, where "q1 /= q2".
QQ& operator/=(QQ& A, const QQ& B);
// ERR::DivByZero, where "Q /= N".
QQ& operator/=(QQ& A, const ZZ& N);
QQ& operator++(QQ& A);
QQ& operator--(QQ& A);
QQ operator-(const QQ& q);
QQ abs(const QQ& q);

// Negative, zero or positive as the left operand is smaller, equal or greater; only the sign
// carries meaning.
int cmp(const QQ& A, const QQ& B) noexcept;
int cmp(const QQ& A, MachineInteger n) noexcept;
int cmp(const QQ& A, const ZZ& N) noexcept;

bool operator==(const QQ& A, const QQ& B) noexcept;
bool operator!=(const QQ& A, const QQ& B) noexcept;
bool operator<(const QQ& A, const QQ& B) noexcept;
bool operator<=(const QQ& A, const QQ& B) noexcept;
bool operator>(const QQ& A, const QQ& B) noexcept;
bool operator>=(const QQ& A, const QQ& B) noexcept;
bool operator==(const QQ& A, MachineInteger n) noexcept;
bool operator!=(const QQ& A, MachineInteger n) noexcept;
bool operator<(const QQ& A, MachineInteger n) noexcept;
bool operator<=(const QQ& A, MachineInteger n) noexcept;
bool operator>(const QQ& A, MachineInteger n) noexcept;
bool operator>=(const QQ& A, MachineInteger n) noexcept;
bool operator==(const QQ& A, const ZZ& N) noexcept;
bool operator!=(const QQ& A, const ZZ& N) noexcept;
bool operator<(const QQ& A, const ZZ& N) noexcept;
bool operator<=(const QQ& A, const ZZ& N) noexcept;
bool operator>(const QQ& A, const ZZ& N) noexcept;
bool operator>=(const QQ& A, const ZZ& N) noexcept;

// The largest integer not above q, the smallest not below q, and the nearest integer with exact
// halves going to the larger one.
ZZ floor(const QQ& q);
ZZ ceil(const QQ& q);
ZZ round(const QQ& q);

// q to the power e for any integer e.  The integer powers raise the errors of power(ZZ, ZZ) with
// its where text (ERR::ExpTooBig, and ERR::BadPwrZero for 0^0); ERR::BadPwrZero (where
// "power(QQ,ZZ)") for a negative power of 0.
QQ power(const QQ& q, const ZZ& e);
// ln|q|.  ERR::BadArg, where "log(Q)", for q = 0.
double log(const QQ& q);
// The largest k with |base|^k <= |q| (negative for |q| < 1).  ERR::BadArg with where
// "ILogBase: base must be at least 2" for |base| < 2 and "ILogBase: cannot compute log(0)" for
// q = 0; ERR::BadConvert (where "NumericCast") when k does not fit a signed 32-bit word.
std::int32_t ILogBase(const QQ& q, const ZZ& base);

// Writes the numerator with the ZZ output and, unless q is integral, "/" and the denominator the
// same way, so the stream's flags apply to both parts (-3/4 in hex with showbase is -0x3/0x4).
std::ostream& operator<<(std::ostream& out, const QQ& q);

} // namespace Zarta

#endif // ZARTA_QQ_H

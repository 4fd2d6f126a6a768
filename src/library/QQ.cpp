// QQ over GMP: the checked public operations, each of which validates its arguments and then
// calls GMP's rational routines, which keep every value in lowest terms.
#include "Zarta/QQ.h"

#include "Zarta/convert.h"
#include "Zarta/error.h"

#include <cmath>
#include <ostream>

namespace Zarta {

namespace {

// Sets q to N1/N2 normalised.  Preconditions: N2 != 0; when alreadyReduced, N1 and N2 are
// coprime.
void SetFraction(mpq_ptr q, mpz_srcptr N1, mpz_srcptr N2, bool alreadyReduced)
{
    // A zero denominator must be refused by the caller: mpq_canonicalize divides by it, and this
    // check is present in debug builds alone.
    ZARTA_DEBUG_ASSERT(mpz_sgn(N2) != 0);
    // The sign is worked out before the absolute values are taken, so the denominator ends up
    // positive. For 6/-4 this is true, the parts become 6/4, then 3/2, and the final negation
    // gives -3/2. For 0/-5 it is also true, but negating 0 changes nothing.
    const bool negative = (mpz_sgn(N1) < 0) != (mpz_sgn(N2) < 0);
    mpz_abs(mpq_numref(q), N1);
    mpz_abs(mpq_denref(q), N2);
    if (mpz_sgn(N1) == 0)
        mpz_set_ui(mpq_denref(q), 1); // NB: 0 must be 0/1 even when the caller claims coprimality.
    else if (!alreadyReduced)
        mpq_canonicalize(q);
#ifdef ZARTA_DEBUG_ASSERTIONS
    // Zero is left out of the coprimality check because gcd(0, N2) is |N2|, which would reject 0/5
    // even though it has already been stored as 0/1.
    if (alreadyReduced && mpz_sgn(N1) != 0) {
        ZZ common;
        mpz_gcd(mpzref(common), N1, N2);
        ZARTA_ASSERT(IsOne(common));
    }
#endif
    if (negative)
        mpz_neg(mpq_numref(q), mpq_numref(q));
}

// The power of q with the non-negative exponent e: den^e first, then num^e, both through the
// checked power(ZZ, ZZ), so its errors and where text apply.
QQ NonNegativePower(const ZZ& numerator, const ZZ& denominator, const ZZ& e)
{
    const ZZ bottom = power(denominator, e);
    const ZZ top = power(numerator, e);
    // Powers of coprime integers are coprime, so the gcd can be skipped. The parts of q must
    // therefore arrive in lowest terms.
    return QQ(top, bottom, QQ::ReducedFlag::AlreadyReduced);
}

} // namespace

// mpq_init sets the value to 0/1, so a default QQ is a valid zero.
QQ::QQ() noexcept
{
    mpq_init(myRep);
}

QQ::QQ(MachineInteger n)
{
    mpq_init(myRep);
    // Non-negative values take the unsigned route, which also holds those above the largest signed
    // word. A denominator of 1 needs no canonicalising.
    if (IsNegative(n))
        mpq_set_si(myRep, AsSignedWord(n), 1);
    else
        mpq_set_ui(myRep, AsUnsignedWord(n), 1);
}

QQ::QQ(const ZZ& N)
{
    mpq_init(myRep);
    mpq_set_z(myRep, mpzref(N));
}

// The zero test comes before mpq_init, so throwing there leaves no GMP storage behind.
QQ::QQ(const ZZ& N1, const ZZ& N2, ReducedFlag flag)
{
    if (IsZero(N2))
        ZARTA_THROW(ERR::DivByZero, "QQ(N1,N2)");
    mpq_init(myRep);
    SetFraction(myRep, mpzref(N1), mpzref(N2), flag == ReducedFlag::AlreadyReduced);
}

// A null pointer gives 0. Otherwise myRep must be initialised first, because convert writes into
// this object.
QQ::QQ(const char* s)
{
    mpq_init(myRep);
    if (s == nullptr)
        return;
    try {
        convert(*this, s);
    } catch (...) {
        mpq_clear(myRep); // NB: the destructor does not run when a constructor throws.
        throw;
    }
}

QQ::QQ(const QQ& other)
{
    mpq_init(myRep);
    mpq_set(myRep, other.myRep);
}

// The source is left holding 0/1, so it can still be used and destroyed.
QQ::QQ(QQ&& other) noexcept
{
    mpq_init(myRep);
    mpq_swap(myRep, other.myRep);
}

QQ::~QQ()
{
    mpq_clear(myRep);
}

QQ& QQ::operator=(const QQ& rhs)
{
    if (this != &rhs)
        mpq_set(myRep, rhs.myRep);
    return *this;
}

// The old value passes to rhs and is released with it; moving an object onto itself leaves it
// unchanged.
QQ& QQ::operator=(QQ&& rhs) noexcept
{
    mpq_swap(myRep, rhs.myRep);
    return *this;
}

QQ& QQ::operator=(MachineInteger n)
{
    if (IsNegative(n))
        mpq_set_si(myRep, AsSignedWord(n), 1);
    else
        mpq_set_ui(myRep, AsUnsignedWord(n), 1);
    return *this;
}

void swap(QQ& a, QQ& b) noexcept
{
    mpq_swap(mpqref(a), mpqref(b));
}

ZZ num(const QQ& q)
{
    return ZZ(CopyFromMPZ(), mpq_numref(mpqref(q)));
}

// The result is at least 1, since the sign is kept in the numerator; for zero it is 1.
ZZ den(const QQ& q)
{
    return ZZ(CopyFromMPZ(), mpq_denref(mpqref(q)));
}

bool IsZero(const QQ& q) noexcept
{
    return mpq_sgn(mpqref(q)) == 0;
}

bool IsOne(const QQ& q) noexcept
{
    return mpq_cmp_ui(mpqref(q), 1, 1) == 0;
}

bool IsMinusOne(const QQ& q) noexcept
{
    return mpq_cmp_si(mpqref(q), -1, 1) == 0;
}

// This relies on lowest terms: 6/3 is held as 2/1, so testing the denominator is enough.
bool IsIntegral(const QQ& q) noexcept
{
    return mpz_cmp_ui(mpq_denref(mpqref(q)), 1) == 0;
}

int sign(const QQ& q) noexcept
{
    return mpq_sgn(mpqref(q));
}

QQ operator+(const QQ& A, const QQ& B)
{
    QQ result;
    mpq_add(mpqref(result), mpqref(A), mpqref(B));
    return result;
}

QQ operator-(const QQ& A, const QQ& B)
{
    QQ result;
    mpq_sub(mpqref(result), mpqref(A), mpqref(B));
    return result;
}

QQ operator*(const QQ& A, const QQ& B)
{
    QQ result;
    mpq_mul(mpqref(result), mpqref(A), mpqref(B));
    return result;
}

// GMP stops on a zero divisor instead of throwing, hence the test before mpq_div.
QQ operator/(const QQ& A, const QQ& B)
{
    if (IsZero(B))
        ZARTA_THROW(ERR::DivByZero, "Q1/Q2");
    QQ result;
    mpq_div(mpqref(result), mpqref(A), mpqref(B));
    return result;
}

QQ operator+(const QQ& A, const ZZ& N)
{
    QQ result(A);
    return result += N;
}

QQ operator-(const QQ& A, const ZZ& N)
{
    QQ result(A);
    return result -= N;
}

QQ operator*(const QQ& A, const ZZ& N)
{
    QQ result(A);
    return result *= N;
}

QQ operator/(MachineInteger n, const QQ& q)
{
    if (IsZero(q))
        ZARTA_THROW(ERR::DivByZero, "n/Q");
    QQ result(n);
    mpq_div(mpqref(result), mpqref(result), mpqref(q));
    return result;
}

QQ& operator*=(QQ& A, const QQ& B)
{
    mpq_mul(mpqref(A), mpqref(A), mpqref(B));
    return A;
}

// N is lifted to N/1 so that mpq_mul can cancel common factors: 1/6 times 4 becomes 2/3.
QQ& operator*=(QQ& A, const ZZ& N)
{
    const QQ factor(N);
    mpq_mul(mpqref(A), mpqref(A), mpqref(factor));
    return A;
}

QQ& operator+=(QQ& A, const ZZ& N)
{
    // num + N*den over den stays in lowest terms.
    mpz_addmul(mpq_numref(mpqref(A)), mpq_denref(mpqref(A)), mpzref(N));
    return A;
}

// Subtracting a multiple of den leaves gcd(num, den) at 1, so no canonicalising is needed: 7/3 - 2
// has numerator 7 - 2*3 and gives 1/3.
QQ& operator-=(QQ& A, const ZZ& N)
{
    mpz_submul(mpq_numref(mpqref(A)), mpq_denref(mpqref(A)), mpzref(N));
    return A;
}

// GMP lets the operands overlap, so q /= q works and gives 1.
QQ& operator/=(QQ& A, const QQ& B)
{
    if (IsZero(B))
        ZARTA_THROW(ERR::DivByZero, "q1 /= q2");
    mpq_div(mpqref(A), mpqref(A), mpqref(B));
    return A;
}

QQ& operator/=(QQ& A, const ZZ& N)
{
    if (IsZero(N))
        ZARTA_THROW(ERR::DivByZero, "Q /= N");
    const QQ divisor(N);
    mpq_div(mpqref(A), mpqref(A), mpqref(divisor));
    return A;
}

QQ& operator++(QQ& A)
{
    mpz_add(mpq_numref(mpqref(A)), mpq_numref(mpqref(A)), mpq_denref(mpqref(A)));
    return A;
}

QQ& operator--(QQ& A)
{
    mpz_sub(mpq_numref(mpqref(A)), mpq_numref(mpqref(A)), mpq_denref(mpqref(A)));
    return A;
}

QQ operator-(const QQ& q)
{
    QQ result;
    mpq_neg(mpqref(result), mpqref(q));
    return result;
}

QQ abs(const QQ& q)
{
    QQ result;
    mpq_abs(mpqref(result), mpqref(q));
    return result;
}

// Only the sign of the result has meaning, not its size.
int cmp(const QQ& A, const QQ& B) noexcept
{
    return mpq_cmp(mpqref(A), mpqref(B));
}

int cmp(const QQ& A, MachineInteger n) noexcept
{
    if (IsNegative(n))
        return mpq_cmp_si(mpqref(A), AsSignedWord(n), 1);
    return mpq_cmp_ui(mpqref(A), AsUnsignedWord(n), 1);
}

int cmp(const QQ& A, const ZZ& N) noexcept
{
    return mpq_cmp_z(mpqref(A), mpzref(N));
}

// mpq_equal compares numerators and denominators directly, which is correct only because both
// values are in lowest terms.
bool operator==(const QQ& A, const QQ& B) noexcept
{
    return mpq_equal(mpqref(A), mpqref(B)) != 0;
}

bool operator!=(const QQ& A, const QQ& B) noexcept
{
    return !(A == B);
}

bool operator<(const QQ& A, const QQ& B) noexcept
{
    return cmp(A, B) < 0;
}

bool operator<=(const QQ& A, const QQ& B) noexcept
{
    return cmp(A, B) <= 0;
}

bool operator>(const QQ& A, const QQ& B) noexcept
{
    return cmp(A, B) > 0;
}

bool operator>=(const QQ& A, const QQ& B) noexcept
{
    return cmp(A, B) >= 0;
}

bool operator==(const QQ& A, MachineInteger n) noexcept
{
    return IsIntegral(A) && cmp(A, n) == 0;
}

bool operator!=(const QQ& A, MachineInteger n) noexcept
{
    return !(A == n);
}

bool operator<(const QQ& A, MachineInteger n) noexcept
{
    return cmp(A, n) < 0;
}

bool operator<=(const QQ& A, MachineInteger n) noexcept
{
    return cmp(A, n) <= 0;
}

bool operator>(const QQ& A, MachineInteger n) noexcept
{
    return cmp(A, n) > 0;
}

bool operator>=(const QQ& A, MachineInteger n) noexcept
{
    return cmp(A, n) >= 0;
}

bool operator==(const QQ& A, const ZZ& N) noexcept
{
    return IsIntegral(A) && mpz_cmp(mpq_numref(mpqref(A)), mpzref(N)) == 0;
}

bool operator!=(const QQ& A, const ZZ& N) noexcept
{
    return !(A == N);
}

bool operator<(const QQ& A, const ZZ& N) noexcept
{
    return cmp(A, N) < 0;
}

bool operator<=(const QQ& A, const ZZ& N) noexcept
{
    return cmp(A, N) <= 0;
}

bool operator>(const QQ& A, const ZZ& N) noexcept
{
    return cmp(A, N) > 0;
}

bool operator>=(const QQ& A, const ZZ& N) noexcept
{
    return cmp(A, N) >= 0;
}

// Rounds towards minus infinity, so -7/2 gives -4, where truncation would give -3.
ZZ floor(const QQ& q)
{
    ZZ result;
    mpz_fdiv_q(mpzref(result), mpq_numref(mpqref(q)), mpq_denref(mpqref(q)));
    return result;
}

ZZ ceil(const QQ& q)
{
    ZZ result;
    mpz_cdiv_q(mpzref(result), mpq_numref(mpqref(q)), mpq_denref(mpqref(q)));
    return result;
}

// Halves go up, towards plus infinity: 5/2 gives floor(12/4) = 3, and -5/2 gives floor(-8/4) = -2.
ZZ round(const QQ& q)
{
    if (IsIntegral(q))
        return num(q);
    // floor(q + 1/2) = floor((2*num + den) / (2*den)).
    const ZZ denominator = den(q);
    ZZ top = 2 * num(q) + denominator;
    mpz_fdiv_q(mpzref(top), mpzref(top), mpzref(2 * denominator));
    return top;
}

// A negative exponent swaps the two parts: (-2/3)^-3 builds 27 over -8, stored as -27/8. Zero is
// refused first, since its numerator would become the denominator.
QQ power(const QQ& q, const ZZ& e)
{
    if (sign(e) >= 0)
        return NonNegativePower(num(q), den(q), e);
    if (IsZero(q))
        ZARTA_THROW(ERR::BadPwrZero, "power(QQ,ZZ)");
    // q^e = (den/num)^|e|; the constructor moves the sign of num^|e| to the numerator.
    return NonNegativePower(den(q), num(q), -e);
}

double log(const QQ& q)
{
    if (IsZero(q))
        ZARTA_THROW(ERR::BadArg, "log(Q)");
    return log(num(q)) - log(den(q));
}

// Looks for the k with |base|^k <= |q| < |base|^(k+1). A quotient of logarithms gives an estimate,
// and exact powers are compared only when that estimate lies next to an integer.
std::int32_t ILogBase(const QQ& q, const ZZ& base)
{
    // The test is on the magnitude, so -3 is accepted while -1, 0 and 1 are refused.
    if (mpz_cmpabs_ui(mpzref(base), 2) < 0)
        ZARTA_THROW(ERR::BadArg, "ILogBase: base must be at least 2");
    if (IsZero(q))
        ZARTA_THROW(ERR::BadArg, "ILogBase: cannot compute log(0)");
    const double estimate = log(q) / log(base);
    // The margin grows with the estimate: for 1000 it is about 1.1e-12.
    const double tolerance = std::fabs(estimate) * 5.0 * std::ldexp(1.0, -52);
    // Adding the tolerance before floor lifts an estimate just below 3 to k = 3, which then
    // reaches the exact comparison. Without it k would be 2, far enough from the estimate to be
    // returned unchecked.
    const std::int32_t k =
        NumericCast<std::int32_t>(static_cast<std::int64_t>(std::floor(estimate + tolerance)));
    if (std::fabs(estimate - k) > tolerance)
        return k;
    // The estimate is too close to an integer: decide exactly, with the magnitude of the base.
    const ZZ absBase = abs(base);
    const QQ absQ = abs(q);
    ZZ P;
    // mpz_pow_ui takes an unsigned exponent, so negative k is handled by scaling q up. For q = 1/8
    // and base 2, k = -3 gives P = 8 and scaled = 1, so -3 stands. Widening k before negating it
    // keeps the smallest 32-bit value from overflowing.
    if (k < 0) {
        // Compare Q = |q| * base^(-k) with 1 and with base.
        mpz_pow_ui(mpzref(P), mpzref(absBase), static_cast<unsigned long>(-std::int64_t{k}));
        const QQ scaled = absQ * P;
        if (scaled < 1)
            return NumericCast<std::int32_t>(std::int64_t{k} - 1);
        // Here k is negative, so k + 1 cannot overflow; k - 1 above can, hence its checked cast.
        if (scaled > 1 && scaled >= absBase)
            return k + 1;
        return k;
    }
    mpz_pow_ui(mpzref(P), mpzref(absBase), static_cast<unsigned long>(k));
    // With k at least 0, k - 1 fits without a cast, while k + 1 below may not.
    if (absQ < P)
        return k - 1;
    // The first comparison spares the multiplication when |q| equals P, as for 1000 in base 10
    // with k = 3.
    if (absQ > P && absQ >= absBase * P)
        return NumericCast<std::int32_t>(std::int64_t{k} + 1);
    return k;
}

// The sign comes from the numerator and a denominator of 1 is omitted: -3/2 prints as -3/2, and
// 4/1 as 4.
std::ostream& operator<<(std::ostream& out, const QQ& q)
{
    out << num(q);
    if (!IsIntegral(q))
        out << "/" << den(q);
    return out;
}

} // namespace Zarta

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
    ZARTA_DEBUG_ASSERT(mpz_sgn(N2) != 0);
    const bool negative = (mpz_sgn(N1) < 0) != (mpz_sgn(N2) < 0);
    mpz_abs(mpq_numref(q), N1);
    mpz_abs(mpq_denref(q), N2);
    if (mpz_sgn(N1) == 0)
        mpz_set_ui(mpq_denref(q), 1); // NB: 0 must be 0/1 even when the caller claims coprimality.
    else if (!alreadyReduced)
        mpq_canonicalize(q);
#ifdef ZARTA_DEBUG_ASSERTIONS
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
    return QQ(top, bottom, QQ::ReducedFlag::AlreadyReduced);
}

// The sign of q - b^k.  Preconditions: q > 0, b >= 2, |k| < 2^32.
int CmpWithPower(const QQ& q, const ZZ& b, std::int64_t k)
{
    ZZ P;
    mpz_pow_ui(mpzref(P), mpzref(b), static_cast<unsigned long>(k < 0 ? -k : k));
    if (k >= 0) {
        mpz_mul(mpzref(P), mpzref(P), mpq_denref(mpqref(q)));
        return mpz_cmp(mpq_numref(mpqref(q)), mpzref(P));
    }
    mpz_mul(mpzref(P), mpzref(P), mpq_numref(mpqref(q)));
    return mpz_cmp(mpzref(P), mpq_denref(mpqref(q)));
}

// A read-only rational view, with denominator 1, of an integer: it shares the integer's limbs, so
// the mixed operations hand GMP's rational routines an integer operand without copying it.  The
// integer must outlive the view and stay unchanged meanwhile.
class IntegerAsRational
{
public:
    explicit IntegerAsRational(mpz_srcptr N) noexcept
    {
        const auto size = static_cast<mp_size_t>(mpz_size(N));
        mpz_roinit_n(mpq_numref(myRep), mpz_limbs_read(N), mpz_sgn(N) < 0 ? -size : size);
        mpz_roinit_n(mpq_denref(myRep), &ourOne, 1);
    }
    // The view of the machine integer n, whose magnitude is held in the view itself.
    explicit IntegerAsRational(MachineInteger n) noexcept : myLimb(uabs(n))
    {
        const mp_size_t size = (myLimb == 0) ? 0 : (IsNegative(n) ? -1 : 1);
        mpz_roinit_n(mpq_numref(myRep), &myLimb, size);
        mpz_roinit_n(mpq_denref(myRep), &ourOne, 1);
    }
    IntegerAsRational(const IntegerAsRational&) = delete;
    IntegerAsRational& operator=(const IntegerAsRational&) = delete;

    mpq_srcptr myValue() const noexcept { return myRep; }

private:
    static const mp_limb_t ourOne;
    mp_limb_t myLimb = 0;
    mpq_t myRep;
};

const mp_limb_t IntegerAsRational::ourOne = 1;

} // namespace

// NB: the constructors initialise the two parts separately, each with its final value where one
// is known, so that a new rational costs one allocation per part and no reallocation.

QQ NewUnsetQQ() noexcept
{
    return QQ(QQ::UnsetTag());
}

QQ::QQ(UnsetTag) noexcept
{
    mpz_init(mpq_numref(myRep));
    mpz_init(mpq_denref(myRep));
}

QQ::QQ() noexcept
{
    mpq_init(myRep);
}

QQ::QQ(MachineInteger n)
{
    if (IsNegative(n))
        mpz_init_set_si(mpq_numref(myRep), AsSignedWord(n));
    else
        mpz_init_set_ui(mpq_numref(myRep), AsUnsignedWord(n));
    mpz_init_set_ui(mpq_denref(myRep), 1);
}

QQ::QQ(const ZZ& N)
{
    mpz_init_set(mpq_numref(myRep), mpzref(N));
    mpz_init_set_ui(mpq_denref(myRep), 1);
}

QQ::QQ(const ZZ& N1, const ZZ& N2, ReducedFlag flag)
{
    if (IsZero(N2))
        ZARTA_THROW(ERR::DivByZero, "QQ(N1,N2)");
    mpz_init(mpq_numref(myRep));
    mpz_init(mpq_denref(myRep));
    SetFraction(myRep, mpzref(N1), mpzref(N2), flag == ReducedFlag::AlreadyReduced);
}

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
    mpz_init_set(mpq_numref(myRep), mpq_numref(other.myRep));
    mpz_init_set(mpq_denref(myRep), mpq_denref(other.myRep));
}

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
    QQ result = NewUnsetQQ();
    mpq_add(mpqref(result), mpqref(A), mpqref(B));
    return result;
}

QQ operator-(const QQ& A, const QQ& B)
{
    QQ result = NewUnsetQQ();
    mpq_sub(mpqref(result), mpqref(A), mpqref(B));
    return result;
}

QQ operator*(const QQ& A, const QQ& B)
{
    QQ result = NewUnsetQQ();
    mpq_mul(mpqref(result), mpqref(A), mpqref(B));
    return result;
}

QQ operator/(const QQ& A, const QQ& B)
{
    if (IsZero(B))
        ZARTA_THROW(ERR::DivByZero, "Q1/Q2");
    QQ result = NewUnsetQQ();
    mpq_div(mpqref(result), mpqref(A), mpqref(B));
    return result;
}

QQ operator+(const QQ& A, const ZZ& N)
{
    // num + N*den over den stays in lowest terms.
    QQ result = NewUnsetQQ();
    mpz_mul(mpq_numref(mpqref(result)), mpq_denref(mpqref(A)), mpzref(N));
    mpz_add(mpq_numref(mpqref(result)), mpq_numref(mpqref(A)), mpq_numref(mpqref(result)));
    mpz_set(mpq_denref(mpqref(result)), mpq_denref(mpqref(A)));
    return result;
}

QQ operator-(const QQ& A, const ZZ& N)
{
    QQ result = NewUnsetQQ();
    mpz_mul(mpq_numref(mpqref(result)), mpq_denref(mpqref(A)), mpzref(N));
    mpz_sub(mpq_numref(mpqref(result)), mpq_numref(mpqref(A)), mpq_numref(mpqref(result)));
    mpz_set(mpq_denref(mpqref(result)), mpq_denref(mpqref(A)));
    return result;
}

QQ operator*(const QQ& A, const ZZ& N)
{
    QQ result = NewUnsetQQ();
    mpq_mul(mpqref(result), mpqref(A), IntegerAsRational(mpzref(N)).myValue());
    return result;
}

QQ operator/(MachineInteger n, const QQ& q)
{
    if (IsZero(q))
        ZARTA_THROW(ERR::DivByZero, "n/Q");
    QQ result = NewUnsetQQ();
    mpq_div(mpqref(result), IntegerAsRational(n).myValue(), mpqref(q));
    return result;
}

QQ& operator*=(QQ& A, const QQ& B)
{
    mpq_mul(mpqref(A), mpqref(A), mpqref(B));
    return A;
}

QQ& operator*=(QQ& A, const ZZ& N)
{
    mpq_mul(mpqref(A), mpqref(A), IntegerAsRational(mpzref(N)).myValue());
    return A;
}

QQ& operator+=(QQ& A, const ZZ& N)
{
    // num + N*den over den stays in lowest terms.
    mpz_addmul(mpq_numref(mpqref(A)), mpq_denref(mpqref(A)), mpzref(N));
    return A;
}

QQ& operator-=(QQ& A, const ZZ& N)
{
    mpz_submul(mpq_numref(mpqref(A)), mpq_denref(mpqref(A)), mpzref(N));
    return A;
}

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
    mpq_div(mpqref(A), mpqref(A), IntegerAsRational(mpzref(N)).myValue());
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
    QQ result = NewUnsetQQ();
    mpq_neg(mpqref(result), mpqref(q));
    return result;
}

QQ abs(const QQ& q)
{
    QQ result = NewUnsetQQ();
    mpq_abs(mpqref(result), mpqref(q));
    return result;
}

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

std::int32_t ILogBase(const QQ& q, const ZZ& base)
{
    if (mpz_cmpabs_ui(mpzref(base), 2) < 0)
        ZARTA_THROW(ERR::BadArg, "ILogBase: base must be at least 2");
    if (IsZero(q))
        ZARTA_THROW(ERR::BadArg, "ILogBase: cannot compute log(0)");
    const double estimate = log(q) / log(base);
    const double tolerance = std::fabs(estimate) * 5.0 * std::ldexp(1.0, -52);
    std::int64_t k =
        NumericCast<std::int32_t>(static_cast<std::int64_t>(std::floor(estimate + tolerance)));
    // NB: the estimate is only a starting point.  log(q) is log(num) - log(den), whose error is
    // relative to those two logarithms rather than to their difference, so near |q| = base^k
    // it can fall on the wrong side of k by far more than the tolerance.  The answer is always
    // confirmed exactly: base^k <= |q| < base^(k+1).
    const ZZ absBase = abs(base);
    const QQ absQ = abs(q);
    while (CmpWithPower(absQ, absBase, k) < 0)
        --k;
    while (CmpWithPower(absQ, absBase, k + 1) >= 0)
        ++k;
    return NumericCast<std::int32_t>(k);
}

std::ostream& operator<<(std::ostream& out, const QQ& q)
{
    out << num(q);
    if (!IsIntegral(q))
        out << "/" << den(q);
    return out;
}

} // namespace Zarta

// The checked conversions between ZZ, QQ, built-in integers, doubles and digit strings.
#include "Zarta/convert.h"

#include "DetachedWork.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

namespace Zarta {

namespace {

// Whether base is acceptable to the parsers: 0 (base taken from the prefix) or 2 to 36.
bool IsParseBase(int base) noexcept
{
    return base == 0 || (base >= 2 && base <= 36);
}

// Parses s into a fresh integer and moves it to dest only on success.  Precondition: s is not
// null and base passes IsParseBase.
bool ParseInteger(ZZ& dest, const char* s, int base)
{
    ZZ value;
    if (mpz_set_str(mpzref(value), s, base) != 0)
        return false;
    swap(dest, value);
    return true;
}

// As ParseInteger for a rational text; a zero denominator fails, because the reduction to lowest
// terms would divide by it.
bool ParseRational(QQ& dest, const char* s, int base)
{
    QQ value;
    if (mpq_set_str(mpqref(value), s, base) != 0)
        return false;
    if (mpz_sgn(mpq_denref(mpqref(value))) == 0)
        return false;
    mpq_canonicalize(mpqref(value));
    swap(dest, value);
    return true;
}

// Whether s holds a NUL character, which would end the text early for GMP's parsers.
bool HasEmbeddedNul(const std::string& s) noexcept
{
    return s.find('\0') != std::string::npos;
}

} // namespace

bool IsConvertible(std::uint32_t& dest, const ZZ& N) noexcept
{
    if (sign(N) < 0 || mpz_cmp_ui(mpzref(N), 4294967295u) > 0)
        return false;
    dest = static_cast<std::uint32_t>(mpz_get_ui(mpzref(N)));
    return true;
}

bool IsConvertible(std::int32_t& dest, const ZZ& N) noexcept
{
    if (mpz_cmp_si(mpzref(N), -2147483647L - 1) < 0 || mpz_cmp_si(mpzref(N), 2147483647L) > 0)
        return false;
    dest = static_cast<std::int32_t>(mpz_get_si(mpzref(N)));
    return true;
}

bool IsConvertible(double& dest, const QQ& q) noexcept
{
    if (IsZero(q)) {
        dest = 0.0;
        return true;
    }
    // |num| = m1 * 2^e1 and den = m2 * 2^e2 with m1, m2 in [0.5, 1).
    long e1 = 0;
    long e2 = 0;
    const double m1 = mpz_get_d_2exp(&e1, mpq_numref(mpqref(q)));
    const double m2 = mpz_get_d_2exp(&e2, mpq_denref(mpqref(q)));
    double mantissa = m1 / m2;
    long exponent = e1 - e2;
    if (std::fabs(mantissa) >= 1.0) {
        ++exponent;
        mantissa /= 2.0;
    }
    // With the mantissa in [0.5, 1), these bounds are those of the normal doubles.
    if (exponent < -1021) {
        dest = 0.0;
        return true;
    }
    if (exponent > 1024)
        return false;
    dest = std::ldexp(mantissa, static_cast<int>(exponent));
    return true;
}

bool IsConvertible(QQ& dest, double x)
{
    if (!std::isfinite(x))
        return false;
    if (x == 0.0)
        dest = 0;
    else
        mpq_set_d(mpqref(dest), x);
    return true;
}

bool IsConvertible(std::string& dest, const ZZ& N, int base)
{
    if (base < 2 || base > 36)
        ZARTA_THROW(ERR::BadNumBase, "IsConvertible(string,ZZ,int)");
    const auto digits = [base](const ZZ& M) {
        // Room for every digit, the sign and the terminating NUL.
        std::string buffer(mpz_sizeinbase(mpzref(M), base) + 2, '\0');
        mpz_get_str(buffer.data(), base, mpzref(M));
        buffer.resize(std::strlen(buffer.c_str()));
        return buffer;
    };
    // NB: the digits of a number cost as much as a power of about eight times its size.
    constexpr double costPerBit = 8.0;
    const double bits = static_cast<double>(mpz_sizeinbase(mpzref(N), 2));
    try {
        std::string buffer = bits * costPerBit < DetachedWork::MinDetachedBits
                                 ? digits(N)
                                 : DetachedWork::ComputeInterruptibly(
                                       "IsConvertible(string,ZZ,int)", bits * costPerBit,
                                       [digits, M = N] { return digits(M); });
        dest.swap(buffer);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool IsConvertible(ZZ& dest, const std::string& s, int base)
{
    if (!IsParseBase(base))
        ZARTA_THROW(ERR::BadNumBase, "IsConvertible(ZZ,string,int)");
    return !HasEmbeddedNul(s) && ParseInteger(dest, s.c_str(), base);
}

bool IsConvertible(ZZ& dest, const char* s, int base)
{
    if (!IsParseBase(base))
        ZARTA_THROW(ERR::BadNumBase, "IsConvertible(ZZ,string,int)");
    return s != nullptr && ParseInteger(dest, s, base);
}

bool IsConvertible(QQ& dest, const std::string& s, int base)
{
    if (!IsParseBase(base))
        ZARTA_THROW(ERR::BadNumBase, "IsConvertible(QQ,string,int)");
    return !HasEmbeddedNul(s) && ParseRational(dest, s.c_str(), base);
}

bool IsConvertible(QQ& dest, const char* s, int base)
{
    if (!IsParseBase(base))
        ZARTA_THROW(ERR::BadNumBase, "IsConvertible(QQ,string,int)");
    return s != nullptr && ParseRational(dest, s, base);
}

void convert(ZZ& dest, const std::string& s, int base)
{
    if (!IsConvertible(dest, s, base))
        ZARTA_THROW(ERR::BadConvert, "convert(ZZ,string,base)");
}

namespace ConvertNS {

void ThrowBadConvert()
{
    ZARTA_THROW(ERR::BadConvert, "convert(ToType&, const FromType&)");
}

} // namespace ConvertNS

} // namespace Zarta

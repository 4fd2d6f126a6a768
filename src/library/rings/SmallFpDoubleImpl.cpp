// Arithmetic modulo a prime on residues held in doubles: admissibility, the reduction of
// integers, powers and inverses of SmallFpDoubleImpl (the other operations are inline in its
// header).
#include "Zarta/SmallFpDoubleImpl.h"

#include "Zarta/NumTheory.h"
#include "Zarta/convert.h"
#include "Zarta/error.h"

#include <gmp.h>

#include <cmath>

namespace Zarta {

namespace {

// 2^53: every integer up to it is exactly a double.
constexpr double ExactLimit = 9007199254740992.0;

} // namespace

bool SmallFpDoubleImpl::IsGoodCtorArg(std::int32_t p)
{
    if (p <= 0)
        return false;
    const double dp = p;
    // 2(p-1)^2 <= 2^53, so that a product plus a value is exact; for p = 1 the quotient is
    // infinite and the primality test below refuses it.
    if (std::floor(ExactLimit / (dp - 1) / (dp - 1) * 0.5) <= 0)
        return false;
    if (dp * (dp + 1) > ExactLimit)
        return false;
    return IsPrime(MachineInteger(p));
}

bool SmallFpDoubleImpl::IsGoodCtorArg(const MachineInteger& n)
{
    if (IsNegative(n) || !IsSignedWord(n))
        return false;
    return IsGoodCtorArg(AsSignedWord(n));
}

bool SmallFpDoubleImpl::IsGoodCtorArg(const ZZ& N)
{
    if (sign(N) <= 0)
        return false;
    std::int32_t p = 0;
    if (!IsConvertible(p, N))
        return false;
    return IsGoodCtorArg(p);
}

SmallFpDoubleImpl::SmallFpDoubleImpl(bool admissible, double p, ResidueSetting setting)
    : myModulusValue(p), myReciprocal(1.0 / p),
      myIsSymmetric(setting == ResidueSetting::SymmetricResidues)
{
    if (!admissible)
        ZARTA_THROW(ERR::BadSmallFpChar, "SmallFpDoubleImpl ctor");
}

SmallFpDoubleImpl::value_t SmallFpDoubleImpl::myReduce(const ZZ& N) const noexcept
{
    // The floor remainder lies in 0..p-1 for either sign of N.
    return static_cast<double>(mpz_fdiv_ui(mpzref(N), static_cast<unsigned long>(myModulusValue)));
}

SmallFpDoubleImpl::value_t SmallFpDoubleImpl::myPower(value_t x, std::uint32_t n) const noexcept
{
    if (x == 0)
        return 0;
    if (x == 1)
        return 1;
    // Fermat: x^(p-1) = 1 for x != 0, so only n mod (p-1) matters.
    const std::uint32_t e = n % static_cast<std::uint32_t>(myModulusValue - 1);
    if (e == 0)
        return 1;
    if (e == 1)
        return x;
    std::uint32_t bit = 1u << 31;
    while ((e & bit) == 0)
        bit >>= 1;
    double result = x;
    for (bit >>= 1; bit != 0; bit >>= 1) {
        result = myReduceExact(result * result);
        if ((e & bit) != 0)
            result = myReduceExact(x * result);
    }
    return result;
}

SmallFpDoubleImpl::value_t SmallFpDoubleImpl::myInverse(value_t y) const noexcept
{
    // Extended Euclid on p and y with two non-negative cofactors u and w whose signs alternate
    // implicitly.  Every quantity is an integer below 2^27, so the double operations are exact
    // and the floors of the quotients are the integer quotients.
    const double p = myModulusValue;
    if (y == 0)
        return p; // x * p reduces to 0
    const double q0 = std::floor(p / y);
    double b = p - q0 * y;
    if (b == 0)
        return 1; // only y = 1
    double u = q0;
    double w = 1;
    double a = y;
    for (;;) {
        double q = std::floor(a / b);
        a -= q * b;
        if (a == 0)
            return p - u;
        w += q * u;
        q = std::floor(b / a);
        b -= q * a;
        if (b == 0)
            return w;
        u += q * w;
    }
}

} // namespace Zarta

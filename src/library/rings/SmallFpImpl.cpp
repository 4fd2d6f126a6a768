// Arithmetic modulo a small prime on 32-bit residues: admissibility, the reduction of big
// integers, powers and inverses of SmallFpImpl (the other operations are inline in its header).
#include "Zarta/SmallFpImpl.h"

#include "Zarta/NumTheory.h"
#include "Zarta/convert.h"
#include "Zarta/error.h"

#include <gmp.h>

namespace Zarta {

namespace {

constexpr std::uint32_t MaxWord = 0xFFFFFFFFu; // 2^32 - 1

} // namespace

bool SmallFpImpl::IsGoodCtorArg(std::int32_t p)
{
    if (p <= 0)
        return false;
    if (!IsPrime(MachineInteger(p)))
        return false;
    const std::uint32_t up = static_cast<std::uint32_t>(p);
    // p^2 must fit a word, so that a product of two values does.
    if (MaxWord / up / up == 0)
        return false;
    // 2(p-1)^2 must fit a word, so that a product plus a value (and the sum of two products)
    // does; p - 1 >= 1 here because p is prime.
    return MaxWord / (up - 1) / (up - 1) > 1;
}

bool SmallFpImpl::IsGoodCtorArg(const MachineInteger& n)
{
    if (IsNegative(n) || !IsSignedWord(n))
        return false;
    return IsGoodCtorArg(AsSignedWord(n));
}

bool SmallFpImpl::IsGoodCtorArg(const ZZ& N)
{
    if (sign(N) <= 0)
        return false;
    std::int32_t p = 0;
    if (!IsConvertible(p, N))
        return false;
    return IsGoodCtorArg(MachineInteger(p));
}

SmallFpImpl::SmallFpImpl(bool admissible, std::uint32_t p, ResidueSetting setting)
    : myModulusValue(p), myIsSymmetric(setting == ResidueSetting::SymmetricResidues), myRecip(0),
      myBitLength(0), myShift(0)
{
    if (!admissible)
        ZARTA_THROW(ERR::BadSmallFpChar, "SmallFpImpl ctor");
    myRecip = MaxWord / p;
    std::int16_t bits = 0;
    for (std::uint32_t rest = p; rest != 0; rest >>= 1)
        ++bits;
    myBitLength = bits;
    myShift = static_cast<std::int16_t>(32 - bits);
}

SmallFpImpl::value_t SmallFpImpl::myReduce(const ZZ& N) const noexcept
{
    // The floor remainder lies in 0..p-1 for either sign of N.
    return static_cast<value_t>(mpz_fdiv_ui(mpzref(N), myModulusValue));
}

SmallFpImpl::value_t SmallFpImpl::myPower(value_t x, std::uint32_t n) const noexcept
{
    if (x == 1)
        return 1;
    // Fermat: x^(p-1) = 1 for x != 0, so only n mod (p-1) matters.
    const std::uint32_t e = n % (myModulusValue - 1);
    if (x == 0)
        return 0;
    if (e == 0)
        return 1;
    if (e == 1)
        return x;
    std::uint32_t bit = 1u << 31;
    while ((e & bit) == 0)
        bit >>= 1;
    value_t result = x;
    for (bit >>= 1; bit != 0; bit >>= 1) {
        result = myReduceWord(result * result);
        if ((e & bit) != 0)
            result = myReduceWord(x * result);
    }
    return result;
}

std::uint32_t SmallFpImpl::myInverse(value_t y) const noexcept
{
    // Extended Euclid on p and y with two non-negative cofactors u and w whose signs alternate
    // implicitly, so that no signed arithmetic is needed.
    if (y == 0)
        return myModulusValue; // x * p reduces to 0
    const std::uint32_t q0 = myModulusValue / y;
    std::uint32_t b = myModulusValue - q0 * y;
    if (b == 0)
        return 1; // only y = 1
    std::uint32_t u = q0;
    std::uint32_t w = 1;
    std::uint32_t a = y;
    for (;;) {
        std::uint32_t q = a / b;
        a -= q * b;
        if (a == 0)
            return myModulusValue - u;
        w += q * u;
        q = b / a;
        b -= q * a;
        if (b == 0)
            return w;
        u += q * w;
    }
}

} // namespace Zarta

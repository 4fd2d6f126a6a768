// SmallFpImpl, arithmetic modulo a prime p <= 46337 on unsigned 32-bit residues, with products
// reduced by a precomputed reciprocal of p instead of a hardware division.
#ifndef ZARTA_SMALLFPIMPL_H
#define ZARTA_SMALLFPIMPL_H

#include "Zarta/GlobalManager.h"
#include "Zarta/MachineInteger.h"
#include "Zarta/ZZ.h"

#include <cstdint>
#include <type_traits>

namespace Zarta {

// The integers modulo a prime p for which the sum of two products of residues fits one unsigned
// 32-bit word, that is 2(p-1)^2 <= 2^32-1: exactly the primes 2 to 46337.  A plain value class,
// immutable after construction, so any number of readers may share one.
//
// A value is a residue in 0..p-1.  Every argument called a value below must lie in that range
// (not checked); every result that is a value lies in it.
class SmallFpImpl
{
public:
    using value_t = std::uint32_t;

    // Whether p is admissible: positive, prime and with 2(p-1)^2 <= 2^32-1.
    static bool IsGoodCtorArg(std::int32_t p);
    // The same test for any other built-in integer type, on its exact value (so a wide value is
    // never truncated into an admissible one).
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                               !std::is_same_v<T, std::int32_t>,
                                           int> = 0>
    static bool IsGoodCtorArg(T p)
    {
        return MachineIntegerNS::FitsIn<std::int32_t>(p) &&
               IsGoodCtorArg(static_cast<std::int32_t>(p));
    }
    // False for negative n, else the test on n's value.
    static bool IsGoodCtorArg(const MachineInteger& n);
    // False for N <= 0 or N above 2147483647, else the test on N's value.  Raises nothing.
    static bool IsGoodCtorArg(const ZZ& N);

    // The arithmetic modulo p, with symmetric residue export exactly when setting is
    // ResidueSetting::SymmetricResidues.  p may be of any built-in integer type.  Raises
    // ERR::BadSmallFpChar (where "SmallFpImpl ctor") when p is not admissible (IsGoodCtorArg).
    template <typename T,
              std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    SmallFpImpl(T p, ResidueSetting setting)
        : SmallFpImpl(IsGoodCtorArg(p), static_cast<std::uint32_t>(p), setting)
    {}

    // The prime p.
    std::uint32_t myModulus() const noexcept { return myModulusValue; }

    // The residue of n in 0..p-1, for any machine integer (negative ones included).
    value_t myReduce(const MachineInteger& n) const noexcept
    {
        if (IsNegative(n)) {
            const std::uint32_t m = uabs(n) % myModulusValue;
            return m == 0 ? 0 : myModulusValue - m;
        }
        return AsUnsignedWord(n) % myModulusValue;
    }
    // The residue of N in 0..p-1, for any big integer (negative ones included).
    value_t myReduce(const ZZ& N) const noexcept;
    // x as a signed integer: x - p when symmetric and x > floor(p/2), else x.
    std::int32_t myExport(value_t x) const noexcept
    {
        if (myIsSymmetric && x > myModulusValue / 2)
            return static_cast<std::int32_t>(x) - static_cast<std::int32_t>(myModulusValue);
        return static_cast<std::int32_t>(x);
    }

    // The operations below are defined here, so that loops over residues inline them.

    // -x.
    value_t myNegate(value_t x) const noexcept { return x == 0 ? 0 : myModulusValue - x; }
    // x + y.
    value_t myAdd(value_t x, value_t y) const noexcept
    {
        const std::uint32_t s = x + y;
        return s >= myModulusValue ? s - myModulusValue : s;
    }
    // x - y.
    value_t mySub(value_t x, value_t y) const noexcept
    {
        return x < y ? x + myModulusValue - y : x - y;
    }
    // x * y.
    value_t myMul(value_t x, value_t y) const noexcept { return myReduceWord(x * y); }
    // Sets lhs to lhs + y * z and returns whether the new lhs is 0.
    bool myIsZeroAddMul(value_t& lhs, value_t y, value_t z) const noexcept
    {
        // NB: the product is reduced before it meets lhs, so that in a loop accumulating into
        // lhs only the addition waits for the previous step.
        lhs = myAdd(lhs, myMul(y, z));
        return lhs == 0;
    }
    // x / y; 0 when y is 0 (a caller that must refuse a zero divisor tests it first).
    value_t myDiv(value_t x, value_t y) const noexcept { return myReduceWord(x * myInverse(y)); }
    // x to the power n; 0 for x = 0 whatever n (even n = 0), 1 for x = 1.
    value_t myPower(value_t x, std::uint32_t n) const noexcept;
    // a mod p.  Precondition: a <= (p-1)^2 + (p-1), the largest product-plus-value.
    value_t myReduceWord(std::uint32_t a) const noexcept
    {
        // q underestimates floor(a/p) by at most 3, and for a <= p(p-1) the product below stays
        // under 2^32, so the remainder estimate is exact modulo 2^32 and lies in 0..4p-1.
        const std::uint32_t q = ((a >> myBitLength) * myRecip) >> myShift;
        a -= q * myModulusValue;
        if (a >= 2 * myModulusValue)
            a -= 2 * myModulusValue;
        if (a >= myModulusValue)
            a -= myModulusValue;
        return a;
    }

private:
    // Fills the fields for p; raises ERR::BadSmallFpChar when admissible is false.
    SmallFpImpl(bool admissible, std::uint32_t p, ResidueSetting setting);

    // The inverse of y modulo p, in 1..p-1; p itself for y = 0.
    std::uint32_t myInverse(value_t y) const noexcept;

    std::uint32_t myModulusValue;
    bool myIsSymmetric;
    std::uint32_t myRecip;    // floor((2^32-1)/p)
    std::int16_t myBitLength; // L with 2^(L-1) <= p < 2^L, in 2..16
    std::int16_t myShift;     // 32 - L, in 16..30
};

} // namespace Zarta

#endif // ZARTA_SMALLFPIMPL_H

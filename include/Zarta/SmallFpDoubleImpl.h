// SmallFpDoubleImpl, arithmetic modulo a prime p <= 67108859 on residues held in doubles, exact
// because every product of two residues plus a residue stays below 2^53.
#ifndef ZARTA_SMALLFPDOUBLEIMPL_H
#define ZARTA_SMALLFPDOUBLEIMPL_H

#include "Zarta/GlobalManager.h"
#include "Zarta/MachineInteger.h"
#include "Zarta/ZZ.h"

#include <cstdint>
#include <type_traits>

namespace Zarta {

// The integers modulo a prime p with 2(p-1)^2 <= 2^53 and p(p+1) <= 2^53: exactly the primes
// 2 to 67108859.  Every value, every product of two values and every such product plus a value
// is an integer that a double represents exactly, so one floating-point remainder reduces it.
// A plain value class, immutable after construction, so any number of readers may share one.
//
// A value is a double holding an integer in 0..p-1.  Every argument called a value below must
// be one (not checked); every result that is a value is one.
class SmallFpDoubleImpl
{
public:
    using value_t = double;

    // Whether p is admissible: positive, 2(p-1)^2 <= 2^53, p(p+1) <= 2^53 and prime.
    static bool IsGoodCtorArg(std::int32_t p);
    // The same test for any other built-in integer type, on its exact value.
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
    // ERR::BadSmallFpChar (where "SmallFpDoubleImpl ctor") when p is not admissible.
    template <typename T,
              std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    SmallFpDoubleImpl(T p, ResidueSetting setting)
        : SmallFpDoubleImpl(IsGoodCtorArg(p), static_cast<double>(p), setting)
    {}

    // The prime p.
    double myModulus() const noexcept { return myModulusValue; }

    // The residue of n in 0..p-1, for any machine integer (negative ones included).
    value_t myReduce(const MachineInteger& n) const noexcept
    {
        // NB: the remainder is taken on the integer magnitude, never on a double of it.
        const std::uint32_t p = static_cast<std::uint32_t>(myModulusValue);
        const std::uint32_t r = uabs(n) % p;
        if (IsNegative(n) && r != 0)
            return static_cast<double>(p - r);
        return static_cast<double>(r);
    }
    // The residue of n in 0..p-1 for a built-in integer of any width, computed exactly in
    // integer arithmetic (a double would round values beyond 2^53).
    template <typename T,
              std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    value_t myReduce(T n) const noexcept
    {
        if constexpr (std::is_signed_v<T>) {
            if (n < 0) {
                // The magnitude of the most negative value fits the unsigned type.
                const std::uintmax_t m = (std::uintmax_t{0} - static_cast<std::uintmax_t>(n)) %
                                         static_cast<std::uintmax_t>(myModulusValue);
                return m == 0 ? 0.0 : myModulusValue - static_cast<double>(m);
            }
        }
        return static_cast<double>(static_cast<std::uintmax_t>(n) %
                                   static_cast<std::uintmax_t>(myModulusValue));
    }
    // The residue of N in 0..p-1, for any big integer (negative ones included).
    value_t myReduce(const ZZ& N) const noexcept;
    // x as a signed integer: x - p when symmetric and x > p/2, else x.
    std::int32_t myExport(value_t x) const noexcept
    {
        if (myIsSymmetric && x > myModulusValue * 0.5)
            return static_cast<std::int32_t>(x - myModulusValue);
        return static_cast<std::int32_t>(x);
    }

    // The operations below are defined here, so that loops over residues inline them.

    // -x.
    value_t myNegate(value_t x) const noexcept { return x != 0 ? myModulusValue - x : x; }
    // x + y.
    value_t myAdd(value_t x, value_t y) const noexcept
    {
        const double s = x + y;
        return s >= myModulusValue ? s - myModulusValue : s;
    }
    // x - y.
    value_t mySub(value_t x, value_t y) const noexcept
    {
        return y > x ? x + (myModulusValue - y) : x - y;
    }
    // x * y.
    value_t myMul(value_t x, value_t y) const noexcept { return myReduceExact(x * y); }
    // Sets lhs to lhs + y * z and returns whether the new lhs is 0.
    bool myIsZeroAddMul(value_t& lhs, value_t y, value_t z) const noexcept
    {
        // NB: the product is reduced before it meets lhs, so that in a loop accumulating into
        // lhs only the addition waits for the previous step.
        lhs = myAdd(lhs, myMul(y, z));
        return lhs == 0;
    }
    // x / y; 0 when y is 0 (a caller that must refuse a zero divisor tests it first).
    value_t myDiv(value_t x, value_t y) const noexcept { return myReduceExact(x * myInverse(y)); }
    // x to the power n; 0 for x = 0 whatever n (even n = 0), 1 for x = 1.
    value_t myPower(value_t x, std::uint32_t n) const noexcept;

private:
    // Fills the fields for p; raises ERR::BadSmallFpChar when admissible is false.
    SmallFpDoubleImpl(bool admissible, double p, ResidueSetting setting);

    // The inverse of y modulo p, in 1..p-1; p itself for y = 0.
    value_t myInverse(value_t y) const noexcept;

    // a mod p, exactly, for an integer a with 0 <= a <= p(p-1) held in a double (so a < 2^53).
    value_t myReduceExact(double a) const noexcept
    {
        // a/p < p < 2^27 and a * (1/p) has a relative error below 2^-51, so the truncated
        // quotient q is floor(a/p) or one off it either way.  q*p <= p^2 < 2^53 is exact, and so
        // is the remainder, which lies in -p .. 2p-1 and needs at most one correction.
        const double q = static_cast<double>(static_cast<std::int64_t>(a * myReciprocal));
        double r = a - q * myModulusValue;
        if (r < 0)
            r += myModulusValue;
        else if (r >= myModulusValue)
            r -= myModulusValue;
        return r;
    }

    double myModulusValue;
    double myReciprocal; // 1/p rounded to a double
    bool myIsSymmetric;
};

} // namespace Zarta

#endif // ZARTA_SMALLFPDOUBLEIMPL_H

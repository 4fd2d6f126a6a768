// In-place access to integer coefficients of the integers and the rationals, for kernels that
// keep coefficients as machine words while they fit one: a raw value of RingZ is a pool slice
// holding one GMP integer and one of RingQ a GMP rational in lowest terms (RingZ.h, RingQ.h),
// so a kernel reads a word from it, or writes a word or a 128-bit value into it, without making
// a temporary big integer for each term.
#ifndef ZARTA_POLYNOMIALS_INTEGERCOEFFS_H
#define ZARTA_POLYNOMIALS_INTEGERCOEFFS_H

#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/ring.h"

#include <gmp.h>

#include <cstddef>
#include <cstdint>

namespace Zarta {

// NB: __extension__ keeps -Wpedantic quiet about the compiler's 128-bit integers.
__extension__ using Int128 = __int128;
__extension__ using UInt128 = unsigned __int128;

// The integer coefficients of one ring, RingZ or RingQ.
class IntegerCoeffs
{
public:
    static_assert(GMP_NUMB_BITS == 64, "limbs of 64 bits");

    // Whether K is a ring these accessors serve.
    static bool IsServed(const ring& K) { return IsZZ(K) || IsQQ(K); }
    // Precondition: IsServed(K).
    explicit IntegerCoeffs(const ring& K) : myIsQQValue(IsQQ(K)) {}

    // The integer that x holds; null when x is a rational that is not an integer.
    mpz_srcptr myInteger(ConstRawPtr x) const noexcept
    {
        if (!myIsQQValue)
            return static_cast<mpz_srcptr>(x.myRawPtr());
        const auto q = static_cast<mpq_srcptr>(x.myRawPtr());
        return mpz_cmp_ui(mpq_denref(q), 1) == 0 ? mpq_numref(q) : nullptr;
    }

    // The value of x when it is an integer of at most 62 bits; false otherwise.
    bool myIsSmall(std::int64_t& value, ConstRawPtr x) const noexcept
    {
        const mpz_srcptr N = myInteger(x);
        return N != nullptr && IsSmall(value, N);
    }

    // x := v.  Precondition: x is an integer (a new value, for instance).
    void myAssign(RawPtr x, Int128 v) const noexcept { Assign(myNumerator(x), v); }
    void myAssign(RawPtr x, std::int64_t v) const noexcept
    {
        const mpz_ptr N = myNumerator(x);
        if (v == 0) {
            mpz_set_ui(N, 0);
            return;
        }
        const std::uint64_t u = v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v)
                                      : static_cast<std::uint64_t>(v);
        *mpz_limbs_write(N, 1) = u;
        mpz_limbs_finish(N, v < 0 ? -1 : 1);
    }

    // x := the integer of magnitude limbs[0 .. size) (least significant first), negated when
    // negative.  Precondition: x is an integer; the top limb is not zero.
    void myAssign(RawPtr x, const std::uint64_t* limbs, std::size_t size, bool negative) const
    {
        const mpz_ptr N = myNumerator(x);
        const auto n = static_cast<mp_size_t>(size);
        mp_limb_t* dst = mpz_limbs_write(N, n);
        for (std::size_t k = 0; k < size; ++k)
            dst[k] = limbs[k];
        mpz_limbs_finish(N, negative ? -n : n);
    }

    // The machine value of N when it has at most 62 bits; false for a larger one.
    static bool IsSmall(std::int64_t& value, mpz_srcptr N) noexcept
    {
        const mp_size_t size = N->_mp_size;
        if (size == 0) {
            value = 0;
            return true;
        }
        if (size != 1 && size != -1)
            return false;
        const mp_limb_t limb = mpz_getlimbn(N, 0);
        if (limb >> 62 != 0)
            return false;
        const auto magnitude = static_cast<std::int64_t>(limb);
        value = size < 0 ? -magnitude : magnitude;
        return true;
    }

    // N := v.
    static void Assign(mpz_ptr N, Int128 v) noexcept
    {
        const UInt128 u = v < 0 ? UInt128(0) - static_cast<UInt128>(v) : static_cast<UInt128>(v);
        const auto low = static_cast<std::uint64_t>(u);
        const auto high = static_cast<std::uint64_t>(u >> 64);
        const mp_size_t size = high != 0 ? 2 : (low != 0 ? 1 : 0);
        if (size == 0) {
            mpz_set_ui(N, 0);
            return;
        }
        mp_limb_t* limbs = mpz_limbs_write(N, size);
        limbs[0] = low;
        if (size == 2)
            limbs[1] = high;
        mpz_limbs_finish(N, v < 0 ? -size : size);
    }

    bool myIsQQ() const noexcept { return myIsQQValue; }

    // x := N and N := the old x, without copying limbs.  Precondition: x is an integer.
    void mySwap(RawPtr x, mpz_ptr N) const noexcept { mpz_swap(myNumerator(x), N); }

    // The numerator of x (x itself for an integer).
    mpz_srcptr myNumerator(ConstRawPtr x) const noexcept
    {
        if (!myIsQQValue)
            return static_cast<mpz_srcptr>(x.myRawPtr());
        return mpq_numref(static_cast<mpq_srcptr>(x.myRawPtr()));
    }
    // Precondition: the ring is RingQ.
    static mpz_srcptr Denominator(ConstRawPtr x) noexcept
    {
        return mpq_denref(static_cast<mpq_srcptr>(x.myRawPtr()));
    }

    // x := x / D in lowest terms.  Precondition: the ring is RingQ, x an integer, D > 0.
    void myDivide(RawPtr x, mpz_srcptr D) const noexcept
    {
        const auto q = static_cast<mpq_ptr>(x.myRawPtr());
        mpz_set(mpq_denref(q), D);
        mpq_canonicalize(q);
    }

private:
    mpz_ptr myNumerator(RawPtr x) const noexcept
    {
        if (!myIsQQValue)
            return static_cast<mpz_ptr>(x.myRawPtr());
        return mpq_numref(static_cast<mpq_ptr>(x.myRawPtr()));
    }

    bool myIsQQValue;
};

} // namespace Zarta

#endif // ZARTA_POLYNOMIALS_INTEGERCOEFFS_H

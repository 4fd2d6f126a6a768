// Rational reconstruction by the extended Euclidean remainder sequence, and big-integer helpers.
#include "FactorizerRatRecon.h"

#include "FactorizerErrors.h"

#include "Zarta/error.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace Zarta {
namespace FactorizerNS {

namespace {

// A GMP integer released on scope exit.
class TmpInt
{
public:
    TmpInt() { mpz_init(myValue); }
    TmpInt(const TmpInt&) = delete;
    TmpInt& operator=(const TmpInt&) = delete;
    ~TmpInt() { mpz_clear(myValue); }
    mpz_ptr get() noexcept { return myValue; }

private:
    mpz_t myValue;
};

// The bit length of abs(n), 0 for n = 0 (GMP's size in base 2 says 1 there).
std::size_t Bits(mpz_srcptr n) noexcept
{
    return mpz_sgn(n) == 0 ? 0 : mpz_sizeinbase(n, 2);
}

} // namespace

int RatRecon(mpz_ptr num, mpz_ptr den, mpz_srcptr B, mpz_srcptr x, mpz_srcptr m)
{
    if (num == den)
        ZARTA_THROW(ERR::BadArg, "RatRecon");
    if (mpz_sgn(m) == 0 || mpz_sgn(B) <= 0)
        return 1;
    TmpInt modulus, bound2;
    mpz_abs(modulus.get(), m);
    mpz_mul_2exp(bound2.get(), B, 1);
    if (mpz_cmp(bound2.get(), modulus.get()) >= 0)
        return 1;
    // Every value is read into locals first, as num and den may be B, x or m.
    TmpInt r, s, ts, tr, q, tmp, bound;
    mpz_set(bound.get(), B);
    mpz_mod(r.get(), x, modulus.get());
    const std::size_t a = Bits(r.get());
    const std::size_t b = Bits(modulus.get());
    const std::size_t c = Bits(bound.get());
    // Shortcuts: r, or r - abs(m), is so small that it is its own reconstruction with den = 1.
    if (mpz_sgn(r.get()) == 0 || a + c + 1 < b) {
        mpz_set(num, r.get());
        mpz_set_ui(den, 1);
        return 0;
    }
    if (a + 1 >= b) {
        mpz_sub(tmp.get(), r.get(), modulus.get());
        if (Bits(tmp.get()) + c + 1 < b) {
            mpz_set(num, tmp.get());
            mpz_set_ui(den, 1);
            return 0;
        }
    }
    // Remainder sequence with s = ts*x and r = tr*x modulo m, stopped once abs(tr) exceeds B.
    mpz_set(s.get(), modulus.get());
    mpz_set_ui(ts.get(), 0);
    mpz_set_ui(tr.get(), 1);
    while (mpz_sgn(r.get()) != 0 && mpz_cmpabs(tr.get(), bound.get()) <= 0) {
        mpz_fdiv_qr(q.get(), tmp.get(), s.get(), r.get());
        mpz_swap(s.get(), r.get());
        mpz_swap(r.get(), tmp.get());
        mpz_mul(tmp.get(), q.get(), tr.get());
        mpz_sub(tmp.get(), ts.get(), tmp.get());
        mpz_swap(ts.get(), tr.get());
        mpz_swap(tr.get(), tmp.get());
    }
    if (mpz_sgn(ts.get()) <= 0) {
        mpz_neg(s.get(), s.get());
        mpz_neg(ts.get(), ts.get());
    }
    mpz_set(num, s.get());
    mpz_set(den, ts.get());
    mpz_gcd(tmp.get(), s.get(), ts.get());
    if (mpz_cmp_ui(tmp.get(), 1) != 0)
        return 1;
    mpz_mul(tmp.get(), s.get(), bound2.get());
    return mpz_cmpabs(tmp.get(), modulus.get()) >= 0 ? 1 : 0;
}

int RatRecon2exp(mpz_ptr num, mpz_ptr den, std::int64_t e, mpz_srcptr x, mpz_srcptr m)
{
    if (num == den)
        ZARTA_THROW(ERR::BadArg, "RatRecon2exp");
    // 2^(e+1) >= abs(m) whenever e >= bits(m): refused before 2^e is formed, so a huge e cannot
    // exhaust memory.
    if (e < 0 || mpz_sgn(m) == 0 || static_cast<std::uint64_t>(e) >= Bits(m))
        return 1;
    TmpInt bound;
    mpz_setbit(bound.get(), static_cast<mp_bitcnt_t>(e));
    return RatRecon(num, den, bound.get(), x, m);
}

int RatToFF(FFelem* out, mpz_srcptr n, mpz_srcptr d)
{
    const FFelem p = CurrentFF.myPrime;
    // An integer (the common case of the kernels' matrices) needs no division.
    if (mpz_cmp_ui(d, 1) == 0) {
        *out = static_cast<FFelem>(mpz_fdiv_ui(n, p));
        return 1;
    }
    const FFelem dModP = static_cast<FFelem>(mpz_fdiv_ui(d, p));
    if (dModP == 0)
        return 0;
    *out = FFdiv(static_cast<FFelem>(mpz_fdiv_ui(n, p)), dModP);
    return 1;
}

int BigCmpAbs(mpz_srcptr x, mpz_srcptr y) noexcept
{
    const int c = mpz_cmpabs(x, y);
    return (c > 0) - (c < 0);
}

} // namespace FactorizerNS
} // namespace Zarta

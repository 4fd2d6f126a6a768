// Limits that keep the library's GMP computations far from the sizes at which GMP ends the
// process instead of failing.
#include "GMPLimits.h"

#include <cmath>

namespace Zarta::GMPLimits {

double Log2Abs(mpz_srcptr N) noexcept
{
    long exponent = 0;
    const double mantissa = mpz_get_d_2exp(&exponent, N);
    return static_cast<double>(exponent) + std::log2(std::fabs(mantissa));
}

bool PowerTooBig(mpz_srcptr N, std::uint64_t e) noexcept
{
    if (mpz_cmpabs_ui(N, 1) <= 0)
        return false;
    return static_cast<double>(e) * Log2Abs(N) >= MaxResultBits;
}

} // namespace Zarta::GMPLimits

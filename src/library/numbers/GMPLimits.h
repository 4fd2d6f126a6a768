// Limits that keep the library's GMP computations far from the sizes at which GMP ends the
// process instead of failing.
#ifndef ZARTA_LIBRARY_GMPLIMITS_H
#define ZARTA_LIBRARY_GMPLIMITS_H

#include <gmp.h>

#include <cstdint>

namespace Zarta::GMPLimits {

// The largest result, in bits, that powers, binomials and factorials build.  It lets
// power(2, e) succeed for every exponent that fits an unsigned 32-bit word.
inline constexpr double MaxResultBits = 4294967296.0;

// log2|N|.  Precondition: N != 0.
double Log2Abs(mpz_srcptr N) noexcept;

// Whether |N|^e would exceed MaxResultBits.
bool PowerTooBig(mpz_srcptr N, std::uint64_t e) noexcept;

} // namespace Zarta::GMPLimits

#endif

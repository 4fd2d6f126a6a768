// Dense univariate products of polynomials over the integers and the rationals with large
// coefficients by FLINT's fast integer-polynomial product (Kronecker substitution into one
// integer product), in blocks between which an interrupt is polled.  The schoolbook products of
// the sparse paths pay a product of big integers for every pair of terms: for two factors of
// degree 3000 with coefficients of 7000 bits a hundred times longer.
#ifndef ZARTA_POLYNOMIALS_DENSEINTEGERPRODUCT_H
#define ZARTA_POLYNOMIALS_DENSEINTEGERPRODUCT_H

#include "Zarta/ZZ.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zarta::DistrMPolyNS {

// The terms of a univariate factor over the integers: exponent and coefficient of term i.
struct IntegerTerms
{
    std::vector<std::int32_t> myExps;
    std::vector<ZZ> myCoeffs;
};

// A product takes the dense route when its coefficients have at least this many bits (below,
// the word, digit and limb kernels of the sparse paths are as fast), its degree range at most
// ourDenseIntegerMaxSlots slots, and at most one slot for every ourDenseIntegerPairsPerSlot
// pairs of terms.
constexpr std::size_t ourDenseIntegerMinBits = 1024;
constexpr std::uint64_t ourDenseIntegerMaxSlots = std::uint64_t{1} << 24;
constexpr std::uint64_t ourDenseIntegerPairsPerSlot = 4;
// The blocks of the factors whose products are taken one at a time hold about this many bits
// (a product of two of them takes some milliseconds), the interrupt polled between them.
constexpr std::uint64_t ourDenseIntegerBlockBits = std::uint64_t{1} << 24;

// Whether the dense products may run; tests turn them off to compare with the other routes.
inline std::atomic<bool> ourDenseIntegerProductAllowed{true};
// The products the dense route has taken (a test checks which route a product takes).
inline std::atomic<std::uint64_t> ourDenseIntegerRuns{0};

// Whether the product of x and y (terms in decreasing order of exponent) takes the dense route.
bool IsDenseIntegerProduct(const IntegerTerms& x, const IntegerTerms& y);

// The product of x and y (terms in decreasing order of exponent, IsDenseIntegerProduct true):
// its nonzero terms in decreasing order of exponent.  Polls an interrupt between the blocks, of
// blockSlots slots each when given (tests take them short), else of about
// ourDenseIntegerBlockBits bits.
IntegerTerms DenseIntegerProduct(const IntegerTerms& x, const IntegerTerms& y,
                                 std::int64_t blockSlots = 0);

} // namespace Zarta::DistrMPolyNS

#endif // ZARTA_POLYNOMIALS_DENSEINTEGERPRODUCT_H

// Dense univariate products over the integers by FLINT (DenseIntegerProduct.h).
#include "polynomials/DenseIntegerProduct.h"

#include "Zarta/LibraryInterrupt.h"

#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>
#include <flint/fmpz_vec.h>

#include <gmp.h>

#include <algorithm>
#include <limits>

namespace Zarta::DistrMPolyNS {

namespace {

// Each factor is laid out as a FLINT vector with one slot per exponent counted from its least, so
// that slots i and j multiply into slot i + j of the product. IsDenseIntegerProduct weighs this
// layout by exponents, term counts and coefficient sizes; DenseIntegerProduct then multiplies
// pairs of blocks, adds each result at its offset and turns the nonzero slots back into terms. The
// first exponent is read as the largest and the last as the least, so terms must come in
// decreasing order.
std::size_t MaxBits(const IntegerTerms& t)
{
    std::size_t bits = 0;
    for (const ZZ& c : t.myCoeffs)
        bits = std::max(bits, mpz_sizeinbase(mpzref(c), 2));
    return bits;
}

// The slots from the least exponent of t to its largest.
std::uint64_t Slots(const IntegerTerms& t)
{
    // Exponents 7, 5, 2 give 7 - 2 + 1 = 6 slots, gaps included; t must have a term.
    return static_cast<std::uint64_t>(t.myExps.front() - t.myExps.back()) + 1;
}

// FLINT's vector of the coefficients of t by exponent less the least one, freed with it.
class Coefficients
{
public:
    explicit Coefficients(const IntegerTerms& t)
        : myLength(static_cast<slong>(Slots(t))), myValues(_fmpz_vec_init(myLength))
    {
        const std::int32_t least = t.myExps.back();
        // The vector starts out all zero, so an exponent without a term keeps the coefficient 0.
        for (std::size_t i = 0; i < t.myCoeffs.size(); ++i)
            fmpz_set_mpz(myValues + (t.myExps[i] - least), mpzref(t.myCoeffs[i]));
    }
    // The destructor frees the vector, so a copy would free it twice.
    Coefficients(const Coefficients&) = delete;
    Coefficients& operator=(const Coefficients&) = delete;
    ~Coefficients() { _fmpz_vec_clear(myValues, myLength); }

    // Declared before myValues, whose initializer reads it.
    slong myLength;
    fmpz* myValues;
};

} // namespace

bool IsDenseIntegerProduct(const IntegerTerms& x, const IntegerTerms& y)
{
    if (!ourDenseIntegerProductAllowed.load(std::memory_order_relaxed) || x.myExps.empty() ||
        y.myExps.empty())
        return false;
    // NB: the product's exponents must fit, as its terms keep them in 32 bits; beyond, the
    // sparse paths report the overflow.
    if (std::int64_t{x.myExps.front()} + y.myExps.front() >
        std::numeric_limits<std::int32_t>::max())
        return false;
    // Factors of 6 and 4 slots give 6 + 4 - 1 = 9. The counts are tested first, as MaxBits walks
    // through all coefficients.
    const std::uint64_t slots = Slots(x) + Slots(y) - 1;
    const std::uint64_t pairs = std::uint64_t{x.myExps.size()} * y.myExps.size();
    return slots <= ourDenseIntegerMaxSlots && slots * ourDenseIntegerPairsPerSlot <= pairs &&
           std::max(MaxBits(x), MaxBits(y)) >= ourDenseIntegerMinBits;
}

IntegerTerms DenseIntegerProduct(const IntegerTerms& x, const IntegerTerms& y,
                                 std::int64_t blockSlots)
{
    const Coefficients a(x);
    const Coefficients b(y);
    const slong length = a.myLength + b.myLength - 1;
    // Two zero terms at the end exponents make a vector of exactly length zero slots.
    Coefficients product(IntegerTerms{{static_cast<std::int32_t>(length - 1), 0}, {ZZ(0), ZZ(0)}});
    const std::uint64_t bits = std::max(MaxBits(x), MaxBits(y));
    // At 7000 bits a block takes 2^24 / 7000 = 2396 slots; huge coefficients still get 64.
    const auto block =
        blockSlots > 0
            ? static_cast<slong>(blockSlots)
            : static_cast<slong>(std::max<std::uint64_t>(64, ourDenseIntegerBlockBits / bits));
    fmpz* scratch = _fmpz_vec_init(2 * block);
    // The interrupt check may throw, and scratch, unlike the three Coefficients, has no destructor
    // to free it.
    try {
        for (slong i = 0; i < a.myLength; i += block) {
            const slong la = std::min(block, a.myLength - i);
            if (_fmpz_vec_is_zero(a.myValues + i, la))
                continue;
            for (slong j = 0; j < b.myLength; j += block) {
                const slong lb = std::min(block, b.myLength - j);
                if (_fmpz_vec_is_zero(b.myValues + j, lb))
                    continue;
                CheckForInterrupt("polynomial product");
                // NB: FLINT takes the longer factor first.
                if (la >= lb)
                    _fmpz_poly_mul(scratch, a.myValues + i, la, b.myValues + j, lb);
                else
                    _fmpz_poly_mul(scratch, b.myValues + j, lb, a.myValues + i, la);
                // Products of neighbouring blocks overlap, hence the addition; la + lb - 1 stays
                // below the 2 * block slots of scratch.
                _fmpz_vec_add(product.myValues + i + j, product.myValues + i + j, scratch,
                              la + lb - 1);
            }
        }
    } catch (...) {
        _fmpz_vec_clear(scratch, 2 * block);
        throw;
    }
    _fmpz_vec_clear(scratch, 2 * block);
    IntegerTerms ans;
    const std::int32_t least = x.myExps.back() + y.myExps.back();
    ZZ c;
    // Going down from the top slot gives decreasing exponents; slots that are empty or cancelled
    // are left out.
    for (slong s = length; s-- > 0;) {
        if (fmpz_is_zero(product.myValues + s))
            continue;
        fmpz_get_mpz(mpzref(c), product.myValues + s);
        ans.myExps.push_back(least + static_cast<std::int32_t>(s));
        ans.myCoeffs.push_back(c);
    }
    ourDenseIntegerRuns.fetch_add(1, std::memory_order_relaxed);
    return ans;
}

} // namespace Zarta::DistrMPolyNS

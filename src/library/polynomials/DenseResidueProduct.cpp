// Dense products of polynomials modulo a word by Kronecker substitution (DenseResidueProduct.h).
#include "polynomials/DenseResidueProduct.h"

#include "Zarta/LibraryInterrupt.h"

#include <flint/nmod_poly.h>
#include <flint/nmod_vec.h>

#include <algorithm>
#include <limits>

namespace Zarta::DistrMPolyNS {

namespace {

// The least and the largest exponent of each indeterminate over the terms of t.
void ExponentBounds(const ResidueTerms& t, std::size_t n, std::vector<std::int32_t>& lo,
                    std::vector<std::int32_t>& hi)
{
    lo.assign(n, std::numeric_limits<std::int32_t>::max());
    hi.assign(n, 0);
    for (std::size_t i = 0; i < t.myResidues.size(); ++i)
        for (std::size_t k = 0; k < n; ++k) {
            lo[k] = std::min(lo[k], t.myExps[i * n + k]);
            hi[k] = std::max(hi[k], t.myExps[i * n + k]);
        }
}

} // namespace

DenseResidueProduct::DenseResidueProduct(std::int32_t indets, std::uint64_t modulus,
                                         const ResidueTerms& x, const ResidueTerms& y)
    : myModulus(modulus), myX(x), myY(y)
{
    const auto n = static_cast<std::size_t>(indets);
    if (x.myResidues.empty() || y.myResidues.empty() || n == 0)
        return;
    std::vector<std::int32_t> xHi;
    std::vector<std::int32_t> yHi;
    ExponentBounds(x, n, myXLo, xHi);
    ExponentBounds(y, n, myYLo, yHi);
    myLo.resize(n);
    myRange.resize(n);
    myStride.resize(n);
    // NB: the sides multiplied from the last, each checked against the bound before the next,
    // so that no product of sides overflows.
    std::uint64_t slots = 1;
    for (std::size_t k = n; k-- > 0;) {
        myLo[k] = myXLo[k] + myYLo[k];
        myRange[k] = static_cast<std::uint64_t>(xHi[k] - myXLo[k]) +
                     static_cast<std::uint64_t>(yHi[k] - myYLo[k]) + 1;
        myStride[k] = slots;
        if (myRange[k] > ourDenseResidueMaxSlots / slots)
            return;
        slots *= myRange[k];
    }
    // NB: below 2^31 terms a factor and 2^22 slots, neither side overflows.
    const std::uint64_t pairs = std::uint64_t{x.myResidues.size()} * y.myResidues.size();
    myIsDense = slots * ourDenseResiduePairsPerSlot <= pairs;
}

std::uint64_t DenseResidueProduct::mySlot(const ResidueTerms& t, std::size_t i,
                                          const std::vector<std::int32_t>& least) const noexcept
{
    const std::size_t n = myRange.size();
    std::uint64_t s = 0;
    for (std::size_t k = 0; k < n; ++k)
        s += static_cast<std::uint64_t>(t.myExps[i * n + k] - least[k]) * myStride[k];
    return s;
}

void DenseResidueProduct::myCompute()
{
    // The univariate factors: term i of x at its slot less that of x's least exponents (and
    // likewise for y), so that a product's slot is the sum of its factors' slots.
    const auto univariate = [this](const ResidueTerms& t, const std::vector<std::int32_t>& least) {
        std::uint64_t top = 0;
        for (std::size_t i = 0; i < t.myResidues.size(); ++i)
            top = std::max(top, mySlot(t, i, least));
        std::vector<mp_limb_t> u(static_cast<std::size_t>(top) + 1, 0);
        for (std::size_t i = 0; i < t.myResidues.size(); ++i)
            u[static_cast<std::size_t>(mySlot(t, i, least))] = t.myResidues[i];
        return u;
    };
    const std::vector<mp_limb_t> a = univariate(myX, myXLo);
    const std::vector<mp_limb_t> b = univariate(myY, myYLo);
    nmod_t mod;
    nmod_init(&mod, myModulus);
    myProduct.assign(a.size() + b.size() - 1, 0);
    std::vector<mp_limb_t> block(2 * ourDenseResidueBlock);
    const auto isZero = [](const mp_limb_t* v, std::size_t len) {
        return std::all_of(v, v + len, [](mp_limb_t c) { return c == 0; });
    };
    for (std::size_t i = 0; i < a.size(); i += ourDenseResidueBlock) {
        const std::size_t la = std::min(ourDenseResidueBlock, a.size() - i);
        if (isZero(&a[i], la))
            continue;
        for (std::size_t j = 0; j < b.size(); j += ourDenseResidueBlock) {
            const std::size_t lb = std::min(ourDenseResidueBlock, b.size() - j);
            if (isZero(&b[j], lb))
                continue;
            CheckForInterrupt("polynomial product");
            // NB: FLINT takes the longer factor first.
            if (la >= lb)
                _nmod_poly_mul(block.data(), &a[i], static_cast<slong>(la), &b[j],
                               static_cast<slong>(lb), mod);
            else
                _nmod_poly_mul(block.data(), &b[j], static_cast<slong>(lb), &a[i],
                               static_cast<slong>(la), mod);
            _nmod_vec_add(&myProduct[i + j], &myProduct[i + j], block.data(),
                          static_cast<slong>(la + lb - 1), mod);
        }
    }
    ourDenseResidueRuns.fetch_add(1, std::memory_order_relaxed);
}

} // namespace Zarta::DistrMPolyNS

// Dense products of polynomials modulo a word by Kronecker substitution: the exponents of the
// product's box of exponents become one exponent of a univariate polynomial, whose product FLINT
// computes by its fast algorithms, in blocks between which an interrupt is polled.
#ifndef ZARTA_POLYNOMIALS_DENSERESIDUEPRODUCT_H
#define ZARTA_POLYNOMIALS_DENSERESIDUEPRODUCT_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zarta::DistrMPolyNS {

// The terms of a factor modulo n: the exponents of term i at myExps[i*indets ...] and its
// residue in [0, n) at myResidues[i].
struct ResidueTerms
{
    std::vector<std::int32_t> myExps;
    std::vector<std::uint64_t> myResidues;
};

// The most slots of the box of a dense product (its coefficients take 8 bytes each, and so do
// those of its factors).
constexpr std::uint64_t ourDenseResidueMaxSlots = std::uint64_t{1} << 22;
// A product is dense when its box has at most one slot for this many term pairs: a slot of the
// box costs a few hundred times as much in the univariate product (0.4 to 1 microseconds for
// moduli of 15 to 64 bits) as a term product of the sparse paths (1 to 2 nanoseconds), so only
// far denser products gain.
constexpr std::uint64_t ourDenseResiduePairsPerSlot = 512;
// The length of the blocks of the univariate factors whose products are taken one at a time,
// each within about a tenth of a second, the interrupt polled between them.
constexpr std::size_t ourDenseResidueBlock = std::size_t{1} << 16;

// Whether the dense products may run; tests turn them off to compare with the other routes.
inline std::atomic<bool> ourDenseResidueProductAllowed{true};
// The products the dense route has taken (a test checks which route a product takes).
inline std::atomic<std::uint64_t> ourDenseResidueRuns{0};

// The product of two factors modulo n (2 <= n < 2^64) in indets indeterminates.
class DenseResidueProduct
{
public:
    DenseResidueProduct(std::int32_t indets, std::uint64_t modulus, const ResidueTerms& x,
                        const ResidueTerms& y);

    // Whether the product is dense (see ourDenseResiduePairsPerSlot) and its box small enough
    // (ourDenseResidueMaxSlots); only then may myCompute run.
    bool IamDense() const noexcept { return myIsDense; }
    // Computes the product, polling for an interrupt between the blocks.
    void myCompute();
    // f(exponents, residue) for every term of the product with a nonzero residue, in
    // decreasing order of the exponents compared lexicographically (the first indeterminate
    // most significant).
    template <typename F> void myForEachTerm(F f) const
    {
        std::vector<std::int32_t> expv(myRange.size());
        for (std::size_t s = myProduct.size(); s-- > 0;) {
            if (myProduct[s] == 0)
                continue;
            for (std::size_t k = 0; k < expv.size(); ++k)
                expv[k] = myLo[k] + static_cast<std::int32_t>((s / myStride[k]) % myRange[k]);
            f(expv, myProduct[s]);
        }
    }

private:
    // The slot of term i of the factor whose least exponents are least.
    std::uint64_t mySlot(const ResidueTerms& t, std::size_t i,
                         const std::vector<std::int32_t>& least) const noexcept;

    std::uint64_t myModulus;
    const ResidueTerms& myX;
    const ResidueTerms& myY;
    // The least exponents of each factor; for the product's box the least exponents, the
    // lengths of its sides and the strides (the last indeterminate's is 1).
    std::vector<std::int32_t> myXLo;
    std::vector<std::int32_t> myYLo;
    std::vector<std::int32_t> myLo;
    std::vector<std::uint64_t> myRange;
    std::vector<std::uint64_t> myStride;
    bool myIsDense = false;
    // The coefficients of the product by slot.
    std::vector<std::uint64_t> myProduct;
};

} // namespace Zarta::DistrMPolyNS

#endif // ZARTA_POLYNOMIALS_DENSERESIDUEPRODUCT_H

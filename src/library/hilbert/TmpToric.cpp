// Toric ideals and binomial saturations as ideals of sparse polynomial rings: the generators
// read as binomials, the kernel run on them, and its biterms written back as binomials of the
// ring.
#include "Zarta/TmpToric.h"

#include "Biterms.h"
#include "HilbertTerms.h"
#include "Toric.h"
#include "Zarta/PolyRing.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/error.h"
#include "Zarta/ideal.h"
#include "Zarta/matrix.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace Zarta {

namespace {

// x^a - x^b in P; a and b have at most NumIndets(P) entries, each fitting 32 bits.
RingElem BinomialToRingElem(const SparsePolyRing& P, const BinomialExponents& b)
{
    // Entries of b beyond its own length stay 0 here, so a binomial in fewer indeterminates than P
    // has is padded: lead (2,0) and trail (0,1) in a ring of three give x0^2 - x1.
    const auto n = static_cast<std::size_t>(NumIndets(P));
    std::vector<std::int32_t> a(n, 0), c(n, 0);
    for (std::size_t i = 0; i < b.myLead.size(); ++i) {
        a[i] = static_cast<std::int32_t>(b.myLead[i]);
        c[i] = static_cast<std::int32_t>(b.myTrail[i]);
    }
    return monomial(P, 1, a) - monomial(P, 1, c);
}

ideal IdealOfBinomials(const SparsePolyRing& P, const std::vector<BinomialExponents>& B)
{
    std::vector<RingElem> gens;
    gens.reserve(B.size());
    for (const BinomialExponents& b : B)
        gens.push_back(BinomialToRingElem(P, b));
    return ideal(P, gens);
}

// The terms of every generator of I, in order.
std::vector<PolyTerms> TermsOfGens(const ideal& I)
{
    std::vector<PolyTerms> terms;
    std::vector<std::int32_t> e;
    // A zero generator yields an empty list, not a missing one; the readers of these lists skip
    // it.
    for (const RingElem& g : gens(I)) {
        PolyTerms t;
        for (PolyIter it = BeginIter(g); !IsEnded(it); ++it) {
            exponents(e, PP(it));
            t.push_back({RingElem(coeff(it)), std::vector<long>(e.begin(), e.end())});
        }
        terms.push_back(std::move(t));
    }
    return terms;
}

// Lets a unique_ptr own the record, so that a throw while the list is being filled releases it.
struct BListDeleter
{
    void operator()(BListRecord* L) const noexcept { BListFree(L); }
};

} // namespace

// M may have fewer columns than R has indeterminates: column j belongs to indeterminate j, and the
// remaining indeterminates do not occur in the generators.
ideal MatKerToBListAndIndices(const ring& R, ConstMatrixView M)
{
    const SparsePolyRing P = AsSparsePolyRing(R);
    if (NumCols(M) > NumIndets(P))
        ZARTA_THROW("wrong number of indeterminates", "MatKerToBListAndIndices");
    // The ideal of no generators first, so that a ring whose ideals cannot be made fails at once.
    ideal result(P, std::vector<RingElem>());
    const std::vector<BinomialExponents> B = ToricIdealOfMatrix(M);
    return B.empty() ? result : IdealOfBinomials(P, B);
}

// The indices count from 0 and must be distinct and below NumIndets(P); SaturateBinomials checks
// them and shifts them to the kernel's count from 1. An empty list leaves the choice to
// ChooseIndices.
ideal SequentialToric(const ideal& I, const std::vector<long>& indices)
{
    const SparsePolyRing P = AsSparsePolyRing(RingOf(I));
    return IdealOfBinomials(P, SaturateBinomials(TermsOfGens(I), NumIndets(P), indices));
}

// The caller owns the returned list. No weights are applied, so the vectors hold plain exponent
// differences.
BList IdealToBList(const ideal& I)
{
    constexpr const char* where = "IdealToBList";
    const SparsePolyRing P = AsSparsePolyRing(RingOf(I));
    const std::int32_t n = NumIndets(P);
    if (gens(I).size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        ZARTA_THROW(ERR::BadConvert, "NumericCast");
    ToricInit(n);
    std::unique_ptr<BListRecord, BListDeleter> L(
        BListNew(static_cast<std::int32_t>(gens(I).size()), n));
    for (const PolyTerms& t : TermsOfGens(I)) {
        if (t.empty())
            continue;
        // The size test comes first, so that t[1] exists. Opposite coefficients suffice: 3*x - 3*y
        // is read as x - y.
        if (t.size() != 2 || !IsZero(t[0].myCoeff + t[1].myCoeff))
            ZARTA_THROW(ERR::BadArg, where);
        IntVect v = IntVectNew(n);
        // Slot 0 of an IntVect holds its length, hence the shift by one. Taking differences
        // cancels common factors: x*y - x*z becomes (0, 1, -1).
        for (std::int32_t i = 0; i < n; ++i)
            v[i + 1] = static_cast<std::int32_t>(t[0].myExps[std::size_t(i)] -
                                                 t[1].myExps[std::size_t(i)]);
        if (Biterm b = BitermNew(v, 1)) {
            try {
                // The list takes over b only when the append succeeds; until then b must be freed
                // here.
                BListAppend(L.get(), b);
            } catch (...) {
                BitermFree(b);
                throw;
            }
        }
    }
    return L.release();
}

// Undoes the scaling by weights: the vector (6, -6) with w = (3, 2) gives x0^2 - x1^3. The
// division is exact for vectors scaled by the same w; otherwise it truncates towards zero.
RingElem BitermToRingElem(const SparsePolyRing& P, const std::int32_t* v,
                          const std::vector<long>& w)
{
    const std::int32_t n = v[0];
    if (n > NumIndets(P))
        ZARTA_THROW("wrong number of indeterminates", "BitermToRingElem");
    if (w.size() < static_cast<std::size_t>(n))
        ZARTA_THROW(ERR::BadArg, "BitermToRingElem");
    std::vector<std::int32_t> a(static_cast<std::size_t>(NumIndets(P)), 0), b(a);
    for (std::int32_t i = 0; i < n; ++i) {
        const long wi = w[std::size_t(i)];
        // A weight is checked even where the entry of v is zero; a zero weight would divide by
        // zero and a negative one would give negative exponents.
        if (wi <= 0)
            ZARTA_THROW(ERR::BadArg, "BitermToRingElem");
        const long e = v[i + 1];
        if (e > 0)
            a[std::size_t(i)] = static_cast<std::int32_t>(e / wi);
        else if (e < 0)
            b[std::size_t(i)] = static_cast<std::int32_t>(-e / wi);
    }
    return monomial(P, 1, a) - monomial(P, 1, b);
}

} // namespace Zarta

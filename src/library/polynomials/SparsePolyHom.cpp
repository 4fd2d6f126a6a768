// Homomorphisms out of sparse polynomial rings, applied term by term, and the embedding of the
// coefficient ring as the constant polynomials.
#include "polynomials/SparsePolyHom.h"

#include "Zarta/error.h"
#include "Zarta/geobucket.h"

#include <cstddef>
#include <ostream>

namespace Zarta {

// Maps a polynomial term by term: the coefficient goes through the coefficient map, is multiplied
// by powers of the indeterminate images, and the products are summed in the codomain. Image i is
// matched with exponent i, so the caller must supply one codomain element per indeterminate. The
// embedding instead makes a single term with power product 1. Both build the result apart and swap
// it in last.
SparsePolyRingBase::HomImpl::HomImpl(const SparsePolyRing& domain, const ring& codomain,
                                     const RingHom& CoeffHom,
                                     const std::vector<RingElem>& IndetImages)
    : RingHomBase(domain, codomain), myCoeffHom(CoeffHom), myIndetImages(IndetImages)
{}

void SparsePolyRingBase::HomImpl::myApply(RawPtr image, ConstRawPtr arg) const
{
    const SparsePolyRing P(myDomain());
    const ring& S = myCodomain();
    RingElem ans(S);
    std::vector<std::int32_t> e;
    const bool sparseCodomain = IsSparsePolyRing(S);
    if (sparseCodomain) {
        // Adding to one growing polynomial would walk its terms again for each product; the
        // geobucket holds partial sums by length and merges them at the end.
        geobucket G{SparsePolyRing(S)};
        for (PolyIter it = P->myBeginIter(arg); !IsEnded(it); ++it) {
            RingElem s = myCoeffHom(coeff(it));
            // A nonzero coefficient can map to zero, as 6 does from ZZ to ZZ/3; skipping it here
            // saves computing the powers.
            if (IsZero(s))
                continue;
            exponents(e, PP(it));
            // With x |--> a+b and y |--> 2, the term 3*x^2*y gives 3*(a+b)^2, then 6*(a+b)^2.
            for (std::size_t i = 0; i < e.size(); ++i)
                if (e[i] > 0)
                    s *= power(myIndetImages[i], e[i]);
            G.myAddClear(s, static_cast<std::uint32_t>(NumTerms(s)));
        }
        AddClear(ans, G);
    } else {
        for (PolyIter it = P->myBeginIter(arg); !IsEnded(it); ++it) {
            RingElem s = myCoeffHom(coeff(it));
            if (IsZero(s))
                continue;
            exponents(e, PP(it));
            for (std::size_t i = 0; i < e.size(); ++i)
                if (e[i] > 0)
                    s *= power(myIndetImages[i], e[i]);
            ans += s;
        }
    }
    // Swapping last leaves image untouched if a step above throws.
    S->mySwap(image, raw(ans));
}

void SparsePolyRingBase::HomImpl::myOutputSelfDetails(std::ostream& out) const
{
    const SparsePolyRing P(myDomain());
    // NB: an indeterminate prints as its name, which needs no element of the ring.
    for (std::size_t i = 0; i < myIndetImages.size(); ++i)
        out << (i == 0 ? " sending (" : " & (") << P->myIndetSymbol(static_cast<std::int32_t>(i))
            << " |--> " << myIndetImages[i] << ")";
}

SparsePolyRingBase::CoeffEmbeddingHomImpl::CoeffEmbeddingHomImpl(const ring& K, const ring& P)
    : RingHomEmbeddingBase(K, P)
{}

void SparsePolyRingBase::CoeffEmbeddingHomImpl::myApply(RawPtr image, ConstRawPtr arg) const
{
    // The cast is unchecked and rests on the constructor's precondition.
    const SparsePolyRingBase& P = static_cast<const SparsePolyRingBase&>(*myCodomain().myRawPtr());
    RingElem ans = P.myMonomial(arg, raw(P.myPPM()->myOne()));
    P.mySwap(image, raw(ans));
}

} // namespace Zarta

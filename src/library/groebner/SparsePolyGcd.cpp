// The gcd of two polynomials of a sparse polynomial ring, computed with Groebner techniques:
// the syzygy of the pair in several indeterminates, the basis of the ideal of the pair in one,
// and over a GCD domain by way of the polynomial ring over its fraction field.  Over the
// rationals in one indeterminate, the engine's run is given up where its coefficients grow
// (as ComputeGBasis does under lex) for FLINT's gcd or images modulo primes; over a prime field
// of a word, FLINT's gcd.
#include "Zarta/FractionField.h"
#include "Zarta/GOperations.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/PolyRing.h"
#include "Zarta/RingDistrMPolyClean.h"
#include "Zarta/RingQ.h"
#include "Zarta/SparsePolyIdeal.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/error.h"
#include "groebner/ModuleRoutes.h"
#include "groebner/UnivariateGcd.h"

namespace Zarta {

namespace {

// RankOneGcd(q, a, b), an error on its way other than running out of memory sending the
// caller to the syzygies' engine run instead (false); an interrupt and running out of memory
// pass.
bool TriedRankOneGcd(RingElem& q, ConstRefRingElem a, ConstRefRingElem b)
{
    try {
        return RankOneGcd(q, a, b);
    } catch (const InterruptReceived&) {
        throw;
    } catch (const ErrorInfo& e) {
        if (IsNotEnoughMemory(e))
            throw;
        return false;
    }
}

// A gcd of the non-zero, non-invertible a and b of P over a field.
RingElem FieldGcd(const SparsePolyRing& P, ConstRefRingElem a, ConstRefRingElem b)
{
    if (NumIndets(P) > 1) {
        RingElem q(P);
        if (!TriedRankOneGcd(q, a, b)) {
            VectorList syz;
            ComputeSyz(syz, PolyList{RingElem(a), RingElem(b)});
            if (syz.size() != 1)
                ZARTA_THROW("Unable to compute GCD", "SparsePolyRingBase::gcd");
            q = a / syz.front()[1];
        }
        if (IsInvertible(q))
            return RingElem(P, 1);
        return q;
    }
    // NB: where the engine's run is kept, its basis is that of GBasis(ideal(a, b)), with the
    // engine's sign; beyond, the gcd has a positive leading coefficient, as the bases under
    // lex have where their run is given up.
    PolyList GB;
    if (IsQQ(CoeffRing(P)) && !ComputeGBasisWithin(GB, {RingElem(a), RingElem(b)})) {
        RingElem g(P);
        if (RationalUnivariateGcd(g, a, b))
            return g;
        GB = GBasis(ideal(a, b));
    } else if (!IsQQ(CoeffRing(P))) {
        // NB: the engine's basis over a field is monic, as FLINT's gcd modulo a prime is.
        if (IsPrimeFieldOfWord(CoeffRing(P))) {
            RingElem g(P);
            const ZZ p = characteristic(CoeffRing(P));
            ResidueUnivariateGcd(g, a, b, mpz_get_ui(mpzref(p)));
            return g;
        }
        GB = GBasis(ideal(a, b));
    }
    if (GB.size() != 1)
        ZARTA_THROW("Unable to compute GCD", "SparsePolyRingBase::gcd");
    return GB.front();
}

} // namespace

void SparsePolyRingBase::myGcd(RawPtr lhs, ConstRawPtr a, ConstRawPtr b) const
{
    const SparsePolyRing P(this);
    RingElem ans(P);
    if (myIsInvertible(a) || myIsInvertible(b)) {
        ans = 1;
    } else if (myIsZero(a)) {
        ans = ConstRefRingElem(P, b);
    } else if (myIsZero(b)) {
        ans = ConstRefRingElem(P, a);
    } else if (IsField(myCoeffRing())) {
        ans = FieldGcd(P, ConstRefRingElem(P, a), ConstRefRingElem(P, b));
    } else {
        const ring& R = myCoeffRing();
        if (!IsGCDDomain(R))
            ZARTA_THROW("NYI gcd of poly with coeffs not in a field", "myGcd");
        const FractionField K = NewFractionField(R);
        const SparsePolyRing Q = NewPolyRing_DMP(K, myPPM());
        const RingHom coeffs = CoeffEmbeddingHom(Q)(EmbeddingHom(K));
        const RingHom phi = PolyRingHom(P, Q, coeffs, indets(Q));
        const RingElem g =
            ClearDenom(gcd(phi(ConstRefRingElem(P, a)), phi(ConstRefRingElem(P, b))));
        for (PolyIter it = BeginIter(g); !IsEnded(it); ++it)
            ans += monomial(P, num(coeff(it)), PP(it));
        myDivByCoeff(raw(RefRingElem(ans)), raw(content(ans)));
        const RingElem c = gcd(content(ConstRefRingElem(P, a)), content(ConstRefRingElem(P, b)));
        myMulByCoeff(raw(RefRingElem(ans)), raw(c));
    }
    mySwap(lhs, raw(RefRingElem(ans)));
}

} // namespace Zarta

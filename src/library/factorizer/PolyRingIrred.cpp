// The irreducibility test of polynomial rings, PolyRingBase::myIsIrred: it factorizes, so it is
// defined here with the factorizer rather than with the rings it serves.
#include "Zarta/DenseUPolyRing.h"
#include "Zarta/NumTheory.h"
#include "Zarta/PolyRing.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/error.h"

#include "factorizer/FactorizerEntry.h"

#include <cstdint>
#include <vector>

namespace Zarta {

namespace {

// The terms of f (of a sparse or dense ring P) as the factorizer takes them, each coefficient
// converted by convertCoeff.
template <typename Coeff, typename Convert>
FactorizerNS::TermList<Coeff> TermsOf(const PolyRingBase& P, ConstRawPtr f, Convert convertCoeff)
{
    FactorizerNS::TermList<Coeff> terms;
    if (const auto* S = dynamic_cast<const SparsePolyRingBase*>(&P)) {
        std::vector<std::int32_t> e;
        for (PolyIter it = S->myBeginIter(f); !IsEnded(it); ++it) {
            exponents(e, PP(it));
            terms.push_back({convertCoeff(coeff(it)), std::vector<long>(e.begin(), e.end())});
        }
        return terms;
    }
    const auto& D = dynamic_cast<const DenseUPolyRingBase&>(P);
    for (std::int32_t i = 0; i < D.myDegPlus1(f); ++i) {
        const ConstRefRingElem c = D.myCoeff(f, i);
        if (!IsZero(c))
            terms.push_back({convertCoeff(c), std::vector<long>{i}});
    }
    return terms;
}

// The number of irreducible factors of a factorization, counted with multiplicity.
template <typename Coeff> long NumFactors(const FactorizerNS::TermListFactorization<Coeff>& fac)
{
    long n = 0;
    for (const long e : fac.myExponents)
        n += e;
    return n;
}

} // namespace

bool PolyRingBase::myIsIrred(ConstRawPtr f) const
{
    if (myIsZero(f))
        ZARTA_THROW(ERR::ZeroRingElem, "RingBase::myIsIrred(rawx)");
    if (myIsInvertible(f))
        ZARTA_THROW(ERR::InvertibleRingElem, "RingBase::myIsIrred(rawx)");
    const ring& K = myCoeffRing();
    if (IsZZ(K)) {
        const auto fac = FactorizerNS::FactorTermList(myNumIndets(),
                                                      TermsOf<ZZ>(*this, f, [](ConstRefRingElem c) {
                                                          ZZ N;
                                                          (void)IsInteger(N, c);
                                                          return N;
                                                      }));
        // Over the integers a constant prime is irreducible, and a content other than a unit
        // is a factor.
        const long n = NumFactors(fac);
        if (n == 0)
            return IsPrime(abs(fac.myRemaining));
        return n == 1 && IsOne(abs(fac.myRemaining));
    }
    if (IsQQ(K)) {
        const auto fac = FactorizerNS::FactorTermList(myNumIndets(),
                                                      TermsOf<QQ>(*this, f, [](ConstRefRingElem c) {
                                                          QQ q;
                                                          (void)IsRational(q, c);
                                                          return q;
                                                      }));
        return NumFactors(fac) == 1;
    }
    ZARTA_THROW(ERR::NYI, "IsIrredPoly(f)");
}

} // namespace Zarta

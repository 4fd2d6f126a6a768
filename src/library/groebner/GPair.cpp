// Critical pairs: construction, completion with LCM monomial, degree and sugar, the B test,
// the pair order, output and sorted insertion.
#include "Zarta/GPair.h"

#include "Zarta/SparsePolyRing.h"
#include "Zarta/ZZ.h"

#include <ostream>

namespace Zarta {

// The degree, sugar and LCM monomial stay placeholders until myComplete fills them, so a pair
// discarded early never pays for them.
GPair::GPair(const GPoly& f, const GPoly& g, std::int32_t i, std::int32_t j)
    : myFirstGPoly(&f), mySecondGPoly(&g),
      myLCM(lcm(PP(f.myLPPForDiv), PP(g.myLPPForDiv)), f.myEnv().myDivMaskRule()),
      myLCMMonomial(f.myEnv().myNewSPR(), 1),
      myIsCoprime(IsCoprime(PP(f.myLPPForDiv), PP(g.myLPPForDiv))), myFirstIndex(i),
      mySecondIndex(j), myWDegree(GradingDim(f.myEnv().myNewSPR())), myComp(f.myLPPComp)
{}

GPair::GPair(const GPoly& f, std::int32_t i)
    : myFirstGPoly(&f), mySecondGPoly(nullptr), myLCM(f.myLPPForDiv),
      myLCMMonomial(monomial(f.myEnv().myNewSPR(), 1, f.myLPPForOrd)), myIsCoprime(false),
      myFirstIndex(i), mySecondIndex(-1), myWDegree(wdeg(myLCMMonomial)), myComp(f.myLPPComp),
      mySugarDeg(f.mySugarDeg)
{}

// Meant for pairs of two polynomials, since myComputeSugar dereferences mySecondGPoly. The
// monomial must be set before the sugar, which is computed from it.
void GPair::myComplete()
{
    const SparsePolyRing P(myFirstGPoly->myEnv().myNewSPR());
    std::vector<std::int32_t> exps;
    exponents(exps, PP(myLCM));
    myLCMMonomial = monomial(P, 1, exps);
    myWDegree = wdeg(PP(myLCM));
    mySugarDeg = myComputeSugar();
}

SugarDegree GPair::myComputeSugar() const
{
    const ConstRefPPMonoidElem L = LPP(myLCMMonomial);
    const PPMonoidElem r = L / myFirstGPoly->myLPPForOrd;
    const PPMonoidElem q = L / mySecondGPoly->myLPPForOrd;
    SugarDegree s = myFirstGPoly->mySugarDeg;
    s->myMul(r);
    s->myUpdate(q, *mySecondGPoly);
    return s;
}

// False means the pair can be dropped: p divides the LCM and gives a different LCM with both
// leads. For leads x^2 and y^2, p = x*y fails the pair, while p = x^2*y keeps it because lcm(y^2,
// p) is again x^2*y^2.
bool GPair::myPassesBTest(const PPWithMask& p) const
{
    if (IsInputPair())
        return true;
    // A mask that is not a subset already rules out divisibility and spares the exact test.
    if (!IsSubset(mask(p), mask(myLCM)))
        return true;
    const PPMonoid& M = owner(PP(myLCM));
    if (!M->myIsDivisible(raw(PP(myLCM)), raw(PP(p))))
        return true;
    if (lcm(PP(mySecondGPoly->myLPPForDiv), PP(p)) == PP(myLCM))
        return true;
    return lcm(PP(myFirstGPoly->myLPPForDiv), PP(p)) == PP(myLCM);
}

bool operator<(const GPair& A, const GPair& B)
{
    const int s = A.mySugarDeg->myCmp(*B.mySugarDeg);
    if (s < 0)
        return true;
    if (B.mySugarDeg->myCmp(*A.mySugarDeg) < 0)
        return false;
    const std::int32_t dim = GradingDim(A.myWDegree);
    for (std::int32_t i = 0; i < dim; ++i) {
        const int c = cmp(A.myWDegree[i], B.myWDegree[i]);
        if (c != 0)
            return c < 0;
    }
    // On equal sugar and degree, pairs of two polynomials come before input pairs.
    if (A.IsInputPair() != B.IsInputPair())
        return B.IsInputPair();
    const SparsePolyRing P(A.myFirstGPoly->myEnv().myNewSPR());
    return P->myCmpLPP(raw(A.myLCMMonomial), raw(B.myLCMMonomial)) < 0;
}

std::ostream& operator<<(std::ostream& out, const GPair& P)
{
    out << "<" << P.myFirstIndex << ", " << P.mySecondIndex
        << ",Is Special=" << (P.IsInputPair() ? 1 : 0);
    if (P.myComp != 0)
        out << ", Comp=" << P.myComp;
    out << "," << PP(P.myLCM) << ",COP=" << (P.myIsCoprime ? 1 : 0) << ",Deg=" << P.myWDegree
        << ",Sugar=" << P.mySugarDeg;
    return out;
}

// L must already be sorted. The scan passes equal pairs too, so among equals the older ones stay
// in front.
void Insert(GPairList& L, const GPair& P)
{
    auto it = L.begin();
    while (it != L.end() && !(P < *it))
        ++it;
    L.insert(it, P);
}

} // namespace Zarta

// Critical pairs of the Buchberger engine: two basis elements whose S-polynomial is still to
// be reduced, or an input polynomial still to enter the basis, with the LCM, coprimality,
// degree and sugar the engine orders and tests them by; and the sorted pair list.
#ifndef ZARTA_GPAIR_H
#define ZARTA_GPAIR_H

#include "Zarta/GPoly.h"
#include "Zarta/PPWithMask.h"
#include "Zarta/SugarDegree.h"
#include "Zarta/degree.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <iosfwd>
#include <list>

namespace Zarta {

// A pair holds plain pointers into the engine's store, which must outlive it.
class GPair
{
public:
    // The ordinary pair of f and g (f the older) with indices i and j, not yet complete.
    GPair(const GPoly& f, const GPoly& g, std::int32_t i, std::int32_t j);
    // The input pair of f with index i (second index -1), complete when made.
    GPair(const GPoly& f, std::int32_t i);

    // Computes the LCM monomial, its degree and the sugar of an ordinary pair.
    void myComplete();
    // max(sugar(f) + deg(LCM/LPP(f)), sugar(g) + deg(LCM/LPP(g))) in the sugar's own kind.
    SugarDegree myComputeSugar() const;
    // The B test against the leading power product p of a new element: false (the pair dies)
    // when p divides the LCM and neither lcm(LPP(f), p) nor lcm(LPP(g), p) equals it.  Input
    // pairs always pass.
    bool myPassesBTest(const PPWithMask& p) const;
    bool IsInputPair() const noexcept { return mySecondIndex == -1; }

    const GPoly* myFirstGPoly;
    const GPoly* mySecondGPoly;
    PPWithMask myLCM;
    RingElem myLCMMonomial;
    bool myIsCoprime;
    std::int32_t myFirstIndex;
    std::int32_t mySecondIndex;
    degree myWDegree;
    std::int32_t myComp;
    SugarDegree mySugarDeg;
};

// The pair order of complete pairs: sugar, then degree, then ordinary before input pairs,
// then the smaller LCM.
bool operator<(const GPair& A, const GPair& B);
// "<" i ", " j ",Is Special=" ... ",Sugar=" sugar; nothing closes the record.
std::ostream& operator<<(std::ostream& out, const GPair& P);

using GPairList = std::list<GPair>;

// Inserts a copy of P after every element of L that is not greater than P.
void Insert(GPairList& L, const GPair& P);

} // namespace Zarta

#endif // ZARTA_GPAIR_H

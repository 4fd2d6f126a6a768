// Continued fractions of rationals: iterators over the partial quotients and the convergents,
// and the simplest convergent within a relative error.
#ifndef ZARTA_NUMTHEORYQQ_H
#define ZARTA_NUMTHEORYQQ_H

#include "Zarta/QQ.h"
#include "Zarta/ZZ.h"

#include <iosfwd>

namespace Zarta {

// The partial quotients of a rational q: floor(q) first (possibly 0 or negative), then
// quotients of at least 1.  A copyable value; a failed operation leaves it unchanged.
class ContFracIter
{
public:
    // Positioned on floor(q); the iterator of 0 is ended from the start.
    explicit ContFracIter(const QQ& q);

    // The current quotient.  ERR::IterEnded (where "ContFracIter::operator*") when ended.
    const ZZ& operator*() const;
    // Moves to the next quotient.  ERR::IterEnded (where "ContFracIter::operator++") when ended.
    ContFracIter& operator++();
    // Advances this iterator and returns a copy of it as it was.  Errors as for prefix ++.
    ContFracIter operator++(int);

    friend bool IsEnded(const ContFracIter& it) noexcept;

private:
    QQ myFrac; // the part still to be expanded: 1/(fractional part left), or 0 when none is left
    ZZ myQuot; // the current partial quotient
};

// Whether the iterator has passed its last quotient.
bool IsEnded(const ContFracIter& it) noexcept;

// The convergents of a rational q, from floor(q) to q itself.  A copyable value; a failed
// operation leaves it unchanged.
class CFApproximantsIter
{
public:
    // Positioned on the first convergent floor(q).  ERR::IterEnded (where
    // "ContFracIter::operator*") for q = 0, which has no convergents.
    explicit CFApproximantsIter(const QQ& q);
    // The convergents of the quotients that remain in cf, positioned on the first of them.
    // ERR::IterEnded (where "ContFracIter::operator*") when cf is ended.
    explicit CFApproximantsIter(const ContFracIter& cf);

    // The current convergent (meaningless once ended).
    const QQ& operator*() const noexcept { return myApprox; }
    // Moves to the next convergent.  ERR::IterEnded (where "CFApproximantsIter::operator++")
    // when ended.
    CFApproximantsIter& operator++();
    // Advances this iterator and returns a copy of it as it was.  Errors as for prefix ++.
    CFApproximantsIter operator++(int);

    friend bool IsEnded(const CFApproximantsIter& it) noexcept;

private:
    ContFracIter myCFIter; // the quotients being followed
    QQ myApprox;           // the current convergent
    ZZ myPrevNum;          // numerator of the convergent before the current one
    ZZ myPrevDen;          // denominator of the convergent before the current one
};

// Whether the iterator has passed the last convergent.
bool IsEnded(const CFApproximantsIter& it) noexcept;

// Write the fixed texts "ContFracIter(...)" and "CFApproximantsIter(...)".
std::ostream& operator<<(std::ostream& out, const ContFracIter& it);
std::ostream& operator<<(std::ostream& out, const CFApproximantsIter& it);

// The first convergent c of q with |q - c| <= |q*MaxRelErr|: q itself for q = 0 or
// MaxRelErr = 0, 0 for MaxRelErr = 1, and floor(q) when the allowed error is at least 1.
// ERR::BadArg (where "CFApprox: relative error must be between 0 and 1") for MaxRelErr outside
// 0..1.
QQ CFApprox(const QQ& q, const QQ& MaxRelErr);

} // namespace Zarta

#endif // ZARTA_NUMTHEORYQQ_H

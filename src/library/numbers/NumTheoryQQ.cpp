// Continued fractions of rationals: the quotient and convergent iterators and CFApprox.
#include "Zarta/NumTheoryQQ.h"

#include "Zarta/error.h"

#include <ostream>
#include <utility>

namespace Zarta {

namespace {

// The state after taking the quotient floor(x) from x: the reciprocal of the fractional part,
// or 0 when x is an integer.
QQ ReciprocalOfFraction(const QQ& x, const ZZ& quotient)
{
    if (IsIntegral(x))
        return QQ();
    return 1 / (x - quotient);
}

} // namespace

ContFracIter::ContFracIter(const QQ& q) : myFrac(), myQuot(floor(q))
{
    myFrac = ReciprocalOfFraction(q, myQuot);
}

const ZZ& ContFracIter::operator*() const
{
    if (IsEnded(*this))
        ZARTA_THROW(ERR::IterEnded, "ContFracIter::operator*");
    return myQuot;
}

ContFracIter& ContFracIter::operator++()
{
    if (IsEnded(*this))
        ZARTA_THROW(ERR::IterEnded, "ContFracIter::operator++");
    ZZ quotient = floor(myFrac);
    myFrac = ReciprocalOfFraction(myFrac, quotient);
    myQuot = std::move(quotient);
    return *this;
}

ContFracIter ContFracIter::operator++(int)
{
    ContFracIter old(*this);
    ++*this;
    return old;
}

bool IsEnded(const ContFracIter& it) noexcept
{
    return IsZero(it.myQuot) && IsZero(it.myFrac);
}

CFApproximantsIter::CFApproximantsIter(const QQ& q) : CFApproximantsIter(ContFracIter(q)) {}

CFApproximantsIter::CFApproximantsIter(const ContFracIter& cf)
    : myCFIter(cf), myApprox(*cf), myPrevNum(1), myPrevDen(0)
{}

CFApproximantsIter& CFApproximantsIter::operator++()
{
    if (IsEnded(*this))
        ZARTA_THROW(ERR::IterEnded, "CFApproximantsIter::operator++");
    ++myCFIter;
    const ZZ a = IsEnded(myCFIter) ? ZZ() : *myCFIter;
    ZZ numerator = a * num(myApprox) + myPrevNum;
    ZZ denominator = a * den(myApprox) + myPrevDen;
    myPrevNum = num(myApprox);
    myPrevDen = den(myApprox);
    // NB: ending after the first convergent leaves the start values 1/0, which are no rational;
    // the approximant of an ended iterator is not part of the sequence, so it is kept.
    if (!IsZero(denominator))
        myApprox = QQ(numerator, denominator);
    return *this;
}

CFApproximantsIter CFApproximantsIter::operator++(int)
{
    CFApproximantsIter old(*this);
    ++*this;
    return old;
}

bool IsEnded(const CFApproximantsIter& it) noexcept
{
    return IsEnded(it.myCFIter);
}

std::ostream& operator<<(std::ostream& out, const ContFracIter&)
{
    return out << "ContFracIter(...)";
}

std::ostream& operator<<(std::ostream& out, const CFApproximantsIter&)
{
    return out << "CFApproximantsIter(...)";
}

QQ CFApprox(const QQ& q, const QQ& MaxRelErr)
{
    if (MaxRelErr < 0 || MaxRelErr > 1)
        ZARTA_THROW(ERR::BadArg, "CFApprox: relative error must be between 0 and 1");
    if (IsZero(q) || IsZero(MaxRelErr))
        return q;
    if (IsOne(MaxRelErr))
        return QQ();
    const QQ allowed = abs(q * MaxRelErr);
    if (allowed >= 1)
        return QQ(floor(q));
    // The last convergent is q itself, so the walk ends.
    for (CFApproximantsIter it(q);; ++it) {
        if (abs(q - *it) <= allowed)
            return *it;
    }
}

} // namespace Zarta

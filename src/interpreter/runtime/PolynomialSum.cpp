// The running sum of many polynomials: partial sums of geometrically growing lengths, merged by
// moving terms.
#include "runtime/PolynomialSum.h"

#include "core/FrontEndAssert.h"

#include "Zarta/FractionField.h"
#include "Zarta/PolyRing.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingTwinFloat.h"

#include <utility>

namespace Zarta::InterpreterNS {

namespace {

// The length bound of the first partial sum, and the factor from each to the next: a summand
// of one term is merged into at most this many, and every term is then merged about once per
// factor of four in the length of the whole sum. Small, since a comparison of power products
// costs as much as the number of indeterminates.
constexpr std::uint64_t firstCapacity = 8;
constexpr std::uint64_t capacityFactor = 4;

std::uint64_t capacity(std::size_t level)
{
    std::uint64_t c = firstCapacity;
    for (std::size_t i = 0; i < level; ++i)
        c *= capacityFactor;
    return c;
}

} // namespace

bool hasExactAdditions(const ring& R)
{
    if (IsRingTwinFloat(R))
        return false;
    if (IsPolyRing(R))
        return hasExactAdditions(CoeffRing(PolyRing(R)));
    if (IsFractionField(R))
        return hasExactAdditions(BaseRing(FractionField(R)));
    if (IsQuotientRing(R))
        return hasExactAdditions(BaseRing(QuotientRing(R)));
    return true;
}

bool isSummableRing(const ring& R)
{
    return IsSparsePolyRing(R) && hasExactAdditions(R);
}

PolynomialSum::PolynomialSum(const SparsePolyRing& P, std::function<void()> poll)
    : myRing(P), myPoll(std::move(poll))
{
    ZARTA_FRONT_END_ASSERT_NAMED(isSummableRing(P), "isSummableRing(P)");
}

PolynomialSum::~PolynomialSum() = default;

void PolynomialSum::addClear(RingElem& f)
{
    ZARTA_FRONT_END_ASSERT_NAMED(owner(f) == myRing, "owner(f)==polyRing()");
    const auto length = static_cast<std::uint64_t>(NumTerms(f));
    if (length == 0)
        return;
    std::size_t level = 0;
    while (length > capacity(level))
        ++level;
    while (myPartials.size() <= level) {
        myPartials.emplace_back(myRing);
        myLengths.push_back(0);
    }
    myRing->myAddClear(raw(myPartials[level]), raw(f));
    myLengths[level] += length;
    // NB: the bound counts cancelled terms too; the true length decides whether to move up.
    while (myLengths[level] > capacity(level)) {
        myLengths[level] = static_cast<std::uint64_t>(NumTerms(myPartials[level]));
        if (myLengths[level] <= capacity(level))
            break;
        myMergeUp(level);
        ++level;
    }
}

void PolynomialSum::myMergeUp(std::size_t level)
{
    myPoll();
    if (myPartials.size() == level + 1) {
        myPartials.emplace_back(myRing);
        myLengths.push_back(0);
    }
    myRing->myAddClear(raw(myPartials[level + 1]), raw(myPartials[level]));
    myLengths[level + 1] += myLengths[level];
    myLengths[level] = 0;
}

RingElem PolynomialSum::takeTotal()
{
    if (myPartials.empty())
        return RingElem(myRing);
    // The short partial sums first, so that every merge costs about the longer one's length.
    for (std::size_t level = 0; level + 1 < myPartials.size(); ++level)
        if (!IsZero(myPartials[level]))
            myMergeUp(level);
    RingElem total(std::move(myPartials.back()));
    myPartials.clear();
    myLengths.clear();
    return total;
}

} // namespace Zarta::InterpreterNS

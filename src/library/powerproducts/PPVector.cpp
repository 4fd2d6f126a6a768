// Power-product vectors: appending with masks, sorting, the monomial-ideal membership test,
// interreduction and lists of least common multiples, all within the vector's own monoid.
#include "Zarta/PPVector.h"

#include "Zarta/error.h"

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <utility>

namespace Zarta {

// Holds a list of masked power products of one monoid under one mask rule, and answers whether
// some element divides a given power product. Elements that arrive by push, assignment or swap are
// carried into the vector's own monoid and rule where these differ, so that the stored masks can
// be compared with each other. The membership test filters by mask before it asks the monoid for
// an exact answer, and interreduction sorts first and then builds the kept list with that same
// test. Assignment and the lcm list are prepared aside and swapped in at the end.
PPVector::PPVector(const PPMonoid& PPM, const DivMaskRule& DMR)
    : myPPMValue(PPM), myDivMaskRule(DMR)
{}

PPWithMask PPVector::myConverted(const PPWithMask& pwm) const
{
    if (owner(PP(pwm)) == myPPMValue) {
        // Two rules count as the same when they share one implementation object; rules built alike
        // but separately take the path that computes a new mask.
        if (rule(pwm).myRawPtr() == myDivMaskRule.myRawPtr())
            return pwm;
        return PPWithMask(PP(pwm), myDivMaskRule);
    }
    // NB: another monoid's value is read only by that monoid: through its exponents.
    std::vector<std::int32_t> expv;
    exponents(expv, PP(pwm));
    return PPWithMask(PPMonoidElem(myPPMValue, expv), myDivMaskRule);
}

std::vector<PPWithMask> PPVector::myConvertedList(const PPVector& other) const
{
    std::vector<PPWithMask> list;
    list.reserve(other.myVec.size());
    for (const PPWithMask& pwm : other.myVec)
        list.push_back(myConverted(pwm));
    return list;
}

// Replaces the elements but keeps this vector's own monoid and rule. The converted list is swapped
// in last, so an error during conversion leaves the old elements in place.
PPVector& PPVector::operator=(const PPVector& rhs)
{
    if (this == &rhs)
        return *this;
    std::vector<PPWithMask> list = myConvertedList(rhs);
    myVec.swap(list);
    return *this;
}

void PPVector::mySwap(PPVector& other)
{
    if (this == &other)
        return;
    if (myPPMValue == other.myPPMValue &&
        myDivMaskRule.myRawPtr() == other.myDivMaskRule.myRawPtr()) {
        myVec.swap(other.myVec);
        return;
    }
    // Both lists are complete before either vector changes: neither conversion reads elements
    // already swapped, and an error in the second leaves both vectors as they were.
    std::vector<PPWithMask> mine = myConvertedList(other);
    std::vector<PPWithMask> theirs = other.myConvertedList(*this);
    myVec.swap(mine);
    other.myVec.swap(theirs);
}

void PPVector::myReserve(std::int32_t n)
{
    myVec.reserve(static_cast<std::size_t>(NumericCast<std::uint32_t>(n)));
}

void PPVector::myClear() noexcept
{
    myVec.clear();
}

void PPVector::myPushBack(const ConstRefPPMonoidElem& pp)
{
    if (owner(pp) == myPPMValue) {
        myVec.emplace_back(pp, myDivMaskRule);
        return;
    }
    std::vector<std::int32_t> expv;
    exponents(expv, pp);
    myVec.emplace_back(PPMonoidElem(myPPMValue, expv), myDivMaskRule);
}

void PPVector::myPushBackWithMask(const PPWithMask& pwm)
{
    myVec.push_back(myConverted(pwm));
}

void PPVector::myPushBackLastOf(PPVector& other)
{
    if (other.myVec.empty())
        ZARTA_THROW(ERR::BadArg, "PPVector::myPushBackLastOf");
    // The converted element is appended before the other vector drops its last one, so a failed
    // conversion loses nothing. If other is this same vector, the last element is doubled and one
    // copy removed, which leaves the contents as they were.
    myVec.push_back(myConverted(other.myVec.back()));
    other.myVec.pop_back();
}

void PPVector::mySort()
{
    const PPMonoidBase* const M = myPPMValue.myRawPtr();
    std::sort(myVec.begin(), myVec.end(), [M](const PPWithMask& a, const PPWithMask& b) {
        return M->myCmp(raw(PP(a)), raw(PP(b))) < 0;
    });
}

bool PPVector::myDivides(const PPWithMask& pwm) const
{
    // An empty vector divides nothing, and this is settled before the monoid check, so a power
    // product of another monoid gives false here rather than an error.
    if (myVec.empty())
        return false;
    if (owner(PP(pwm)) != myPPMValue)
        ZARTA_THROW(ERR::MixedPPMs, "IsDivisible(PP, PP)");
    // The masks can be compared only when they come from this vector's rule.
    const DivMask dm = rule(pwm).myRawPtr() == myDivMaskRule.myRawPtr()
                           ? mask(pwm)
                           : PPWithMask(PP(pwm), myDivMaskRule).myMask();
    const PPMonoidBase* const M = myPPMValue.myRawPtr();
    for (const PPWithMask& g : myVec) {
        // A divisor's mask is a subset of the mask of its multiple, so a failed subset test rules
        // g out without the exact test. A passed one proves nothing, hence the check below.
        if (!IsSubset(mask(g), dm))
            continue;
        if (M->myIsDivisible(raw(PP(pwm)), raw(PP(g))))
            return true;
    }
    return false;
}

bool PPVector::myDivides(const ConstRefPPMonoidElem& pp) const
{
    if (myVec.empty())
        return false;
    if (owner(pp) != myPPMValue)
        ZARTA_THROW(ERR::MixedPPMs, "IsDivisible(PP, PP)");
    return myDivides(PPWithMask(pp, myDivMaskRule));
}

const PPMonoid& PPM(const PPVector& v) noexcept
{
    return v.myPPM();
}

const DivMaskRule& DMR(const PPVector& v) noexcept
{
    return v.myDMR();
}

bool IsEmpty(const PPVector& v) noexcept
{
    return v.myElems().empty();
}

std::int32_t len(const PPVector& v)
{
    return len(v.myElems());
}

bool IsDivisible(const ConstRefPPMonoidElem& pp, const PPVector& v)
{
    return v.myDivides(pp);
}

bool IsDivisible(const PPWithMask& pwm, const PPVector& v)
{
    return v.myDivides(pwm);
}

// Keeps the minimal elements, in ascending order. From x^2*y, x, y^3, x the sort puts the two x
// first; the second x and x^2*y are dropped as multiples of the first, and x and y^3 remain.
void interreduce(PPVector& v)
{
    if (v.myVec.empty())
        return;
    v.mySort();
    std::vector<PPWithMask> taken;
    // From here v.myVec holds just the elements kept so far, which is what myDivides must test
    // against; were the whole list left in place, each element would be found to divide itself.
    taken.swap(v.myVec);
    v.myVec.reserve(taken.size());
    // A term ordering puts every divisor before its multiples, so each element need only be
    // tested against those kept before it.
    for (PPWithMask& pwm : taken)
        if (!v.myDivides(pwm))
            v.myVec.push_back(std::move(pwm));
}

void lcms(PPVector& out, const PPVector& G, const PPVector& H)
{
    if (G.myVec.empty() || H.myVec.empty()) {
        out.myClear();
        return;
    }
    // Elements of another monoid are carried into out's first, so that out's monoid reads only
    // its own values.
    const std::vector<PPWithMask> g = out.myConvertedList(G);
    const std::vector<PPWithMask> h = out.myConvertedList(H);
    const PPMonoidBase* const M = out.myPPMValue.myRawPtr();
    std::vector<PPWithMask> list;
    list.reserve(g.size() * h.size());
    // One scratch element receives each lcm in turn and is copied into the list. Lists of 2 and 3
    // elements give 6 entries; equal lcms are all kept, and nothing is sorted or interreduced.
    PPMonoidElem scratch(out.myPPMValue);
    for (const PPWithMask& x : g)
        for (const PPWithMask& y : h) {
            M->myLcm(raw(scratch), raw(PP(x)), raw(PP(y)));
            list.emplace_back(scratch, out.myDivMaskRule);
        }
    out.myVec.swap(list);
}

std::ostream& operator<<(std::ostream& out, const PPVector& v)
{
    out << "[";
    bool first = true;
    for (const PPWithMask& pwm : v.myElems()) {
        if (!first)
            out << ",  ";
        first = false;
        out << pwm;
    }
    return out << "]";
}

} // namespace Zarta

// Power products with their divisibility masks: construction, assignment that keeps the mask in
// step with the power product, the masked divisibility test and output.
#include "Zarta/PPWithMask.h"

#include "Zarta/error.h"

#include <ostream>
#include <utility>

namespace Zarta {

namespace {

// Pairs a power product with a divisibility mask computed from it, so that many divisibility
// questions can be refused by a cheap mask test. The mask is filled in by the monoid that owns the
// power product. Construction, assignment and swapping keep one invariant: the stored mask belongs
// to the current power product under the object's own rule. The rule stays with the object, so a
// value arriving from an object with another rule gets a new mask.
DivMask MaskOf(const ConstRefPPMonoidElem& pp, const DivMaskRule& rule)
{
    DivMask dm;
    owner(pp)->myComputeDivMask(dm, rule, raw(pp));
    return dm;
}

bool SameRule(const DivMaskRule& a, const DivMaskRule& b) noexcept
{
    return a.myRawPtr() == b.myRawPtr();
}

} // namespace

PPWithMask::PPWithMask(const ConstRefPPMonoidElem& pp, const DivMaskRule& DMR)
    : myPPValue(pp), myDivMaskRule(DMR)
{
    myDivMask = MaskOf(myPPValue, myDivMaskRule);
}

PPWithMask::PPWithMask(const PPMonoid& PPM, const DivMaskRule& DMR)
    : myPPValue(PPM), myDivMaskRule(DMR)
{
    myDivMask = MaskOf(myPPValue, myDivMaskRule);
}

PPWithMask& PPWithMask::operator=(const PPWithMask& rhs)
{
    if (this == &rhs)
        return *this;
    // The mask is computed before the power product changes, so a failure changes nothing.
    const DivMask dm = SameRule(myDivMaskRule, rhs.myDivMaskRule)
                           ? rhs.myDivMask
                           : MaskOf(rhs.myPPValue, myDivMaskRule);
    myPPValue = rhs.myPPValue;
    myDivMask = dm;
    return *this;
}

PPWithMask& PPWithMask::operator=(PPWithMask&& rhs)
{
    if (this == &rhs)
        return *this;
    // A mask made under another rule means nothing here, so this case goes to the copying
    // assignment, which computes a fresh one.
    if (!SameRule(myDivMaskRule, rhs.myDivMaskRule))
        return *this = static_cast<const PPWithMask&>(rhs);
    myPPValue = std::move(rhs.myPPValue);
    myDivMask = rhs.myDivMask;
    return *this;
}

PPWithMask& PPWithMask::operator=(const ConstRefPPMonoidElem& pp)
{
    if (owner(pp) != owner(myPPValue))
        ZARTA_THROW(ERR::MixedPPMs, "swap(PP,PP)");
    const DivMask dm = MaskOf(pp, myDivMaskRule);
    myPPValue = pp;
    myDivMask = dm;
    return *this;
}

PPWithMask& PPWithMask::operator=(const std::vector<std::int32_t>& ExpVec)
{
    // The exponents are read in this object's own monoid, so the owner check in the assignment
    // below is met.
    const PPMonoidElem pp(owner(myPPValue), ExpVec);
    return *this = pp;
}

void PPWithMask::myAssign(const ConstRefPPMonoidElem& pp)
{
    if (owner(pp) != owner(myPPValue))
        ZARTA_THROW(ERR::MixedPPMs, "PPMonoidElem::operator=");
    *this = pp;
}

const PPMonoidElem& PP(const PPWithMask& pwm) noexcept
{
    return pwm.myPP();
}

DivMask mask(const PPWithMask& pwm) noexcept
{
    return pwm.myMask();
}

const DivMaskRule& rule(const PPWithMask& pwm) noexcept
{
    return pwm.myRule();
}

void swap(PPWithMask& a, PPWithMask& b)
{
    if (owner(a.myPPValue) != owner(b.myPPValue))
        ZARTA_THROW(ERR::MixedPPMs, "swap(PP,PP)");
    if (&a == &b)
        return;
    swap(a.myPPValue, b.myPPValue);
    if (SameRule(a.myDivMaskRule, b.myDivMaskRule)) {
        std::swap(a.myDivMask, b.myDivMask);
        return;
    }
    // The rules do not travel with the power products, so each mask is computed again from the
    // value just received, under the receiving object's rule. This must follow the swap above.
    a.myDivMask = MaskOf(a.myPPValue, a.myDivMaskRule);
    b.myDivMask = MaskOf(b.myPPValue, b.myDivMaskRule);
}

bool IsDivisible(const PPWithMask& u, const PPWithMask& t)
{
    if (owner(PP(u)) != owner(PP(t)))
        ZARTA_THROW(ERR::MixedPPMs, "IsDivisible(PP, PP)");
    // Masks can settle only a negative answer, and only under a common rule: if t divides u, the
    // mask of t is a subset of that of u. In the other cases the monoid decides.
    if (SameRule(rule(u), rule(t)) && !IsSubset(mask(t), mask(u)))
        return false;
    return owner(PP(u))->myIsDivisible(raw(PP(u)), raw(PP(t)));
}

std::ostream& operator<<(std::ostream& out, const PPWithMask& pwm)
{
    return out << "PPWithMask(" << PP(pwm) << ", " << mask(pwm) << ", " << rule(pwm) << ")";
}

} // namespace Zarta

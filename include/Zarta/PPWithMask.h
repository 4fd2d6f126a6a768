// Power products stored with their divisibility masks and the rule that made them, so that a
// divisibility test can compare masks before exponents.
#ifndef ZARTA_PPWITHMASK_H
#define ZARTA_PPWITHMASK_H

#include "Zarta/DivMask.h"
#include "Zarta/PPMonoid.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace Zarta {

// A power product with its mask.  Invariant: the mask is always the mask of the power product
// under the held rule, whatever the power product was assigned from.
class PPWithMask
{
public:
    // A copy of pp with its mask under DMR.
    PPWithMask(const ConstRefPPMonoidElem& pp, const DivMaskRule& DMR);
    // The identity of PPM (empty mask).
    PPWithMask(const PPMonoid& PPM, const DivMaskRule& DMR);
    PPWithMask(const PPWithMask& copy) = default;
    // Takes over copy's power product; copy may afterwards only be destroyed or assigned to.
    PPWithMask(PPWithMask&& copy) noexcept = default;
    ~PPWithMask() = default;

    // Takes rhs's power product; the target keeps its rule, and takes rhs's mask when the two
    // rules are the same and recomputes it otherwise.  ERR::MixedPPMs (where
    // "PPMonoidElem::operator=") for another monoid, the target unchanged.
    PPWithMask& operator=(const PPWithMask& rhs);
    // As the copy assignment; the values are exchanged rather than copied.
    PPWithMask& operator=(PPWithMask&& rhs);
    // The power product becomes pp and the mask is recomputed.  ERR::MixedPPMs (where
    // "swap(PP,PP)") for another monoid, the target unchanged.
    PPWithMask& operator=(const ConstRefPPMonoidElem& pp);
    // The power product becomes the one of ExpVec in its own monoid (the errors of the
    // PPMonoidElem constructor from exponents) and the mask is recomputed.
    PPWithMask& operator=(const std::vector<std::int32_t>& ExpVec);
    // As the assignment from pp, with where "PPMonoidElem::operator=".
    void myAssign(const ConstRefPPMonoidElem& pp);

    const PPMonoidElem& myPP() const noexcept { return myPPValue; }
    DivMask myMask() const noexcept { return myDivMask; }
    const DivMaskRule& myRule() const noexcept { return myDivMaskRule; }

    friend void swap(PPWithMask& a, PPWithMask& b);

private:
    DivMask myDivMask;
    PPMonoidElem myPPValue;
    DivMaskRule myDivMaskRule;
};

const PPMonoidElem& PP(const PPWithMask& pwm) noexcept;
DivMask mask(const PPWithMask& pwm) noexcept;
const DivMaskRule& rule(const PPWithMask& pwm) noexcept;

// Exchanges the power products; each keeps its rule, and the masks follow the power products
// (recomputed when the rules differ).  ERR::MixedPPMs (where "swap(PP,PP)") for two monoids.
void swap(PPWithMask& a, PPWithMask& b);

// Whether t divides u: first the masks (when both come from one rule), then the exponents.
// ERR::MixedPPMs (where "IsDivisible(PP, PP)") for two monoids.
bool IsDivisible(const PPWithMask& u, const PPWithMask& t);

// Writes "PPWithMask(" pp ", " mask ", " rule ")".
std::ostream& operator<<(std::ostream& out, const PPWithMask& pwm);

} // namespace Zarta

#endif // ZARTA_PPWITHMASK_H

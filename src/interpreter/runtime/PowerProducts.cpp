// The product of power products collected as one power product.
#include "runtime/PowerProducts.h"

#include "core/FrontEndAssert.h"
#include "core/ValuesAlgebra.h"

#include "Zarta/PolyRing.h"
#include "Zarta/convert.h"
#include "Zarta/error.h"

#include <utility>

namespace Zarta::InterpreterNS {

namespace {

constexpr auto INT_INDEX = static_cast<std::int32_t>(ValueType::INT);
constexpr auto RINGELEM_INDEX = static_cast<std::int32_t>(ValueType::RINGELEM);

} // namespace

PowerProductProduct::~PowerProductProduct() = default;

const SparsePolyRing* PowerProductProduct::myRingOf(const RightValue& factor)
{
    if (factor.getTypeIndex() != RINGELEM_INDEX)
        return nullptr;
    const RingElem& f = static_cast<const RingElemValue&>(factor).getRingElem();
    const ring& R = owner(f);
    if (myRing) {
        if (R != *myRing)
            return nullptr;
    } else {
        if (!IsSparsePolyRing(R) || !IsCommutative(R))
            return nullptr;
        myRing.emplace(R);
    }
    const SparsePolyRing& P = *myRing;
    // NB: a monomial is never zero, so its leading coefficient exists.
    if (!P->myIsMonomial(raw(f)) || !IsOne(P->myLC(raw(f)))) {
        if (!myProduct)
            myRing.reset();
        return nullptr;
    }
    return &P;
}

bool PowerProductProduct::myMultiply(const RightValue& base, std::int32_t exponent)
{
    const SparsePolyRing* const P = myRingOf(base);
    if (P == nullptr)
        return false;
    const RingElem& f = static_cast<const RingElemValue&>(base).getRingElem();
    const bool starting = !myProduct;
    try {
        if (starting)
            myProduct.emplace(PPM(*P));
        // NB: the monoid checks the range of every exponent before it writes any, so a refused
        // factor leaves the product as it was.
        const ConstRefPPMonoidElem t = (*P)->myLPP(raw(f));
        const PPMonoid& M = owner(t);
        std::int32_t index = 0;
        if (exponent == 0) {
            // f^0 is 1, the identity of the product.
        } else if (M->myIsIndet(index, raw(t))) {
            M->myMulIndetPower(raw(*myProduct), index, exponent);
        } else if (exponent == 1) {
            *myProduct *= t;
        } else {
            *myProduct *= power(t, exponent);
        }
    } catch (const ErrorInfo&) {
        if (starting) {
            myProduct.reset();
            myRing.reset();
        }
        return false;
    }
    return true;
}

bool PowerProductProduct::multiplyByPower(const RightValue& base, const RightValue& exponent)
{
    if (exponent.getTypeIndex() != INT_INDEX)
        return false;
    std::int32_t n = 0;
    if (!IsConvertible(n, static_cast<const ZZValue&>(exponent).getZZ()) || n < 0)
        return false;
    return myMultiply(base, n);
}

bool PowerProductProduct::multiplyBy(const RightValue& factor)
{
    return myMultiply(factor, 1);
}

RightValuePtr PowerProductProduct::take()
{
    ZARTA_FRONT_END_ASSERT_NAMED(isCollecting(), "isCollecting()");
    // NB: as monomial(P, 1, t), without making the coefficient 1 anew for every product.
    const SparsePolyRing& P = *myRing;
    RightValuePtr result(new RingElemValue(P->myMonomial(raw(one(CoeffRing(P))), raw(*myProduct))));
    myProduct.reset();
    myRing.reset();
    return result;
}

} // namespace Zarta::InterpreterNS

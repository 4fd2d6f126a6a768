// The polynomial built-ins: tests, coefficients, divisibility, powers and derivatives of ring
// elements, degrees, normal remainders, factorizations, homogenization and Jacobians; the
// indeterminates of polynomial rings; and the terms of a polynomial one by one.
#include "builtins/BuiltInFetch.h"
#include "builtins/BuiltInTable.h"
#include "builtins/ZartaLibSupplement.h"
#include "runtime/LeftValues.h"
#include "runtime/Operators.h"

#include "Zarta/NumTheory.h"
#include "Zarta/PPMonoid.h"
#include "Zarta/PolyRing.h"
#include "Zarta/SparsePolyIdeal.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/error.h"
#include "Zarta/factor.h"
#include "Zarta/ideal.h"
#include "Zarta/jacobian.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Zarta::InterpreterNS {

namespace {

using Call = AST::InvocationExpression;

// A copy of the ring element of argument i (fetched as a RINGELEM).
RingElem elemArg(const Call& call, std::size_t i, RuntimeEnvironment* runtimeEnv)
{
    return evalArgAs<RingElemValue>(call, i, runtimeEnv)->getRingElem();
}

// The ring of argument i (fetched as a RING).
ring ringArg(const Call& call, std::size_t i, RuntimeEnvironment* runtimeEnv)
{
    return evalArgAs<RingValue>(call, i, runtimeEnv)->getRing();
}

// The ring of x. NB: owner is found by argument-dependent lookup only, which the built-in of
// that name would hide inside BuiltInNS.
const ring& ringOfElement(const RingElem& x)
{
    return owner(x);
}

// A built-in of one RINGELEM argument whose answer is make(f).
template <typename Make>
RightValuePtr ofElement(const Call& call, RuntimeEnvironment* runtimeEnv, Make make)
{
    checkNumberOfArgs(call, 1);
    return make(elemArg(call, 0, runtimeEnv));
}

// The 0-based index of x among the indeterminates of its ring: ERR::NotElemPolyRing outside a
// polynomial ring, "not an indet" at argument i for anything but an indeterminate itself.
std::int32_t indetIndexOf(ConstRefRingElem x, const Call& call, std::size_t i)
{
    std::int32_t index = 0;
    if (!IsIndet(index, x))
        throw RuntimeException("not an indet", argExpression(call, i));
    return index;
}

// IsInteger and IsRational: whether the element of the second argument is a number of that
// kind; when it is, the number is stored into the place of the first.
template <typename Number, typename Test>
RightValuePtr isNumber(const Call& call, RuntimeEnvironment* runtimeEnv, Test test)
{
    checkNumberOfArgs(call, 2);
    const ValuePtr place = runtimeEnv->evalArg(call.args[0], false);
    const RingElem f = elemArg(call, 1, runtimeEnv);
    Number value;
    if (!test(value, f))
        return boolValue(false);
    auto& left = static_cast<LeftValue&>(*place);
    if (left.designatesAPart())
        obtainOwnership(left, runtimeEnv);
    const AST::Expression& target = argExpression(call, 0);
    RightValuePtr stored;
    if constexpr (std::is_same_v<Number, ZZ>)
        stored = newInt(std::move(value));
    else
        stored = newRat(std::move(value));
    left.assign(stored, target.beginSourcePosition, target.endSourcePosition, runtimeEnv);
    return boolValue(true);
}

} // namespace

namespace BuiltInNS {

using Call = AST::InvocationExpression;

// --- Tests and coefficients

RightValuePtr IsConstant(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ofElement(call, runtimeEnv,
                     [](const Zarta::RingElem& f) { return boolValue(Zarta::IsConstant(f)); });
}

RightValuePtr IsIndet(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ofElement(call, runtimeEnv,
                     [](const Zarta::RingElem& f) { return boolValue(Zarta::IsIndet(f)); });
}

RightValuePtr IsIndetPosPower(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ofElement(call, runtimeEnv,
                     [](const Zarta::RingElem& f) { return boolValue(Zarta::IsIndetPosPower(f)); });
}

RightValuePtr IsMonomial(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ofElement(call, runtimeEnv,
                     [](const Zarta::RingElem& f) { return boolValue(Zarta::IsMonomial(f)); });
}

RightValuePtr IsInvertible(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ofElement(call, runtimeEnv,
                     [](const Zarta::RingElem& f) { return boolValue(Zarta::IsInvertible(f)); });
}

RightValuePtr LC(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ofElement(call, runtimeEnv, [](const Zarta::RingElem& f) {
        return newRingElem(Zarta::RingElem(Zarta::LC(f)));
    });
}

RightValuePtr content(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ofElement(call, runtimeEnv,
                     [](const Zarta::RingElem& f) { return newRingElem(Zarta::content(f)); });
}

RightValuePtr monic(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ofElement(call, runtimeEnv,
                     [](const Zarta::RingElem& f) { return newRingElem(Zarta::monic(f)); });
}

RightValuePtr CommonDenom(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ofElement(call, runtimeEnv,
                     [](const Zarta::RingElem& f) { return newRingElem(Zarta::CommonDenom(f)); });
}

RightValuePtr ClearDenom(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ofElement(call, runtimeEnv,
                     [](const Zarta::RingElem& f) { return newRingElem(Zarta::ClearDenom(f)); });
}

RightValuePtr NumTerms(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ofElement(call, runtimeEnv, [](const Zarta::RingElem& f) {
        return RightValuePtr(ZZValue::fromMachineInteger(Zarta::NumTerms(f)));
    });
}

// IsDivisible(x, y): whether y divides x; y is fetched first.
RightValuePtr IsDivisible(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const Zarta::RingElem y = elemArg(call, 1, runtimeEnv);
    const Zarta::RingElem x = elemArg(call, 0, runtimeEnv);
    return boolValue(Zarta::IsDivisible(x, y));
}

// deriv(f, x): x is fetched first.
RightValuePtr deriv(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const Zarta::RingElem x = elemArg(call, 1, runtimeEnv);
    const Zarta::RingElem f = elemArg(call, 0, runtimeEnv);
    return newRingElem(Zarta::deriv(f, x));
}

// power(x, N): N is fetched first.
RightValuePtr power(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const ZZ N = evalArgAs<ZZValue>(call, 1, runtimeEnv)->getZZ();
    const Zarta::RingElem x = elemArg(call, 0, runtimeEnv);
    return newRingElem(Zarta::power(x, N));
}

// deg(f): the standard degree; deg(f, x): the largest exponent of the indeterminate x in f, an
// element of the same ring.
RightValuePtr deg(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    if (checkNumberOfArgsInRange(call, 1, 2) == 1)
        return ZZValue::fromMachineInteger(StdDeg(elemArg(call, 0, runtimeEnv)));
    const Zarta::RingElem f = elemArg(call, 0, runtimeEnv);
    const Zarta::RingElem x = elemArg(call, 1, runtimeEnv);
    const std::int32_t index = indetIndexOf(x, call, 1);
    if (ringOfElement(f) != ringOfElement(x))
        ZARTA_THROW(ERR::MixedRings, "deg(f, x)");
    return ZZValue::fromMachineInteger(MaxExponent(f, index));
}

// NR(f, L): the normal remainder of f by the list L.
RightValuePtr NR(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const Zarta::RingElem f = elemArg(call, 0, runtimeEnv);
    const std::vector<Zarta::RingElem> L = evalArgAsListOfRingElem(call, 1, runtimeEnv);
    if (Zarta::IsZero(f))
        return newRingElem(f);
    AsSparsePolyRing(ringOfElement(f));
    return newRingElem(Zarta::NR(f, L));
}

// factor(f): a record of the irreducible factors, their multiplicities and the constant left.
RightValuePtr factor(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const Zarta::RingElem f = elemArg(call, 0, runtimeEnv);
    const factorization<Zarta::RingElem> result = Zarta::factor(f);
    std::vector<std::int64_t> exponents(result.myExponents.begin(), result.myExponents.end());
    const boost::intrusive_ptr<RecordValue> record(new RecordValue());
    record->setField("Factors", new ListValue(result.myFactors));
    record->setField("Exponents", new ListValue(exponents));
    record->setField("RemainingFactor", newRingElem(result.myRemainingFactor));
    return record;
}

// homog(X, h): a polynomial, or each polynomial of a list, homogenized by the indeterminate h.
RightValuePtr homog(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const RightValuePtr X = evalArgByValue(call, 0, runtimeEnv);
    const Zarta::RingElem h = elemArg(call, 1, runtimeEnv);
    if (isA<RingElemValue>(*X))
        return newRingElem(Zarta::homog(static_cast<const RingElemValue&>(*X).getRingElem(), h));
    if (isA<IdealValue>(*X))
        throw RuntimeException("not yet implemented for ideal", argExpression(call, 0));
    if (!isA<ListValue>(*X))
        throw WrongTypeException("RINGELEM, IDEAL or LIST", typeNameOf(*X), argExpression(call, 0));
    const auto& list = static_cast<const ListValue&>(*X);
    std::vector<Zarta::RingElem> elements;
    listToRingElems(elements, list, argExpression(call, 0), ringForListOfRingElems(list));
    std::vector<Zarta::RingElem> result;
    for (const Zarta::RingElem& f : elements)
        result.push_back(Zarta::homog(f, h));
    return new ListValue(result);
}

// IsHomog(X): whether a polynomial, every polynomial of a list, or an ideal is homogeneous.
RightValuePtr IsHomog(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const RightValuePtr X = evalArgByValue(call, 0, runtimeEnv);
    if (isA<RingElemValue>(*X))
        return boolValue(Zarta::IsHomog(static_cast<const RingElemValue&>(*X).getRingElem()));
    if (isA<IdealValue>(*X)) {
        const Zarta::ideal& I = static_cast<const IdealValue&>(*X).getIdeal();
        return boolValue(Zarta::IsHomog(I));
    }
    if (isA<ListValue>(*X)) {
        const auto& list = static_cast<const ListValue&>(*X);
        for (std::size_t j = 0; j < list.size(); ++j) {
            const RightValue& entry = *list.getValue(j);
            if (isA<RingElemValue>(entry) &&
                !Zarta::IsHomog(static_cast<const RingElemValue&>(entry).getRingElem()))
                return boolValue(false);
        }
        return boolValue(true);
    }
    throw WrongTypeException("RINGELEM or LIST or IDEAL", typeNameOf(*X), argExpression(call, 0));
}

// jacobian(L) or jacobian(L, X): the matrix of the derivatives of L by the indeterminates of
// its ring, or by X.
RightValuePtr jacobian(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    const std::int64_t arguments = checkNumberOfArgsInRange(call, 1, 2);
    const std::vector<Zarta::RingElem> L = evalArgAsListOfRingElems(call, 0, runtimeEnv);
    if (arguments == 2)
        return new MatrixValue(Zarta::jacobian(L, evalArgAsListOfRingElems(call, 1, runtimeEnv)));
    if (L.empty())
        throw RuntimeException("Empty list", argExpression(call, 0));
    return new MatrixValue(Zarta::jacobian(L));
}

// IsInteger(ref N, f) and IsRational(ref Q, f).
RightValuePtr IsInteger(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return isNumber<ZZ>(call, runtimeEnv,
                        [](ZZ& N, const Zarta::RingElem& f) { return Zarta::IsInteger(N, f); });
}

RightValuePtr IsRational(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return isNumber<QQ>(call, runtimeEnv,
                        [](QQ& q, const Zarta::RingElem& f) { return Zarta::IsRational(q, f); });
}

// --- Indeterminates

RightValuePtr indets(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const PolyRing P = AsPolyRing(ringArg(call, 0, runtimeEnv));
    // NB: a ring of many indeterminates makes them all now, n polynomials of n exponents, which
    // an interrupt may stop.
    return RightValuePtr(new ListValue(Zarta::indets(P)));
}

RightValuePtr NumIndets(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return ZZValue::fromMachineInteger(Zarta::NumIndets(AsPolyRing(ringArg(call, 0, runtimeEnv))));
}

// indet(R, k): the k-th indeterminate, counted from 1.
RightValuePtr indet(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const ring R = ringArg(call, 0, runtimeEnv);
    std::int32_t k = 0;
    if (!fitsMachineInteger(k, evalArgAs<ZZValue>(call, 1, runtimeEnv)->getZZ()))
        throw RuntimeException("invalid indet index", argExpression(call, 1));
    const PolyRing P = AsPolyRing(R);
    // NB: made afresh (after the index check of indet) rather than the ring's stored one, so
    // that reading many keeps nothing in the ring.
    const std::int32_t i = ZeroBasedIndex(k);
    CheckIndetIndex(P, i, "indet(R, var)");
    return newRingElem(IndetPower(P, i, 1));
}

RightValuePtr IndetIndex(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const Zarta::RingElem x = elemArg(call, 0, runtimeEnv);
    return ZZValue::fromMachineInteger(std::int64_t{indetIndexOf(x, call, 0)} + 1);
}

RightValuePtr IndetName(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const Zarta::RingElem x = elemArg(call, 0, runtimeEnv);
    const std::int32_t index = indetIndexOf(x, call, 0);
    return newString(head(PolyRing(ringOfElement(x))->myIndetSymbol(index)));
}

RightValuePtr IndetInd(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const Zarta::RingElem x = elemArg(call, 0, runtimeEnv);
    const std::int32_t index = indetIndexOf(x, call, 0);
    const symbol& name = PolyRing(ringOfElement(x))->myIndetSymbol(index);
    std::vector<std::int64_t> subscripts;
    for (std::int32_t i = 0; i < NumIndices(name); ++i)
        subscripts.push_back(Zarta::index(name, i));
    return new ListValue(subscripts);
}

// IndetsCalled(S, R): the indeterminates of R whose head is S, in index order.
RightValuePtr IndetsCalled(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const std::string name = evalArgAs<StringValue>(call, 0, runtimeEnv)->getString();
    const PolyRing P = AsPolyRing(ringArg(call, 1, runtimeEnv));
    std::vector<Zarta::RingElem> result;
    for (std::int32_t i = 0; i < Zarta::NumIndets(P); ++i)
        if (head(P->myIndetSymbol(i)) == name)
            result.push_back(IndetPower(P, i, 1));
    return new ListValue(result);
}

// --- Terms

// coefficients(f): the coefficients of f's terms; coefficients(f, L): the coefficient of each
// term of L in f.
RightValuePtr coefficients(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    const std::int64_t arguments = checkNumberOfArgsInRange(call, 1, 2);
    const Zarta::RingElem f = elemArg(call, 0, runtimeEnv);
    if (arguments == 1)
        return new ListValue(coefficients_forZ5(f));
    std::vector<Zarta::RingElem> result;
    for (const Zarta::RingElem& t : evalArgAsListOfRingElems(call, 1, runtimeEnv))
        result.push_back(CoeffOfTerm_forZ5(f, t));
    return new ListValue(result);
}

// CoeffOfTerm(f, t): t is fetched first.
RightValuePtr CoeffOfTerm(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const Zarta::RingElem t = elemArg(call, 1, runtimeEnv);
    const Zarta::RingElem f = elemArg(call, 0, runtimeEnv);
    return newRingElem(CoeffOfTerm_forZ5(f, t));
}

RightValuePtr support(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ofElement(call, runtimeEnv, [](const Zarta::RingElem& f) {
        return RightValuePtr(new ListValue(support_forZ5(f)));
    });
}

RightValuePtr monomials(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ofElement(call, runtimeEnv, [](const Zarta::RingElem& f) {
        return RightValuePtr(new ListValue(monomials_forZ5(f)));
    });
}

RightValuePtr LM(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ofElement(call, runtimeEnv,
                     [](const Zarta::RingElem& f) { return newRingElem(LM_forZ5(f)); });
}

RightValuePtr LPP(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ofElement(call, runtimeEnv,
                     [](const Zarta::RingElem& f) { return newRingElem(LPP_forZ5(f)); });
}

// LT(X): the leading term of a polynomial, or the ideal of the leading terms of an ideal.
RightValuePtr LT(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const RightValuePtr X = evalArgByValue(call, 0, runtimeEnv);
    if (isA<RingElemValue>(*X))
        return newRingElem(LT_forZ5(static_cast<const RingElemValue&>(*X).getRingElem()));
    if (isA<IdealValue>(*X)) {
        const Zarta::ideal& I = static_cast<const IdealValue&>(*X).getIdeal();
        return RightValuePtr(Value::from(Zarta::LT(I)));
    }
    throw WrongTypeException("RINGELEM or IDEAL", typeNameOf(*X), argExpression(call, 0));
}

RightValuePtr IsTerm(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ofElement(call, runtimeEnv,
                     [](const Zarta::RingElem& f) { return boolValue(IsTerm_forZ5(f)); });
}

RightValuePtr wdeg(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ofElement(call, runtimeEnv, [](const Zarta::RingElem& f) {
        return RightValuePtr(new ListValue(wdeg_forZ5(f)));
    });
}

// log(f): the exponents of the leading power product of f.
RightValuePtr log(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const Zarta::RingElem f = elemArg(call, 0, runtimeEnv);
    const PolyRing P = AsPolyRing(ringOfElement(f));
    if (Zarta::NumIndets(P) == 1)
        return new ListValue(std::vector<std::int64_t>{StdDeg(f)});
    std::vector<std::int32_t> exponents;
    Zarta::exponents(exponents, Zarta::LPP(f));
    return new ListValue(std::vector<std::int64_t>(exponents.begin(), exponents.end()));
}

// DensePoly(R, d): d is fetched first.
RightValuePtr DensePoly(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const ZZ d = evalArgAs<ZZValue>(call, 1, runtimeEnv)->getZZ();
    const ring R = ringArg(call, 0, runtimeEnv);
    return newRingElem(DensePoly_forZ5(R, d));
}

} // namespace BuiltInNS

} // namespace Zarta::InterpreterNS

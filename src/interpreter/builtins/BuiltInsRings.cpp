// The ring built-ins: the global rings, the questions a ring answers about its kind, the
// makers of prime fields, fraction fields, quotient rings, twin-float and polynomial rings, the
// rings that elements, ideals and matrices belong to, and ring elements made from numbers and
// names.
#include "builtins/BuiltInFetch.h"
#include "builtins/BuiltInTable.h"
#include "builtins/ZartaLibSupplement.h"

#include "Zarta/FractionField.h"
#include "Zarta/PPMonoidEvOv.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/PolyRing.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingTwinFloat.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/error.h"
#include "Zarta/symbol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zarta::InterpreterNS {

namespace {

using Call = AST::InvocationExpression;

// The ring of argument i (fetched as a RING).
ring ringArg(const Call& call, std::size_t i, RuntimeEnvironment* runtimeEnv)
{
    return evalArgAs<RingValue>(call, i, runtimeEnv)->getRing();
}

// A built-in that answers a question about its one RING argument.
template <typename Question>
RightValuePtr ringQuestion(const Call& call, RuntimeEnvironment* runtimeEnv, Question question)
{
    checkNumberOfArgs(call, 1);
    return boolValue(question(ringArg(call, 0, runtimeEnv)));
}

// The ring of x. NB: owner is found by argument-dependent lookup only, which the built-in of
// that name would hide inside BuiltInNS.
const ring& ringOfElement(const RingElem& x)
{
    return owner(x);
}

bool isPolyRing(const ring& R)
{
    return dynamic_cast<const PolyRingBase*>(R.myRawPtr()) != nullptr;
}

// The symbol a RECORD with the fields head and indices names: a run-time error at argument i
// when a field is missing or of the wrong type, or an index does not fit a machine integer.
symbol symbolOfRecord(const RecordValue& record, const Call& call, std::size_t i)
{
    const RightValuePtr head = record.getField("head");
    const RightValuePtr indices = record.getField("indices");
    if (head == nullptr || !isA<StringValue>(*head) || indices == nullptr ||
        !isA<ListValue>(*indices))
        throw RuntimeException("A record of a symbol must have a STRING field \"head\" and a LIST "
                               "field \"indices\"",
                               argExpression(call, i));
    const auto& list = static_cast<const ListValue&>(*indices);
    std::vector<std::int32_t> subscripts;
    for (std::size_t j = 0; j < list.size(); ++j) {
        const RightValue& entry = *list.getValue(j);
        if (!isA<ZZValue>(entry))
            throw RuntimeException("The indices of a symbol must be integers",
                                   argExpression(call, i));
        std::int32_t n = 0;
        if (!fitsMachineInteger(n, static_cast<const ZZValue&>(entry).getZZ()))
            throw RuntimeException("All indices must fit into a machine-integer",
                                   argExpression(call, i));
        subscripts.push_back(n);
    }
    return symbol(static_cast<const StringValue&>(*head).getString(), subscripts);
}

} // namespace

namespace BuiltInNS {

using Call = AST::InvocationExpression;

RightValuePtr RingZ(const Call& call, RuntimeEnvironment*)
{
    checkNumberOfArgs(call, 0);
    return Value::from(Zarta::RingZ());
}

RightValuePtr RingQ(const Call& call, RuntimeEnvironment*)
{
    checkNumberOfArgs(call, 0);
    return Value::from(Zarta::RingQ());
}

RightValuePtr IsCommutative(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ringQuestion(call, runtimeEnv, [](const ring& R) { return Zarta::IsCommutative(R); });
}

RightValuePtr IsIntegralDomain(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ringQuestion(call, runtimeEnv, [](const ring& R) { return Zarta::IsIntegralDomain(R); });
}

RightValuePtr IsGCDDomain(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ringQuestion(call, runtimeEnv, [](const ring& R) { return Zarta::IsGCDDomain(R); });
}

RightValuePtr IsOrderedDomain(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ringQuestion(call, runtimeEnv, [](const ring& R) { return Zarta::IsOrderedDomain(R); });
}

RightValuePtr IsField(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ringQuestion(call, runtimeEnv, [](const ring& R) { return Zarta::IsField(R); });
}

RightValuePtr IsFractionField(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ringQuestion(call, runtimeEnv, [](const ring& R) { return Zarta::IsFractionField(R); });
}

RightValuePtr IsQuotientRing(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ringQuestion(call, runtimeEnv, [](const ring& R) { return Zarta::IsQuotientRing(R); });
}

RightValuePtr IsPolyRing(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ringQuestion(call, runtimeEnv, isPolyRing);
}

RightValuePtr IsZ(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ringQuestion(call, runtimeEnv, [](const ring& R) { return IsZZ(R); });
}

RightValuePtr IsQ(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return ringQuestion(call, runtimeEnv, [](const ring& R) { return IsQQ(R); });
}

RightValuePtr characteristic(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return newInt(Zarta::characteristic(ringArg(call, 0, runtimeEnv)));
}

// zero(R) and one(R): new copies of the elements the ring stores.
RightValuePtr zero(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return newRingElem(Zarta::RingElem(Zarta::zero(ringArg(call, 0, runtimeEnv))));
}

RightValuePtr one(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return newRingElem(Zarta::RingElem(Zarta::one(ringArg(call, 0, runtimeEnv))));
}

// owner(x): the ring of a ring element.
RightValuePtr owner(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const boost::intrusive_ptr<RingElemValue> x = evalArgAs<RingElemValue>(call, 0, runtimeEnv);
    return Value::from(ringOfElement(x->getRingElem()));
}

// CoeffRing(R): the coefficients of a polynomial ring.
RightValuePtr CoeffRing(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const ring R = ringArg(call, 0, runtimeEnv);
    const auto* P = dynamic_cast<const PolyRingBase*>(R.myRawPtr());
    if (P == nullptr)
        ZARTA_THROW(ERR::NotPolyRing, "AsPolyRing(ring)");
    return Value::from(P->myCoeffRing());
}

// DefiningIdeal(R): the ideal I of R = S/I, sharing R's own.
RightValuePtr DefiningIdeal(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return Value::from(Zarta::DefiningIdeal(QuotientRing(ringArg(call, 0, runtimeEnv))));
}

// RingOf(x): the ring of a RINGELEM, an IDEAL or a MAT.
RightValuePtr RingOf(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const RightValuePtr value = evalArgByValue(call, 0, runtimeEnv);
    switch (static_cast<ValueType>(value->getTypeIndex())) {
    case ValueType::RINGELEM:
        return Value::from(ringOfElement(static_cast<const RingElemValue&>(*value).getRingElem()));
    case ValueType::IDEAL:
        return Value::from(Zarta::RingOf(static_cast<const IdealValue&>(*value).getIdeal()));
    case ValueType::MAT:
        return Value::from(Zarta::RingOf(static_cast<const MatrixValue&>(*value).getMatrix()));
    default:
        throw WrongTypeException("RINGELEM or IDEAL or MAT", typeNameOf(*value),
                                 argExpression(call, 0));
    }
}

// BaseRing(x): the ring of a MAT, or the base ring of a fraction field or a quotient ring.
RightValuePtr BaseRing(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const RightValuePtr value = evalArgByValue(call, 0, runtimeEnv);
    if (isA<MatrixValue>(*value))
        return Value::from(Zarta::RingOf(static_cast<const MatrixValue&>(*value).getMatrix()));
    if (isA<RingValue>(*value)) {
        const ring& R = static_cast<const RingValue&>(*value).getRing();
        if (Zarta::IsFractionField(R))
            return Value::from(Zarta::BaseRing(FractionField(R)));
        if (Zarta::IsQuotientRing(R))
            return Value::from(Zarta::BaseRing(QuotientRing(R)));
    }
    throw WrongTypeException("MAT or RING", typeNameOf(*value), argExpression(call, 0));
}

RightValuePtr NewFractionField(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return Value::from(Zarta::NewFractionField(ringArg(call, 0, runtimeEnv)));
}

RightValuePtr NewRingFp(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const ZZ p = evalArgAs<ZZValue>(call, 0, runtimeEnv)->getZZ();
    // NB: refused here too, since only a positive prime names a small prime field.
    if (Zarta::sign(p) <= 0)
        ZARTA_THROW(ERR::BadSmallFpChar, "SmallFpImpl ctor");
    return Value::from(Zarta::NewRingFp(p));
}

// NewQuotientRing(R, I): the ideal is fetched first.
RightValuePtr NewQuotientRing(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const boost::intrusive_ptr<IdealValue> I = evalArgAs<IdealValue>(call, 1, runtimeEnv);
    const ring R = ringArg(call, 0, runtimeEnv);
    return Value::from(Zarta::NewQuotientRing(R, I->getIdeal()));
}

// NewRingTwinFloat(N): twin floats of N bits of accuracy.
RightValuePtr NewRingTwinFloat(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    std::int32_t bits = 0;
    if (!fitsMachineInteger(bits, evalArgAs<ZZValue>(call, 0, runtimeEnv)->getZZ()))
        throw RuntimeException("invalid precision", argExpression(call, 0));
    return Value::from(Zarta::NewRingTwinFloat(MachineInteger(bits)));
}

// RingElem(R, x): the image of an INT or RAT in R, or the element of R named by a STRING or by
// a LIST of a head and INT indices.
RightValuePtr RingElem(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const ring R = ringArg(call, 0, runtimeEnv);
    const RightValuePtr x = evalArgByValue(call, 1, runtimeEnv);
    switch (static_cast<ValueType>(x->getTypeIndex())) {
    case ValueType::INT:
        return newRingElem(Zarta::RingElem(R, static_cast<const ZZValue&>(*x).getZZ()));
    case ValueType::RAT:
        return newRingElem(Zarta::RingElem(R, static_cast<const QQValue&>(*x).getQQ()));
    case ValueType::STRING:
        return newRingElem(
            Zarta::RingElem(R, symbol(static_cast<const StringValue&>(*x).getString())));
    case ValueType::LIST: {
        const auto& list = static_cast<const ListValue&>(*x);
        if (list.empty() || !isA<StringValue>(*list.getValue(0)))
            throw RuntimeException("String expected", argExpression(call, 1));
        std::vector<ZZ> indices;
        for (std::size_t j = 1; j < list.size(); ++j) {
            const RightValue& entry = *list.getValue(j);
            if (!isA<ZZValue>(entry))
                throw RuntimeException("Integer expected", argExpression(call, 1));
            indices.push_back(static_cast<const ZZValue&>(entry).getZZ());
        }
        const std::string& head = static_cast<const StringValue&>(*list.getValue(0)).getString();
        return newRingElem(Zarta::RingElem(R, symbol(head, ConvertToLongs(indices, "RingElem"))));
    }
    default:
        throw WrongTypeException("INT, RAT, STRING or LIST", typeNameOf(*x),
                                 argExpression(call, 1));
    }
}

// NewPolyRing(R, names) or NewPolyRing(R, names, M, G): the names are made symbols first, then
// the ordering matrix and the grading dimension are fetched.
RightValuePtr NewPolyRing(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    const std::size_t arguments = call.args.size();
    if (arguments != 2 && arguments != 4)
        throw RuntimeException("Wrong number of arguments; found: " + std::to_string(arguments) +
                                   ", expecting: 2 or 4",
                               call);
    const ring R = ringArg(call, 0, runtimeEnv);
    const boost::intrusive_ptr<ListValue> names = evalArgAs<ListValue>(call, 1, runtimeEnv);
    std::vector<symbol> symbols;
    for (std::size_t j = 0; j < names->size(); ++j) {
        const RightValue& entry = *names->getValue(j);
        if (isA<StringValue>(entry))
            symbols.emplace_back(static_cast<const StringValue&>(entry).getString());
        else if (isA<RecordValue>(entry))
            symbols.push_back(symbolOfRecord(static_cast<const RecordValue&>(entry), call, 1));
        else
            throw RuntimeException("List of symbols must have strings or records",
                                   argExpression(call, 1));
    }
    if (arguments == 2)
        return Value::from(Zarta::NewPolyRing(R, symbols));
    const boost::intrusive_ptr<MatrixValue> M = evalArgAs<MatrixValue>(call, 2, runtimeEnv);
    std::int32_t gradingDim = 0;
    if (!fitsMachineInteger(gradingDim, evalArgAs<ZZValue>(call, 3, runtimeEnv)->getZZ()))
        throw RuntimeException("invalid GradingDim", argExpression(call, 3));
    const PPOrdering ordering =
        NewMatrixOrdering(static_cast<std::int32_t>(symbols.size()), gradingDim, M->getMatrix());
    return Value::from(Zarta::NewPolyRing(R, NewPPMonoid(symbols, ordering)));
}

} // namespace BuiltInNS

} // namespace Zarta::InterpreterNS

// The ring-homomorphism built-ins: identities, canonical maps and embeddings, maps induced on
// fraction fields and quotient rings, maps out of polynomial rings, their rings, and their
// application to elements, matrices and lists.
#include "builtins/BuiltInFetch.h"
#include "builtins/BuiltInTable.h"
#include "runtime/Operators.h"

#include "Zarta/CanonicalHom.h"
#include "Zarta/FractionField.h"
#include "Zarta/MatrixSpecial.h"
#include "Zarta/PolyRing.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingHom.h"

#include <vector>

namespace Zarta::InterpreterNS {

namespace {

using Call = AST::InvocationExpression;

ring ringArg(const Call& call, std::size_t i, RuntimeEnvironment* runtimeEnv)
{
    return evalArgAs<RingValue>(call, i, runtimeEnv)->getRing();
}

RingHom homArg(const Call& call, std::size_t i, RuntimeEnvironment* runtimeEnv)
{
    return evalArgAs<RingHomValue>(call, i, runtimeEnv)->getRingHom();
}

RightValuePtr newHom(RingHom phi)
{
    return new RingHomValue(std::move(phi));
}

} // namespace

namespace BuiltInNS {

using Call = AST::InvocationExpression;

RightValuePtr IdentityHom(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return newHom(Zarta::IdentityHom(ringArg(call, 0, runtimeEnv)));
}

RightValuePtr domain(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return Value::from(Zarta::domain(homArg(call, 0, runtimeEnv)));
}

RightValuePtr codomain(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return Value::from(Zarta::codomain(homArg(call, 0, runtimeEnv)));
}

// CanonicalHom(R1, R2) and TmpChainCanonicalHom(R1, R2): the codomain is fetched first.
RightValuePtr CanonicalHom(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const ring R2 = ringArg(call, 1, runtimeEnv);
    const ring R1 = ringArg(call, 0, runtimeEnv);
    return newHom(Zarta::CanonicalHom(R1, R2));
}

RightValuePtr TmpChainCanonicalHom(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const ring R2 = ringArg(call, 1, runtimeEnv);
    const ring R1 = ringArg(call, 0, runtimeEnv);
    return newHom(Zarta::TmpChainCanonicalHom(R1, R2));
}

// CoeffEmbeddingHom(R): the embedding of the coefficients that the polynomial ring keeps.
RightValuePtr CoeffEmbeddingHom(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return newHom(Zarta::CoeffEmbeddingHom(AsPolyRing(ringArg(call, 0, runtimeEnv))));
}

// EmbeddingHom(K): the embedding of the base ring that the fraction field keeps.
RightValuePtr EmbeddingHom(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return newHom(Zarta::EmbeddingHom(FractionField(ringArg(call, 0, runtimeEnv))));
}

// InducedHom(K, phi): the map that phi induces on a fraction field or a quotient ring K.
RightValuePtr InducedHom(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const ring K = ringArg(call, 0, runtimeEnv);
    const RingHom phi = homArg(call, 1, runtimeEnv);
    if (IsFractionField(K))
        return newHom(Zarta::InducedHom(FractionField(K), phi));
    if (IsQuotientRing(K))
        return newHom(Zarta::InducedHom(QuotientRing(K), phi));
    throw RuntimeException("FractionField or QuotientRing expected", argExpression(call, 0));
}

// PolyAlgebraHom(Rx, Ry, images): the coefficients mapped canonically, the indeterminates to
// the images.
RightValuePtr PolyAlgebraHom(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 3);
    const ring Rx = ringArg(call, 0, runtimeEnv);
    const ring Ry = ringArg(call, 1, runtimeEnv);
    const std::vector<Zarta::RingElem> images = evalArgAsListOfRingElems(call, 2, runtimeEnv, Ry);
    return newHom(Zarta::PolyAlgebraHom(AsPolyRing(Rx), Ry, images));
}

// PolyRingHom(Rx, S, phi, images): the coefficients mapped by phi.
RightValuePtr PolyRingHom(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 4);
    const ring Rx = ringArg(call, 0, runtimeEnv);
    const ring S = ringArg(call, 1, runtimeEnv);
    const RingHom phi = homArg(call, 2, runtimeEnv);
    const std::vector<Zarta::RingElem> images = evalArgAsListOfRingElems(call, 3, runtimeEnv, S);
    return newHom(Zarta::PolyRingHom(AsPolyRing(Rx), S, phi, images));
}

// apply(phi, x): the image of a RINGELEM, of each entry of a MAT, or of each entry of a LIST.
RightValuePtr apply(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const RingHom phi = homArg(call, 0, runtimeEnv);
    const RightValuePtr x = evalArgByValue(call, 1, runtimeEnv);
    if (isA<RingElemValue>(*x))
        return newRingElem(phi(static_cast<const RingElemValue&>(*x).getRingElem()));
    if (isA<MatrixValue>(*x))
        return new MatrixValue(Zarta::apply(phi, static_cast<const MatrixValue&>(*x).getMatrix()));
    if (isA<ListValue>(*x)) {
        std::vector<Zarta::RingElem> elements;
        listToRingElems(elements, static_cast<const ListValue&>(*x), argExpression(call, 1),
                        Zarta::domain(phi));
        std::vector<Zarta::RingElem> images;
        for (const Zarta::RingElem& e : elements)
            images.push_back(phi(e));
        return new ListValue(images);
    }
    throw WrongTypeException("RINGELEM or LIST or MAT", typeNameOf(*x), argExpression(call, 1));
}

} // namespace BuiltInNS

} // namespace Zarta::InterpreterNS

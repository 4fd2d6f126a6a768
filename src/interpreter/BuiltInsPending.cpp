// Built-in functions whose bodies are not part of this build yet: each raises a run-time error
// that names itself, so that every name of the table is bound and callable.
#include "BuiltInTable.h"

#include "RuntimeException.h"

#include <string>

namespace Zarta::InterpreterNS::BuiltInNS {

// One list of names, written as a macro that takes another macro X and applies it to each entry,
// so the stubs are generated from a single place. An entry serves both as a C++ identifier and as
// text, so it has to be spelled exactly as the built-in is. A name may stand here once only, and
// only while BuiltInNS has no other body with that name and signature: a second definition breaks
// the build, so writing the real body means removing the entry. Each line but the last needs its
// closing backslash, and a // comment inside the list would swallow the entries after it.
#define ZARTA_PENDING_BUILT_INS(X)                                                                 \
    X(ClearDenom)                                                                                  \
    X(CommonDenom)                                                                                 \
    X(IsConstant)                                                                                  \
    X(IsIndet)                                                                                     \
    X(IsIndetPosPower)                                                                             \
    X(IsInvertible)                                                                                \
    X(IsMonomial)                                                                                  \
    X(LC)                                                                                          \
    X(content)                                                                                     \
    X(monic)                                                                                       \
    X(IsDivisible)                                                                                 \
    X(deriv)                                                                                       \
    X(power)                                                                                       \
    X(IsTerm)                                                                                      \
    X(LM)                                                                                          \
    X(LPP)                                                                                         \
    X(monomials)                                                                                   \
    X(support)                                                                                     \
    X(wdeg)                                                                                        \
    X(CoeffOfTerm)                                                                                 \
    X(DensePoly)                                                                                   \
    X(GradingDim)                                                                                  \
    X(WeightsMatrix)                                                                               \
    X(ord)                                                                                         \
    X(IdentityHom)                                                                                 \
    X(codomain)                                                                                    \
    X(domain)                                                                                      \
    X(CanonicalHom)                                                                                \
    X(TmpChainCanonicalHom)                                                                        \
    X(IsTermOrdering)                                                                              \
    X(ExtractOrdMat)                                                                               \
    X(LexMat)                                                                                      \
    X(RevLexMat)                                                                                   \
    X(StdDegLexMat)                                                                                \
    X(StdDegRevLexMat)                                                                             \
    X(XelMat)                                                                                      \
    X(IsInteger)                                                                                   \
    X(IsRational)                                                                                  \
    X(deg)                                                                                         \
    X(coefficients)                                                                                \
    X(jacobian)                                                                                    \
    X(CompleteToOrd)                                                                               \
    X(NumTerms)                                                                                    \
    X(homog)                                                                                       \
    X(log)                                                                                         \
    X(IsHomog)                                                                                     \
    X(LT)                                                                                          \
    X(CoeffEmbeddingHom)                                                                           \
    X(EmbeddingHom)                                                                                \
    X(InducedHom)                                                                                  \
    X(PolyAlgebraHom)                                                                              \
    X(PolyRingHom)                                                                                 \
    X(apply)                                                                                       \
    X(indets)                                                                                      \
    X(NumIndets)                                                                                   \
    X(indet)                                                                                       \
    X(IndetIndex)                                                                                  \
    X(IndetName)                                                                                   \
    X(IndetInd)                                                                                    \
    X(IndetsCalled)                                                                                \
    X(IsPositiveGrading)                                                                           \
    X(factor)                                                                                      \
    X(NR)

// Shapes one stub with the same signature as the finished bodies, so it can be bound and called in
// the same way. #name turns the entry into a string literal that joins its neighbours: for deg the
// message is "The built-in deg is not available yet". The stub throws before it looks at its
// arguments, so none is evaluated by it and their number is not tested here; deg() and deg(F, G)
// would get the same message from this body. The environment is unused, hence the unnamed
// parameter. Passing the invocation ties the error to the call, as the error built-in does. No
// return is needed, because the body can only leave by the exception.
#define ZARTA_DEFINE_PENDING_BUILT_IN(name)                                                        \
    RightValuePtr name(const AST::InvocationExpression& invocation, RuntimeEnvironment*)           \
    {                                                                                              \
        throw RuntimeException(std::string("The built-in " #name " is not available yet"),         \
                               invocation);                                                        \
    }
// Here the definitions come into being: the list receives the defining macro by name, and X(LC),
// for instance, becomes a whole function LC that throws. No semicolon follows, since each
// expansion already ends with the closing brace of a function. The defining macro must still be
// defined at this point, because the expansion happens on this line, which is why its #undef comes
// after. The functions land directly in BuiltInNS and not in an unnamed namespace, so they have
// external linkage and other source files can refer to them. The order of the entries changes only
// the order of the definitions, as no stub uses another.
ZARTA_PENDING_BUILT_INS(ZARTA_DEFINE_PENDING_BUILT_IN)
#undef ZARTA_DEFINE_PENDING_BUILT_IN

} // namespace Zarta::InterpreterNS::BuiltInNS

// The ordering and grading built-ins: the matrices of the standard term orderings, matrices
// minimized or completed to orderings, the tests of orderings and gradings, and the ordering
// and grading of a polynomial ring.
#include "builtins/BuiltInFetch.h"
#include "builtins/BuiltInTable.h"
#include "builtins/ZartaLibSupplement.h"

#include "Zarta/MatrixForOrdering.h"

#include <cstdint>

namespace Zarta::InterpreterNS {

namespace {

using Call = AST::InvocationExpression;

// A maker of a standard ordering matrix from its one INT argument.
RightValuePtr orderingMatrix(const Call& call, RuntimeEnvironment* runtimeEnv,
                             matrix (*make)(const ZZ&))
{
    checkNumberOfArgs(call, 1);
    return new MatrixValue(make(evalArgAs<ZZValue>(call, 0, runtimeEnv)->getZZ()));
}

// The ring of argument i (fetched as a RING).
ring ringArg(const Call& call, std::size_t i, RuntimeEnvironment* runtimeEnv)
{
    return evalArgAs<RingValue>(call, i, runtimeEnv)->getRing();
}

} // namespace

namespace BuiltInNS {

using Call = AST::InvocationExpression;

RightValuePtr LexMat(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return orderingMatrix(call, runtimeEnv, LexMat_forZ5);
}

RightValuePtr RevLexMat(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return orderingMatrix(call, runtimeEnv, RevLexMat_forZ5);
}

RightValuePtr StdDegLexMat(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return orderingMatrix(call, runtimeEnv, StdDegLexMat_forZ5);
}

RightValuePtr StdDegRevLexMat(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return orderingMatrix(call, runtimeEnv, StdDegRevLexMat_forZ5);
}

RightValuePtr XelMat(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    return orderingMatrix(call, runtimeEnv, XelMat_forZ5);
}

RightValuePtr ExtractOrdMat(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const boost::intrusive_ptr<MatrixValue> M = evalArgAs<MatrixValue>(call, 0, runtimeEnv);
    return new MatrixValue(ExtractOrdMat_forZ5(M->getMatrix()));
}

// CompleteToOrd(M) or CompleteToOrd(M, C): M completed by rows of C (of RevLexMat by
// default) to the matrix of an ordering.
RightValuePtr CompleteToOrd(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    const std::int64_t arguments = checkNumberOfArgsInRange(call, 1, 2);
    const boost::intrusive_ptr<MatrixValue> M = evalArgAs<MatrixValue>(call, 0, runtimeEnv);
    if (arguments == 1)
        return new MatrixValue(NewMatCompleteOrd(M->getMatrix()));
    const boost::intrusive_ptr<MatrixValue> C = evalArgAs<MatrixValue>(call, 1, runtimeEnv);
    return new MatrixValue(NewMatCompleteOrd(M->getMatrix(), C->getMatrix()));
}

RightValuePtr IsTermOrdering(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return boolValue(
        Zarta::IsTermOrdering(evalArgAs<MatrixValue>(call, 0, runtimeEnv)->getMatrix()));
}

// IsPositiveGrading(M) or IsPositiveGrading(M, N): whether the first N rows (all rows by
// default) grade positively.
RightValuePtr IsPositiveGrading(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    const std::int64_t arguments = checkNumberOfArgsInRange(call, 1, 2);
    const boost::intrusive_ptr<MatrixValue> M = evalArgAs<MatrixValue>(call, 0, runtimeEnv);
    if (arguments == 1)
        return boolValue(Zarta::IsPositiveGrading(M->getMatrix()));
    std::int32_t rows = 0;
    if (!fitsMachineInteger(rows, evalArgAs<ZZValue>(call, 1, runtimeEnv)->getZZ()))
        throw RuntimeException("invalid row index", argExpression(call, 1));
    return boolValue(Zarta::IsPositiveGrading(M->getMatrix(), rows));
}

RightValuePtr ord(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return new MatrixValue(ord_forZ5(ringArg(call, 0, runtimeEnv)));
}

RightValuePtr WeightsMatrix(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return new MatrixValue(WeightsMatrix_forZ5(ringArg(call, 0, runtimeEnv)));
}

RightValuePtr GradingDim(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return ZZValue::fromMachineInteger(GradingDim_forZ5(ringArg(call, 0, runtimeEnv)));
}

} // namespace BuiltInNS

} // namespace Zarta::InterpreterNS

// The table of the language's built-in functions: every name in registration order with the
// kind of argument count it accepts, the predicates of those kinds, and the declarations of the
// bodies, one per name in BuiltInNS.
#ifndef ZARTA_INTERPRETER_BUILTINTABLE_H
#define ZARTA_INTERPRETER_BUILTINTABLE_H

#include "core/Value.h"
#include "frontend/AST.h"
#include "runtime/RuntimeEnvironment.h"

#include <cstdint>

namespace Zarta::InterpreterNS {

// --- The argument-count predicates, one per kind of built-in. A body makes the matching test
// itself before it evaluates anything; the predicate only serves the name suggestions.

inline bool argCountIs0(std::int64_t n)
{
    // Serves the rows that take nothing, such as RingQ, date and PkgName. Near names can differ in
    // count: types belongs here with no argument, while type needs one, so 0 gives true here and
    // false for argCountIs1.
    return n == 0;
}
// The predicates share one signature, a signed 64-bit count in and a bool out, so that the
// registry can pass whichever one a row names to the BuiltInFunction constructor. A new predicate
// has to keep this signature to be usable in the table's second column.
inline bool argCountIs1(std::int64_t n)
{
    // The count is of arguments, not of list entries: a call that passes one list of five elements
    // has n = 1 and satisfies this test, as the rows len, reversed and ConcatList need.
    return n == 1;
}
// Being inline, these functions may be defined in a header that several sources include; without
// it each of those sources would emit its own external definition and the link would fail on the
// duplicates.
inline bool argCountIs2(std::int64_t n)
{
    // Upper and lower case matter when a row is matched to its count: tagged is a row with this
    // predicate, while TAGGED is a separate row that takes one argument. Mixing up the two would
    // give both names the wrong count.
    return n == 2;
}
// The matrix rows show how the counts follow the operands: GetRow takes two (matrix, index),
// SetRow takes three (matrix, index, elements) and SetEntry takes four (matrix, row, column,
// value), the same numbers of parameters as the adapters GetRow_forZ5, SetRow_forZ5 and
// SetEntry_forZ5 have.
inline bool argCountIs3(std::int64_t n)
{
    // ZeroMat and NewDenseMat use this test, in step with the ring, row count and column count
    // that their adapters take. IdentityMat needs only one size besides the ring and so uses
    // argCountIs2.
    return n == 3;
}
// Four rows use this one: BlockMat, FilledMat, PolyRingHom and SetEntry. FilledMat has one
// argument more than ZeroMat, which matches the extra fill element x in the longer overload of
// ZeroMat_forZ5.
inline bool argCountIs4(std::int64_t n)
{
    // The comparison is exact, so 3 and 5 both give false. A built-in that gains an optional
    // argument needs a predicate naming both counts, like the ones that follow, and not a looser
    // version of this function, because the other rows that use it would change with it.
    return n == 4;
}
// For built-ins with a short and a long form, among them gcd, lcm, sum, first and deg. The
// predicate says only that the count is possible, not which form was called; a body that offers
// both has to tell them apart from the invocation's own arguments.
inline bool argCountIs1or2(std::int64_t n)
{
    // For n = 0, 1, 2, 3 the answers are false, true, true, false. The lower bound matters as much
    // as the upper: a call of sum with nothing in the parentheses does not match.
    return n == 1 || n == 2;
}
// NewMat is the one row that uses this test. It stays apart from argCountIs1or2, with which it
// shares only the count 2, so widening either of them to cover both would make the table claim
// forms that its rows do not list.
inline bool argCountIs2or3(std::int64_t n)
{
    return n == 2 || n == 3;
}
// The two counts are alternatives and not the ends of a range: 3 is refused. NewPolyRing is the
// one row with this shape, so a call of it with three arguments matches neither form.
inline bool argCountIs2or4(std::int64_t n)
{
    // For n = 2, 3, 4 the answers are true, false, true. Rewriting this as a pair of bounds, 2 <=
    // n and n <= 4, would wrongly let the middle count through.
    return n == 2 || n == 4;
}
// For a built-in with no upper limit, which in the table is ideal alone: 1 and 50 both match, and
// only a call without arguments does not.
inline bool argCountIsAtLeast1(std::int64_t n)
{
    // The parameter is signed, so n > 0 turns away negative numbers as well as 0. A test for n !=
    // 0 would differ from it for negative values.
    return n > 0;
}
// The parameter has no name because the answer does not depend on it, which also avoids a warning
// about an unused parameter. The function is still needed: each row of the table must supply a
// predicate, and concat, the one row that uses it, has no limit to express.
inline bool argCountIsAny(std::int64_t)
{
    // Unlike argCountIsAtLeast1 this also accepts 0, so concat called with empty parentheses
    // counts as a match.
    return true;
}

// The built-ins in registration order: X(name, predicate). The name is also the body's in
// BuiltInNS. Names are distinct; upper and lower case differ.
#define ZARTA_BUILT_INS(X)                                                                         \
    X(factorial, argCountIs1)                                                                      \
    X(fibonacci, argCountIs1)                                                                      \
    X(isqrt, argCountIs1)                                                                          \
    X(NextProbPrime, argCountIs1)                                                                  \
    X(binomial, argCountIs2)                                                                       \
    X(random, argCountIs2)                                                                         \
    X(iroot, argCountIs2)                                                                          \
    X(PowerMod, argCountIs3)                                                                       \
    X(IsEven, argCountIs1)                                                                         \
    X(IsPrime, argCountIs1)                                                                        \
    X(IsProbPrime, argCountIs1)                                                                    \
    X(NextPrime, argCountIs1)                                                                      \
    X(CFApprox, argCountIs2)                                                                       \
    X(ClearDenom, argCountIs1)                                                                     \
    X(CommonDenom, argCountIs1)                                                                    \
    X(IsConstant, argCountIs1)                                                                     \
    X(IsIndet, argCountIs1)                                                                        \
    X(IsIndetPosPower, argCountIs1)                                                                \
    X(IsInvertible, argCountIs1)                                                                   \
    X(IsMonomial, argCountIs1)                                                                     \
    X(LC, argCountIs1)                                                                             \
    X(characteristic, argCountIs1)                                                                 \
    X(content, argCountIs1)                                                                        \
    X(monic, argCountIs1)                                                                          \
    X(IsDivisible, argCountIs2)                                                                    \
    X(deriv, argCountIs2)                                                                          \
    X(power, argCountIs2)                                                                          \
    X(IsTerm, argCountIs1)                                                                         \
    X(LM, argCountIs1)                                                                             \
    X(LPP, argCountIs1)                                                                            \
    X(monomials, argCountIs1)                                                                      \
    X(support, argCountIs1)                                                                        \
    X(wdeg, argCountIs1)                                                                           \
    X(CoeffOfTerm, argCountIs2)                                                                    \
    X(DensePoly, argCountIs2)                                                                      \
    X(RingQ, argCountIs0)                                                                          \
    X(RingZ, argCountIs0)                                                                          \
    X(IsCommutative, argCountIs1)                                                                  \
    X(IsField, argCountIs1)                                                                        \
    X(IsFractionField, argCountIs1)                                                                \
    X(IsGCDDomain, argCountIs1)                                                                    \
    X(IsIntegralDomain, argCountIs1)                                                               \
    X(IsOrderedDomain, argCountIs1)                                                                \
    X(IsPolyRing, argCountIs1)                                                                     \
    X(IsQ, argCountIs1)                                                                            \
    X(IsQuotientRing, argCountIs1)                                                                 \
    X(IsZ, argCountIs1)                                                                            \
    X(NewFractionField, argCountIs1)                                                               \
    X(NewRingFp, argCountIs1)                                                                      \
    X(one, argCountIs1)                                                                            \
    X(owner, argCountIs1)                                                                          \
    X(zero, argCountIs1)                                                                           \
    X(NewQuotientRing, argCountIs2)                                                                \
    X(GradingDim, argCountIs1)                                                                     \
    X(WeightsMatrix, argCountIs1)                                                                  \
    X(ord, argCountIs1)                                                                            \
    X(IdentityHom, argCountIs1)                                                                    \
    X(codomain, argCountIs1)                                                                       \
    X(domain, argCountIs1)                                                                         \
    X(CanonicalHom, argCountIs2)                                                                   \
    X(TmpChainCanonicalHom, argCountIs2)                                                           \
    X(IsAntiSymmetric, argCountIs1)                                                                \
    X(IsDiagonal, argCountIs1)                                                                     \
    X(IsSymmetric, argCountIs1)                                                                    \
    X(IsTermOrdering, argCountIs1)                                                                 \
    X(NumCols, argCountIs1)                                                                        \
    X(NumRows, argCountIs1)                                                                        \
    X(PseudoInverse, argCountIs1)                                                                  \
    X(adjoint, argCountIs1)                                                                        \
    X(det, argCountIs1)                                                                            \
    X(inverse, argCountIs1)                                                                        \
    X(rank, argCountIs1)                                                                           \
    X(ConcatAntiDiag, argCountIs2)                                                                 \
    X(ConcatDiag, argCountIs2)                                                                     \
    X(ConcatHor, argCountIs2)                                                                      \
    X(ConcatVer, argCountIs2)                                                                      \
    X(TensorMat, argCountIs2)                                                                      \
    X(BlockMat, argCountIs4)                                                                       \
    X(ExtractOrdMat, argCountIs1)                                                                  \
    X(LexMat, argCountIs1)                                                                         \
    X(RevLexMat, argCountIs1)                                                                      \
    X(StdDegLexMat, argCountIs1)                                                                   \
    X(StdDegRevLexMat, argCountIs1)                                                                \
    X(XelMat, argCountIs1)                                                                         \
    X(transposed, argCountIs1)                                                                     \
    X(GetCol, argCountIs2)                                                                         \
    X(GetRow, argCountIs2)                                                                         \
    X(IdentityMat, argCountIs2)                                                                    \
    X(NewDenseMat, argCountIs3)                                                                    \
    X(ZeroMat, argCountIs3)                                                                        \
    X(FilledMat, argCountIs4)                                                                      \
    X(AmbientRing, argCountIs1)                                                                    \
    X(AreGensMonomial, argCountIs1)                                                                \
    X(GBasis, argCountIs1)                                                                         \
    X(IsZeroDim, argCountIs1)                                                                      \
    X(gens, argCountIs1)                                                                           \
    X(IsContained, argCountIs2)                                                                    \
    X(IsElem, argCountIs2)                                                                         \
    X(NF, argCountIs2)                                                                             \
    X(colon, argCountIs2)                                                                          \
    X(intersect, argCountIs2)                                                                      \
    X(HilbertNumQuot, argCountIs1)                                                                 \
    X(CpuTime, argCountIs0)                                                                        \
    X(date, argCountIs0)                                                                           \
    X(IsInteger, argCountIs2)                                                                      \
    X(IsRational, argCountIs2)                                                                     \
    X(aliases, argCountIs0)                                                                        \
    X(pause, argCountIs0)                                                                          \
    X(sleep, argCountIs1)                                                                          \
    X(debug, argCountIs1)                                                                          \
    X(len, argCountIs1)                                                                            \
    X(sum, argCountIs1or2)                                                                         \
    X(product, argCountIs1or2)                                                                     \
    X(NewList, argCountIs1or2)                                                                     \
    X(first, argCountIs1or2)                                                                       \
    X(last, argCountIs1or2)                                                                        \
    X(ScalarProduct, argCountIs2)                                                                  \
    X(concat, argCountIsAny)                                                                       \
    X(reversed, argCountIs1)                                                                       \
    X(reverse, argCountIs1)                                                                        \
    X(deg, argCountIs1or2)                                                                         \
    X(coefficients, argCountIs1or2)                                                                \
    X(NewMat, argCountIs2or3)                                                                      \
    X(jacobian, argCountIs1or2)                                                                    \
    X(CompleteToOrd, argCountIs1or2)                                                               \
    X(append, argCountIs2)                                                                         \
    X(remove, argCountIs2)                                                                         \
    X(insert, argCountIs3)                                                                         \
    X(div, argCountIs2)                                                                            \
    X(mod, argCountIs2)                                                                            \
    X(NumDigits, argCountIs2)                                                                      \
    X(sign, argCountIs1)                                                                           \
    X(IsZero, argCountIs1)                                                                         \
    X(IsOne, argCountIs1)                                                                          \
    X(IsMinusOne, argCountIs1)                                                                     \
    X(NumTerms, argCountIs1)                                                                       \
    X(RingElem, argCountIs2)                                                                       \
    X(homog, argCountIs2)                                                                          \
    X(abs, argCountIs1)                                                                            \
    X(floor, argCountIs1)                                                                          \
    X(ceil, argCountIs1)                                                                           \
    X(round, argCountIs1)                                                                          \
    X(fields, argCountIs1)                                                                         \
    X(ConcatList, argCountIs1)                                                                     \
    X(gcd, argCountIs1or2)                                                                         \
    X(lcm, argCountIs1or2)                                                                         \
    X(num, argCountIs1)                                                                            \
    X(den, argCountIs1)                                                                            \
    X(sprint, argCountIs1)                                                                         \
    X(GetErrMesg, argCountIs1)                                                                     \
    X(close, argCountIs1)                                                                          \
    X(OpenOString, argCountIs0)                                                                    \
    X(GetEnv, argCountIs1)                                                                         \
    X(OpenOFile, argCountIs1)                                                                      \
    X(ContentsOfFile, argCountIs1)                                                                 \
    X(tagged, argCountIs2)                                                                         \
    X(untagged, argCountIs1)                                                                       \
    X(tag, argCountIs1)                                                                            \
    X(type, argCountIs1)                                                                           \
    X(PkgName, argCountIs0)                                                                        \
    X(Functions, argCountIs1)                                                                      \
    X(TAGGED, argCountIs1)                                                                         \
    X(types, argCountIs0)                                                                          \
    X(CurrentTypes, argCountIs0)                                                                   \
    X(error, argCountIs1)                                                                          \
    X(ascii, argCountIs1)                                                                          \
    X(ILogBase, argCountIs2)                                                                       \
    X(log, argCountIs1)                                                                            \
    X(CoeffRing, argCountIs1)                                                                      \
    X(DefiningIdeal, argCountIs1)                                                                  \
    X(IsHomog, argCountIs1)                                                                        \
    X(LT, argCountIs1)                                                                             \
    X(RingOf, argCountIs1)                                                                         \
    X(BaseRing, argCountIs1)                                                                       \
    X(CoeffEmbeddingHom, argCountIs1)                                                              \
    X(EmbeddingHom, argCountIs1)                                                                   \
    X(InducedHom, argCountIs2)                                                                     \
    X(PolyAlgebraHom, argCountIs3)                                                                 \
    X(PolyRingHom, argCountIs4)                                                                    \
    X(apply, argCountIs2)                                                                          \
    X(indets, argCountIs1)                                                                         \
    X(NumIndets, argCountIs1)                                                                      \
    X(indet, argCountIs2)                                                                          \
    X(IndetIndex, argCountIs1)                                                                     \
    X(IndetName, argCountIs1)                                                                      \
    X(IndetInd, argCountIs1)                                                                       \
    X(IndetsCalled, argCountIs2)                                                                   \
    X(SetEntry, argCountIs4)                                                                       \
    X(SetRow, argCountIs3)                                                                         \
    X(SetCol, argCountIs3)                                                                         \
    X(AssignZero, argCountIs1)                                                                     \
    X(IsZeroRow, argCountIs2)                                                                      \
    X(IsZeroCol, argCountIs2)                                                                      \
    X(IsPositiveGrading, argCountIs1or2)                                                           \
    X(submat, argCountIs3)                                                                         \
    X(factor, argCountIs1)                                                                         \
    X(SmoothFactor, argCountIs2)                                                                   \
    X(NR, argCountIs2)                                                                             \
    X(BinSequentialToric, argCountIs2)                                                             \
    X(MatSequentialToric, argCountIs2)                                                             \
    X(ideal, argCountIsAtLeast1)                                                                   \
    X(NewRingTwinFloat, argCountIs1)                                                               \
    X(NewPolyRing, argCountIs2or4)                                                                 \
    X(elim, argCountIs2)                                                                           \
    X(saturate, argCountIs2)                                                                       \
    X(TopLevelFunctions, argCountIs0)                                                              \
    X(ZartaPackagePath, argCountIs0)

// The bodies. NB: many of their names are also names of the algebra library (det, gcd,
// RingElem, ideal, ...), which they hide inside this namespace: code here names the library's
// with Zarta:: in front.
namespace BuiltInNS {
// Turns one row into one prototype; the row for det becomes a function det in BuiltInNS that takes
// the invocation and the runtime environment and returns a RightValuePtr. The semicolon is part of
// the macro because the rows of the table have no separator between them. The predicate is
// accepted and dropped: the macro must take two parameters to fit X(name, predicate), but a
// declaration has no use for the second.
#define ZARTA_DECLARE_BUILT_IN(name, predicate)                                                    \
    RightValuePtr name(const AST::InvocationExpression& invocation, RuntimeEnvironment* runtimeEnv);
// Declarations and registration expand the same rows, so a new built-in needs a row and a
// definition in BuiltInNS with exactly this signature. Since the registry takes the address of
// each body, a row without a definition fails at link time. A repeated row is not caught here,
// because declaring the same function twice is legal, and the registry would then hold two entries
// of that name. When the accepted count changes, change both the row's predicate and the test in
// the body: the compiler does not compare them.
ZARTA_BUILT_INS(ZARTA_DECLARE_BUILT_IN)
#undef ZARTA_DECLARE_BUILT_IN
} // namespace BuiltInNS

} // namespace Zarta::InterpreterNS

#endif

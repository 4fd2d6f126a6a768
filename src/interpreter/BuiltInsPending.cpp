// Built-in functions whose bodies are not part of this build yet: each raises a run-time error
// that names itself, so that every name of the table is bound and callable.
#include "BuiltInTable.h"

#include "RuntimeException.h"

#include <string>

namespace Zarta::InterpreterNS::BuiltInNS {

#define ZARTA_PENDING_BUILT_INS(X)                                                                 \
    X(ClearDenom)                                                                                  \
    X(CommonDenom)                                                                                 \
    X(IsConstant)                                                                                  \
    X(IsIndet)                                                                                     \
    X(IsIndetPosPower)                                                                             \
    X(IsInvertible)                                                                                \
    X(IsMonomial)                                                                                  \
    X(LC)                                                                                          \
    X(characteristic)                                                                              \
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
    X(RingQ)                                                                                       \
    X(RingZ)                                                                                       \
    X(IsCommutative)                                                                               \
    X(IsField)                                                                                     \
    X(IsFractionField)                                                                             \
    X(IsGCDDomain)                                                                                 \
    X(IsIntegralDomain)                                                                            \
    X(IsOrderedDomain)                                                                             \
    X(IsPolyRing)                                                                                  \
    X(IsQ)                                                                                         \
    X(IsQuotientRing)                                                                              \
    X(IsZ)                                                                                         \
    X(NewFractionField)                                                                            \
    X(NewRingFp)                                                                                   \
    X(one)                                                                                         \
    X(owner)                                                                                       \
    X(zero)                                                                                        \
    X(NewQuotientRing)                                                                             \
    X(GradingDim)                                                                                  \
    X(WeightsMatrix)                                                                               \
    X(ord)                                                                                         \
    X(IdentityHom)                                                                                 \
    X(codomain)                                                                                    \
    X(domain)                                                                                      \
    X(CanonicalHom)                                                                                \
    X(TmpChainCanonicalHom)                                                                        \
    X(IsAntiSymmetric)                                                                             \
    X(IsDiagonal)                                                                                  \
    X(IsSymmetric)                                                                                 \
    X(IsTermOrdering)                                                                              \
    X(NumCols)                                                                                     \
    X(NumRows)                                                                                     \
    X(PseudoInverse)                                                                               \
    X(adjoint)                                                                                     \
    X(det)                                                                                         \
    X(inverse)                                                                                     \
    X(rank)                                                                                        \
    X(ConcatAntiDiag)                                                                              \
    X(ConcatDiag)                                                                                  \
    X(ConcatHor)                                                                                   \
    X(ConcatVer)                                                                                   \
    X(TensorMat)                                                                                   \
    X(BlockMat)                                                                                    \
    X(ExtractOrdMat)                                                                               \
    X(LexMat)                                                                                      \
    X(RevLexMat)                                                                                   \
    X(StdDegLexMat)                                                                                \
    X(StdDegRevLexMat)                                                                             \
    X(XelMat)                                                                                      \
    X(transposed)                                                                                  \
    X(GetCol)                                                                                      \
    X(GetRow)                                                                                      \
    X(IdentityMat)                                                                                 \
    X(NewDenseMat)                                                                                 \
    X(ZeroMat)                                                                                     \
    X(FilledMat)                                                                                   \
    X(AmbientRing)                                                                                 \
    X(AreGensMonomial)                                                                             \
    X(GBasis)                                                                                      \
    X(IsZeroDim)                                                                                   \
    X(gens)                                                                                        \
    X(IsContained)                                                                                 \
    X(IsElem)                                                                                      \
    X(NF)                                                                                          \
    X(colon)                                                                                       \
    X(intersect)                                                                                   \
    X(HilbertNumQuot)                                                                              \
    X(IsInteger)                                                                                   \
    X(IsRational)                                                                                  \
    X(deg)                                                                                         \
    X(coefficients)                                                                                \
    X(NewMat)                                                                                      \
    X(jacobian)                                                                                    \
    X(CompleteToOrd)                                                                               \
    X(NumTerms)                                                                                    \
    X(RingElem)                                                                                    \
    X(homog)                                                                                       \
    X(log)                                                                                         \
    X(CoeffRing)                                                                                   \
    X(DefiningIdeal)                                                                               \
    X(IsHomog)                                                                                     \
    X(LT)                                                                                          \
    X(RingOf)                                                                                      \
    X(BaseRing)                                                                                    \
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
    X(SetEntry)                                                                                    \
    X(SetRow)                                                                                      \
    X(SetCol)                                                                                      \
    X(AssignZero)                                                                                  \
    X(IsZeroRow)                                                                                   \
    X(IsZeroCol)                                                                                   \
    X(IsPositiveGrading)                                                                           \
    X(submat)                                                                                      \
    X(factor)                                                                                      \
    X(NR)                                                                                          \
    X(BinSequentialToric)                                                                          \
    X(MatSequentialToric)                                                                          \
    X(ideal)                                                                                       \
    X(NewRingTwinFloat)                                                                            \
    X(NewPolyRing)                                                                                 \
    X(elim)                                                                                        \
    X(saturate)

#define ZARTA_DEFINE_PENDING_BUILT_IN(name)                                                        \
    RightValuePtr name(const AST::InvocationExpression& invocation, RuntimeEnvironment*)           \
    {                                                                                              \
        throw RuntimeException(std::string("The built-in " #name " is not available yet"),         \
                               invocation);                                                        \
    }
ZARTA_PENDING_BUILT_INS(ZARTA_DEFINE_PENDING_BUILT_IN)
#undef ZARTA_DEFINE_PENDING_BUILT_IN

} // namespace Zarta::InterpreterNS::BuiltInNS

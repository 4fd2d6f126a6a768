// Integer matrices that define term orderings: the standard matrices of the fixed orderings, the
// term-ordering and positive-grading tests, the rewriting without negative entries, the
// completion of a grading to a full ordering, and the elimination matrices.
#ifndef ZARTA_MATRIXFORORDERING_H
#define ZARTA_MATRIXFORORDERING_H

#include "Zarta/MachineInteger.h"
#include "Zarta/matrix.h"

#include <cstdint>
#include <vector>

namespace Zarta {

// A matrix M with n columns orders power products by the lexicographic order of the weight
// vectors M*x.  Every function here leaves its arguments unchanged and returns a new dense
// matrix; the matrices made on the way are released on error.

// New n x n matrices over RingZ(); n = 0 gives the empty matrix, and a negative n raises the
// size error of NewDenseMat.  For n = 3 the rows are:
//   StdDegRevLexMat (1,1,1), (0,0,-1), (0,-1,0)    StdDegLexMat (1,1,1), (1,0,0), (0,1,0)
//   RevLexMat (0,0,-1), (0,-1,0), (-1,0,0)          XelMat (0,0,1), (0,1,0), (1,0,0)
matrix StdDegRevLexMat(const MachineInteger& n);
matrix StdDegLexMat(const MachineInteger& n);
matrix RevLexMat(const MachineInteger& n);
matrix XelMat(const MachineInteger& n);

// Whether M defines a term ordering: every column has a nonzero entry, and the first nonzero
// entry of every column, from row 0 down, is positive.  A matrix without columns is one.  The
// free-text error "matrix must be over RingZ()" (where "IsTermOrdering") unless M is over the
// integers.
bool IsTermOrdering(const ConstMatrixView& M);
// Whether M is a term ordering whose first GrDim rows hold a positive entry in every column.
// Only the rows that the scan needs are read, so a GrDim beyond the rows raises
// ERR::BadRowIndex (where "M(i,j)") for a column without a positive entry; a negative GrDim
// answers as IsTermOrdering.  The second form takes GrDim = NumRows(M).
bool IsPositiveGrading(const ConstMatrixView& M, const MachineInteger& GrDim);
bool IsPositiveGrading(const ConstMatrixView& M);

// A matrix without negative entries defining the same ordering as M, made by adding earlier
// rows to each row with a negative entry; rows without negative entries are kept.  The
// free-text error "matrix must be ove RingZ()" (where "NewPositiveMatrix") unless M is over the
// integers; ERR::NotTermOrdering (where "PositiveMatrix") unless M defines a term ordering.
matrix NewPositiveMatrix(const ConstMatrixView& M);
// The first NumCols(M) linearly independent rows of M, as a square matrix.  The free-text error
// "matrix must be ove RingZ()" (where "NewMatMinimize"); then, where "MatrixMinimize",
// ERR::BadMatrixSize for fewer rows than columns and ERR::NotFullRank unless M has full rank.
matrix NewMatMinimize(const ConstMatrixView& M);
// NewMatMinimize of M stacked above C; the one-argument form completes with
// RevLexMat(NumCols(M)).  The free-text error "matrix must be over RingZ()" (where
// "NewMatCompleteOrd") unless M is over the integers; the errors of ConcatVer pass through.
matrix NewMatCompleteOrd(const ConstMatrixView& M, const ConstMatrixView& C);
matrix NewMatCompleteOrd(const ConstMatrixView& M);

// Elimination matrices for the indeterminates listed in IndetsToElim (repeats allowed): the row
// E with 1 in their columns, combined with the grading GradingM and completed by
// NewMatCompleteOrd.  NewMatAElim stacks E above GradingM, NewMatHElim GradingM above E, and
// NewMat0Elim E above a row of ones; NewMatElim picks NewMat0Elim for a grading without rows,
// else NewMatHElim when IsHomog, else NewMatAElim.  The free-text error "matrix must be ove
// RingZ()" (where "NewMatAElim", "NewMatHElim", "NewMat0Elim") unless GradingM is over the
// integers; ERR::BadIndetIndex (where "NewMatElim(n, IndetsToElim)") for an index outside
// 0 .. NumCols(GradingM)-1.
matrix NewMatElim(const ConstMatrixView& GradingM, const std::vector<std::int32_t>& IndetsToElim,
                  bool IsHomog);
matrix NewMatAElim(const ConstMatrixView& GradingM, const std::vector<std::int32_t>& IndetsToElim);
matrix NewMatHElim(const ConstMatrixView& GradingM, const std::vector<std::int32_t>& IndetsToElim);
matrix NewMat0Elim(const ConstMatrixView& GradingM, const std::vector<std::int32_t>& IndetsToElim);
// The completion of the 2 x n matrix whose row 0 has 1 in the columns of IndetsToElim and row 1
// has 1 in the others.  ERR::BadIndetIndex (where "NewMatElim(n, IndetsToElim)") for an index
// outside 0 .. n-1.
matrix NewMatElim(const MachineInteger& n, const std::vector<std::int32_t>& IndetsToElim);

} // namespace Zarta

#endif // ZARTA_MATRIXFORORDERING_H

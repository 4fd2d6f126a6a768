// Matrix arithmetic and linear algebra: sums, products, powers and norms of matrices, and their
// determinants, ranks, inverses, adjugates and pseudo-inverses.
#ifndef ZARTA_MATRIXARITH_H
#define ZARTA_MATRIXARITH_H

#include "Zarta/MachineInteger.h"
#include "Zarta/QQ.h"
#include "Zarta/ZZ.h"
#include "Zarta/matrix.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <vector>

namespace Zarta {

// Every result is a new dense matrix (mul replaces the matrix of its first argument); the
// operands, which may be any matrices or views, are never changed.  Two matrices are over the
// same ring when they hold the same ring object.  All tests are made before any work, and
// errors of the ring arithmetic pass through.

// A + B and A - B.  ERR::BadMatrixSize when the numbers of rows, then of columns, differ; then
// ERR::MixedRings; where "Mat1+Mat2" and "Mat1-Mat2".
matrix operator+(const ConstMatrixView& A, const ConstMatrixView& B);
matrix operator-(const ConstMatrixView& A, const ConstMatrixView& B);

// x*M, x on the left.  ERR::MixedRings (where "x*M") unless x belongs to the ring of M; the
// scalar forms first make the element of that ring (ERR::EmbedQQFailed for a rational it
// cannot represent).
matrix operator*(ConstRefRingElem x, const ConstMatrixView& M);
matrix operator*(const MachineInteger& n, const ConstMatrixView& M);
matrix operator*(const ZZ& N, const ConstMatrixView& M);
matrix operator*(const QQ& q, const ConstMatrixView& M);

// A*B.  ERR::BadMatrixSize unless NumCols(A) = NumRows(B), then ERR::MixedRings; where
// "Mat1*Mat2".
matrix operator*(const ConstMatrixView& A, const ConstMatrixView& B);

// lhs = M1*M2, computed apart and then taken by lhs, so lhs may be M1 or M2 (or both); the new
// matrix is of the same kind as lhs's old one.  Where "mul(Mat1, Mat2)": ERR::BadMatrixSize
// unless NumCols(M1) = NumRows(M2), then unless lhs is NumRows(M1) x NumCols(M2);
// ERR::MixedRings unless M1 and M2 are over the ring of lhs.
void mul(matrix& lhs, const ConstMatrixView& M1, const ConstMatrixView& M2);

// M^n by binary powering, M^0 the identity.  Where "power(M,n)": ERR::BadMatrixSize unless M is
// square (also for n = 0), then ERR::NYI for n < 0.  The ZZ form raises ERR::ExpTooBig (where
// "power(M,N)") for an N beyond the signed 32-bit range.
matrix power(const ConstMatrixView& M, std::int32_t n);
matrix power(const ConstMatrixView& M, const ZZ& N);

// The largest sum of the absolute values along a row (OperatorNormInfinity) or along a column
// (OperatorNormOne); zero for a matrix without rows (columns).  ERR::NotOrdDom (where
// "OperatorNormInfinity(Mat)" for both) unless the ring is ordered.
RingElem OperatorNormInfinity(const ConstMatrixView& M);
RingElem OperatorNormOne(const ConstMatrixView& M);

// The sum of the squares of the entries; over any ring.
RingElem SumOfSquaredEntries(const ConstMatrixView& M);

// The determinant; 1 for a 0 x 0 matrix.  ERR::NotSquareMatrix (where "det(Mat)") unless M is
// square; then the matrix's own myDet, which for a matrix of 4 or more rows (views: any size)
// needs an integral domain (see DetByGauss).
RingElem det(const ConstMatrixView& M);

// The rank.  ERR::NotIntegralDomain (where "rank(Mat)") unless the ring is an integral domain.
std::int32_t rank(const ConstMatrixView& M);

// The inverse.  ERR::NotSquareMatrix (where "inverse(Mat)") unless M is square.  Over a field
// it is InverseByGauss (ERR::NotInvMatrix, where "InverseByGauss(Mat)", for a singular M).
// Over any other ring M is invertible exactly when its determinant is a unit, and then the
// inverse is the adjugate divided by the determinant; ERR::NotInvMatrix (where "inverse(Mat)")
// otherwise.
matrix inverse(const ConstMatrixView& M);

// The adjugate (classical adjoint): the transposed matrix of cofactors, so that
// M*adjoint(M) = det(M)*I; also for a singular M.  ERR::NotSquareMatrix (where "adjoint(Mat)")
// unless M is square.  Integral domains use AdjointByInverse, other rings AdjointByMinors.
matrix adjoint(const ConstMatrixView& M);

// A one-sided inverse of a matrix of full rank over a field: the inverse of a square M, the
// right inverse M^t*(M*M^t)^-1 of a matrix with full row rank, the left inverse
// (M^t*M)^-1*M^t of one with full column rank.  ERR::NotField (where "PseudoInverse(Mat)")
// unless the ring is a field; ERR::NYI (where "PseudoInverse of non full rank matrix") when M
// has neither full row nor full column rank.
matrix PseudoInverse(const ConstMatrixView& M);

// d = det(M) by the closed formulas for 2 and 3 rows, over any commutative ring.  Where
// "det2x2(d,Mat)" ("det3x3(d,Mat)"): ERR::NotSquareMatrix unless M is square, then
// ERR::BadRowIndex unless M has 2 (3) rows.
void det2x2(RefRingElem d, const ConstMatrixView& M);
void det3x3(RefRingElem d, const ConstMatrixView& M);

// d = det(M) by elimination: fraction-free over the integers and over other integral domains
// that are not fields, over the rationals after clearing the denominators of each row, and by
// Gaussian elimination over other fields.  Where "DetByGauss(d,Mat)": ERR::NotSquareMatrix
// unless M is square, then ERR::NotIntegralDomain unless the ring is an integral domain.
void DetByGauss(RefRingElem d, const ConstMatrixView& M);

// The rank of M by the same eliminations; v becomes 0, 1, ..., rank-1.
// ERR::NotIntegralDomain (where "RankByGauss(v,Mat)  over non-integral domain") unless the
// ring is an integral domain.
std::int32_t RankByGauss(std::vector<std::int32_t>& v, const ConstMatrixView& M);

// The inverse by Gauss-Jordan elimination in the ring itself, each pivot the first non-zero
// entry on or below the diagonal.  Where "InverseByGauss(Mat)": ERR::NotSquareMatrix unless M
// is square, ERR::NotInvMatrix when a column has no non-zero entry there; a pivot that is not
// a unit raises the division's error (ERR::BadQuot, where "MachineInteger / RingElem").
matrix InverseByGauss(const ConstMatrixView& M);

// The adjugate over an integral domain: det(M)*M^-1 over a field, fraction-free Gauss-Jordan
// elimination over other domains; a singular M of rank n-1 gets its rank-one adjugate from 2n
// minors, one of lower rank the zero matrix.  ERR::NotSquareMatrix (where
// "AdjointByInverse(Mat)") unless M is square, ERR::NotIntegralDomain unless the ring is an
// integral domain.
matrix AdjointByInverse(const ConstMatrixView& M);

// The adjugate over any commutative ring, cofactor by cofactor: entry (i, k) is (-1)^(i+k)
// times the determinant of M without row k and column i, computed without division.  Costs
// n^2 determinants of size n-1.  ERR::NotSquareMatrix (where "AdjointByMinors(Mat)") unless M
// is square.
matrix AdjointByMinors(const ConstMatrixView& M);

} // namespace Zarta

#endif // ZARTA_MATRIXARITH_H

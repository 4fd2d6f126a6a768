// Matrix views that put matrices together without copying entries: one above the other, side by
// side, on the diagonal or the anti-diagonal, and as the four blocks of a 2 x 2 block matrix.
#ifndef ZARTA_MATRIXCONCAT_H
#define ZARTA_MATRIXCONCAT_H

#include "Zarta/matrix.h"

namespace Zarta {

// Every builder comes in two forms: writable operands give a writable view that writes through
// to them, and if any operand is read-only the read-only form is chosen.  A position of a
// writable view is writable exactly when the operand position it shows is; the zero blocks of
// ConcatDiag and ConcatAntiDiag are never writable, and AssignZero leaves them as they are.
// AssignZero zeroes the operands whole, in the order A, B (C, D); an operand that refuses (an
// identity block, say) raises its own error, after the operands before it were zeroed.
//
// Lifetimes.  A view holds a handle to each operand and to the ring, so it stays valid after
// the caller's own handles are gone; the intermediate views that ConcatHor, ConcatDiag and
// ConcatAntiDiag make live exactly as long as the result.
//
// Errors.  Two operands are over the same ring when they hold the same ring object.  The ring
// tests come first, then the size tests, then the tests that the combined size fits a 32-bit
// signed index.  A failing builder leaves nothing behind.

// A above B: rows(A) + rows(B) rows, columns(A) columns.  Where "ConcatVer(A,B)", in this order:
// ERR::MixedRings unless A and B are over the same ring; ERR::BadMatrixSize when their numbers
// of columns differ; ERR::BadRowIndex when the total number of rows exceeds 2147483647.
MatrixView ConcatVer(const MatrixView& A, const MatrixView& B);
ConstMatrixView ConcatVer(const ConstMatrixView& A, const ConstMatrixView& B);

// A left of B: rows(A) rows, columns(A) + columns(B) columns; it is the transpose of the
// vertical concatenation of the transposes.  Where "ConcatHor(A,B)": ERR::MixedRings unless A and
// B are over the same ring, then ERR::BadMatrixSize when their numbers of rows differ.  A total
// number of columns above 2147483647 raises ERR::BadRowIndex with where "ConcatVer(A,B)".
MatrixView ConcatHor(const MatrixView& A, const MatrixView& B);
ConstMatrixView ConcatHor(const ConstMatrixView& A, const ConstMatrixView& B);

// The block matrix [[A, B], [C, D]].  Where "BlockMat(A,B,C,D)", in this order: ERR::MixedRings
// when B, then C, then D is not over A's ring; ERR::BadMatrixSize unless rows(A) = rows(B),
// rows(C) = rows(D), columns(A) = columns(C) and columns(B) = columns(D); ERR::BadColIndex when
// the total number of columns, then ERR::BadRowIndex when the total number of rows, exceeds
// 2147483647.
MatrixView BlockMat(const MatrixView& A, const MatrixView& B, const MatrixView& C,
                    const MatrixView& D);
ConstMatrixView BlockMat(const ConstMatrixView& A, const ConstMatrixView& B,
                         const ConstMatrixView& C, const ConstMatrixView& D);

// [[A, 0], [0, B]]: A upper left, B lower right, zero views elsewhere.  ERR::MixedRings (where
// "ConcatDiag(A,B)") unless A and B are over the same ring; then the size limits of BlockMat,
// with where "BlockMat(A,B,C,D)".
MatrixView ConcatDiag(const MatrixView& A, const MatrixView& B);
ConstMatrixView ConcatDiag(const ConstMatrixView& A, const ConstMatrixView& B);

// [[0, A], [B, 0]]: A upper right, B lower left, zero views elsewhere.  ERR::MixedRings (where
// "ConcatAntiDiag(A,B)") unless A and B are over the same ring; then the size limits of
// BlockMat, with where "BlockMat(A,B,C,D)".
MatrixView ConcatAntiDiag(const MatrixView& A, const MatrixView& B);
ConstMatrixView ConcatAntiDiag(const ConstMatrixView& A, const ConstMatrixView& B);

} // namespace Zarta

#endif // ZARTA_MATRIXCONCAT_H

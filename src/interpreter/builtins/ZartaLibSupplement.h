// Adapters between the built-in functions and the algebra library: each takes the numbers the
// language gives (big integers) or folds what a built-in collects, checks what the library
// call needs, and raises the library's ErrorInfo with its own name as the where-text.
#ifndef ZARTA_INTERPRETER_ZARTALIBSUPPLEMENT_H
#define ZARTA_INTERPRETER_ZARTALIBSUPPLEMENT_H

#include "Zarta/NumTheory.h"
#include "Zarta/QQ.h"
#include "Zarta/ZZ.h"
#include "Zarta/ideal.h"
#include "Zarta/matrix.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace Zarta {

// --- Numbers

// The smallest prime greater than N, for 1 <= N <= 2147483646. ERR::NotNonNegative for N <= 0;
// ERR::ArgTooBig when N is not an unsigned machine word, or when the library's NextPrime
// refuses N or finds no prime that fits a signed machine integer.
ZZ NextPrime_forZ5(const ZZ& N);
// The library's SmoothFactor of N by the primes up to TrialLimit. ERR::ArgTooBig when N or
// TrialLimit is not an unsigned machine word (so a negative N is refused here); the library
// raises the rest.
factorization<std::int32_t> SmoothFactor_forZ5(const ZZ& N, const ZZ& TrialLimit);
// The gcd (lcm) of the elements, folded from the left: gcd(gcd(v[0], v[1]), v[2]) and so on.
// Precondition: v is not empty. Library errors of the pairwise gcd (lcm) pass through.
RingElem gcd_forZ5(const std::vector<RingElem>& v);
RingElem lcm_forZ5(const std::vector<RingElem>& v);

// --- Rings

// The machine integers of values, in order. ERR::BadSymbolRange, with caller as the where-text,
// for the first value that does not fit a machine integer.
std::vector<std::int32_t> ConvertToLongs(const std::vector<ZZ>& values, const std::string& caller);

// --- Matrices. Sizes and indices are the language's integers: sizes as given, indices 1-based.

// The 0-based index of a 1-based one; the least machine integer stays itself (still negative,
// so still refused) rather than overflowing.
inline std::int32_t ZeroBasedIndex(std::int32_t index)
{
    return index == std::numeric_limits<std::int32_t>::min() ? index : index - 1;
}

// A new Rows x Cols zero dense matrix over R. ERR::BadRowIndex when Rows, ERR::BadColIndex when
// Cols does not fit a machine integer; the library refuses negative sizes.
matrix NewDenseMat_forZ5(const ring& R, const ZZ& Rows, const ZZ& Cols);
// The Rows x Cols zero matrix over R (a view). ERR::BadMatrixSize when Rows or Cols does not
// fit a machine integer (Rows tested first); the library refuses negative sizes.
MatrixView ZeroMat_forZ5(const ring& R, const ZZ& Rows, const ZZ& Cols);
// The Rows x Cols matrix over R filled with x (a view), with the size checks of ZeroMat_forZ5
// and then those of the library's FilledMat.
MatrixView ZeroMat_forZ5(const ring& R, const ZZ& Rows, const ZZ& Cols, ConstRefRingElem x);
// The N x N identity matrix over R (a view). ERR::BadMatrixSize when N does not fit a machine
// integer; the library refuses a negative N.
MatrixView IdentityMat_forZ5(const ring& R, const ZZ& N);
// The transpose of M, a read-only view.
ConstMatrixView transposed_forZ5(const ConstMatrixView& M);
// The entries of row I (column J) of M, in order. ERR::BadRowIndex (ERR::BadColIndex) when the
// index does not fit a machine integer; the library's entry access tests it against M when the
// first entry is read, so a matrix without columns (rows) gives no entries for any index.
std::vector<RingElem> GetRow_forZ5(const ConstMatrixView& M, const ZZ& I);
std::vector<RingElem> GetCol_forZ5(const ConstMatrixView& M, const ZZ& J);
// Entry (I, J) of M becomes x. ERR::BadRowIndex, then ERR::BadColIndex, when an index does not
// fit a machine integer; then the library's SetEntry checks ring, indices and writability.
void SetEntry_forZ5(MatrixView& M, const ZZ& I, const ZZ& J, ConstRefRingElem x);
// Row I (column J) of M becomes the first NumCols(M) (NumRows(M)) elements. Everything is
// checked before the first entry is written, so a failure changes nothing: ERR::BadRowIndex
// (ERR::BadColIndex) when the index does not fit a machine integer or lies outside M (not
// tested when M has no columns (rows), which then stays unchanged); ERR::BadArraySize when there
// are fewer elements than entries to write; ERR::MixedRings for an element of another ring.
void SetRow_forZ5(MatrixView& M, const ZZ& I, const std::vector<RingElem>& elements);
void SetCol_forZ5(MatrixView& M, const ZZ& J, const std::vector<RingElem>& elements);

// --- Polynomials: their terms, leading term first: in the term ordering of a sparse ring, by
// decreasing degree in a dense univariate ring, where the zero coefficients are no terms. Each
// adapter raises ERR::NotElemPolyRing with its own name as the where-text when f does not lie in
// a polynomial ring.

// The coefficients of the terms of f, elements of the coefficient ring.
std::vector<RingElem> coefficients_forZ5(ConstRefRingElem f);
// The coefficient of the term t in f, zero when f has no such term. ERR::BadArg unless t is a
// monomial whose coefficient is one.
RingElem CoeffOfTerm_forZ5(ConstRefRingElem f, ConstRefRingElem t);
// The power products of the terms of f, with coefficient one.
std::vector<RingElem> support_forZ5(ConstRefRingElem f);
// The terms of f, each with its coefficient.
std::vector<RingElem> monomials_forZ5(ConstRefRingElem f);
// The leading term of f with its coefficient (LM), or with coefficient one (LPP, LT).
// ERR::ZeroRingElem for zero.
RingElem LM_forZ5(ConstRefRingElem f);
RingElem LPP_forZ5(ConstRefRingElem f);
RingElem LT_forZ5(ConstRefRingElem f);
// Whether f is a single term with coefficient one.
bool IsTerm_forZ5(ConstRefRingElem f);
// The weighted degree of the leading term of f, one integer per grading component.
std::vector<ZZ> wdeg_forZ5(ConstRefRingElem f);
// The sum of all power products of degree d in the indeterminates of R, each with coefficient
// one. ERR::NotPolyRing unless R is a polynomial ring; ERR::ArgTooBig when d does not fit a
// machine integer or the sum would have more terms than a machine integer counts;
// ERR::NotNonNegative for d < 0. The power products are enumerated one after the other, with no
// recursion, so a high degree needs no more than its terms' memory.
RingElem DensePoly_forZ5(const ring& R, const ZZ& d);

// --- Orderings and gradings

// The n x n matrices over the integers of the lexicographic, reverse lexicographic, standard
// degree lexicographic, standard degree reverse lexicographic and reverse (xel) orderings.
// ERR::BadRowIndex, with the adapter's name, when N does not fit a machine integer; the library
// refuses a negative N.
matrix LexMat_forZ5(const ZZ& N);
matrix RevLexMat_forZ5(const ZZ& N);
matrix StdDegLexMat_forZ5(const ZZ& N);
matrix StdDegRevLexMat_forZ5(const ZZ& N);
matrix XelMat_forZ5(const ZZ& N);
// The square matrix of the first rows of M that are independent of the rows above them.
matrix ExtractOrdMat_forZ5(const ConstMatrixView& M);
// The ordering matrix of R, its first GradingDim rows, and its grading dimension.
// ERR::NotSparsePolyRing unless R is a sparse polynomial ring.
matrix ord_forZ5(const ring& R);
matrix WeightsMatrix_forZ5(const ring& R);
std::int32_t GradingDim_forZ5(const ring& R);

// --- Ideals

// The Hilbert-Poincare numerator of the quotient by I: for grading dimension 1 with every weight
// 1 the library's HilbertNumQuot (an element of its shared ring ZZ[x]), for grading dimension 2
// or more MGHilbertNumQuot in a new ring over the rationals with one indeterminate per grading
// component.  ERR::NotSparsePolyRing unless I's ring is a sparse polynomial ring; ERR::NYI for
// grading dimension 0 or other weights.
RingElem HilbertNumQuot_forZ5(const ideal& I);

// --- System

// The processor time used by the process, in seconds, as the rational of exactly the double's
// value (its denominator a power of two).
QQ CpuTime_forZ5();
// The date and time at which this file was compiled: four blanks, the month and day of the
// compiler's date text, its time text, a blank and the year ("    Jun  5 09:25:16 2011").
std::string LibraryBuildDate();
// The same layout for a given date text ("Mmm dd yyyy") and time text ("hh:mm:ss").
std::string LibraryBuildDate(const std::string& dateText, const std::string& timeText);

} // namespace Zarta

#endif

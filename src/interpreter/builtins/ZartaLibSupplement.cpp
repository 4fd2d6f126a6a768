// The adapters between the built-in functions and the algebra library.
#include "builtins/ZartaLibSupplement.h"

#include "Zarta/DenseMatrix.h"
#include "Zarta/DenseUPolyRing.h"
#include "Zarta/MachineInteger.h"
#include "Zarta/MatrixForOrdering.h"
#include "Zarta/MatrixViews.h"
#include "Zarta/PPMonoid.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/PolyRing.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/TmpHilbert.h"
#include "Zarta/convert.h"
#include "Zarta/error.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <limits>

namespace Zarta {

// --- Numbers

ZZ NextPrime_forZ5(const ZZ& N)
{
    // Zero is refused along with the negatives, so the unsigned conversion that follows can fail
    // only because N is too large.
    if (sign(N) <= 0)
        ZARTA_THROW(ERR::NotNonNegative, "NextPrime_forZ5");
    std::uint32_t n = 0;
    if (!IsConvertible(n, N))
        ZARTA_THROW(ERR::ArgTooBig, "NextPrime_forZ5");
    // A result of 0 stands for no prime to return; it is turned into ArgTooBig here so that
    // callers never receive 0 as a prime.
    const std::int32_t p = NextPrime(MachineInteger(n));
    if (p == 0)
        ZARTA_THROW(ERR::ArgTooBig, "NextPrime_forZ5");
    return ZZ(p);
}

// Both arguments go through unsigned 32-bit integers, so a negative N or TrialLimit does not
// convert either and is reported as ArgTooBig, just like one that is too large. Zero passes these
// conversions and is left to SmoothFactor.
factorization<std::int32_t> SmoothFactor_forZ5(const ZZ& N, const ZZ& TrialLimit)
{
    std::uint32_t n = 0;
    if (!IsConvertible(n, N))
        ZARTA_THROW(ERR::ArgTooBig, "SmoothFactor_forZ5");
    std::uint32_t limit = 0;
    if (!IsConvertible(limit, TrialLimit))
        ZARTA_THROW(ERR::ArgTooBig, "SmoothFactor_forZ5");
    return SmoothFactor(MachineInteger(n), MachineInteger(limit));
}

// Folds from the left: {a, b, c} gives gcd(gcd(a, b), c). The list must not be empty, because the
// fold starts from its first element; a list of one element returns that element as it stands,
// without any call of gcd.
RingElem gcd_forZ5(const std::vector<RingElem>& v)
{
    RingElem result = v.front();
    for (std::size_t i = 1; i < v.size(); ++i)
        result = gcd(result, v[i]);
    return result;
}

// The same left fold as gcd_forZ5, with the same precondition: v holds at least one element.
RingElem lcm_forZ5(const std::vector<RingElem>& v)
{
    RingElem result = v.front();
    for (std::size_t i = 1; i < v.size(); ++i)
        result = lcm(result, v[i]);
    return result;
}

// --- Rings

std::vector<std::int32_t> ConvertToLongs(const std::vector<ZZ>& values, const std::string& caller)
{
    std::vector<std::int32_t> result;
    result.reserve(values.size());
    // Order and duplicates are kept. The first value outside the signed 32-bit range ends the
    // whole conversion with an error under the caller's name, so a partial list is never returned.
    for (const ZZ& N : values) {
        std::int32_t n = 0;
        if (!IsConvertible(n, N))
            ZARTA_THROW(ERR::BadSymbolRange, caller);
        result.push_back(n);
    }
    return result;
}

// --- Ideals

RingElem HilbertNumQuot_forZ5(const ideal& I)
{
    constexpr const char* where = "HilbertNumQuot_forZ5";
    const SparsePolyRing P = AsSparsePolyRing(RingOf(I));
    const std::int32_t d = GradingDim(P);
    if (d == 0)
        ZARTA_THROW(ERR::NYI, where);
    // With one grading row, HilbertNumQuot is used only when that row, the first of the ordering
    // matrix, is all ones. Weights (1, 1, 1) pass, while (1, 2, 1) stops at j = 1 with NYI.
    if (d == 1) {
        const matrix M = OrdMat(ordering(PPM(P)));
        for (std::int32_t j = 0; j < NumIndets(P); ++j)
            if (!IsOne(M(0, j)))
                ZARTA_THROW(ERR::NYI, where);
        return HilbertNumQuot(I);
    }
    // With two or more grading rows the numerator has one variable for each row, so it needs a
    // ring of its own: d indeterminates over the rationals.
    return MGHilbertNumQuot(NewPolyRing(RingQ(), d), I);
}

// --- Matrices

namespace {

// The value of N as a machine integer, or the error code with where.
std::int32_t machineIntegerOr(const ZZ& N, ERR::ID code, const char* where)
{
    // The target is signed, so negative values pass through here; only the size is tested. The
    // caller chooses the code so that the same overflow reads as a bad row, a bad column or a bad
    // matrix size.
    std::int32_t n = 0;
    if (!IsConvertible(n, N))
        ZARTA_THROW(code, where);
    return n;
}

// The checks of SetRow_forZ5 and SetCol_forZ5 for the row (column) index, and for a list of
// exactly as many elements as the row (column) has entries, all in the matrix's ring, before
// anything is written: the 0-based index.
std::int32_t checkedLine(const ConstMatrixView& M, const ZZ& index, bool isRow,
                         const std::vector<RingElem>& elements, const char* where)
{
    const ERR::ID code = isRow ? ERR::BadRowIndex : ERR::BadColIndex;
    const std::int32_t i = ZeroBasedIndex(machineIntegerOr(index, code, where));
    const std::int32_t count = isRow ? NumCols(M) : NumRows(M);
    // A row or column without entries leaves the callers' loops nothing to write, so the index
    // range and the length of the list are not examined in this case.
    if (count == 0)
        return i;
    // The index is tested against the number of lines, not against the length of one. For row 3 of
    // a 2 by 4 matrix, i is 2 and lines is 2, so BadRowIndex is raised.
    const std::int32_t lines = isRow ? NumRows(M) : NumCols(M);
    if (i < 0 || i >= lines)
        ZARTA_THROW(code, where);
    if (elements.size() != static_cast<std::size_t>(count))
        ZARTA_THROW(ERR::BadArraySize, where);
    // All owners are compared before the callers write their first entry. If the third element
    // belonged to another ring and were found only while writing, the first two would already have
    // replaced old entries.
    for (std::int32_t k = 0; k < count; ++k)
        if (owner(elements[static_cast<std::size_t>(k)]) != RingOf(M))
            ZARTA_THROW(ERR::MixedRings, where);
    return i;
}

} // namespace

// Sizes that do not fit are reported as BadRowIndex or BadColIndex here, whereas ZeroMat_forZ5 and
// IdentityMat_forZ5 use BadMatrixSize. Negative sizes convert and are passed on to NewDenseMat.
matrix NewDenseMat_forZ5(const ring& R, const ZZ& Rows, const ZZ& Cols)
{
    const std::int32_t n = machineIntegerOr(Rows, ERR::BadRowIndex, "NewDenseMat_forZ5");
    const std::int32_t m = machineIntegerOr(Cols, ERR::BadColIndex, "NewDenseMat_forZ5");
    return NewDenseMat(R, n, m);
}

MatrixView ZeroMat_forZ5(const ring& R, const ZZ& Rows, const ZZ& Cols)
{
    const std::int32_t n = machineIntegerOr(Rows, ERR::BadMatrixSize, "ZeroMat_forZ5");
    const std::int32_t m = machineIntegerOr(Cols, ERR::BadMatrixSize, "ZeroMat_forZ5");
    return ZeroMat(R, n, m);
}

// Unlike the overload without x, this one passes x on to FilledMat, so the entries are x and need
// not be zero.
MatrixView ZeroMat_forZ5(const ring& R, const ZZ& Rows, const ZZ& Cols, ConstRefRingElem x)
{
    const std::int32_t n = machineIntegerOr(Rows, ERR::BadMatrixSize, "ZeroMat_forZ5");
    const std::int32_t m = machineIntegerOr(Cols, ERR::BadMatrixSize, "ZeroMat_forZ5");
    return FilledMat(R, n, m, x);
}

MatrixView IdentityMat_forZ5(const ring& R, const ZZ& N)
{
    return IdentityMat(R, machineIntegerOr(N, ERR::BadMatrixSize, "IdentityMat_forZ5"));
}

ConstMatrixView transposed_forZ5(const ConstMatrixView& M)
{
    return transpose(M);
}

std::vector<RingElem> GetRow_forZ5(const ConstMatrixView& M, const ZZ& I)
{
    const std::int32_t i = ZeroBasedIndex(machineIntegerOr(I, ERR::BadRowIndex, "GetRow_forZ5"));
    std::vector<RingElem> row;
    for (std::int32_t j = 0; j < NumCols(M); ++j)
        row.emplace_back(M(i, j));
    return row;
}

// The counterpart of GetRow_forZ5: the column index stays fixed while the row index runs, and a
// matrix without rows gives an empty list.
std::vector<RingElem> GetCol_forZ5(const ConstMatrixView& M, const ZZ& J)
{
    const std::int32_t j = ZeroBasedIndex(machineIntegerOr(J, ERR::BadColIndex, "GetCol_forZ5"));
    std::vector<RingElem> column;
    for (std::int32_t i = 0; i < NumRows(M); ++i)
        column.emplace_back(M(i, j));
    return column;
}

// Both indices are converted before the write, so an index that does not fit leaves M unchanged.
void SetEntry_forZ5(MatrixView& M, const ZZ& I, const ZZ& J, ConstRefRingElem x)
{
    const std::int32_t i = machineIntegerOr(I, ERR::BadRowIndex, "SetEntry_forZ5");
    const std::int32_t j = machineIntegerOr(J, ERR::BadColIndex, "SetEntry_forZ5");
    SetEntry(M, ZeroBasedIndex(i), ZeroBasedIndex(j), x);
}

// The loop indexes elements without a check of its own; it relies on checkedLine having matched
// the length of the list to the number of columns.
void SetRow_forZ5(MatrixView& M, const ZZ& I, const std::vector<RingElem>& elements)
{
    const std::int32_t i = checkedLine(M, I, true, elements, "SetRow_forZ5");
    for (std::int32_t j = 0; j < NumCols(M); ++j)
        SetEntry(M, i, j, elements[static_cast<std::size_t>(j)]);
}

// As in SetRow_forZ5, checkedLine has to come first: it guarantees one element for each row before
// the loop starts writing.
void SetCol_forZ5(MatrixView& M, const ZZ& J, const std::vector<RingElem>& elements)
{
    const std::int32_t j = checkedLine(M, J, false, elements, "SetCol_forZ5");
    for (std::int32_t i = 0; i < NumRows(M); ++i)
        SetEntry(M, i, j, elements[static_cast<std::size_t>(i)]);
}

// --- Polynomials

namespace {

// f's ring as a polynomial ring: ERR::NotElemPolyRing with where otherwise.
PolyRing polyRingOf(ConstRefRingElem f, const char* where)
{
    if (!IsPolyRing(owner(f)))
        ZARTA_THROW(ERR::NotElemPolyRing, where);
    return PolyRing(owner(f));
}

// For each term of f, leading term first, make(coefficient, power product) in a sparse ring,
// or makeDense(coefficient, degree) in a dense univariate ring, where the terms are the
// non-zero coefficients from the degree of f down to 0.
template <typename Make, typename MakeDense>
std::vector<RingElem> termsOf(ConstRefRingElem f, const char* where, Make make, MakeDense makeDense)
{
    const PolyRing P = polyRingOf(f, where);
    std::vector<RingElem> result;
    if (IsSparsePolyRing(P)) {
        const SparsePolyRing S(P);
        for (PolyIter it = BeginIter(f); !IsEnded(it); ++it)
            result.push_back(make(S, coeff(it), PP(it)));
        return result;
    }
    const DenseUPolyRing D = AsDenseUPolyRing(P);
    // The loop starts at the degree, one less than myDegPlus1; when that returns 0 the loop does
    // not run and the list is empty. For x^2 + 3 it visits d = 2, 1, 0 and skips the zero
    // coefficient at d = 1, leaving two terms.
    for (std::int32_t d = D->myDegPlus1(raw(f)) - 1; d >= 0; --d) {
        const ConstRefRingElem c = D->myCoeff(raw(f), d);
        if (!IsZero(c))
            result.push_back(makeDense(D, c, d));
    }
    return result;
}

} // namespace

// Both callbacks ignore the ring and the power product, so the results are elements of the
// coefficient ring, not constants of the polynomial ring.
std::vector<RingElem> coefficients_forZ5(ConstRefRingElem f)
{
    return termsOf(
        f, "coefficients_forZ5",
        [](const SparsePolyRing&, ConstRefRingElem c, const ConstRefPPMonoidElem&) {
            return RingElem(c);
        },
        [](const DenseUPolyRing&, ConstRefRingElem c, std::int32_t) { return RingElem(c); });
}

RingElem CoeffOfTerm_forZ5(ConstRefRingElem f, ConstRefRingElem t)
{
    const PolyRing P = polyRingOf(f, "CoeffOfTerm_forZ5");
    // t must have coefficient 1: x^2 is accepted and 3*x^2 is refused. IsMonomial is tested first,
    // so LC is taken only of a monomial.
    if (!IsMonomial(t) || !IsOne(LC(t)))
        ZARTA_THROW(ERR::BadArg, "CoeffOfTerm_forZ5");
    if (!IsSparsePolyRing(P)) {
        const DenseUPolyRing D = AsDenseUPolyRing(P);
        const std::int32_t d = StdDeg(t);
        // A degree above that of f has no stored coefficient to read. For f = x^2 + 3 and t = x^5,
        // 5 >= 3 holds and the answer is the zero of the coefficient ring.
        if (d >= D->myDegPlus1(raw(f)))
            return RingElem(CoeffRing(P));
        return RingElem(D->myCoeff(raw(f), d));
    }
    const ConstRefPPMonoidElem s = LPP(t);
    // A linear search through the terms of f; when no power product equals s, the zero of the
    // coefficient ring is returned.
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it)
        if (PP(it) == s)
            return RingElem(coeff(it));
    return RingElem(CoeffRing(P));
}

std::vector<RingElem> support_forZ5(ConstRefRingElem f)
{
    const PolyRing P = polyRingOf(f, "support_forZ5");
    if (!IsSparsePolyRing(P))
        ZARTA_THROW("SupportDense is disabled", "SupportDense");
    const SparsePolyRing S(P);
    std::vector<RingElem> result;
    // Each power product becomes an element of f's ring with coefficient 1, so 3*x^2 - 5 gives x^2
    // and 1, in the order of the terms.
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it)
        result.push_back(monomial(S, one(CoeffRing(S)), PP(it)));
    return result;
}

// Keeps the coefficients, unlike support_forZ5, and handles dense univariate rings too: 3*x^2 - 5
// gives 3*x^2 and -5.
std::vector<RingElem> monomials_forZ5(ConstRefRingElem f)
{
    return termsOf(
        f, "monomials_forZ5",
        [](const SparsePolyRing& S, ConstRefRingElem c, const ConstRefPPMonoidElem& pp) {
            return monomial(S, c, pp);
        },
        [](const DenseUPolyRing& D, ConstRefRingElem c, std::int32_t d) {
            return monomial(D, c, d);
        });
}

RingElem LM_forZ5(ConstRefRingElem f)
{
    const PolyRing P = polyRingOf(f, "LM_forZ5");
    if (!IsSparsePolyRing(P)) {
        const std::int32_t d = StdDeg(f);
        // The coefficient lives in the coefficient ring and has to be mapped into P before it can
        // be multiplied by the power of the indeterminate.
        return IndetPower(P, 0, d) * CoeffEmbeddingHom(P)(LC(f));
    }
    const SparsePolyRing S(P);
    const ConstRefPPMonoidElem pp = LPP(f);
    return monomial(S, LC(f), pp);
}

// Returns the leading power product as a polynomial with coefficient 1, not as an element of the
// power-product monoid, so that it can be used in ring arithmetic with f.
RingElem LPP_forZ5(ConstRefRingElem f)
{
    const PolyRing P = polyRingOf(f, "LPP_forZ5");
    if (!IsSparsePolyRing(P))
        return IndetPower(P, 0, StdDeg(f));
    const SparsePolyRing S(P);
    return monomial(S, one(CoeffRing(S)), LPP(f));
}

RingElem LT_forZ5(ConstRefRingElem f)
{
    return LPP_forZ5(f);
}

bool IsTerm_forZ5(ConstRefRingElem f)
{
    return IsMonomial(f) && IsOne(LC(f));
}

std::vector<ZZ> wdeg_forZ5(ConstRefRingElem f)
{
    const degree d = wdeg(f);
    std::vector<ZZ> result;
    // One entry for each component of the grading; a grading of dimension 0 gives an empty list.
    for (std::int32_t i = 0; i < GradingDim(d); ++i)
        result.push_back(d[i]);
    return result;
}

RingElem DensePoly_forZ5(const ring& R, const ZZ& d)
{
    const PolyRing P = AsPolyRing(R);
    std::int32_t degree = 0;
    if (!IsConvertible(degree, d))
        ZARTA_THROW(ERR::ArgTooBig, "DensePoly_forZ5");
    if (degree < 0)
        ZARTA_THROW(ERR::NotNonNegative, "DensePoly_forZ5");
    // The only power product of degree 0 is 1, whatever the number of indeterminates, so the
    // enumeration is not needed.
    if (degree == 0)
        return RingElem(one(P));
    if (!IsSparsePolyRing(P))
        return IndetPower(P, 0, degree);
    const SparsePolyRing S(P);
    const std::int32_t n = NumIndets(S);
    // NB: x[0]^d is one of the terms, and power products hold exponents of 16 bits.
    if (n > 0 && degree > std::numeric_limits<std::uint16_t>::max())
        ZARTA_THROW(ERR::ExpTooBig, "DensePoly_forZ5");
    // NB: the number of terms, binomial(n + d - 1, n - 1), must be countable by a machine
    // integer, as NumTerms counts it.
    std::int32_t terms = 0;
    // The sum is formed in ZZ, so it cannot overflow before the test. For n = 3 and d = 2 it is
    // binomial(4, 2) = 6. Without indeterminates terms stays 0, no power product is made, and the
    // result is the zero polynomial.
    if (n > 0 && !IsConvertible(terms, binomial(ZZ(n) + ZZ(degree) - 1, ZZ(n - 1))))
        ZARTA_THROW(ERR::ArgTooBig, "DensePoly_forZ5");
    // The exponent vectors of degree d, one after the other: the last exponent takes what the
    // others leave; the next vector moves one unit from the rightmost non-zero exponent before
    // the last one step to the right and puts everything after it back at that position.
    std::vector<PPMonoidElem> powerProducts;
    powerProducts.reserve(static_cast<std::size_t>(terms));
    std::vector<std::int32_t> exponents(static_cast<std::size_t>(n), 0);
    if (n > 0) {
        exponents[0] = degree;
        // For n = 3 and degree 2 the vectors are (2,0,0), (1,1,0), (1,0,1), (0,2,0), (0,1,1),
        // (0,0,2). After the last one, no exponent before the final position is non-zero, so j
        // falls to -1 and the loop ends.
        for (;;) {
            powerProducts.emplace_back(PPM(S), exponents);
            if (n == 1)
                break;
            std::int32_t j = n - 2;
            while (j >= 0 && exponents[static_cast<std::size_t>(j)] == 0)
                --j;
            if (j < 0)
                break;
            const auto last = static_cast<std::size_t>(n - 1);
            const std::int32_t rest = exponents[last];
            // The last exponent must be cleared before position j + 1 is written: when j is n - 2
            // the two are the same position, and clearing afterwards would lose the units just
            // moved.
            exponents[last] = 0;
            --exponents[static_cast<std::size_t>(j)];
            exponents[static_cast<std::size_t>(j) + 1] = rest + 1;
        }
    }
    // The vectors come out in lexicographic order, which need not be the ring's own. Under a
    // degree reverse lexicographic ordering y^2 is greater than x*z, yet (1,0,1) is produced
    // before (0,2,0). PushBack appends at the end, so the terms must arrive in decreasing order.
    std::sort(powerProducts.begin(), powerProducts.end(),
              [](const PPMonoidElem& a, const PPMonoidElem& b) { return a > b; });
    RingElem result(S);
    for (const PPMonoidElem& pp : powerProducts)
        PushBack(result, one(CoeffRing(S)), pp);
    return result;
}

// --- Orderings and gradings

namespace {

// Shared by the ordering matrices below. It tests only that N fits; a negative size is passed on
// to the function that builds the matrix.
std::int32_t orderingSize(const ZZ& N, const char* where)
{
    std::int32_t n = 0;
    if (!IsConvertible(n, N))
        ZARTA_THROW(ERR::BadRowIndex, where);
    return n;
}

} // namespace

// The rows of the identity compare the first exponent, then the second, and so on, which is the
// lexicographic ordering. NewDenseMat turns the identity view into a matrix with its own entries.
matrix LexMat_forZ5(const ZZ& N)
{
    return NewDenseMat(IdentityMat(RingZ(), orderingSize(N, "LexMat_forZ5")));
}

matrix RevLexMat_forZ5(const ZZ& N)
{
    return RevLexMat(orderingSize(N, "RevLexMat_forZ5"));
}

matrix StdDegLexMat_forZ5(const ZZ& N)
{
    return StdDegLexMat(orderingSize(N, "StdDegLexMat_forZ5"));
}

matrix StdDegRevLexMat_forZ5(const ZZ& N)
{
    return StdDegRevLexMat(orderingSize(N, "StdDegRevLexMat_forZ5"));
}

matrix XelMat_forZ5(const ZZ& N)
{
    return XelMat(orderingSize(N, "XelMat_forZ5"));
}

matrix ExtractOrdMat_forZ5(const ConstMatrixView& M)
{
    return NewMatMinimize(M);
}

matrix ord_forZ5(const ring& R)
{
    return OrdMat(ordering(PPM(AsSparsePolyRing(R))));
}

// The grading is held in the first GradingDim rows of the ordering matrix, so those rows are taken
// with all columns. An ordering on 3 indeterminates with a grading of dimension 1 gives a 1 by 3
// matrix.
matrix WeightsMatrix_forZ5(const ring& R)
{
    const SparsePolyRing P = AsSparsePolyRing(R);
    const matrix M = OrdMat(ordering(PPM(P)));
    std::vector<std::int32_t> rows(static_cast<std::size_t>(GradingDim(P)));
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<std::int32_t>(i);
    std::vector<std::int32_t> cols(static_cast<std::size_t>(NumCols(M)));
    for (std::size_t j = 0; j < cols.size(); ++j)
        cols[j] = static_cast<std::int32_t>(j);
    // Copied into a new matrix because submat is a view of M, which is destroyed on return.
    return NewDenseMat(submat(ConstMatrixView(M), rows, cols));
}

std::int32_t GradingDim_forZ5(const ring& R)
{
    return GradingDim(AsSparsePolyRing(R));
}

// --- System

QQ CpuTime_forZ5()
{
    // NB: the processor time of the process, not the calendar: a computation that waits (sleep,
    // a pause in the debugger) does not advance it.
    const double seconds = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
    QQ result;
    // A finite double is itself a rational number, so nothing is rounded here: 0.5 seconds becomes
    // 1/2. A time such as 0.1 becomes the fraction that the double really holds, which is not
    // 1/10.
    IsConvertible(result, seconds);
    return result;
}

// Expects dateText in the form "Mmm dd yyyy", where position 6 is the space before the year. That
// space is used twice, at the end of the first piece and at the start of the last, so the time
// lands between day and year: "    Mmm dd hh:mm:ss yyyy".
std::string LibraryBuildDate(const std::string& dateText, const std::string& timeText)
{
    return "    " + dateText.substr(0, 7) + timeText + dateText.substr(6);
}

std::string LibraryBuildDate()
{
    // The preprocessor fills in both macros when this source file is compiled, so a build that
    // recompiles only other files keeps the earlier text.
    return LibraryBuildDate(__DATE__, __TIME__);
}

} // namespace Zarta

// Matrix arithmetic (sums, products, powers, norms) and linear algebra (determinants, ranks,
// inverses, adjugates, pseudo-inverses) over the rings of the library.
#include "Zarta/MatrixArith.h"

#include "Zarta/DenseMatrix.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/MatrixViews.h"
#include "Zarta/NumTheory.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SmallFpImpl.h"
#include "Zarta/convert.h"
#include "Zarta/error.h"
#include "matrices/MatrixArithKernels.h"

#include <gmp.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace Zarta {

namespace {

// ---------------------------------------------------------------------------------------------
// Fraction-free elimination.  A table holds the working copy of a matrix; step k takes the
// first non-zero entry p_k of its column on or below row k as pivot and replaces every other
// row entry x by (p_k*x - a*b) / p_(k-1), where a is the row's entry in the pivot column and b
// the pivot row's entry in x's column (p_(-1) = 1).  Every entry made so is a minor of the
// input (Sylvester's identity), so the divisions are exact in any integral domain and the
// entries grow only as the minors do.  Columns without a pivot are skipped, which is the same
// as eliminating the matrix without them.

struct Echelon
{
    std::int32_t rank = 0;
    // Whether an odd number of row exchanges was made.
    bool oddSwaps = false;
    // The column of each pivot, increasing.
    std::vector<std::int32_t> pivotCols;
};

// Eliminates the first pivotColLimit columns of A.  Forward elimination touches only the rows
// below each pivot, leaving an echelon form whose last pivot, for a square matrix of full rank,
// is the determinant of the row-exchanged matrix.  Jordan elimination also updates the rows
// above each pivot, right of its column: on [M | I], M square of full rank, the right half ends
// as d*M^-1 with d that determinant (the left half, which no later step reads, is not kept).
// With stopAtGap the elimination ends at the first column without a pivot.
template <typename Table>
Echelon FractionFreeEliminate(Table& A, std::int32_t pivotColLimit, bool jordan, bool stopAtGap)
{
    Echelon result;
    const std::int32_t rows = A.myNumRows();
    const std::int32_t cols = A.myNumCols();
    typename Table::Value previous = A.myOne();
    bool divide = false; // dividing by p_(-1) = 1 is skipped
    std::int32_t p = 0;
    for (std::int32_t j = 0; j < pivotColLimit && p < rows; ++j) {
        CheckForInterrupt("FractionFreeEliminate");
        std::int32_t i = p;
        while (i < rows && A.myIsZero(i, j))
            ++i;
        if (i == rows) {
            if (stopAtGap)
                break;
            continue;
        }
        if (i != p) {
            A.mySwapRows(i, p);
            result.oddSwaps = !result.oddSwaps;
        }
        for (std::int32_t r = jordan ? 0 : p + 1; r < rows; ++r) {
            if (r == p)
                continue;
            // Below the pivot row the entries left of column j are zero already; above it they
            // are read by no later step, so they are left as they are.
            for (std::int32_t l = j + 1; l < cols; ++l)
                A.myStep(r, l, p, j, previous, divide);
            A.mySetZero(r, j);
        }
        A.myCopyValue(previous, p, j);
        divide = true;
        result.pivotCols.push_back(j);
        ++p;
    }
    result.rank = p;
    return result;
}

// A working copy of big integers for the elimination, row by row, driven by GMP directly.
class IntegerTable
{
public:
    using Value = ZZ;

    IntegerTable(std::int32_t rows, std::int32_t cols)
        : myRows(rows), myCols(cols),
          myValues(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols))
    {}

    std::int32_t myNumRows() const { return myRows; }
    std::int32_t myNumCols() const { return myCols; }
    ZZ myOne() const { return ZZ(1); }
    ZZ& operator()(std::int32_t i, std::int32_t j)
    {
        return myValues[static_cast<std::size_t>(i) * static_cast<std::size_t>(myCols) +
                        static_cast<std::size_t>(j)];
    }
    bool myIsZero(std::int32_t i, std::int32_t j) { return IsZero((*this)(i, j)); }
    void mySwapRows(std::int32_t i1, std::int32_t i2)
    {
        for (std::int32_t l = 0; l < myCols; ++l)
            mpz_swap(mpzref((*this)(i1, l)), mpzref((*this)(i2, l)));
    }
    void myStep(std::int32_t r, std::int32_t l, std::int32_t p, std::int32_t j, const ZZ& previous,
                bool divide)
    {
        mpz_ptr x = mpzref((*this)(r, l));
        mpz_ptr t = mpzref(myScratch);
        mpz_mul(t, mpzref((*this)(p, j)), x);
        mpz_submul(t, mpzref((*this)(r, j)), mpzref((*this)(p, l)));
        if (divide)
            mpz_divexact(x, t, mpzref(previous));
        else
            mpz_swap(x, t);
    }
    void mySetZero(std::int32_t i, std::int32_t j) { mpz_set_ui(mpzref((*this)(i, j)), 0); }
    void myCopyValue(ZZ& dest, std::int32_t i, std::int32_t j) { dest = (*this)(i, j); }

private:
    std::int32_t myRows;
    std::int32_t myCols;
    std::vector<ZZ> myValues;
    ZZ myScratch;
};

// A working copy of elements of any integral domain, driven by the ring's exact division.
class ElemTable
{
public:
    using Value = RingElem;

    ElemTable(const ring& R, std::int32_t rows, std::int32_t cols)
        : myR(R), myRows(rows), myCols(cols),
          myValues(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), zero(R))
    {}

    std::int32_t myNumRows() const { return myRows; }
    std::int32_t myNumCols() const { return myCols; }
    RingElem myOne() const { return RingElem(one(myR)); }
    RingElem& operator()(std::int32_t i, std::int32_t j)
    {
        return myValues[static_cast<std::size_t>(i) * static_cast<std::size_t>(myCols) +
                        static_cast<std::size_t>(j)];
    }
    bool myIsZero(std::int32_t i, std::int32_t j) { return IsZero((*this)(i, j)); }
    void mySwapRows(std::int32_t i1, std::int32_t i2)
    {
        for (std::int32_t l = 0; l < myCols; ++l)
            swap((*this)(i1, l), (*this)(i2, l));
    }
    void myStep(std::int32_t r, std::int32_t l, std::int32_t p, std::int32_t j,
                const RingElem& previous, bool divide)
    {
        RingElem t = (*this)(p, j) * (*this)(r, l) - (*this)(r, j) * (*this)(p, l);
        if (divide)
            t /= previous;
        swap((*this)(r, l), t);
    }
    void mySetZero(std::int32_t i, std::int32_t j) { (*this)(i, j) = MachineInteger(0); }
    void myCopyValue(RingElem& dest, std::int32_t i, std::int32_t j) { dest = (*this)(i, j); }

private:
    ring myR;
    std::int32_t myRows;
    std::int32_t myCols;
    std::vector<RingElem> myValues;
};

// The entries of M over a ring of integers, as big integers.
IntegerTable IntegerEntries(const ConstMatrixViewBase& M, std::int32_t extraCols = 0)
{
    IntegerTable A(M.myNumRows(), M.myNumCols() + extraCols);
    for (std::int32_t i = 0; i < M.myNumRows(); ++i)
        for (std::int32_t j = 0; j < M.myNumCols(); ++j)
            IsInteger(A(i, j), M.myEntry(i, j));
    return A;
}

// The entries of M over a field of rationals with each row multiplied by the lcm of its
// denominators, so that all are integers, followed by extraCols zero columns; scale becomes the
// product of those multipliers, and multipliers, when given, receives them row by row.
IntegerTable ClearedRationalEntries(const ConstMatrixViewBase& M, ZZ& scale,
                                    std::int32_t extraCols = 0,
                                    std::vector<ZZ>* multipliers = nullptr)
{
    const std::int32_t rows = M.myNumRows();
    const std::int32_t cols = M.myNumCols();
    IntegerTable A(rows, cols + extraCols);
    std::vector<QQ> row(static_cast<std::size_t>(cols));
    ZZ multiplier;
    ZZ factor;
    scale = 1;
    for (std::int32_t i = 0; i < rows; ++i) {
        mpz_set_ui(mpzref(multiplier), 1);
        for (std::int32_t j = 0; j < cols; ++j) {
            IsRational(row[j], M.myEntry(i, j));
            mpz_lcm(mpzref(multiplier), mpzref(multiplier), mpq_denref(mpqref(row[j])));
        }
        for (std::int32_t j = 0; j < cols; ++j) {
            mpz_divexact(mpzref(factor), mpzref(multiplier), mpq_denref(mpqref(row[j])));
            mpz_mul(mpzref(A(i, j)), mpq_numref(mpqref(row[j])), mpzref(factor));
        }
        mpz_mul(mpzref(scale), mpzref(scale), mpzref(multiplier));
        if (multipliers != nullptr)
            multipliers->push_back(multiplier);
    }
    return A;
}

ElemTable ElemEntries(const ConstMatrixViewBase& M, std::int32_t extraCols = 0)
{
    ElemTable A(M.myRing(), M.myNumRows(), M.myNumCols() + extraCols);
    for (std::int32_t i = 0; i < M.myNumRows(); ++i)
        for (std::int32_t j = 0; j < M.myNumCols(); ++j)
            A(i, j) = M.myEntry(i, j);
    return A;
}

// The determinant from a finished forward elimination of a square table.
template <typename Table> typename Table::Value EchelonDet(Table& A, const Echelon& e)
{
    const std::int32_t n = A.myNumRows();
    typename Table::Value d = A.myOne();
    if (e.rank < n) {
        d = MachineInteger(0);
        return d;
    }
    A.myCopyValue(d, n - 1, n - 1);
    if (e.oddSwaps)
        d = -d;
    return d;
}

// ---------------------------------------------------------------------------------------------
// Elimination modulo a prime below 2^31, on machine words.  It serves the fields of such a
// characteristic whose entries are all images of integers (the arithmetic is then that of the
// prime subfield), and it certifies full ranks over the integers and the rationals: the rank
// modulo a prime is at most the rank, so a full rank modulo the prime is the rank.

// Arithmetic modulo a prime below 2^31 on 64-bit words, one remainder per product; a FixedP
// other than 0 is the prime itself, so that the compiler can replace the remainders.
template <std::uint64_t FixedP = 0> class WordPrimeArith
{
public:
    using value_t = std::uint64_t;

    explicit WordPrimeArith(std::uint64_t p) : myP(FixedP != 0 ? FixedP : p) {}

    value_t myReduce(const ZZ& N) const { return mpz_fdiv_ui(mpzref(N), myModulus()); }
    value_t myMul(value_t x, value_t y) const { return x * y % myModulus(); }
    value_t myNegate(value_t x) const { return x == 0 ? 0 : myModulus() - x; }
    // x + y*z, which is below 2^63.
    value_t myAddMul(value_t x, value_t y, value_t z) const { return (x + y * z) % myModulus(); }
    // x^(p-2).  Precondition: x is not 0.
    value_t myInverse(value_t x) const
    {
        value_t result = 1;
        for (std::uint64_t e = myModulus() - 2; e != 0; e /= 2) {
            if (e % 2 == 1)
                result = myMul(result, x);
            x = myMul(x, x);
        }
        return result;
    }

private:
    std::uint64_t myModulus() const { return FixedP != 0 ? FixedP : myP; }

    std::uint64_t myP;
};

// The arithmetic of the small prime fields, for the primes it accepts.
class SmallPrimeArith
{
public:
    using value_t = SmallFpImpl::value_t;

    explicit SmallPrimeArith(std::uint32_t p) : myF(p, ResidueSetting::NonNegativeResidues) {}

    value_t myReduce(const ZZ& N) const { return myF.myReduce(N); }
    value_t myMul(value_t x, value_t y) const { return myF.myMul(x, y); }
    value_t myNegate(value_t x) const { return myF.myNegate(x); }
    value_t myAddMul(value_t x, value_t y, value_t z) const
    {
        myF.myIsZeroAddMul(x, y, z);
        return x;
    }
    value_t myInverse(value_t x) const { return myF.myDiv(1, x); }

private:
    SmallFpImpl myF;
};

// The residues of a rows x cols matrix, row by row.
template <typename Arith> struct ResidueTable
{
    std::int32_t rows;
    std::int32_t cols;
    std::vector<typename Arith::value_t> values;
};

// Gaussian elimination of A modulo the prime, pivots the first non-zero entries; with
// stopAtGap it ends at the first column without a pivot.  *det, when given, becomes the
// determinant of the square A (zero when the elimination stopped).
template <typename Arith>
Echelon ModularEliminate(const Arith& F, ResidueTable<Arith>& A, bool stopAtGap,
                         typename Arith::value_t* det)
{
    using value_t = typename Arith::value_t;
    Echelon result;
    const std::int32_t rows = A.rows;
    const std::int32_t cols = A.cols;
    auto at = [&A, cols](std::int32_t i, std::int32_t j) -> value_t& {
        return A.values[static_cast<std::size_t>(i) * static_cast<std::size_t>(cols) +
                        static_cast<std::size_t>(j)];
    };
    value_t d = 1;
    std::int32_t p = 0;
    for (std::int32_t j = 0; j < cols && p < rows; ++j) {
        CheckForInterrupt("ModularEliminate");
        std::int32_t i = p;
        while (i < rows && at(i, j) == 0)
            ++i;
        if (i == rows) {
            if (stopAtGap)
                break;
            continue;
        }
        if (i != p) {
            std::swap_ranges(&at(i, 0), &at(i, 0) + cols, &at(p, 0));
            result.oddSwaps = !result.oddSwaps;
        }
        d = F.myMul(d, at(p, j));
        const value_t inverse = F.myInverse(at(p, j));
        for (std::int32_t r = p + 1; r < rows; ++r) {
            if (at(r, j) == 0)
                continue;
            const value_t f = F.myNegate(F.myMul(at(r, j), inverse));
            for (std::int32_t l = j + 1; l < cols; ++l)
                at(r, l) = F.myAddMul(at(r, l), f, at(p, l));
            at(r, j) = 0;
        }
        result.pivotCols.push_back(j);
        ++p;
    }
    result.rank = p;
    if (det != nullptr)
        *det = p < rows ? 0 : (result.oddSwaps ? F.myNegate(d) : d);
    return result;
}

// Arithmetic modulo a prime below 2^31 on 64-bit words with Barrett's reduction: a product by
// the precomputed floor(2^64 / p) and a shift in place of each division.
class BarrettPrimeArith
{
public:
    using value_t = std::uint64_t;

    explicit BarrettPrimeArith(std::uint64_t p) : myP(p), myInverseP(~std::uint64_t{0} / p) {}

    value_t myReduce(const ZZ& N) const { return mpz_fdiv_ui(mpzref(N), myP); }
    value_t myMul(value_t x, value_t y) const { return myReduceWord(x * y); }
    value_t myNegate(value_t x) const { return x == 0 ? 0 : myP - x; }
    // x + y*z, which is below 2^63.
    value_t myAddMul(value_t x, value_t y, value_t z) const { return myReduceWord(x + y * z); }
    // x^(p-2).  Precondition: x is not 0.
    value_t myInverse(value_t x) const
    {
        value_t result = 1;
        for (std::uint64_t e = myP - 2; e != 0; e /= 2) {
            if (e % 2 == 1)
                result = myMul(result, x);
            x = myMul(x, x);
        }
        return result;
    }

    // x mod p, for any x: the estimated quotient falls short of the true one by at most two.
    value_t myReduceWord(std::uint64_t x) const
    {
        // NB: __extension__ keeps -Wpedantic quiet about the compiler's 128-bit integers.
        __extension__ using UInt128 = unsigned __int128;
        const auto q = static_cast<std::uint64_t>((UInt128{x} * myInverseP) >> 64);
        std::uint64_t r = x - q * myP;
        while (r >= myP)
            r -= myP;
        return r;
    }

private:
    std::uint64_t myP;
    std::uint64_t myInverseP;
};

// The residues of an integer table.
template <typename Arith> ResidueTable<Arith> Reduce(const Arith& F, IntegerTable& A)
{
    ResidueTable<Arith> residues{A.myNumRows(), A.myNumCols(), {}};
    residues.values.reserve(static_cast<std::size_t>(A.myNumRows()) *
                            static_cast<std::size_t>(A.myNumCols()));
    for (std::int32_t i = 0; i < A.myNumRows(); ++i)
        for (std::int32_t j = 0; j < A.myNumCols(); ++j)
            residues.values.push_back(F.myReduce(A(i, j)));
    return residues;
}

// The prime of the rank certificates: the largest prime below 2^31.
constexpr std::uint64_t ourCertificatePrime = 2147483647;

// From this size on, the determinant of an integer matrix is computed modulo word primes: below
// it fraction-free elimination, whose entries then stay a few words long, is as fast.
constexpr std::int32_t ourMultiModularDetMinSize = 12;
// The primes of the determinants are below 2^26: a product of two residues is below 2^52, so an
// entry takes 2^11 - 1 updates before it must be reduced, and the updates are plain products
// and sums of words, which the compiler vectorises.
constexpr std::int32_t ourLazyDetPrimeBits = 26;
constexpr std::int32_t ourLazyDetMaxUpdates = 2047;

// row[l] += f * pivot[l] for l < count.
void AddWordMultiple(std::uint64_t* __restrict row, const std::uint32_t* __restrict pivot,
                     std::uint32_t f, std::size_t count)
{
    for (std::size_t l = 0; l < count; ++l)
        row[l] += std::uint64_t{f} * pivot[l];
}

// The determinant modulo p < 2^26 of the n x n residues a (row by row, each below p), which the
// elimination overwrites.  The entries below the pivot row are reduced only when read as a
// pivot column or row, and before they could reach 2^63.
std::uint64_t LazyModularDet(std::vector<std::uint64_t>& a, std::int32_t n,
                             const BarrettPrimeArith& F, std::uint64_t p)
{
    const auto un = static_cast<std::size_t>(n);
    const auto at = [&a, un](std::int32_t i, std::int32_t j) -> std::uint64_t& {
        return a[static_cast<std::size_t>(i) * un + static_cast<std::size_t>(j)];
    };
    std::uint64_t d = 1;
    bool odd = false;
    std::int32_t updates = 0;
    std::vector<std::uint32_t> pivot;
    for (std::int32_t j = 0; j < n; ++j) {
        // One elimination of a large matrix takes seconds: Ctrl-C is seen at every column.
        if ((j & 15) == 0)
            CheckForInterrupt("MultiModularDet");
        if (updates == ourLazyDetMaxUpdates) {
            for (std::size_t k = static_cast<std::size_t>(j) * un; k < a.size(); ++k)
                a[k] = F.myReduceWord(a[k]);
            updates = 0;
        }
        std::int32_t i = j;
        for (; i < n; ++i) {
            at(i, j) = F.myReduceWord(at(i, j));
            if (at(i, j) != 0)
                break;
        }
        if (i == n)
            return 0;
        if (i != j) {
            std::swap_ranges(&at(i, 0), &at(i, 0) + n, &at(j, 0));
            odd = !odd;
        }
        for (std::int32_t l = j; l < n; ++l)
            at(j, l) = F.myReduceWord(at(j, l));
        d = F.myMul(d, at(j, j));
        const std::uint64_t inverse = F.myInverse(at(j, j));
        // NB: the pivot row's tail in 32-bit words, so that each update is a product of two
        // 32-bit words, which vector instructions compute.
        const auto tail = static_cast<std::size_t>(n - j - 1);
        pivot.resize(tail);
        for (std::size_t l = 0; l < tail; ++l)
            pivot[l] = static_cast<std::uint32_t>(at(j, j + 1 + static_cast<std::int32_t>(l)));
        for (std::int32_t r = j + 1; r < n; ++r) {
            const std::uint64_t c = F.myReduceWord(at(r, j));
            if (c == 0)
                continue;
            // row r += (p - c/pivot) * row j, every product below 2^52.
            const auto f = static_cast<std::uint32_t>(p - F.myMul(c, inverse));
            AddWordMultiple(&at(r, j + 1), pivot.data(), f, tail);
            at(r, j) = 0;
        }
        ++updates;
    }
    return odd ? F.myNegate(d) : d;
}

// The determinant of the square integer matrix A from its determinants modulo primes below
// 2^26, combined by Chinese remaindering until the product of the primes exceeds twice
// Hadamard's bound on |det A| (the product of the rows' Euclidean lengths), so that the
// symmetric residue is the determinant.
ZZ MultiModularDet(IntegerTable& A)
{
    const std::int32_t n = A.myNumRows();
    // |det A| <= prod |row i| = sqrt(prod |row i|^2) < 2^(sum of the bits of |row i|^2 / 2).
    std::size_t squareBits = 0;
    ZZ square;
    for (std::int32_t i = 0; i < n; ++i) {
        mpz_set_ui(mpzref(square), 0);
        for (std::int32_t j = 0; j < n; ++j)
            mpz_addmul(mpzref(square), mpzref(A(i, j)), mpzref(A(i, j)));
        if (IsZero(square))
            return ZZ(0);
        squareBits += mpz_sizeinbase(mpzref(square), 2);
    }
    const std::size_t neededBits = (squareBits + 1) / 2 + 2;
    ZZ value(0);
    ZZ modulus(1);
    std::vector<std::uint64_t> residues;
    std::int32_t p = PrevPrime(std::int32_t{1} << ourLazyDetPrimeBits);
    while (mpz_sizeinbase(mpzref(modulus), 2) <= neededBits) {
        CheckForInterrupt("MultiModularDet");
        const auto up = static_cast<std::uint64_t>(p);
        const BarrettPrimeArith F(up);
        residues.clear();
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t j = 0; j < n; ++j)
                residues.push_back(F.myReduce(A(i, j)));
        const std::uint64_t d = LazyModularDet(residues, n, F, up);
        // value += modulus * ((d - value) / modulus mod p), so that value = d mod p too.
        const std::uint64_t m = F.myReduce(modulus);
        const std::uint64_t v = F.myReduce(value);
        const std::uint64_t t = F.myMul(F.myReduceWord(d + up - v), F.myInverse(m));
        mpz_addmul_ui(mpzref(value), mpzref(modulus), static_cast<unsigned long>(t));
        mpz_mul_ui(mpzref(modulus), mpzref(modulus), static_cast<unsigned long>(p));
        p = PrevPrime(p);
    }
    // The symmetric residue.
    ZZ half;
    mpz_fdiv_q_2exp(mpzref(half), mpzref(modulus), 1);
    if (value > half)
        value -= modulus;
    return value;
}

// The echelon of the integer matrix A modulo the certificate prime when it has full rank there,
// which is then A's rank with a maximal set of independent columns; nothing otherwise.
std::optional<Echelon> CertifiedFullRank(IntegerTable& A)
{
    const WordPrimeArith<ourCertificatePrime> F(ourCertificatePrime);
    ResidueTable<WordPrimeArith<ourCertificatePrime>> residues = Reduce(F, A);
    Echelon e = ModularEliminate(F, residues, false, nullptr);
    if (e.rank == std::min(A.myNumRows(), A.myNumCols()))
        return e;
    return std::nullopt;
}

// Elimination of M over a field of characteristic p, 2 <= p < 2^31, all of whose entries are
// images of integers.  Answers nothing when the ring is of another kind or an entry is not an
// integer; otherwise the echelon, with *det (when given) the determinant of a square M.
template <typename Arith>
std::optional<Echelon> PrimeSubfieldEliminate(const Arith& F, const ConstMatrixViewBase& M,
                                              bool stopAtGap, RingElem* det)
{
    ResidueTable<Arith> A{M.myNumRows(), M.myNumCols(), {}};
    A.values.reserve(static_cast<std::size_t>(A.rows) * static_cast<std::size_t>(A.cols));
    ZZ N;
    for (std::int32_t i = 0; i < A.rows; ++i)
        for (std::int32_t j = 0; j < A.cols; ++j) {
            if (!IsInteger(N, M.myEntry(i, j)))
                return std::nullopt;
            A.values.push_back(F.myReduce(N));
        }
    typename Arith::value_t d = 0;
    const Echelon e = ModularEliminate(F, A, stopAtGap, det != nullptr ? &d : nullptr);
    if (det != nullptr)
        *det = ZZ(MachineInteger(static_cast<std::int64_t>(d)));
    return e;
}

std::optional<Echelon> SmallCharacteristicEliminate(const ConstMatrixViewBase& M, bool stopAtGap,
                                                    RingElem* det)
{
    std::int32_t p = 0;
    if (!IsField(M.myRing()) || !IsConvertible(p, characteristic(M.myRing())) || p < 2)
        return std::nullopt;
    if (SmallFpImpl::IsGoodCtorArg(p))
        return PrimeSubfieldEliminate(SmallPrimeArith(static_cast<std::uint32_t>(p)), M, stopAtGap,
                                      det);
    return PrimeSubfieldEliminate(WordPrimeArith<>(static_cast<std::uint64_t>(p)), M, stopAtGap,
                                  det);
}

// ---------------------------------------------------------------------------------------------
// Gaussian elimination over a field, on a dense working copy through its row operations.

matrix DenseCopy(const ConstMatrixViewBase& M)
{
    matrix A = NewDenseMat(M.myRing(), M.myNumRows(), M.myNumCols());
    for (std::int32_t i = 0; i < M.myNumRows(); ++i)
        for (std::int32_t j = 0; j < M.myNumCols(); ++j)
            A->mySetEntry(i, j, M.myEntry(i, j));
    return A;
}

// The first row i >= from with a non-zero entry in column j, or the number of rows.
std::int32_t FirstNonZeroInCol(const matrix& A, std::int32_t from, std::int32_t j)
{
    std::int32_t i = from;
    while (i < NumRows(A) && IsZero(A->myEntry(i, j)))
        ++i;
    return i;
}

RingElem FieldDet(const ConstMatrixViewBase& M)
{
    const std::int32_t n = M.myNumRows();
    matrix A = DenseCopy(M);
    RingElem c(one(M.myRing()));
    for (std::int32_t k = 0; k < n; ++k) {
        CheckForInterrupt("FieldDet");
        const std::int32_t i = FirstNonZeroInCol(A, k, k);
        if (i == n)
            return RingElem(M.myRing());
        if (i != k) {
            A->mySwapRows(i, k);
            c = -c;
        }
        const RingElem p(A->myEntry(k, k));
        c *= p;
        for (std::int32_t r = k + 1; r < n; ++r)
            A->myAddRowMul(r, k, -A->myEntry(r, k) / p);
    }
    return c;
}

Echelon FieldEchelon(const ConstMatrixViewBase& M)
{
    Echelon result;
    const std::int32_t rows = M.myNumRows();
    const std::int32_t cols = M.myNumCols();
    matrix A = DenseCopy(M);
    std::int32_t p = 0;
    for (std::int32_t j = 0; j < cols && p < rows; ++j) {
        CheckForInterrupt("FieldEchelon");
        const std::int32_t i = FirstNonZeroInCol(A, p, j);
        if (i == rows)
            continue;
        if (i != p)
            A->mySwapRows(i, p);
        const RingElem pivot(A->myEntry(p, j));
        for (std::int32_t r = p + 1; r < rows; ++r)
            A->myAddRowMul(r, p, -A->myEntry(r, j) / pivot);
        result.pivotCols.push_back(j);
        ++p;
    }
    result.rank = p;
    return result;
}

// ---------------------------------------------------------------------------------------------
// Determinant and rank by the elimination that suits the ring.

RingElem EliminationDet(const ConstMatrixViewBase& M)
{
    const ring& R = M.myRing();
    const std::int32_t n = M.myNumRows();
    if (IsZZ(R) || IsQQ(R)) {
        ZZ scale(1);
        IntegerTable A = IsZZ(R) ? IntegerEntries(M) : ClearedRationalEntries(M, scale);
        ZZ d;
        if (n >= ourMultiModularDetMinSize) {
            d = MultiModularDet(A);
        } else {
            const Echelon e = FractionFreeEliminate(A, n, false, true);
            d = EchelonDet(A, e);
        }
        if (IsZZ(R))
            return RingElem(R, d);
        return RingElem(R, QQ(d, scale));
    }
    if (IsField(R)) {
        RingElem d(R);
        if (SmallCharacteristicEliminate(M, true, &d))
            return d;
        return FieldDet(M);
    }
    ElemTable A = ElemEntries(M);
    const Echelon e = FractionFreeEliminate(A, n, false, true);
    return EchelonDet(A, e);
}

// The rank of M with the pivot columns of an echelon form: a maximal set of linearly
// independent columns.  Precondition: the ring is an integral domain.
Echelon EliminationEchelon(const ConstMatrixViewBase& M)
{
    const ring& R = M.myRing();
    if (IsZZ(R) || IsQQ(R)) {
        ZZ scale;
        IntegerTable A = IsZZ(R) ? IntegerEntries(M) : ClearedRationalEntries(M, scale);
        if (std::optional<Echelon> e = CertifiedFullRank(A))
            return *e;
        return FractionFreeEliminate(A, M.myNumCols(), false, false);
    }
    if (IsField(R)) {
        if (std::optional<Echelon> e = SmallCharacteristicEliminate(M, false, nullptr))
            return *e;
        return FieldEchelon(M);
    }
    ElemTable A = ElemEntries(M);
    return FractionFreeEliminate(A, M.myNumCols(), false, false);
}

// ---------------------------------------------------------------------------------------------
// Determinants without division, for the rings that are not integral domains.

// The coefficients of det(tI - M), from t^n down to t^0, by Berkowitz's algorithm: the
// characteristic polynomial of each trailing principal submatrix from that of the next smaller
// one, through a Toeplitz matrix of products R*A^k*C.  Only ring additions and multiplications
// are used, so it holds over any commutative ring; the cost is of the order n^4.
std::vector<RingElem> CharPolyCoefficients(const ConstMatrixViewBase& M)
{
    const ring& R = M.myRing();
    const std::int32_t n = M.myNumRows();
    std::vector<RingElem> p{RingElem(one(R))};
    for (std::int32_t k = n - 1; k >= 0; --k) {
        CheckForInterrupt("CharPolyCoefficients");
        // The trailing submatrix from k is [[a, rowPart], [colPart, A1]] with A1 of size m.
        const std::int32_t m = n - 1 - k;
        std::vector<RingElem> toeplitz{RingElem(one(R)), -M.myEntry(k, k)};
        std::vector<RingElem> q(static_cast<std::size_t>(m), zero(R)); // A1^s * colPart
        for (std::int32_t i = 0; i < m; ++i)
            q[i] = M.myEntry(k + 1 + i, k);
        for (std::int32_t s = 0; s < m; ++s) {
            RingElem rq(R);
            for (std::int32_t i = 0; i < m; ++i)
                rq += M.myEntry(k, k + 1 + i) * q[i];
            toeplitz.push_back(-rq);
            if (s + 1 == m)
                break;
            std::vector<RingElem> next(static_cast<std::size_t>(m), zero(R));
            for (std::int32_t i = 0; i < m; ++i)
                for (std::int32_t l = 0; l < m; ++l)
                    next[i] += M.myEntry(k + 1 + i, k + 1 + l) * q[l];
            q.swap(next);
        }
        // The new coefficients are the lower-triangular Toeplitz matrix times the old ones.
        std::vector<RingElem> newP(static_cast<std::size_t>(m) + 2, zero(R));
        for (std::int32_t i = 0; i < m + 2; ++i)
            for (std::int32_t j = 0; j <= i && j < m + 1; ++j)
                newP[i] += toeplitz[i - j] * p[j];
        p.swap(newP);
    }
    return p;
}

// The determinant over any commutative ring: the closed formulas up to 3 rows, elimination over
// an integral domain, Berkowitz's algorithm otherwise.  Precondition: M is square.
RingElem DetOverAnyRing(const ConstMatrixViewBase& M)
{
    const ring& R = M.myRing();
    const std::int32_t n = M.myNumRows();
    RingElem d(R);
    if (n == 0)
        d = MachineInteger(1);
    else if (n == 1)
        d = M.myEntry(0, 0);
    else if (n == 2)
        MatrixArithKernels::Det2x2(d, M);
    else if (n == 3)
        MatrixArithKernels::Det3x3(d, M);
    else if (IsIntegralDomain(R))
        d = EliminationDet(M);
    else {
        d = CharPolyCoefficients(M)[n];
        if (n % 2 == 1)
            d = -d;
    }
    return d;
}

// ---------------------------------------------------------------------------------------------
// Adjugates

// All indices 0 .. n-1 but skip.
std::vector<std::int32_t> AllBut(std::int32_t n, std::int32_t skip)
{
    std::vector<std::int32_t> indices;
    for (std::int32_t i = 0; i < n; ++i)
        if (i != skip)
            indices.push_back(i);
    return indices;
}

// The cofactor (-1)^(i+k) det(M without row k and column i), which is entry (i, k) of the
// adjugate.
RingElem Cofactor(const ConstMatrixView& M, std::int32_t i, std::int32_t k)
{
    const std::int32_t n = NumRows(M);
    const ConstMatrixView minor = submat(M, AllBut(n, k), AllBut(n, i));
    RingElem c = DetOverAnyRing(*minor.myRawPtr());
    if ((i + k) % 2 == 1)
        c = -c;
    return c;
}

// The first index 0 .. n-1 missing from the increasing list, which has fewer than n entries.
std::int32_t FirstMissing(const std::vector<std::int32_t>& list)
{
    std::int32_t i = 0;
    while (i < len(list) && list[i] == i)
        ++i;
    return i;
}

// The adjugate of a singular square matrix over an integral domain.  Of rank below n-1 every
// cofactor vanishes.  Of rank n-1 the adjugate has rank one, its columns in the kernel of M and
// its rows in the kernel of M^t: with k a column and r a row outside maximal independent sets,
// the cofactor at (k, r) is not zero and entry (i, j) is adj(i, r)*adj(k, j)/adj(k, r).
matrix SingularAdjugate(const ConstMatrixView& M)
{
    const ring& R = RingOf(M);
    const std::int32_t n = NumRows(M);
    matrix adj = NewDenseMat(R, n, n);
    const Echelon cols = EliminationEchelon(*M.myRawPtr());
    if (cols.rank < n - 1)
        return adj;
    const Echelon rows = EliminationEchelon(*transpose(M).myRawPtr());
    const std::int32_t k = FirstMissing(cols.pivotCols);
    const std::int32_t r = FirstMissing(rows.pivotCols);
    std::vector<RingElem> colR;
    std::vector<RingElem> rowK;
    for (std::int32_t i = 0; i < n; ++i) {
        colR.push_back(Cofactor(M, i, r));
        rowK.push_back(Cofactor(M, k, i));
    }
    const RingElem c = colR[k];
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j)
            if (!IsZero(colR[i]) && !IsZero(rowK[j]))
                adj->mySetEntry(i, j, colR[i] * rowK[j] / c);
    return adj;
}

// The adjugate over an integral domain that is not a field, by fraction-free Gauss-Jordan
// elimination of [M | I]: its right half ends as d*M^-1 with d the determinant of the
// row-exchanged M, which is the adjugate up to the sign of the exchanges.  A holds M's entries
// in its first n columns and zeros in the other n.
template <typename Table> matrix DomainAdjugate(const ConstMatrixView& M, Table& A)
{
    const ring& R = RingOf(M);
    const std::int32_t n = NumRows(M);
    for (std::int32_t i = 0; i < n; ++i)
        A(i, n + i) = MachineInteger(1);
    const Echelon e = FractionFreeEliminate(A, n, true, true);
    if (e.rank < n)
        return SingularAdjugate(M);
    matrix adj = NewDenseMat(R, n, n);
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j) {
            if (e.oddSwaps)
                A(i, n + j) = -A(i, n + j);
            adj->mySetEntry(i, j, A(i, n + j));
        }
    return adj;
}

// The same on big integers over a ring of integers.
matrix DomainAdjugate(const ConstMatrixView& M)
{
    const std::int32_t n = NumRows(M);
    if (IsZZ(RingOf(M))) {
        IntegerTable A = IntegerEntries(*M.myRawPtr(), n);
        return DomainAdjugate(M, A);
    }
    ElemTable A = ElemEntries(*M.myRawPtr(), n);
    return DomainAdjugate(M, A);
}

// The inverse of M (square, over a field of rationals; ERR::NotInvMatrix with where when
// singular) without a rational operation in the elimination: Mz, M with each row i multiplied
// by the lcm m_i of its denominators, is eliminated over the integers by fraction-free
// Gauss-Jordan elimination of [Mz | I], whose right half ends as p*Mz^-1, p the last pivot; so
// M^-1 = Mz^-1 * diag(m_i) has the entry (i, j) of that half times m_j over p.  The
// elimination over the rationals pays a gcd for every entry of every step, and runs a hundred
// times longer from 150 rows on.
matrix RationalInverse(const ConstMatrixView& M, const char* where)
{
    const ring& Q = RingOf(M);
    const std::int32_t n = NumRows(M);
    if (n == 0)
        return NewDenseMat(Q, 0, 0);
    ZZ scale;
    std::vector<ZZ> multipliers;
    IntegerTable A = ClearedRationalEntries(*M.myRawPtr(), scale, n, &multipliers);
    for (std::int32_t i = 0; i < n; ++i)
        A(i, n + i) = 1;
    const Echelon e = FractionFreeEliminate(A, n, true, true);
    if (e.rank < n)
        ZARTA_THROW(ERR::NotInvMatrix, where);
    const ZZ pivot = A(n - 1, n - 1);
    matrix inv = NewDenseMat(Q, n, n);
    QQ q;
    for (std::int32_t i = 0; i < n; ++i) {
        CheckForInterrupt(where);
        for (std::int32_t j = 0; j < n; ++j) {
            const ZZ& a = A(i, n + j);
            if (IsZero(a))
                continue;
            mpz_mul(mpq_numref(mpqref(q)), mpzref(a),
                    mpzref(multipliers[static_cast<std::size_t>(j)]));
            mpz_set(mpq_denref(mpqref(q)), mpzref(pivot));
            mpq_canonicalize(mpqref(q));
            inv->mySetEntry(i, j, RingElem(Q, q));
        }
    }
    return inv;
}

void RequireSquare(const ConstMatrixView& M, const char* where)
{
    if (NumRows(M) != NumCols(M))
        ZARTA_THROW(ERR::NotSquareMatrix, where);
}

// The checks of the entry-wise sum and difference.
void RequireSameShapeAndRing(const ConstMatrixView& A, const ConstMatrixView& B, const char* where)
{
    if (NumRows(A) != NumRows(B) || NumCols(A) != NumCols(B))
        ZARTA_THROW(ERR::BadMatrixSize, where);
    if (RingOf(A) != RingOf(B))
        ZARTA_THROW(ERR::MixedRings, where);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Kernels on matrix objects

namespace MatrixArithKernels {

void Det2x2(RefRingElem d, const ConstMatrixViewBase& M)
{
    if (M.myNumRows() != M.myNumCols())
        ZARTA_THROW(ERR::NotSquareMatrix, "det2x2(d,Mat)");
    if (M.myNumRows() != 2)
        ZARTA_THROW(ERR::BadRowIndex, "det2x2(d,Mat)");
    const RingElem offDiagonal = M.myEntry(0, 1) * M.myEntry(1, 0);
    d = M.myEntry(0, 0) * M.myEntry(1, 1) - offDiagonal;
}

void Det3x3(RefRingElem d, const ConstMatrixViewBase& M)
{
    if (M.myNumRows() != M.myNumCols())
        ZARTA_THROW(ERR::NotSquareMatrix, "det3x3(d,Mat)");
    if (M.myNumRows() != 3)
        ZARTA_THROW(ERR::BadRowIndex, "det3x3(d,Mat)");
    auto m = [&M](std::int32_t i, std::int32_t j) { return M.myEntry(i, j); };
    const RingElem t1 = m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1);
    const RingElem a = m(2, 0) * t1;
    const RingElem t2 = m(0, 0) * m(1, 2) - m(0, 2) * m(1, 0);
    const RingElem b = m(2, 1) * t2;
    const RingElem t3 = m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0);
    const RingElem c = m(2, 2) * t3;
    d = (c - b) + a;
}

void DetByGauss(RefRingElem d, const ConstMatrixViewBase& M)
{
    if (M.myNumRows() != M.myNumCols())
        ZARTA_THROW(ERR::NotSquareMatrix, "DetByGauss(d,Mat)");
    if (!IsIntegralDomain(M.myRing()))
        ZARTA_THROW(ERR::NotIntegralDomain, "DetByGauss(d,Mat)");
    if (M.myNumRows() == 0)
        d = MachineInteger(1);
    else
        d = EliminationDet(M);
}

std::int32_t RankByGauss(std::vector<std::int32_t>& v, const ConstMatrixViewBase& M)
{
    if (!IsIntegralDomain(M.myRing()))
        ZARTA_THROW(ERR::NotIntegralDomain, "RankByGauss(v,Mat)  over non-integral domain");
    const std::int32_t r = EliminationEchelon(M).rank;
    v.clear();
    for (std::int32_t i = 0; i < r; ++i)
        v.push_back(i);
    return r;
}

} // namespace MatrixArithKernels

// ---------------------------------------------------------------------------------------------
// Arithmetic

matrix operator+(const ConstMatrixView& A, const ConstMatrixView& B)
{
    RequireSameShapeAndRing(A, B, "Mat1+Mat2");
    matrix S = NewDenseMat(RingOf(A), NumRows(A), NumCols(A));
    for (std::int32_t i = 0; i < NumRows(A); ++i)
        for (std::int32_t j = 0; j < NumCols(A); ++j)
            SetEntry(S, i, j, A(i, j) + B(i, j));
    return S;
}

matrix operator-(const ConstMatrixView& A, const ConstMatrixView& B)
{
    RequireSameShapeAndRing(A, B, "Mat1-Mat2");
    matrix S = NewDenseMat(RingOf(A), NumRows(A), NumCols(A));
    for (std::int32_t i = 0; i < NumRows(A); ++i)
        for (std::int32_t j = 0; j < NumCols(A); ++j)
            SetEntry(S, i, j, A(i, j) - B(i, j));
    return S;
}

matrix operator*(ConstRefRingElem x, const ConstMatrixView& M)
{
    if (owner(x) != RingOf(M))
        ZARTA_THROW(ERR::MixedRings, "x*M");
    matrix S = NewDenseMat(RingOf(M), NumRows(M), NumCols(M));
    for (std::int32_t i = 0; i < NumRows(M); ++i)
        for (std::int32_t j = 0; j < NumCols(M); ++j)
            SetEntry(S, i, j, x * M(i, j));
    return S;
}

matrix operator*(const MachineInteger& n, const ConstMatrixView& M)
{
    return RingElem(RingOf(M), n) * M;
}

matrix operator*(const ZZ& N, const ConstMatrixView& M)
{
    return RingElem(RingOf(M), N) * M;
}

matrix operator*(const QQ& q, const ConstMatrixView& M)
{
    return RingElem(RingOf(M), q) * M;
}

matrix operator*(const ConstMatrixView& A, const ConstMatrixView& B)
{
    if (NumCols(A) != NumRows(B))
        ZARTA_THROW(ERR::BadMatrixSize, "Mat1*Mat2");
    if (RingOf(A) != RingOf(B))
        ZARTA_THROW(ERR::MixedRings, "Mat1*Mat2");
    matrix P = NewDenseMat(RingOf(A), NumRows(A), NumCols(B));
    for (std::int32_t i = 0; i < NumRows(A); ++i)
        for (std::int32_t j = 0; j < NumCols(B); ++j) {
            RingElem s(RingOf(A));
            for (std::int32_t k = 0; k < NumCols(A); ++k)
                s += A(i, k) * B(k, j);
            SetEntry(P, i, j, s);
        }
    return P;
}

void mul(matrix& lhs, const ConstMatrixView& M1, const ConstMatrixView& M2)
{
    const char* const where = "mul(Mat1, Mat2)";
    const std::int32_t rows = NumRows(M1);
    const std::int32_t cols = NumCols(M2);
    const std::int32_t inner = NumCols(M1);
    if (inner != NumRows(M2))
        ZARTA_THROW(ERR::BadMatrixSize, where);
    if (NumRows(lhs) != rows || NumCols(lhs) != cols)
        ZARTA_THROW(ERR::BadMatrixSize, where);
    const ring& R = RingOf(lhs);
    if (RingOf(M1) != R || RingOf(M2) != R)
        ZARTA_THROW(ERR::MixedRings, where);
    matrix product(lhs->myZeroClone(R, rows, cols));
    RingElem sum(R);
    RingElem term(R);
    for (std::int32_t i = 0; i < rows; ++i)
        for (std::int32_t j = 0; j < cols; ++j) {
            R->myAssignZero(raw(sum));
            for (std::int32_t k = 0; k < inner; ++k) {
                R->myMul(raw(term), raw(M1->myEntry(i, k)), raw(M2->myEntry(k, j)));
                R->myAdd(raw(sum), raw(sum), raw(term));
            }
            product->mySetEntry(i, j, sum);
        }
    lhs = product;
}

matrix power(const ConstMatrixView& M, std::int32_t n)
{
    if (NumRows(M) != NumCols(M))
        ZARTA_THROW(ERR::BadMatrixSize, "power(M,n)");
    if (n < 0)
        ZARTA_THROW(ERR::NYI, "power(M,n)");
    if (n == 0)
        return NewDenseMat(IdentityMat(RingOf(M), NumRows(M)));
    std::int32_t b = 1;
    while (b <= n / 2)
        b *= 2;
    matrix ans = NewDenseMat(M);
    for (std::int32_t g = b / 2; g > 0; g /= 2) {
        mul(ans, ans, ans);
        if ((n & g) != 0)
            mul(ans, ans, M);
    }
    return ans;
}

matrix power(const ConstMatrixView& M, const ZZ& N)
{
    std::int32_t n = 0;
    if (!IsConvertible(n, N))
        ZARTA_THROW(ERR::ExpTooBig, "power(M,N)");
    return power(M, n);
}

RingElem OperatorNormInfinity(const ConstMatrixView& M)
{
    const ring& R = RingOf(M);
    if (!IsOrderedDomain(R))
        ZARTA_THROW(ERR::NotOrdDom, "OperatorNormInfinity(Mat)");
    RingElem ans(R);
    for (std::int32_t i = 0; i < NumRows(M); ++i) {
        RingElem rowSum(R);
        for (std::int32_t j = 0; j < NumCols(M); ++j)
            rowSum += abs(M(i, j));
        if (rowSum > ans)
            ans = rowSum;
    }
    return ans;
}

RingElem OperatorNormOne(const ConstMatrixView& M)
{
    return OperatorNormInfinity(transpose(M));
}

RingElem SumOfSquaredEntries(const ConstMatrixView& M)
{
    RingElem ans(RingOf(M));
    for (std::int32_t i = 0; i < NumRows(M); ++i)
        for (std::int32_t j = 0; j < NumCols(M); ++j)
            ans += M(i, j) * M(i, j);
    return ans;
}

// ---------------------------------------------------------------------------------------------
// Determinant, rank, inverse and adjugate

RingElem det(const ConstMatrixView& M)
{
    RequireSquare(M, "det(Mat)");
    RingElem d(RingOf(M));
    M->myDet(d);
    return d;
}

std::int32_t rank(const ConstMatrixView& M)
{
    if (!IsIntegralDomain(RingOf(M)))
        ZARTA_THROW(ERR::NotIntegralDomain, "rank(Mat)");
    return M->myRank();
}

void det2x2(RefRingElem d, const ConstMatrixView& M)
{
    MatrixArithKernels::Det2x2(d, *M.myRawPtr());
}

void det3x3(RefRingElem d, const ConstMatrixView& M)
{
    MatrixArithKernels::Det3x3(d, *M.myRawPtr());
}

void DetByGauss(RefRingElem d, const ConstMatrixView& M)
{
    MatrixArithKernels::DetByGauss(d, *M.myRawPtr());
}

std::int32_t RankByGauss(std::vector<std::int32_t>& v, const ConstMatrixView& M)
{
    return MatrixArithKernels::RankByGauss(v, *M.myRawPtr());
}

matrix InverseByGauss(const ConstMatrixView& M)
{
    const char* const where = "InverseByGauss(Mat)";
    RequireSquare(M, where);
    const ring& R = RingOf(M);
    const std::int32_t n = NumRows(M);
    matrix A = NewDenseMat(M);
    matrix B = NewDenseMat(IdentityMat(R, n));
    for (std::int32_t i = 0; i < n; ++i) {
        CheckForInterrupt(where);
        if (IsZero(A->myEntry(i, i))) {
            const std::int32_t j = FirstNonZeroInCol(A, i + 1, i);
            if (j == n)
                ZARTA_THROW(ERR::NotInvMatrix, where);
            A->mySwapRows(j, i);
            B->mySwapRows(j, i);
        }
        const RingElem c = MachineInteger(1) / A->myEntry(i, i);
        A->myRowMul(i, c);
        B->myRowMul(i, c);
        for (std::int32_t j = 0; j < n; ++j) {
            if (j == i)
                continue;
            const RingElem minus = -A->myEntry(j, i);
            A->myAddRowMul(j, i, minus);
            B->myAddRowMul(j, i, minus);
        }
    }
    return B;
}

matrix inverse(const ConstMatrixView& M)
{
    RequireSquare(M, "inverse(Mat)");
    if (IsQQ(RingOf(M)))
        return RationalInverse(M, "InverseByGauss(Mat)");
    if (IsField(RingOf(M)))
        return InverseByGauss(M);
    // Over any commutative ring M*adj(M) = adj(M)*M = det(M)*I.
    const RingElem d = DetOverAnyRing(*M.myRawPtr());
    if (!IsInvertible(d))
        ZARTA_THROW(ERR::NotInvMatrix, "inverse(Mat)");
    return (MachineInteger(1) / d) * adjoint(M);
}

matrix AdjointByInverse(const ConstMatrixView& M)
{
    RequireSquare(M, "AdjointByInverse(Mat)");
    const ring& R = RingOf(M);
    if (!IsIntegralDomain(R))
        ZARTA_THROW(ERR::NotIntegralDomain, "AdjointByInverse(Mat)");
    if (NumRows(M) == 0)
        return NewDenseMat(R, 0, 0);
    if (!IsField(R))
        return DomainAdjugate(M);
    const RingElem d = det(M);
    if (IsZero(d))
        return SingularAdjugate(M);
    if (IsQQ(R))
        return d * RationalInverse(M, "AdjointByInverse(Mat)");
    return d * InverseByGauss(M);
}

matrix AdjointByMinors(const ConstMatrixView& M)
{
    RequireSquare(M, "AdjointByMinors(Mat)");
    const std::int32_t n = NumRows(M);
    matrix adj = NewDenseMat(RingOf(M), n, n);
    for (std::int32_t k = 0; k < n; ++k)
        for (std::int32_t i = 0; i < n; ++i)
            adj->mySetEntry(i, k, Cofactor(M, i, k));
    return adj;
}

matrix adjoint(const ConstMatrixView& M)
{
    RequireSquare(M, "adjoint(Mat)");
    if (IsIntegralDomain(RingOf(M)))
        return AdjointByInverse(M);
    return AdjointByMinors(M);
}

matrix PseudoInverse(const ConstMatrixView& M)
{
    if (!IsField(RingOf(M)))
        ZARTA_THROW(ERR::NotField, "PseudoInverse(Mat)");
    const std::int32_t r = NumRows(M);
    const std::int32_t c = NumCols(M);
    const std::int32_t k = rank(M);
    // NB: over a field of positive characteristic a full-rank M may still have a singular
    // M*transposed(M) (rows orthogonal to themselves); the formula then does not apply.
    const auto inverseOf = [](const matrix& P, const char* message) {
        if (IsZero(det(P)))
            ZARTA_THROW(message, "PseudoInverse(Mat)");
        return inverse(P);
    };
    if (k >= r) {
        if (r == c)
            return inverse(M);
        return transpose(M) * inverseOf(M * transpose(M), "M*transposed(M) is not invertible");
    }
    if (k == c)
        return inverseOf(transpose(M) * M, "transposed(M)*M is not invertible") * transpose(M);
    ZARTA_THROW(ERR::NYI, "PseudoInverse of non full rank matrix");
}

} // namespace Zarta

// Order-vector arithmetic: power products encoded as packed vectors of 16-bit entries whose
// word-by-word comparison is the term ordering and whose word-by-word sum is the product.
#ifndef ZARTA_ORDVARITH_H
#define ZARTA_ORDVARITH_H

#include "Zarta/IntrusiveReferenceCount.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/degree.h"
#include "Zarta/matrix.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace Zarta {
namespace OrdvArith {

// One word of a packed order vector: entry 2w in the high 16 bits of word w, entry 2w+1 in the
// low 16 bits, and a zero low half after the last entry when the number of entries is odd.  So
// comparing words as unsigned numbers from word 0 on compares the entries lexicographically.
using OrdvWord = std::uint32_t;

class handle;

// The arithmetic of one ordering on n indeterminates.  An order vector has n entries, each a
// fixed linear form in the exponents, and every entry must lie in 0 .. 65535: the operations
// that produce order vectors from exponents, products and powers test this, and raise
// ERR::ExpTooBig (leaving their target unchanged) when it fails.  The callers own the memory of
// the order vectors, myOrdvWords() words each.  The scratch buffers make an object usable by
// one thread at a time.
class base : protected IntrusiveReferenceCount
{
    friend class handle;

public:
    static constexpr OrdvWord ourPackingMask = 0xFFFF;
    static constexpr std::int32_t ourEntriesPerWord = 2;
    static constexpr std::int32_t ourBitsPerEntry = 16;
    // The largest value of an entry, and so of an exponent.
    static constexpr std::int32_t ourMaxEntry = 65535;

    std::int32_t myNumIndets() const noexcept { return myNumIndetsValue; }
    std::int32_t myGradingDim() const noexcept { return myGradingDimValue; }
    // The words of a stored order vector.
    std::int32_t myOrdvWords() const noexcept { return myOrdvWordsValue; }
    // The leading words that equality, the zero test and the comparison read.
    std::int32_t myOrdvWordsForCmp() const noexcept { return myOrdvWordsForCmpValue; }

    // ordv := the order vector of 1 (all words 0).
    virtual void myAssignZero(OrdvWord* ordv) const noexcept;
    // ordv := the order vector of the NumIndets exponents expv.  ERR::BadConvert (where
    // "NumericCast") for an exponent outside 0 .. 65535, ERR::ExpTooBig (where
    // "OrdvArith::myAssignFromExpv") for an entry above 65535; ordv is unchanged then.
    // Precondition: expv has NumIndets entries.
    virtual void myAssignFromExpv(OrdvWord* ordv, const std::vector<std::int32_t>& expv) const = 0;
    // ordv := ordv * x_var^exp.  ERR::ExpTooBig (where "IndetPower/myMulIndetPower") when an
    // entry would leave 0 .. 65535 (or exp is negative); ordv is unchanged then.
    // Precondition: 0 <= var < NumIndets.
    virtual void myMulIndetPower(OrdvWord* ordv, std::int32_t var, std::int32_t exp) const;
    // expv[0 .. NumIndets-1] := the exponents.  Precondition: expv has NumIndets entries.
    virtual void myComputeExpv(std::vector<std::int32_t>& expv, const OrdvWord* ordv) const = 0;
    // The exponent of x_var.  Precondition: 0 <= var < NumIndets.
    virtual std::int32_t myExponent(const OrdvWord* ordv, std::int32_t var) const = 0;
    // The sum of the exponents.  ERR::BadConvert (where "NumericCast") above 2147483647.
    virtual std::int32_t myStdDeg(const OrdvWord* ordv) const;
    // Components 0 .. GradingDim-1 of d := the first GradingDim entries.  Precondition: d has
    // GradingDim components.
    virtual void myWDeg(degree& d, const OrdvWord* ordv) const;
    // Negative, 0 or positive as the first k entries of ordv1 compare with those of ordv2.
    virtual int myCmpWDegPartial(const OrdvWord* ordv1, const OrdvWord* ordv2,
                                 std::int32_t k) const noexcept;
    // Whether ordv is the order vector of 1.
    virtual bool myIsZero(const OrdvWord* ordv) const noexcept;
    // True, with index set, when ordv is the order vector of one indeterminate.
    virtual bool myIsIndet(std::int32_t& index, const OrdvWord* ordv) const;
    virtual void myOutputSelf(std::ostream& out) const = 0;

    // dst := src (myOrdvWords words); swaps the words of two order vectors.
    void myAssign(OrdvWord* dst, const OrdvWord* src) const noexcept
    {
        const std::int32_t words = myOrdvWordsValue;
        for (std::int32_t w = 0; w < words; ++w)
            dst[w] = src[w];
    }
    void mySwap(OrdvWord* ordv1, OrdvWord* ordv2) const noexcept
    {
        const std::int32_t words = myOrdvWordsValue;
        for (std::int32_t w = 0; w < words; ++w) {
            const OrdvWord t = ordv1[w];
            ordv1[w] = ordv2[w];
            ordv2[w] = t;
        }
    }
    // ordv := v packed (v holds at least NumIndets entries, each at most 65535).
    void myCompress(OrdvWord* ordv, const std::vector<std::uint32_t>& v) const noexcept;
    // v[0 .. k-1] := the first k entries of ordv.  Precondition: v has at least k places.
    void myDecompress(std::vector<std::uint32_t>& v, const OrdvWord* ordv,
                      std::int32_t k) const noexcept;
    // Entry k of ordv.
    static std::uint32_t myOrdvEntry(const OrdvWord* ordv, std::int32_t k) noexcept
    {
        return (ordv[k / 2] >> (ourBitsPerEntry * (1 - k % 2))) & ourPackingMask;
    }
    // dst := the order vector of the exp-th power of src.  ERR::ExpTooBig (where
    // "power(pp, n)") when an entry would exceed 65535; dst is unchanged then.  exp >= 0.
    void myPowerSmallExp(OrdvWord* dst, const OrdvWord* src, std::int32_t exp) const;

    // r := a + b entry by entry, the order vector of the product; r may be a or b.
    // ERR::ExpTooBig (where "PP * PP") when an entry would exceed 65535, r unchanged then.
    void myMul(OrdvWord* r, const OrdvWord* a, const OrdvWord* b) const
    {
        // NB: the word counts are read into locals, since a store through an OrdvWord pointer
        // may alias the (signed) members and would force a reload on every word.
        const std::int32_t words = myOrdvWordsValue;
        // Two passes, so that r (which may be a or b) is written only when every entry fits.
        // The carries out of the two entries of x + y are bits 15 and 31 of
        // (x & y) | ((x | y) & ~(x + y)).
        OrdvWord carries = 0;
        for (std::int32_t w = 0; w < words; ++w) {
            const OrdvWord x = a[w];
            const OrdvWord y = b[w];
            carries |= (x & y) | ((x | y) & ~(x + y));
        }
        if ((carries & 0x80008000u) != 0)
            ThrowEntryTooBig("PP * PP");
        for (std::int32_t w = 0; w < words; ++w)
            r[w] = a[w] + b[w];
    }
    // r := a - b entry by entry.  Precondition: every entry of b is at most that of a (b
    // divides a); otherwise the result is meaningless.
    void myDiv(OrdvWord* r, const OrdvWord* a, const OrdvWord* b) const noexcept
    {
        const std::int32_t words = myOrdvWordsValue;
        for (std::int32_t w = 0; w < words; ++w)
            r[w] = a[w] - b[w];
    }
    // -1, 0 or +1 as a is below, equal to or above b in the term ordering.
    int myCmp(const OrdvWord* a, const OrdvWord* b) const noexcept
    {
        const std::int32_t words = myOrdvWordsForCmpValue;
        for (std::int32_t w = 0; w < words; ++w)
            if (a[w] != b[w])
                return a[w] < b[w] ? -1 : 1;
        return 0;
    }
    bool myIsEqual(const OrdvWord* a, const OrdvWord* b) const noexcept
    {
        const std::int32_t words = myOrdvWordsForCmpValue;
        for (std::int32_t w = 0; w < words; ++w)
            if (a[w] != b[w])
                return false;
        return true;
    }
    // Whether every entry of a is at least the entry of b.  Every entry is a linear form in
    // the exponents with non-negative coefficients, so this holds whenever b divides a (and,
    // for lex, exactly then): a quick test that rejects most non-divisors.
    bool myEntriesDominate(const OrdvWord* a, const OrdvWord* b) const noexcept
    {
        const std::int32_t words = myOrdvWordsValue;
        for (std::int32_t w = 0; w < words; ++w)
            if ((a[w] >> ourBitsPerEntry) < (b[w] >> ourBitsPerEntry) ||
                (a[w] & ourPackingMask) < (b[w] & ourPackingMask))
                return false;
        return true;
    }

protected:
    // An arithmetic for NumIndets indeterminates with GradingDim grading rows and order vectors
    // of OrdvLength entries.
    base(std::int32_t NumIndets, std::int32_t GradingDim, std::int32_t OrdvLength);
    ~base() override;

    [[noreturn]] static void ThrowEntryTooBig(const char* where);
    // Packs the entries myOrdvBuffer[0 .. NumIndets-1] into ordv after testing that each is at
    // most 65535 (ERR::ExpTooBig with where, ordv unchanged).
    void myPackCheckedBuffer(OrdvWord* ordv, const char* where) const;
    // Tests that every exponent lies in 0 .. 65535 (ERR::BadConvert, where "NumericCast").
    void myCheckExponents(const std::vector<std::int32_t>& expv) const;

    // Entries of an unpacked order vector, wide enough to hold an entry before its range test.
    mutable std::vector<std::uint32_t> myOrdvBuffer;
    mutable std::vector<std::int32_t> myExpvBuffer;
    // Scratch of myMulIndetPower: the order vector of the indeterminate power.
    mutable std::vector<OrdvWord> myIndetPowerOrdv;

private:
    const std::int32_t myNumIndetsValue;
    const std::int32_t myGradingDimValue;
    const std::int32_t myOrdvWordsValue;
    const std::int32_t myOrdvWordsForCmpValue;
};

// Handle sharing one arithmetic; the monoids hold one each.
class handle
{
public:
    // Takes a newly created (or already held) arithmetic.  Precondition: not null.
    explicit handle(const base* arith) noexcept;
    handle(const handle& other) noexcept;
    handle& operator=(const handle& other) noexcept;
    ~handle();

    const base* operator->() const noexcept { return myPtr; }
    const base* myRawPtr() const noexcept { return myPtr; }

private:
    const base* myPtr;
};

// Order vector (x_0, ..., x_(n-1)).  Prints "OrdvArith::LexImpl(" n ")".
class LexImpl final : public base
{
public:
    explicit LexImpl(std::int32_t NumIndets);
    void myAssignFromExpv(OrdvWord* ordv, const std::vector<std::int32_t>& expv) const override;
    void myComputeExpv(std::vector<std::int32_t>& expv, const OrdvWord* ordv) const override;
    std::int32_t myExponent(const OrdvWord* ordv, std::int32_t var) const override;
    void myOutputSelf(std::ostream& out) const override;
};

// Order vector (d, x_0, ..., x_(n-2)) with d the standard degree.  Prints
// "OrdvArith::StdDegLexImpl(" n ")".
class StdDegLexImpl final : public base
{
public:
    explicit StdDegLexImpl(std::int32_t NumIndets);
    void myAssignFromExpv(OrdvWord* ordv, const std::vector<std::int32_t>& expv) const override;
    void myComputeExpv(std::vector<std::int32_t>& expv, const OrdvWord* ordv) const override;
    std::int32_t myExponent(const OrdvWord* ordv, std::int32_t var) const override;
    std::int32_t myStdDeg(const OrdvWord* ordv) const override;
    void myOutputSelf(std::ostream& out) const override;
};

// Order vector (d, d - x_(n-1), ..., d - x_1) with d the standard degree.  Prints
// "OrdvArith::StdDegRevLexImpl(" n ")".
class StdDegRevLexImpl final : public base
{
public:
    explicit StdDegRevLexImpl(std::int32_t NumIndets);
    void myAssignFromExpv(OrdvWord* ordv, const std::vector<std::int32_t>& expv) const override;
    void myComputeExpv(std::vector<std::int32_t>& expv, const OrdvWord* ordv) const override;
    std::int32_t myExponent(const OrdvWord* ordv, std::int32_t var) const override;
    std::int32_t myStdDeg(const OrdvWord* ordv) const override;
    void myOutputSelf(std::ostream& out) const override;
};

// Order vector P*x for the non-negative form P of a term-ordering matrix M (NewPositiveMatrix):
// the same ordering, with the grading rows of M.  Exponents are recovered through the inverse
// of P modulo a prime above 2^17 that does not divide det(P): every exponent of a valid order
// vector is at most one of its entries, so at most 65535, and comes back exactly; and the
// difference of two valid order vectors comes back as residues that tell the exponent
// differences from -65535 to 65535 apart, negative ones as residues above 65535.  Prints
// "OrdvArith::MatrixOrdering(GradingDim=" gd ", matrix([" the rows of P "]))".
class MatrixOrderingModPImpl final : public base
{
public:
    // Errors, in order: the ring error of IsTermOrdering; ERR::NotTermOrdering (where
    // "OrdvArith::MatrixOrderingModPImpl::MatrixOrderingModPImpl") unless M defines a term
    // ordering; ERR::NYI (where
    // "MatrixOrderingModPImpl: temporarily forcing weights to be non-negative") for a negative
    // entry in the first GradingDim rows; ERR::BadConvert (where "convert(ToType&, const
    // FromType&)") for an entry of P outside the signed 32-bit range.  Precondition: M is
    // square of size NumIndets with full rank.
    MatrixOrderingModPImpl(std::int32_t NumIndets, std::int32_t GradingDim,
                           const ConstMatrixView& M);
    void myAssignFromExpv(OrdvWord* ordv, const std::vector<std::int32_t>& expv) const override;
    void myComputeExpv(std::vector<std::int32_t>& expv, const OrdvWord* ordv) const override;
    std::int32_t myExponent(const OrdvWord* ordv, std::int32_t var) const override;
    void myOutputSelf(std::ostream& out) const override;

    // The prime of the exponent recovery.
    std::uint32_t myPrime() const noexcept { return myPrimeValue; }

private:
    // Exponent var from the unpacked entries in myOrdvBuffer.
    std::int32_t myExponentFromBuffer(std::int32_t var) const noexcept;

    std::vector<std::int32_t> myOrdMatrix;      // P, row by row
    std::vector<std::uint32_t> myInverseMatrix; // P^-1 modulo myPrimeValue, row by row
    std::uint32_t myPrimeValue;
};

} // namespace OrdvArith

// The arithmetic of ord: LexImpl, StdDegLexImpl or StdDegRevLexImpl for the fixed orderings,
// else MatrixOrderingModPImpl on OrdMat(ord), whose errors pass through.
OrdvArith::handle NewOrdvArith(const PPOrdering& ord);

// Writes the arithmetic's own text.
std::ostream& operator<<(std::ostream& out, const OrdvArith::handle& arith);

} // namespace Zarta

#endif // ZARTA_ORDVARITH_H

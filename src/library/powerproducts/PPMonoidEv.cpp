// The exponent-vector monoid: power products as vectors of 16-bit exponents, compared by a
// comparison chosen once from the kind of the ordering.
#include "Zarta/PPMonoidEv.h"

#include "Zarta/DivMask.h"
#include "Zarta/MachineInteger.h"
#include "Zarta/ZZ.h"
#include "Zarta/convert.h"
#include "Zarta/error.h"
#include "Zarta/matrix.h"
#include "Zarta/ring.h"

#include "powerproducts/PPMonoidCommon.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <utility>
#include <vector>

namespace Zarta {

namespace {

using PPMonoidNS::Exp;
using PPMonoidNS::MaxExp;

// Indices are kept as signed 32-bit numbers, while vectors take std::size_t. The argument must not
// be negative, since the conversion would turn it into a huge index.
std::size_t Index(std::int32_t i) noexcept
{
    return static_cast<std::size_t>(i);
}

// v as a big integer.
ZZ BigOf(std::int64_t v)
{
    // A value that fits 32 bits goes straight into a ZZ; only larger ones need the split below.
    if (v >= std::numeric_limits<std::int32_t>::min() &&
        v <= std::numeric_limits<std::int32_t>::max())
        return ZZ(static_cast<std::int32_t>(v));
    // v = high * 2^32 + low with 0 <= low < 2^32.
    const std::int64_t high = v >> 32;
    // The cast keeps the low 32 bits of a negative v too, matching the shift, which rounds down.
    // For v = -4294967297 high is -2 and low is 4294967295, and -2 * 2^32 + 4294967295 gives v
    // back.
    const std::uint32_t low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(v));
    // The factor 2^32 does not fit a 32-bit integer, so it is applied as 65536 twice, after high
    // has become a ZZ.
    return ZZ(static_cast<std::int32_t>(high)) * 65536 * 65536 + ZZ(low);
}

// The values of the monoid: n exponents, x_i's at position i.
class PPMonoidEvImpl : public PPMonoidNS::PPMonoidCommon
{
public:
    // The comparisons, one per kind of ordering.  Each compares exponent vectors of n entries,
    // writes the first components of a weighted degree, and compares the first k of them.
    class LexImpl;
    class StdDegLexImpl;
    class StdDegRevLexImpl;
    class MatrixOrderingImpl;

    // A raw value is nothing but its n exponents in a row, so a cast of the pointer is enough to
    // reach them.
    static const Exp* Expv(ConstRawPtr a) noexcept { return static_cast<const Exp*>(a.myRawPtr()); }
    static Exp* Expv(RawPtr a) noexcept { return static_cast<Exp*>(a.myRawPtr()); }

    void mySwap(RawPtr a, RawPtr b) const noexcept override
    {
        // This only saves work: swapping a value with itself entry by entry would leave it
        // unchanged.
        if (a.myRawPtr() == b.myRawPtr())
            return;
        Exp* const x = Expv(a);
        Exp* const y = Expv(b);
        for (std::int32_t i = 0; i < myNumIndetsValue; ++i)
            std::swap(x[i], y[i]);
    }
    void myAssignOne(RawPtr r) const noexcept override
    {
        // The identity has every exponent zero, and zero bytes are zero exponents.
        std::memset(r.myRawPtr(), 0, myEntryBytes);
    }
    void myAssign(RawPtr r, ConstRawPtr a) const noexcept override
    {
        // memcpy must not be given overlapping blocks, so assigning a value to itself is skipped.
        if (r.myRawPtr() != a.myRawPtr())
            std::memcpy(r.myRawPtr(), a.myRawPtr(), myEntryBytes);
    }
    // expv needs at least n entries, as its length is not tested here; further entries are
    // ignored. An entry that does not fit 16 bits makes NumericCast raise its error.
    void myAssign(RawPtr r, const std::vector<std::int32_t>& expv) const override
    {
        // Every entry is tested before any is stored, so a failure leaves r unchanged.
        for (std::int32_t i = 0; i < myNumIndetsValue; ++i)
            NumericCast<Exp>(expv[Index(i)]);
        Exp* const x = Expv(r);
        for (std::int32_t i = 0; i < myNumIndetsValue; ++i)
            x[i] = static_cast<Exp>(expv[Index(i)]);
    }
    void myMul(RawPtr r, ConstRawPtr a, ConstRawPtr b) const override
    {
        // The test covers every position before MulExpv writes, so a failure leaves r intact even
        // when r is a or b. It ORs the sums: two exponents add up to at most 131070, so a sum is
        // too big exactly when bit 16 is set, as in 40000 + 30000 = 70000, and sums up to 65535
        // cannot set that bit together.
        if (PPMonoidNS::SumOverflowsExpv(Expv(a), Expv(b), myNumIndetsValue))
            PPMonoidNS::ThrowExpTooBig("PP * PP");
        PPMonoidNS::MulExpv(Expv(r), Expv(a), Expv(b), myNumIndetsValue);
    }
    void myMulIndetPower(RawPtr r, std::int32_t i, std::int32_t e) const override
    {
        Exp* const x = Expv(r);
        // A negative e raises the same error as one that is too large. The sum is formed in 64
        // bits because 65535 + 2147483647 would overflow 32. The index i is not checked.
        if (e < 0 || std::int64_t{x[i]} + e > std::int64_t{MaxExp})
            PPMonoidNS::ThrowExpTooBig("IndetPower/myMulIndetPower");
        x[i] = static_cast<Exp>(x[i] + e);
    }
    using PPMonoidBase::myMulIndetPower;
    // b must divide a, which is not tested: an exponent pair 2 and 3 would wrap round to 65535.
    // Callers that cannot promise divisibility can ask myIsDivisible first.
    void myDiv(RawPtr r, ConstRawPtr a, ConstRawPtr b) const noexcept override
    {
        PPMonoidNS::DivExpv(Expv(r), Expv(a), Expv(b), myNumIndetsValue);
    }
    // This is a divided by gcd(a, b), with no condition on b: exponents (5, 1) and (2, 4) give (3,
    // 0). Each position is read before it is written, so r may be a or b.
    void myColon(RawPtr r, ConstRawPtr a, ConstRawPtr b) const noexcept override
    {
        Exp* const x = Expv(r);
        const Exp* const y = Expv(a);
        const Exp* const z = Expv(b);
        for (std::int32_t i = 0; i < myNumIndetsValue; ++i)
            x[i] = y[i] > z[i] ? static_cast<Exp>(y[i] - z[i]) : Exp{0};
    }
    void myGcd(RawPtr r, ConstRawPtr a, ConstRawPtr b) const noexcept override
    {
        Exp* const x = Expv(r);
        const Exp* const y = Expv(a);
        const Exp* const z = Expv(b);
        for (std::int32_t i = 0; i < myNumIndetsValue; ++i)
            x[i] = y[i] < z[i] ? y[i] : z[i];
    }
    // The larger of two exponents is itself a valid exponent, so unlike myMul this cannot overflow
    // and needs no check.
    void myLcm(RawPtr r, ConstRawPtr a, ConstRawPtr b) const noexcept override
    {
        Exp* const x = Expv(r);
        const Exp* const y = Expv(a);
        const Exp* const z = Expv(b);
        for (std::int32_t i = 0; i < myNumIndetsValue; ++i)
            x[i] = y[i] > z[i] ? y[i] : z[i];
    }
    void myRadical(RawPtr r, ConstRawPtr a) const noexcept override
    {
        Exp* const x = Expv(r);
        const Exp* const y = Expv(a);
        for (std::int32_t i = 0; i < myNumIndetsValue; ++i)
            x[i] = y[i] != 0 ? Exp{1} : Exp{0};
    }
    // As in myMul, all exponents are tested before the first is stored, so r is unchanged on
    // failure and may be the same value as a.
    void myPowerSmallExp(RawPtr r, ConstRawPtr a, std::int32_t k) const override
    {
        if (PPMonoidNS::PowerOverflowsExpv(Expv(a), k, myNumIndetsValue))
            PPMonoidNS::ThrowExpTooBig("power(pp, n)");
        Exp* const x = Expv(r);
        const Exp* const y = Expv(a);
        for (std::int32_t i = 0; i < myNumIndetsValue; ++i)
            x[i] = static_cast<Exp>(y[i] * k);
    }
    bool myIsOne(ConstRawPtr a) const noexcept override
    {
        return PPMonoidNS::IsOneExpv(Expv(a), myNumIndetsValue);
    }
    bool myIsIndet(std::int32_t& i, ConstRawPtr a) const noexcept override
    {
        return PPMonoidNS::IsIndetExpv(i, Expv(a), myNumIndetsValue);
    }
    bool myIsCoprime(ConstRawPtr a, ConstRawPtr b) const noexcept override
    {
        return PPMonoidNS::IsCoprimeExpv(Expv(a), Expv(b), myNumIndetsValue);
    }
    bool myIsEqual(ConstRawPtr a, ConstRawPtr b) const noexcept override
    {
        return PPMonoidNS::IsEqualExpv(Expv(a), Expv(b), myNumIndetsValue);
    }
    bool myIsDivisible(ConstRawPtr a, ConstRawPtr b) const noexcept override
    {
        return PPMonoidNS::IsDivisibleExpv(Expv(a), Expv(b), myNumIndetsValue);
    }
    bool myIsRadical(ConstRawPtr a) const noexcept override
    {
        return PPMonoidNS::IsRadicalExpv(Expv(a), myNumIndetsValue);
    }
    // The result has only 32 bits, so the sum can be too large for it. That takes more than 32768
    // indeterminates: 32768 * 65535 is 2147450880, which still fits. The orderings below use
    // DegreeOf instead, which has no such limit.
    std::int32_t myStdDeg(ConstRawPtr a) const override
    {
        return PPMonoidNS::StdDegExpv(Expv(a), myNumIndetsValue);
    }
    // The index i must lie in 0 .. n-1; it is not checked.
    std::int32_t myExponent(ConstRawPtr a, std::int32_t i) const noexcept override
    {
        return Expv(a)[i];
    }
    void myBigExponent(ZZ& EXP, ConstRawPtr a, std::int32_t i) const override { EXP = Expv(a)[i]; }
    // v must already have room for n entries: they are overwritten in place and the vector is not
    // resized.
    void myExponents(std::vector<std::int32_t>& v, ConstRawPtr a) const noexcept override
    {
        const Exp* const x = Expv(a);
        for (std::int32_t i = 0; i < myNumIndetsValue; ++i)
            v[Index(i)] = x[i];
    }
    void myBigExponents(std::vector<ZZ>& v, ConstRawPtr a) const override
    {
        const Exp* const x = Expv(a);
        for (std::int32_t i = 0; i < myNumIndetsValue; ++i)
            v[Index(i)] = x[i];
    }
    // The rule reads the stored exponents directly, with no conversion or copy.
    void myComputeDivMask(DivMask& dm, const DivMaskRule& rule, ConstRawPtr a) const override
    {
        rule->myAssignFromExpv(dm, Expv(a), myNumIndetsValue);
    }
    void myOutputSelf(std::ostream& out) const override
    {
        out << "PPMonoidEv(" << myNumIndetsValue << ", " << myOrdering() << ")";
    }

protected:
    // names must already have been checked against ord, because the length of a value is taken
    // from ord alone. The size is worked out twice since the base class, which needs it for its
    // pool, is constructed before myEntryBytes.
    PPMonoidEvImpl(const std::vector<symbol>& names, const PPOrdering& ord)
        : PPMonoidCommon(names, ord, 2 * Index(NumIndets(ord)), "PPMonoidEvImpl.myMemMgr"),
          myEntryBytes(2 * Index(NumIndets(ord)))
    {}

private:
    // The length of a value in bytes, two per exponent, as used by myAssignOne and myAssign.
    const std::size_t myEntryBytes;
};

// Degrees are sums of exponents, accumulated in 64 bits so that no number of indeterminates
// can make them wrap.
std::uint64_t DegreeOf(const Exp* a, std::int32_t n) noexcept
{
    std::uint64_t d = 0;
    for (std::int32_t i = 0; i < n; ++i)
        d += a[i];
    return d;
}

// The first position at which the exponents differ decides, and the larger exponent wins: (1, 0,
// 5) is below (1, 1, 0) because of position 1. There is no grading, so myWDeg writes nothing and
// the weighted degrees of two values compare as equal.
class PPMonoidEvImpl::LexImpl
{
public:
    explicit LexImpl(std::int32_t n) noexcept : myN(n) {}
    std::int32_t myGradingDim() const noexcept { return 0; }
    int myCmp(const Exp* a, const Exp* b) const noexcept
    {
        for (std::int32_t i = 0; i < myN; ++i)
            if (a[i] != b[i])
                return a[i] > b[i] ? 1 : -1;
        return 0;
    }
    void myWDeg(degree&, const Exp*) const noexcept {}
    int myCmpWDegPartial(const Exp*, const Exp*, std::int32_t) const noexcept { return 0; }

private:
    std::int32_t myN;
};

// The grading of the two standard-degree orderings: one component, the sum of the exponents.
class StdDegreeGrading
{
public:
    explicit StdDegreeGrading(std::int32_t n) noexcept : myN(n) {}
    std::int32_t myGradingDim() const noexcept { return 1; }
    void myWDeg(degree& d, const Exp* a) const
    {
        // The component is cast to 32 bits, so a degree above 4294967295 raises an error here
        // although the comparisons can still handle it. This takes more than 65537 indeterminates,
        // as 65537 * 65535 is exactly 4294967295.
        SetComponent(d, 0, NumericCast<std::uint32_t>(DegreeOf(a, myN)));
    }
    int myCmpWDegPartial(const Exp* a, const Exp* b, std::int32_t k) const noexcept
    {
        // With k = 0 no component is compared, so the answer is equality. A larger k means the
        // same as 1, there being just one component.
        if (k == 0 || myN < 1)
            return 0;
        const std::uint64_t da = DegreeOf(a, myN);
        const std::uint64_t db = DegreeOf(b, myN);
        return da == db ? 0 : (da > db ? 1 : -1);
    }

protected:
    std::int32_t myN;
};

// The degree decides first, and a tie is broken as in LexImpl. So (2, 0) is below (0, 3) by
// degree, and (1, 2) is below (2, 1) at position 0.
class PPMonoidEvImpl::StdDegLexImpl : public StdDegreeGrading
{
public:
    explicit StdDegLexImpl(std::int32_t n) noexcept : StdDegreeGrading(n) {}
    int myCmp(const Exp* a, const Exp* b) const noexcept
    {
        const std::uint64_t da = DegreeOf(a, myN);
        const std::uint64_t db = DegreeOf(b, myN);
        if (da != db)
            return da > db ? 1 : -1;
        for (std::int32_t i = 0; i < myN; ++i)
            if (a[i] != b[i])
                return a[i] > b[i] ? 1 : -1;
        return 0;
    }
};

// On equal degrees the last position that differs decides, and there the larger exponent makes the
// smaller power product. (1, 0, 1) and (0, 2, 0) both have degree 2; position 2 holds 1 against 0,
// so the first is smaller, while StdDegLexImpl would call it larger.
class PPMonoidEvImpl::StdDegRevLexImpl : public StdDegreeGrading
{
public:
    explicit StdDegRevLexImpl(std::int32_t n) noexcept : StdDegreeGrading(n) {}
    int myCmp(const Exp* a, const Exp* b) const noexcept
    {
        const std::uint64_t da = DegreeOf(a, myN);
        const std::uint64_t db = DegreeOf(b, myN);
        if (da != db)
            return da > db ? 1 : -1;
        // Equal degrees and equal exponents at positions 1 .. n-1 make position 0 equal too.
        for (std::int32_t i = myN - 1; i > 0; --i)
            if (a[i] != b[i])
                return a[i] > b[i] ? -1 : 1;
        return 0;
    }
};

// The weights of row r are the sums over i of M[r][i] * a_i.  When every entry fits 32 bits
// (and n is below 2^15) the difference of two weights, a sum of n products of an entry by an
// exponent difference below 2^16, is exact in 64 bits; otherwise the weights are big integers.
class PPMonoidEvImpl::MatrixOrderingImpl
{
public:
    // M must have at least n rows and n columns with integer entries. The first GradingDim rows
    // give the weighted degree, and the rows after them only break ties. For n = 32767 a
    // difference of weights stays below 2^15 * 2^31 * 2^16 = 2^62.
    MatrixOrderingImpl(std::int32_t n, std::int32_t GradingDim, const ConstMatrixView& M)
        : myN(n), myGradingDimValue(GradingDim), myIsSmall(n < 32768)
    {
        myRows.assign(Index(n), std::vector<ZZ>(Index(n)));
        mySmallRows.resize(Index(n) * Index(n));
        for (std::int32_t r = 0; r < n; ++r)
            for (std::int32_t i = 0; i < n; ++i) {
                ZZ& entry = myRows[Index(r)][Index(i)];
                // IsInteger also stores the value in entry, so the call stands outside the
                // assertion and is made whether or not assertions are compiled in.
                const bool isInteger = IsInteger(entry, M->myEntry(r, i));
                ZARTA_ASSERT(isInteger);
                std::int32_t small = 0;
                // One entry that is too wide switches the whole matrix to big integers;
                // mySmallRows is then filled but not read.
                if (!IsConvertible(small, entry))
                    myIsSmall = false;
                mySmallRows[Index(r) * Index(n) + Index(i)] = small;
            }
    }
    std::int32_t myGradingDim() const noexcept { return myGradingDimValue; }
    // The rows are tried from the top and the first with different weights decides. With rows (1,
    // 1) and (1, 0), the values (2, 1) and (1, 2) differ by (1, -1): row 0 gives 0, row 1 gives 1,
    // so the first is larger.
    int myCmp(const Exp* a, const Exp* b) const { return myCmpRows(a, b, myN); }
    void myWDeg(degree& d, const Exp* a) const
    {
        for (std::int32_t r = 0; r < myGradingDimValue; ++r) {
            // The bound for differences holds for a single weight too, since an exponent is also
            // below 2^16. The sum can still exceed 32 bits, hence BigOf.
            if (myIsSmall) {
                std::int64_t w = 0;
                for (std::int32_t i = 0; i < myN; ++i)
                    w += std::int64_t{mySmallRows[Index(r) * Index(myN) + Index(i)]} * a[i];
                SetComponent(d, r, BigOf(w));
            } else {
                ZZ w;
                for (std::int32_t i = 0; i < myN; ++i)
                    w += myRows[Index(r)][Index(i)] * MachineInteger(a[i]);
                SetComponent(d, r, w);
            }
        }
    }
    int myCmpWDegPartial(const Exp* a, const Exp* b, std::int32_t k) const
    {
        // k must not exceed n, the number of rows stored. A k below 1 selects no rows, so the
        // values count as equal.
        return k < 1 ? 0 : myCmpRows(a, b, k);
    }

private:
    int myCmpRows(const Exp* a, const Exp* b, std::int32_t rows) const
    {
        if (myIsSmall) {
            // The exponent differences once (for up to ourStackIndets indeterminates, on the
            // stack), then one dot product per row until one decides.
            constexpr std::int32_t ourStackIndets = 64;
            // diff has a fixed size, so longer vectors must leave before it is filled. The other
            // function gives the same answer without an array.
            if (myN > ourStackIndets)
                return myCmpRowsWide(a, b, rows);
            std::int32_t diff[ourStackIndets];
            for (std::int32_t i = 0; i < myN; ++i)
                diff[i] = std::int32_t{a[i]} - std::int32_t{b[i]};
            const std::int32_t* row = mySmallRows.data();
            // The rows lie one after another in mySmallRows, so adding myN moves to the next one.
            for (std::int32_t r = 0; r < rows; ++r, row += myN) {
                std::int64_t w = 0;
                for (std::int32_t i = 0; i < myN; ++i)
                    w += std::int64_t{row[i]} * diff[i];
                if (w != 0)
                    return w > 0 ? 1 : -1;
            }
            return 0;
        }
        for (std::int32_t r = 0; r < rows; ++r) {
            ZZ w;
            for (std::int32_t i = 0; i < myN; ++i)
                w += myRows[Index(r)][Index(i)] * (std::int32_t{a[i]} - std::int32_t{b[i]});
            if (!IsZero(w))
                return sign(w);
        }
        return 0;
    }

    // Forms the exponent differences again for each row, which costs more arithmetic but needs no
    // memory that grows with n. It may be called only when myIsSmall holds, as it reads
    // mySmallRows and sums in 64 bits.
    int myCmpRowsWide(const Exp* a, const Exp* b, std::int32_t rows) const noexcept
    {
        const std::int32_t* row = mySmallRows.data();
        for (std::int32_t r = 0; r < rows; ++r, row += myN) {
            std::int64_t w = 0;
            for (std::int32_t i = 0; i < myN; ++i)
                w += std::int64_t{row[i]} * (std::int32_t{a[i]} - std::int32_t{b[i]});
            if (w != 0)
                return w > 0 ? 1 : -1;
        }
        return 0;
    }

    std::int32_t myN;
    std::int32_t myGradingDimValue;
    // True when n is below 32768 and every entry of the matrix fits 32 bits. It is settled in the
    // constructor and picks the arithmetic for both the weights and the comparisons.
    bool myIsSmall;
    // The exact entries, filled in either case but read after construction only when myIsSmall is
    // false.
    std::vector<std::vector<ZZ>> myRows;
    std::vector<std::int32_t> mySmallRows; // row by row, used when myIsSmall
};

// The monoid with its comparison Cmp; one virtual call reaches the comparison, inlined.
template <typename Cmp> class PPMonoidEvCmpImpl final : public PPMonoidEvImpl
{
public:
    PPMonoidEvCmpImpl(const std::vector<symbol>& names, const PPOrdering& ord, Cmp cmp)
        : PPMonoidEvImpl(names, ord), myCmpObject(std::move(cmp))
    {
        // This has to wait until the base parts, myEntryBytes and myCmpObject are in place: during
        // the constructor of a base class, virtual calls would not reach the overrides defined
        // further down. The class is final, so no later constructor can follow.
        myMakeStoredElems();
    }

    int myCmp(ConstRawPtr a, ConstRawPtr b) const override
    {
        return myCmpObject.myCmp(Expv(a), Expv(b));
    }
    void myWDeg(degree& d, ConstRawPtr a) const override { myCmpObject.myWDeg(d, Expv(a)); }
    int myCmpWDeg(ConstRawPtr a, ConstRawPtr b) const override
    {
        // The whole grading is compared. For LexImpl its dimension is 0 and the result is 0 for
        // any two values.
        return myCmpObject.myCmpWDegPartial(Expv(a), Expv(b), myCmpObject.myGradingDim());
    }
    int myCmpWDegPartial(ConstRawPtr a, ConstRawPtr b, std::int32_t k) const override
    {
        return myCmpObject.myCmpWDegPartial(Expv(a), Expv(b), k);
    }

private:
    const Cmp myCmpObject;
};

} // namespace

PPMonoid NewPPMonoidEv(const std::vector<symbol>& IndetNames, const PPOrdering& ord)
{
    // The check comes before anything is allocated, and the constructors below rely on it, as they
    // do not compare the number of names with ord themselves.
    PPMonoidNS::CheckIndetNames(IndetNames, ord, "NewPPMonoidEv(IndetNames,ord)");
    const std::int32_t n = NumIndets(ord);
    // The ordering is examined once, here, and its kind becomes part of the monoid's type, so a
    // comparison does not have to test it again.
    if (IsLex(ord))
        return PPMonoid(new PPMonoidEvCmpImpl<PPMonoidEvImpl::LexImpl>(IndetNames, ord,
                                                                       PPMonoidEvImpl::LexImpl(n)));
    if (IsStdDegLex(ord))
        return PPMonoid(new PPMonoidEvCmpImpl<PPMonoidEvImpl::StdDegLexImpl>(
            IndetNames, ord, PPMonoidEvImpl::StdDegLexImpl(n)));
    if (IsStdDegRevLex(ord))
        return PPMonoid(new PPMonoidEvCmpImpl<PPMonoidEvImpl::StdDegRevLexImpl>(
            IndetNames, ord, PPMonoidEvImpl::StdDegRevLexImpl(n)));
    // An ordering that is none of the three kinds above is compared through its matrix. This is
    // the general case, and the dearer one: it may take up to n dot products where the others make
    // one or two passes over the exponents.
    return PPMonoid(new PPMonoidEvCmpImpl<PPMonoidEvImpl::MatrixOrderingImpl>(
        IndetNames, ord, PPMonoidEvImpl::MatrixOrderingImpl(n, GradingDim(ord), OrdMat(ord))));
}

// The ordering is made for as many indeterminates as there are names; the names themselves are
// checked by the other overload.
PPMonoid NewPPMonoidEv(const std::vector<symbol>& IndetNames, const PPOrderingCtor& ctor)
{
    return NewPPMonoidEv(IndetNames, ctor(len(IndetNames)));
}

} // namespace Zarta

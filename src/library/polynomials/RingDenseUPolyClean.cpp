// The one concrete dense univariate ring: values are vectors of coefficients of the coefficient
// ring with their degree, kept in a pool of the ring; and its factory NewPolyRing_DUP.
#include "Zarta/DenseUPolyRing.h"

#include "Zarta/MemPool.h"
#include "Zarta/error.h"

#include "polynomials/DenseUPolyImpls.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <ostream>
#include <vector>

namespace Zarta {

namespace {

// A dense polynomial: entry i of myCoeffs is the coefficient of x^i, a value of the ring's
// coefficient ring that the polynomial owns; myDegPlus1 is D.  S is myCoeffs.size().
struct DenseUPolyClean
{
    // May be longer than the degree needs; the entries from myDegPlus1 on are then valid zero
    // values. Several operations rely on that: they raise the degree or write into those slots
    // without clearing them first.
    std::vector<void*> myCoeffs;
    // Zero for the zero polynomial; otherwise the entry just below this index is nonzero. For 3 +
    // x^2 the entries begin 3, 0, 1 and this is 3.
    std::int32_t myDegPlus1 = 0;
};

class RingDenseUPolyCleanImpl final : public DenseUPolyRingBase
{
public:
    RingDenseUPolyCleanImpl(const ring& R, const symbol& x, std::int32_t MinCapacity)
        : myCoeffRingValue(R), myK(R.myRawPtr()),
          myDUPPool(sizeof(DenseUPolyClean), "RingDenseUPolyCleanImpl::myDUPPool"), myIndetName(x),
          myMinCapacity(std::max<std::int32_t>(MinCapacity, 0))
    {
        // NB: the handle self must be gone before myRefCountZero.
        {
            // The elements below are made through the ring's own functions, so the pool and the
            // coefficient ring must already be set up. They hold the ring in turn, and the later
            // myRefCountZero discounts them so that the ring does not keep itself alive.
            const ring self(this);
            myZeroElem = std::make_unique<RingElem>(self);
            myOneElem = std::make_unique<RingElem>(self, 1);
            RingElem t(self);
            // Builds x as the entries 0 and 1. The resize comes first because assigning a
            // coefficient does not create its slot.
            myResize(raw(t), 2);
            myAssignNonZeroCoeff(raw(t), raw(one(R)), 1);
            myIndetVector.push_back(t);
            myCoeffEmbedding = std::make_unique<RingHom>(new CoeffEmbeddingHomImpl(R, self));
        }
        myRefCountZero();
    }
    ~RingDenseUPolyCleanImpl() override = default;

    using DenseUPolyRingBase::myIndets;
    using DenseUPolyRingBase::myIndetSymbol;
    using DenseUPolyRingBase::myOutput;
    using RingBase::myAssign;
    using RingBase::myNew;

    static DenseUPolyClean& V(RawPtr f) noexcept
    {
        return *static_cast<DenseUPolyClean*>(f.myRawPtr());
    }
    static const DenseUPolyClean& V(ConstRawPtr f) noexcept
    {
        return *static_cast<const DenseUPolyClean*>(f.myRawPtr());
    }

    ConstRefRingElem myZero() const override { return *myZeroElem; }
    ConstRefRingElem myOne() const override { return *myOneElem; }
    RawPtr myNew() const override
    {
        AutoPtrSlice slice(myDUPPool, myDUPPool.alloc());
        DenseUPolyClean* f = new (slice.mySlice()) DenseUPolyClean;
        slice.myRelease();
        // Reserves room for pointers only. No coefficient is made, so the new value is the zero
        // polynomial with no slots.
        f->myCoeffs.reserve(static_cast<std::size_t>(myMinCapacity));
        return RawPtr(f);
    }
    RawPtr myNew(const MachineInteger& n) const override
    {
        RawPtr f = myNew();
        try {
            myAssign(f, n);
        } catch (...) {
            // The caller never receives f if the assignment fails, so its slot and coefficients
            // are given back here.
            myDelete(f);
            throw;
        }
        return f;
    }
    RawPtr myNew(const ZZ& N) const override
    {
        RawPtr f = myNew();
        try {
            myAssign(f, N);
        } catch (...) {
            myDelete(f);
            throw;
        }
        return f;
    }
    RawPtr myNew(ConstRawPtr x) const override
    {
        RawPtr f = myNew();
        try {
            myCopyInto(V(f), V(x));
        } catch (...) {
            // Also works for a copy broken off midway, because the vector then lists exactly the
            // coefficients made so far.
            myDelete(f);
            throw;
        }
        return f;
    }
    void myDelete(RawPtr f) const override
    {
        DenseUPolyClean& v = V(f);
        // Runs over all slots, not just those below the degree, since the zero values above it are
        // owned too. The vector must be destroyed before its memory returns to the pool.
        for (void* c : v.myCoeffs)
            myK->myDelete(RawPtr(c));
        v.~DenseUPolyClean();
        myDUPPool.free(f.myRawPtr());
    }
    // Exchanges the vectors and degrees without touching a coefficient, which makes it a cheap
    // last step for operations that build their result aside.
    void mySwap(RawPtr f, RawPtr g) const override
    {
        std::swap(V(f).myCoeffs, V(g).myCoeffs);
        std::swap(V(f).myDegPlus1, V(g).myDegPlus1);
    }
    void myAssign(RawPtr lhs, ConstRawPtr x) const override
    {
        if (lhs.myRawPtr() == x.myRawPtr())
            return;
        // Building the copy aside leaves lhs unchanged if a coefficient cannot be copied. After
        // the swap, the old value of lhs is freed along with the temporary.
        RingElem copy(ring(this));
        myCopyInto(V(raw(copy)), V(x));
        mySwap(lhs, raw(copy));
    }
    void myAssign(RawPtr lhs, const MachineInteger& n) const override
    {
        myAssignConstant(lhs, RingElem(myCoeffRingValue, n));
    }
    void myAssign(RawPtr lhs, const ZZ& N) const override
    {
        myAssignConstant(lhs, RingElem(myCoeffRingValue, N));
    }
    // Keeps the slots for reuse and sets their values to zero, because later growth of the degree
    // expects zeros there. Entries above the degree are zero already.
    void myAssignZero(RawPtr f) const override
    {
        DenseUPolyClean& v = V(f);
        for (std::int32_t i = 0; i < v.myDegPlus1; ++i)
            myK->myAssignZero(RawPtr(v.myCoeffs[Index(i)]));
        v.myDegPlus1 = 0;
    }
    // May be called with lhs and x the same, since the assignment then does nothing. The degree
    // stays, as the negative of a nonzero value is nonzero.
    void myNegate(RawPtr lhs, ConstRawPtr x) const override
    {
        myAssign(lhs, x);
        DenseUPolyClean& v = V(lhs);
        for (std::int32_t i = 0; i < v.myDegPlus1; ++i)
            myK->myNegate(RawPtr(v.myCoeffs[Index(i)]), ConstRawPtr(v.myCoeffs[Index(i)]));
    }
    void myAdd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override
    {
        myAddSub(lhs, x, y, false);
    }
    void mySub(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override
    {
        myAddSub(lhs, x, y, true);
    }
    void myOutputSelf(std::ostream& out) const override
    {
        out << "RingDenseUPolyClean(" << myCoeffRingValue << ")";
    }
    void myOutputSelf(OpenMathOutput& OMOut) const override
    {
        OMOut->mySendApplyStart();
        OMOut << OpenMathSymbol("setname1", "RingDenseUPolyCleanImpl");
        OMOut << myCoeffRingValue;
        OMOut->mySendApplyEnd();
    }

    const ring& myCoeffRing() const override { return myCoeffRingValue; }
    const std::vector<RingElem>& myIndets() const override { return myIndetVector; }
    void myMulByCoeff(RawPtr f, ConstRawPtr c) const override
    {
        DenseUPolyClean& v = V(f);
        for (std::int32_t i = 0; i < v.myDegPlus1; ++i)
            myK->myMul(RawPtr(v.myCoeffs[Index(i)]), ConstRawPtr(v.myCoeffs[Index(i)]), c);
        // With zero divisors the leading product can vanish: modulo 4, 2*(2x+1) is 2, so
        // myDegPlus1 drops from 2 to 1.
        if (!myK->myIsIntegralDomain())
            myResetDeg(f);
    }
    // NB: every quotient is made before any coefficient changes, so that a coefficient c does
    // not divide answers false with f unchanged.
    bool myDivByCoeff(RawPtr f, ConstRawPtr c) const override
    {
        DenseUPolyClean& v = V(f);
        std::vector<RingElem> quotients;
        quotients.reserve(static_cast<std::size_t>(v.myDegPlus1));
        for (std::int32_t i = 0; i < v.myDegPlus1; ++i) {
            quotients.emplace_back(myCoeffRingValue);
            if (!myK->myIsDivisible(raw(quotients.back()), ConstRawPtr(v.myCoeffs[Index(i)]), c))
                return false;
        }
        // Swapping hands over the finished quotients, and the old coefficients are freed with the
        // vector.
        for (std::int32_t i = 0; i < v.myDegPlus1; ++i)
            myK->mySwap(RawPtr(v.myCoeffs[Index(i)]), raw(quotients[Index(i)]));
        if (!myK->myIsIntegralDomain())
            myResetDeg(f);
        return true;
    }
    void myDeriv(RawPtr /*lhs*/, ConstRawPtr /*f*/, ConstRawPtr /*x*/) const override
    {
        ZARTA_THROW(ERR::NYI, "RingDenseUPolyCleanImpl");
    }
    const RingHom& myCoeffEmbeddingHom() const override { return *myCoeffEmbedding; }

    const symbol& myIndetSymbol() const override { return myIndetName; }
    // Counts the slots, which can be more than the degree plus one.
    std::int32_t mySize(ConstRawPtr f) const override
    {
        return static_cast<std::int32_t>(V(f).myCoeffs.size());
    }
    std::int32_t myDegPlus1(ConstRawPtr f) const override { return V(f).myDegPlus1; }
    // The slot d must exist. Between the degree and the size this yields zero. The result refers
    // into f and is not a copy.
    ConstRefRingElem myCoeff(ConstRawPtr f, std::int32_t d) const override
    {
        return ConstRefRingElem(myCoeffRingValue, ConstRawPtr(V(f).myCoeffs[Index(d)]));
    }
    // Adds c*x^d*g to f in place. Zero c or g is dealt with first, so f does not grow for nothing.
    void myAddMulLM(RawPtr f, ConstRawPtr c, std::int32_t d, ConstRawPtr g) const override
    {
        const DenseUPolyClean& w = V(g);
        if (w.myDegPlus1 == 0 || myK->myIsZero(c))
            return;
        DenseUPolyClean& v = V(f);
        const std::int32_t top = std::max(d + w.myDegPlus1, v.myDegPlus1);
        myResize(f, top);
        // True when f alone reaches the top, so its leading coefficient is not touched. For f =
        // x^3+1 and g = x+1, d = 1 gives 3 against 4 and the top is safe from cancelling; d = 2
        // gives 4 against 4, and c = -1 cancels x^3.
        const bool fromF = top != d + w.myDegPlus1;
        if (myK->myIsOne(c)) {
            for (std::int32_t i = 0; i < w.myDegPlus1; ++i) {
                const ConstRawPtr gi(w.myCoeffs[Index(i)]);
                if (!myK->myIsZero(gi))
                    myK->myAdd(RawPtr(v.myCoeffs[Index(i + d)]),
                               ConstRawPtr(v.myCoeffs[Index(i + d)]), gi);
            }
        } else {
            // One scratch value serves all the products of the loop. Whether a sum became zero is
            // ignored there, since the degree is settled afterwards.
            RingElem tmp(myCoeffRingValue);
            for (std::int32_t i = 0; i < w.myDegPlus1; ++i) {
                const ConstRawPtr gi(w.myCoeffs[Index(i)]);
                if (!myK->myIsZero(gi))
                    (void)myK->myAddMulIsZero(RawPtr(v.myCoeffs[Index(i + d)]), raw(tmp), c, gi);
            }
        }
        // Set before myResetDeg, which can only lower the degree from where it stands.
        v.myDegPlus1 = top;
        if (!fromF || !myK->myIsIntegralDomain())
            myResetDeg(f);
    }
    void myMulByXExp(RawPtr f, std::uint32_t n) const override
    {
        DenseUPolyClean& v = V(f);
        if (v.myDegPlus1 == 0 || n == 0)
            return;
        // Throws if n does not fit, before f is changed.
        const std::int32_t shift = NumericCast<std::int32_t>(n);
        const std::int32_t D = v.myDegPlus1;
        myResize(f, D + shift);
        // Runs downwards so that each coefficient swaps places with a zero and the low slots end
        // up zero. Upwards with n = 1, the constant term would be carried along to the top.
        for (std::int32_t j = D - 1; j >= 0; --j)
            std::swap(v.myCoeffs[Index(j + shift)], v.myCoeffs[Index(j)]);
        v.myDegPlus1 = D + shift;
    }
    void myMulBy1MinusXExp(RawPtr f, std::uint32_t n) const override
    {
        DenseUPolyClean& v = V(f);
        // (1 - x^0) f is zero: a valid zero, not a vector whose leading entry vanished.
        if (n == 0) {
            myAssignZero(f);
            return;
        }
        if (v.myDegPlus1 == 0)
            return;
        const std::int32_t shift = NumericCast<std::int32_t>(n);
        const std::int32_t D = v.myDegPlus1;
        myResize(f, D + shift);
        // Subtracts each old coefficient from the one n places higher, downwards so that entry j
        // is still the old one when read. For 1 + x and n = 1, the slots 1, 1, 0 become 1, 1, -1
        // and then 1, 0, -1, that is 1 - x^2.
        for (std::int32_t j = D - 1; j >= 0; --j)
            myK->mySub(RawPtr(v.myCoeffs[Index(j + shift)]),
                       ConstRawPtr(v.myCoeffs[Index(j + shift)]),
                       ConstRawPtr(v.myCoeffs[Index(j)]));
        v.myDegPlus1 = D + shift;
        if (!myK->myIsIntegralDomain())
            myResetDeg(f);
    }
    // At or above the degree the coefficient is zero already, and its slot may not even exist.
    // Only losing the leading coefficient calls for a search for the new degree.
    void myAssignZeroCoeff(RawPtr f, std::int32_t d) const override
    {
        DenseUPolyClean& v = V(f);
        if (d >= v.myDegPlus1)
            return;
        myK->myAssignZero(RawPtr(v.myCoeffs[Index(d)]));
        if (d == v.myDegPlus1 - 1)
            myResetDeg(f);
    }
    // The slot d must exist, so myResize comes first, and c must be nonzero, or the degree would
    // point at a zero. Raising myDegPlus1 from 1 to 4 by setting x^3 is valid because the slots
    // skipped hold zeros.
    void myAssignNonZeroCoeff(RawPtr f, ConstRawPtr c, std::int32_t d) const override
    {
        DenseUPolyClean& v = V(f);
        myK->myAssign(RawPtr(v.myCoeffs[Index(d)]), c);
        if (d >= v.myDegPlus1)
            v.myDegPlus1 = d + 1;
    }
    // Only adds zero slots: it neither shrinks f nor changes its degree.
    void myResize(RawPtr f, std::int32_t n) const override
    {
        DenseUPolyClean& v = V(f);
        if (static_cast<std::int32_t>(v.myCoeffs.size()) >= n)
            return;
        // With the room reserved, push_back cannot fail after a coefficient has been made, so no
        // new value is left without an owner.
        v.myCoeffs.reserve(static_cast<std::size_t>(n));
        while (static_cast<std::int32_t>(v.myCoeffs.size()) < n)
            v.myCoeffs.push_back(myK->myNew().myRawPtr());
    }
    // Steps down over vanished leading coefficients, reaching 0 if none is left. It never raises
    // the degree, so callers that add terms must set it high enough first.
    void myResetDeg(RawPtr f) const override
    {
        DenseUPolyClean& v = V(f);
        while (v.myDegPlus1 > 0 && myK->myIsZero(ConstRawPtr(v.myCoeffs[Index(v.myDegPlus1 - 1)])))
            --v.myDegPlus1;
    }

private:
    static std::size_t Index(std::int32_t i) noexcept { return static_cast<std::size_t>(i); }

    // dst (empty) := a copy of src, with the same size and degree.
    void myCopyInto(DenseUPolyClean& dst, const DenseUPolyClean& src) const
    {
        // Reserving first means that each copied coefficient is owned by dst as soon as it exists,
        // which myNew and myAssign rely on to clean up after a failure.
        dst.myCoeffs.reserve(
            std::max(src.myCoeffs.size(), static_cast<std::size_t>(myMinCapacity)));
        for (void* c : src.myCoeffs)
            dst.myCoeffs.push_back(myK->myNew(ConstRawPtr(c)).myRawPtr());
        dst.myDegPlus1 = src.myDegPlus1;
    }
    // Takes c by value so that its contents can be swapped in. A constant that is zero in the
    // coefficient ring, such as 4 modulo 4, must give degree bound 0, so no slot is filled for it.
    void myAssignConstant(RawPtr f, RingElem c) const
    {
        RingElem ans(ring(this));
        if (!IsZero(c)) {
            myResize(raw(ans), 1);
            myK->mySwap(RawPtr(V(raw(ans)).myCoeffs[0]), raw(c));
            V(raw(ans)).myDegPlus1 = 1;
        }
        mySwap(f, raw(ans));
    }
    void myAddSub(RawPtr lhs, ConstRawPtr x, ConstRawPtr y, bool subtract) const
    {
        const DenseUPolyClean& a = V(x);
        const DenseUPolyClean& b = V(y);
        const std::int32_t top = std::max(a.myDegPlus1, b.myDegPlus1);
        const std::int32_t common = std::min(a.myDegPlus1, b.myDegPlus1);
        // The result is built aside, so lhs may be the same as x or y.
        RingElem ans(ring(this));
        myResize(raw(ans), top + 1);
        std::vector<void*>& c = V(raw(ans)).myCoeffs;
        for (std::int32_t i = 0; i < common; ++i) {
            if (subtract)
                myK->mySub(RawPtr(c[Index(i)]), ConstRawPtr(a.myCoeffs[Index(i)]),
                           ConstRawPtr(b.myCoeffs[Index(i)]));
            else
                myK->myAdd(RawPtr(c[Index(i)]), ConstRawPtr(a.myCoeffs[Index(i)]),
                           ConstRawPtr(b.myCoeffs[Index(i)]));
        }
        // At most one of this loop and the next has work to do, for the longer operand. With
        // bounds 3 and 1, entry 0 is combined and entries 1 and 2 are copied from x.
        for (std::int32_t i = common; i < a.myDegPlus1; ++i)
            myK->myAssign(RawPtr(c[Index(i)]), ConstRawPtr(a.myCoeffs[Index(i)]));
        for (std::int32_t i = common; i < b.myDegPlus1; ++i) {
            // The tail of y has nothing to be subtracted from, so a difference needs its
            // negatives.
            if (subtract)
                myK->myNegate(RawPtr(c[Index(i)]), ConstRawPtr(b.myCoeffs[Index(i)]));
            else
                myK->myAssign(RawPtr(c[Index(i)]), ConstRawPtr(b.myCoeffs[Index(i)]));
        }
        V(raw(ans)).myDegPlus1 = top;
        // Leading terms can cancel only when both bounds agree: (x+1) - x starts with bound 2 and
        // ends with 1.
        if (a.myDegPlus1 == b.myDegPlus1 || !myK->myIsIntegralDomain())
            myResetDeg(raw(ans));
        mySwap(lhs, raw(ans));
    }

    // NB: the order of construction; destruction runs backwards, so the stored elements give
    // their values back while the pool still exists.
    const ring myCoeffRingValue;
    // Points into the ring held by the member above, which keeps it alive; it saves going through
    // the handle on each coefficient operation.
    const RingBase* const myK;
    // Mutable because creating and deleting values are const operations of the ring.
    mutable MemPoolFast myDUPPool;
    const symbol myIndetName;
    const std::int32_t myMinCapacity;
    std::unique_ptr<RingElem> myZeroElem;
    std::unique_ptr<RingElem> myOneElem;
    std::vector<RingElem> myIndetVector;
    std::unique_ptr<RingHom> myCoeffEmbedding;
};

} // namespace

DenseUPolyRing NewPolyRing_DUP(const ring& R, const symbol& x, std::int32_t MinCapacity)
{
    const char* where = "NewPolyRing_DUP(R, x) pseudo ctor";
    if (!IsCommutative(R))
        ZARTA_THROW(ERR::NotCommutative, where);
    if (!AreGoodIndetNames(R, x))
        ZARTA_THROW(ERR::BadIndetNames, where);
    // Reached only after both checks, so no ring is built for a noncommutative R or an unsuitable
    // name. The handle takes over the new ring at once.
    return DenseUPolyRing(new RingDenseUPolyCleanImpl(R, x, MinCapacity));
}

DenseUPolyRing NewPolyRing_DUP(const ring& R, const symbol& x)
{
    // Gives new polynomials room for 10 coefficient pointers, enough up to degree 9 before the
    // vector must grow; the coefficients themselves are still made on demand.
    return NewPolyRing_DUP(R, x, 10);
}

DenseUPolyRing NewPolyRing_DUP(const ring& R)
{
    // The default name goes through the same check, so this throws if x is not acceptable over R.
    return NewPolyRing_DUP(R, symbol("x"), 10);
}

} // namespace Zarta

// The summand-list polynomials behind the three sparse representations: one list algorithm
// over a context that says how a coefficient and a power product are stored in a summand
// (ring-element coefficients with monoid power products, ring-element coefficients with inline
// order vectors, small-prime residues with inline order vectors).
#ifndef ZARTA_POLYNOMIALS_DISTRMPOLY_H
#define ZARTA_POLYNOMIALS_DISTRMPOLY_H

#include "Zarta/MachineInteger.h"
#include "Zarta/MemPool.h"
#include "Zarta/OrdvArith.h"
#include "Zarta/PPMonoid.h"
#include "Zarta/SmallFpImpl.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/ZZ.h"
#include "Zarta/error.h"
#include "Zarta/ring.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <type_traits>
#include <vector>

namespace Zarta::DistrMPolyNS {

using OrdvArith::OrdvWord;

// ---------------------------------------------------------------------------------------------
// Contexts.  A context belongs to one ring and is shared by all its polynomials.  It defines the
// summand type (myNext first, then the coefficient), makes and frees summands from the ring's
// pool, and does every coefficient and power-product operation the list algorithms need.

// Coefficients that are raw values of a coefficient ring.
class RingCoeffs
{
public:
    using Coeff = void*;

    explicit RingCoeffs(const ring& K)
        : myCoeffRing(K), myK(K.myRawPtr()), myHasZeroDivisors(!K->myIsIntegralDomain())
    {}

    const ring& myRing() const noexcept { return myCoeffRing; }
    // Products of nonzero coefficients may be zero and must then be tested.
    bool myProductsMayVanish() const noexcept { return myHasZeroDivisors; }

    void myInit(Coeff& c) const { c = myK->myNew().myRawPtr(); }
    void myDestroy(Coeff& c) const noexcept { myK->myDelete(RawPtr(c)); }
    bool myIsZero(const Coeff& c) const { return myK->myIsZero(ConstRawPtr(c)); }
    bool myIsOne(const Coeff& c) const { return myK->myIsOne(ConstRawPtr(c)); }
    bool myIsEqual(const Coeff& a, const Coeff& b) const
    {
        return myK->myIsEqual(ConstRawPtr(a), ConstRawPtr(b));
    }
    void myAssign(Coeff& dst, const Coeff& src) const
    {
        myK->myAssign(RawPtr(dst), ConstRawPtr(src));
    }
    void myAssign(Coeff& dst, const MachineInteger& n) const { myK->myAssign(RawPtr(dst), n); }
    void myAssign(Coeff& dst, const ZZ& N) const { myK->myAssign(RawPtr(dst), N); }
    void myNegate(Coeff& dst, const Coeff& a) const { myK->myNegate(RawPtr(dst), ConstRawPtr(a)); }
    void myAdd(Coeff& dst, const Coeff& a, const Coeff& b) const
    {
        myK->myAdd(RawPtr(dst), ConstRawPtr(a), ConstRawPtr(b));
    }
    void mySub(Coeff& dst, const Coeff& a, const Coeff& b) const
    {
        myK->mySub(RawPtr(dst), ConstRawPtr(a), ConstRawPtr(b));
    }
    void myMul(Coeff& dst, const Coeff& a, const Coeff& b) const
    {
        myK->myMul(RawPtr(dst), ConstRawPtr(a), ConstRawPtr(b));
    }
    void myDiv(Coeff& dst, const Coeff& a, const Coeff& b) const
    {
        myK->myDiv(RawPtr(dst), ConstRawPtr(a), ConstRawPtr(b));
    }
    bool myIsDivisible(Coeff& dst, const Coeff& a, const Coeff& b) const
    {
        return myK->myIsDivisible(RawPtr(dst), ConstRawPtr(a), ConstRawPtr(b));
    }
    // dst += a*b with the scratch value tmp; whether dst is now zero.
    bool myAddMulIsZero(Coeff& dst, Coeff& tmp, const Coeff& a, const Coeff& b) const
    {
        return myK->myAddMulIsZero(RawPtr(dst), RawPtr(tmp), ConstRawPtr(a), ConstRawPtr(b));
    }
    void mySwap(Coeff& a, Coeff& b) const noexcept
    {
        Coeff t = a;
        a = b;
        b = t;
    }
    ConstRefRingElem myRef(const Coeff& c) const { return ConstRefRingElem(myCoeffRing, c_(c)); }
    // A read-only coefficient from a value of the coefficient ring.
    Coeff myFromRaw(ConstRawPtr c) const noexcept { return const_cast<void*>(c.myRawPtr()); }
    bool myRawIsZero(ConstRawPtr c) const { return myK->myIsZero(c); }
    void myAssignRaw(Coeff& dst, ConstRawPtr c) const { myK->myAssign(RawPtr(dst), c); }
    void myOutput(std::ostream& out, const Coeff& c) const { myK->myOutput(out, c_(c)); }

private:
    static ConstRawPtr c_(const Coeff& c) noexcept { return ConstRawPtr(c); }

    ring myCoeffRing;
    const RingBase* myK;
    bool myHasZeroDivisors;
};

// Coefficients that are residues modulo a small prime, held in the summand.  The coefficient
// ring is a RingFpImpl, whose raw values point to one such residue.
class FpCoeffs
{
public:
    using Coeff = std::uint32_t;

    FpCoeffs(const ring& K, const SmallFpImpl& arith) : myCoeffRing(K), myArith(arith) {}

    const ring& myRing() const noexcept { return myCoeffRing; }
    const SmallFpImpl& myFp() const noexcept { return myArith; }
    static constexpr bool myProductsMayVanish() noexcept { return false; }

    static void myInit(Coeff& c) noexcept { c = 0; }
    static void myDestroy(Coeff& /*c*/) noexcept {}
    static bool myIsZero(const Coeff& c) noexcept { return c == 0; }
    static bool myIsOne(const Coeff& c) noexcept { return c == 1; }
    static bool myIsEqual(const Coeff& a, const Coeff& b) noexcept { return a == b; }
    static void myAssign(Coeff& dst, const Coeff& src) noexcept { dst = src; }
    void myAssign(Coeff& dst, const MachineInteger& n) const noexcept { dst = myArith.myReduce(n); }
    void myAssign(Coeff& dst, const ZZ& N) const noexcept { dst = myArith.myReduce(N); }
    void myNegate(Coeff& dst, const Coeff& a) const noexcept { dst = myArith.myNegate(a); }
    void myAdd(Coeff& dst, const Coeff& a, const Coeff& b) const noexcept
    {
        dst = myArith.myAdd(a, b);
    }
    void mySub(Coeff& dst, const Coeff& a, const Coeff& b) const noexcept
    {
        dst = myArith.mySub(a, b);
    }
    void myMul(Coeff& dst, const Coeff& a, const Coeff& b) const noexcept
    {
        dst = myArith.myMul(a, b);
    }
    void myDiv(Coeff& dst, const Coeff& a, const Coeff& b) const noexcept
    {
        dst = myArith.myDiv(a, b);
    }
    bool myIsDivisible(Coeff& dst, const Coeff& a, const Coeff& b) const noexcept
    {
        if (b == 0)
            return false;
        dst = myArith.myDiv(a, b);
        return true;
    }
    // dst += a*b reduced once (2(p-1)^2 < 2^32); whether dst is now zero.
    bool myAddMulIsZero(Coeff& dst, Coeff& /*tmp*/, const Coeff& a, const Coeff& b) const noexcept
    {
        return myArith.myIsZeroAddMul(dst, a, b);
    }
    static void mySwap(Coeff& a, Coeff& b) noexcept
    {
        const Coeff t = a;
        a = b;
        b = t;
    }
    ConstRefRingElem myRef(const Coeff& c) const
    {
        return ConstRefRingElem(myCoeffRing, ConstRawPtr(&c));
    }
    static Coeff myFromRaw(ConstRawPtr c) noexcept
    {
        return *static_cast<const Coeff*>(c.myRawPtr());
    }
    static bool myRawIsZero(ConstRawPtr c) noexcept { return myFromRaw(c) == 0; }
    static void myAssignRaw(Coeff& dst, ConstRawPtr c) noexcept { dst = myFromRaw(c); }
    void myOutput(std::ostream& out, const Coeff& c) const { out << myArith.myExport(c); }

private:
    ring myCoeffRing;
    SmallFpImpl myArith;
};

// Power products of a monoid, each a value of the monoid held by the summand.
template <typename Coeffs> class CleanContext : public Coeffs
{
public:
    using Coeff = typename Coeffs::Coeff;
    struct Summand
    {
        Summand* myNext;
        Coeff myCoeff;
        void* myPP;
    };

    template <typename... CoeffArgs>
    CleanContext(const PPMonoid& PPM, MemPoolFast& pool, const CoeffArgs&... args)
        : Coeffs(args...), myPPM(PPM), myM(PPM.myRawPtr()), myPool(pool)
    {}

    static std::size_t SummandBytes(const PPMonoid& /*PPM*/) noexcept { return sizeof(Summand); }
    const PPMonoid& myMonoid() const noexcept { return myPPM; }

    // A new summand: coefficient zero, power product 1, myNext null.
    Summand* myNewSummand() const
    {
        AutoPtrSlice slice(myPool, myPool.alloc());
        Summand* s = static_cast<Summand*>(slice.mySlice());
        s->myNext = nullptr;
        s->myPP = myM->myNew().myRawPtr();
        try {
            this->myInit(s->myCoeff);
        } catch (...) {
            myM->myDelete(PPMonoidElemRawPtr(s->myPP));
            throw;
        }
        slice.myRelease();
        return s;
    }
    void myFreeSummand(Summand* s) const noexcept
    {
        myM->myDelete(PPMonoidElemRawPtr(s->myPP));
        this->myDestroy(s->myCoeff);
        myPool.free(s);
    }
    // A new summand that owns c, with power product 1; on an error c is destroyed.
    Summand* myNewSummandOwning(Coeff c) const
    {
        void* slice = nullptr;
        void* pp = nullptr;
        try {
            slice = myPool.alloc();
            pp = myM->myNew().myRawPtr();
        } catch (...) {
            if (slice != nullptr)
                myPool.free(slice);
            this->myDestroy(c);
            throw;
        }
        Summand* s = static_cast<Summand*>(slice);
        s->myNext = nullptr;
        s->myPP = pp;
        s->myCoeff = c;
        return s;
    }
    void myAssignPP(Summand* dst, const Summand* src) const noexcept
    {
        myM->myAssign(PPMonoidElemRawPtr(dst->myPP), PPMonoidElemConstRawPtr(src->myPP));
    }
    // dst's power product := a's times b's; the monoid's range error, dst unchanged.
    void myMulPP(Summand* dst, const Summand* a, const Summand* b) const
    {
        myM->myMul(PPMonoidElemRawPtr(dst->myPP), PPMonoidElemConstRawPtr(a->myPP),
                   PPMonoidElemConstRawPtr(b->myPP));
    }
    void myDivPP(Summand* dst, const Summand* a, const Summand* b) const noexcept
    {
        myM->myDiv(PPMonoidElemRawPtr(dst->myPP), PPMonoidElemConstRawPtr(a->myPP),
                   PPMonoidElemConstRawPtr(b->myPP));
    }
    int myCmpPP(const Summand* a, const Summand* b) const noexcept
    {
        return myM->myCmp(PPMonoidElemConstRawPtr(a->myPP), PPMonoidElemConstRawPtr(b->myPP));
    }
    bool myIsEqualPP(const Summand* a, const Summand* b) const
    {
        return myM->myIsEqual(PPMonoidElemConstRawPtr(a->myPP), PPMonoidElemConstRawPtr(b->myPP));
    }
    template <typename F> void myWithCmpPP(F f) const
    {
        f([this](const Summand* a, const Summand* b) { return myCmpPP(a, b); });
    }
    void myAssignPP(Summand* dst, const std::vector<std::int32_t>& expv) const
    {
        myM->myAssign(PPMonoidElemRawPtr(dst->myPP), expv);
    }
    // pp is a value of the ring's monoid.
    void myAssignPP(Summand* dst, PPMonoidElemConstRawPtr pp) const noexcept
    {
        myM->myAssign(PPMonoidElemRawPtr(dst->myPP), pp);
    }
    ConstRefPPMonoidElem myPPRef(const Summand* s) const
    {
        return ConstRefPPMonoidElem(myPPM, PPMonoidElemConstRawPtr(s->myPP));
    }
    // Whether every product of pp with a power product of f's list stays in range: the monoid
    // tests each product itself, so the test is made by multiplying into a scratch value.
    void myCheckMulPP(const Summand* list, PPMonoidElemConstRawPtr pp) const
    {
        PPMonoidElem scratch(myPPM);
        for (const Summand* s = list; s != nullptr; s = s->myNext)
            myM->myMul(raw(scratch), PPMonoidElemConstRawPtr(s->myPP), pp);
    }
    void myMulPPInPlace(Summand* s, PPMonoidElemConstRawPtr pp) const
    {
        myM->myMul(PPMonoidElemRawPtr(s->myPP), PPMonoidElemConstRawPtr(s->myPP), pp);
    }

private:
    PPMonoid myPPM;
    const PPMonoidBase* myM;
    MemPoolFast& myPool;
};

// Power products as order vectors inline at the end of the summand; the ring's monoid is an
// order-vector monoid of the same ordering, so a summand's order vector is a value of it.
template <typename Coeffs> class InlineContext : public Coeffs
{
public:
    using Coeff = typename Coeffs::Coeff;
    struct Summand
    {
        Summand* myNext;
        Coeff myCoeff;
    };
    // The order vector starts right after the coefficient.
    static constexpr std::size_t ourOrdvOffset = sizeof(Summand*) + sizeof(Coeff);
    static_assert(ourOrdvOffset % alignof(OrdvWord) == 0);

    template <typename... CoeffArgs>
    InlineContext(const PPMonoid& PPM, const OrdvArith::handle& OA, MemPoolFast& pool,
                  const CoeffArgs&... args)
        : Coeffs(args...), myPPM(PPM), myOrdvArith(OA), myOA(OA.myRawPtr()),
          myWords(OA->myOrdvWords()), myWordsForCmp(OA->myOrdvWordsForCmp()), myPool(pool)
    {}

    static std::size_t SummandBytes(const OrdvArith::handle& OA) noexcept
    {
        return ourOrdvOffset + sizeof(OrdvWord) * static_cast<std::size_t>(OA->myOrdvWords());
    }
    const PPMonoid& myMonoid() const noexcept { return myPPM; }
    const OrdvArith::base& myArith() const noexcept { return *myOA; }

    static OrdvWord* Ordv(Summand* s) noexcept
    {
        return reinterpret_cast<OrdvWord*>(reinterpret_cast<char*>(s) + ourOrdvOffset);
    }
    static const OrdvWord* Ordv(const Summand* s) noexcept
    {
        return reinterpret_cast<const OrdvWord*>(reinterpret_cast<const char*>(s) + ourOrdvOffset);
    }

    Summand* myNewSummand() const
    {
        AutoPtrSlice slice(myPool, myPool.alloc());
        Summand* s = static_cast<Summand*>(slice.mySlice());
        s->myNext = nullptr;
        this->myInit(s->myCoeff);
        OrdvWord* v = Ordv(s);
        for (std::int32_t w = 0; w < myWords; ++w)
            v[w] = 0;
        slice.myRelease();
        return s;
    }
    void myFreeSummand(Summand* s) const noexcept
    {
        this->myDestroy(s->myCoeff);
        myPool.free(s);
    }
    // Frees s but not its coefficient, which the caller has taken over.
    void myFreeSummandKeepingCoeff(Summand* s) const noexcept { myPool.free(s); }
    void myAssignPP(Summand* dst, const Summand* src) const noexcept
    {
        const OrdvWord* a = Ordv(src);
        OrdvWord* r = Ordv(dst);
        for (std::int32_t w = 0; w < myWords; ++w)
            r[w] = a[w];
    }
    // Word sums, range-checked: ERR::ExpTooBig (where "PP * PP"), dst unchanged.
    void myMulPP(Summand* dst, const Summand* a, const Summand* b) const
    {
        myOA->myMul(Ordv(dst), Ordv(a), Ordv(b));
    }
    void myDivPP(Summand* dst, const Summand* a, const Summand* b) const noexcept
    {
        myOA->myDiv(Ordv(dst), Ordv(a), Ordv(b));
    }
    int myCmpPP(const Summand* a, const Summand* b) const noexcept
    {
        const OrdvWord* x = Ordv(a);
        const OrdvWord* y = Ordv(b);
        for (std::int32_t w = 0; w < myWordsForCmp; ++w)
            if (x[w] != y[w])
                return x[w] < y[w] ? -1 : 1;
        return 0;
    }
    bool myIsEqualPP(const Summand* a, const Summand* b) const noexcept
    {
        return myCmpPP(a, b) == 0;
    }
    // f(cmp) with cmp a comparison of two summands as myCmpPP: for order vectors of one or two
    // words compared as one 64-bit number, which the merge loops run much faster.
    template <typename F> void myWithCmpPP(F f) const
    {
        if (myWordsForCmp == 2)
            f([](const Summand* a, const Summand* b) noexcept {
                const OrdvWord* x = Ordv(a);
                const OrdvWord* y = Ordv(b);
                const std::uint64_t kx = std::uint64_t{x[0]} << 32 | x[1];
                const std::uint64_t ky = std::uint64_t{y[0]} << 32 | y[1];
                return kx == ky ? 0 : (kx < ky ? -1 : 1);
            });
        else if (myWordsForCmp == 1)
            f([](const Summand* a, const Summand* b) noexcept {
                const OrdvWord x = Ordv(a)[0];
                const OrdvWord y = Ordv(b)[0];
                return x == y ? 0 : (x < y ? -1 : 1);
            });
        else
            f([this](const Summand* a, const Summand* b) noexcept { return myCmpPP(a, b); });
    }
    void myAssignPP(Summand* dst, const std::vector<std::int32_t>& expv) const
    {
        myOA->myAssignFromExpv(Ordv(dst), expv);
    }
    void myAssignPP(Summand* dst, PPMonoidElemConstRawPtr pp) const noexcept
    {
        myOA->myAssign(Ordv(dst), static_cast<const OrdvWord*>(pp.myRawPtr()));
    }
    ConstRefPPMonoidElem myPPRef(const Summand* s) const
    {
        return ConstRefPPMonoidElem(myPPM, PPMonoidElemConstRawPtr(Ordv(s)));
    }
    // ERR::ExpTooBig (where "PP * PP") when some product of pp with a power product of the list
    // leaves the range; nothing is written.
    void myCheckMulPP(const Summand* list, PPMonoidElemConstRawPtr pp) const
    {
        const OrdvWord* t = static_cast<const OrdvWord*>(pp.myRawPtr());
        std::vector<OrdvWord> scratch(static_cast<std::size_t>(myWords));
        for (const Summand* s = list; s != nullptr; s = s->myNext)
            myOA->myMul(scratch.data(), Ordv(s), t);
    }
    void myMulPPInPlace(Summand* s, PPMonoidElemConstRawPtr pp) const
    {
        myOA->myMul(Ordv(s), Ordv(s), static_cast<const OrdvWord*>(pp.myRawPtr()));
    }

private:
    PPMonoid myPPM;
    OrdvArith::handle myOrdvArith;
    const OrdvArith::base* myOA;
    std::int32_t myWords;
    std::int32_t myWordsForCmp;
    MemPoolFast& myPool;
};

// ---------------------------------------------------------------------------------------------
// The polynomial: a list of summands in strictly decreasing order, no zero coefficient, with the
// address of the final link field.  It holds its context, which the ring owns: a polynomial
// never outlives its ring.
template <typename Ctx> class DistrMPoly
{
public:
    using Summand = typename Ctx::Summand;
    using Coeff = typename Ctx::Coeff;

    // The term iterator.
    class iter final : public SparsePolyIterBase
    {
    public:
        iter(const DistrMPoly& f, const Summand* s) noexcept : myPoly(&f), myCurrSummand(s) {}
        SparsePolyIterBase* myClone() const override { return new iter(*this); }
        bool IamEnded() const noexcept override { return myCurrSummand == nullptr; }
        void myForward() noexcept override { myCurrSummand = myCurrSummand->myNext; }
        ConstRefRingElem myCoeff() const override
        {
            return myPoly->myCtx->myRef(myCurrSummand->myCoeff);
        }
        ConstRefPPMonoidElem myPP() const override { return myPoly->myCtx->myPPRef(myCurrSummand); }
        const void* myPolyPtr() const noexcept override { return myPoly; }
        const void* myTermPtr() const noexcept override { return myCurrSummand; }

    private:
        const DistrMPoly* myPoly;
        const Summand* myCurrSummand;
    };

    explicit DistrMPoly(const Ctx& ctx) noexcept
        : myCtx(&ctx), mySummands(nullptr), myEnd(&mySummands)
    {}
    DistrMPoly(const DistrMPoly& copy) : DistrMPoly(*copy.myCtx)
    {
        try {
            for (const Summand* s = copy.mySummands; s != nullptr; s = s->myNext)
                myAppendSummand(myCopySummand(s));
        } catch (...) {
            myAssignZero();
            throw;
        }
    }
    DistrMPoly& operator=(const DistrMPoly& rhs)
    {
        if (this == &rhs)
            return *this;
        DistrMPoly tmp(rhs);
        swap(*this, tmp);
        return *this;
    }
    ~DistrMPoly() { myAssignZero(); }

    // The constant n (or N); zero when the coefficient ring makes it zero.
    void myAssign(const MachineInteger& n)
    {
        myAssignZero();
        if (!IsNegative(n) && AsUnsignedWord(n) == 0)
            return;
        myAssignConstant(n);
    }
    void myAssign(const ZZ& N)
    {
        myAssignZero();
        myAssignConstant(N);
    }

    friend void swap(DistrMPoly& f, DistrMPoly& g) noexcept
    {
        Summand* fs = f.mySummands;
        Summand** fe = f.myEnd;
        f.mySummands = g.mySummands;
        f.myEnd = g.myEnd;
        g.mySummands = fs;
        g.myEnd = fe;
        if (f.mySummands == nullptr)
            f.myEnd = &f.mySummands;
        if (g.mySummands == nullptr)
            g.myEnd = &g.mySummands;
    }

    bool IamZero() const noexcept { return mySummands == nullptr; }
    bool IamMonomial() const noexcept
    {
        return mySummands != nullptr && mySummands->myNext == nullptr;
    }
    std::int32_t myNumTerms() const noexcept
    {
        std::int32_t n = 0;
        for (const Summand* s = mySummands; s != nullptr; s = s->myNext)
            ++n;
        return n;
    }
    const Summand* myFirst() const noexcept { return mySummands; }
    // The first summand, for a caller that rewrites the coefficients in place, each to a
    // nonzero value.
    Summand* myMutableFirst() noexcept { return mySummands; }
    const Ctx& myContext() const noexcept { return *myCtx; }
    ConstRefRingElem myLC() const { return myCtx->myRef(mySummands->myCoeff); }
    ConstRefPPMonoidElem myLPP() const { return myCtx->myPPRef(mySummands); }

    friend bool IsEqual(const DistrMPoly& f, const DistrMPoly& g)
    {
        if (&f == &g)
            return true;
        const Ctx& C = *f.myCtx;
        const Summand* a = f.mySummands;
        const Summand* b = g.mySummands;
        for (; a != nullptr && b != nullptr; a = a->myNext, b = b->myNext)
            if (!C.myIsEqualPP(a, b) || !C.myIsEqual(a->myCoeff, b->myCoeff))
                return false;
        return a == nullptr && b == nullptr;
    }

    // Single terms (the caller keeps the order); nothing for a zero coefficient.  c is a value
    // of the coefficient ring; pp a value of the ring's monoid.
    template <typename PP> void myPushFront(ConstRawPtr c, const PP& pp)
    {
        if (myCtx->myRawIsZero(c))
            return;
        Summand* s = myNewTerm(c, pp);
        s->myNext = mySummands;
        if (mySummands == nullptr)
            myEnd = &s->myNext;
        mySummands = s;
    }
    template <typename PP> void myPushBack(ConstRawPtr c, const PP& pp)
    {
        if (myCtx->myRawIsZero(c))
            return;
        myAppendSummand(myNewTerm(c, pp));
    }

    void myAssignZero() noexcept
    {
        Summand* s = mySummands;
        while (s != nullptr) {
            Summand* next = s->myNext;
            myCtx->myFreeSummand(s);
            s = next;
        }
        mySummands = nullptr;
        myEnd = &mySummands;
    }
    void myDeleteLM() noexcept { myRemoveSummand(&mySummands); }
    // Unlinks and frees the first summand, whose coefficient the caller takes over.
    // Precondition: f is not zero.
    Coeff myReleaseLMCoeff() noexcept
    {
        Summand* s = mySummands;
        mySummands = s->myNext;
        if (mySummands == nullptr)
            myEnd = &mySummands;
        const Coeff c = s->myCoeff;
        myCtx->myFreeSummandKeepingCoeff(s);
        return c;
    }
    // Unlinks and frees the summand that *link points to.
    void myRemoveSummand(Summand** link) noexcept
    {
        Summand* s = *link;
        *link = s->myNext;
        if (s->myNext == nullptr)
            myEnd = link;
        myCtx->myFreeSummand(s);
    }
    // The leading summand of g becomes the first of f.
    friend void MoveLM(DistrMPoly& f, DistrMPoly& g) noexcept
    {
        Summand* s = g.mySummands;
        g.mySummands = s->myNext;
        if (g.mySummands == nullptr)
            g.myEnd = &g.mySummands;
        s->myNext = f.mySummands;
        if (f.mySummands == nullptr)
            f.myEnd = &s->myNext;
        f.mySummands = s;
    }
    // f := f followed by g (every term of g smaller); g becomes zero.
    friend void AppendClear(DistrMPoly& f, DistrMPoly& g) noexcept
    {
        if (g.mySummands == nullptr)
            return;
        *f.myEnd = g.mySummands;
        f.myEnd = g.myEnd;
        g.mySummands = nullptr;
        g.myEnd = &g.mySummands;
    }

    // f := f + g, moving the summands of g; g becomes zero.
    friend void AddClear(DistrMPoly& f, DistrMPoly& g)
    {
        const Ctx& C = *f.myCtx;
        if (f.mySummands == nullptr) {
            swap(f, g);
            return;
        }
        Summand** link = &f.mySummands;
        Summand* cursor = f.mySummands;
        while (g.mySummands != nullptr) {
            if (cursor == nullptr) {
                // Everything left of g is smaller than f's last term.
                *link = g.mySummands;
                f.myEnd = g.myEnd;
                g.mySummands = nullptr;
                g.myEnd = &g.mySummands;
                return;
            }
            Summand* s = g.mySummands;
            const int c = C.myCmpPP(cursor, s);
            if (c > 0) {
                link = &cursor->myNext;
                cursor = cursor->myNext;
            } else if (c < 0) {
                g.myUnlinkFirst();
                s->myNext = cursor;
                *link = s;
                link = &s->myNext;
            } else {
                g.myUnlinkFirst();
                C.myAdd(cursor->myCoeff, cursor->myCoeff, s->myCoeff);
                C.myFreeSummand(s);
                if (C.myIsZero(cursor->myCoeff)) {
                    f.myRemoveSummand(link);
                    cursor = *link;
                }
            }
        }
    }

    // LC(f) += LC(g) and the leading term of g goes; when the sum is zero the leading term of f
    // goes too and the answer is true.  Precondition: equal leading power products.
    friend bool IsZeroAddLCs(DistrMPoly& f, DistrMPoly& g)
    {
        const Ctx& C = *f.myCtx;
        C.myAdd(f.mySummands->myCoeff, f.mySummands->myCoeff, g.mySummands->myCoeff);
        g.myDeleteLM();
        if (!C.myIsZero(f.mySummands->myCoeff))
            return false;
        f.myDeleteLM();
        return true;
    }

    // lhs := g + h or g - h; lhs may be g or h.
    friend void add(DistrMPoly& lhs, const DistrMPoly& g, const DistrMPoly& h)
    {
        Merge<false>(lhs, g, h);
    }
    friend void sub(DistrMPoly& lhs, const DistrMPoly& g, const DistrMPoly& h)
    {
        Merge<true>(lhs, g, h);
    }

    void myNegate()
    {
        for (Summand* s = mySummands; s != nullptr; s = s->myNext)
            myCtx->myNegate(s->myCoeff, s->myCoeff);
    }

    // Every power product times pp (a value of the ring's monoid); all products are tested for
    // range before any is written, so an error leaves f unchanged.
    void myMulByPP(PPMonoidElemConstRawPtr pp)
    {
        myCtx->myCheckMulPP(mySummands, pp);
        for (Summand* s = mySummands; s != nullptr; s = s->myNext)
            myCtx->myMulPPInPlace(s, pp);
    }

    // f := c*f for a nonzero coefficient c; products that vanish (over a ring with zero
    // divisors) are removed.  Built in scratch first, so an error leaves f unchanged.
    void myMulByCoeff(const Coeff& c)
    {
        const Ctx& C = *myCtx;
        if (C.myIsOne(c))
            return;
        if (C.myIsZero(c)) {
            myAssignZero();
            return;
        }
        if constexpr (std::is_same_v<Coeff, std::uint32_t>) {
            // Residues modulo a prime: in place, and no product vanishes.
            for (Summand* s = mySummands; s != nullptr; s = s->myNext)
                C.myMul(s->myCoeff, s->myCoeff, c);
            return;
        }
        ScratchCoeffs scratch(C, myNumTerms());
        std::size_t i = 0;
        for (Summand* s = mySummands; s != nullptr; s = s->myNext, ++i)
            C.myMul(scratch[i], s->myCoeff, c);
        i = 0;
        for (Summand* s = mySummands; s != nullptr; s = s->myNext, ++i)
            C.mySwap(s->myCoeff, scratch[i]);
        if (C.myProductsMayVanish())
            myRemoveZeroCoeffs();
    }
    // Divides every coefficient by c; false, f unchanged, when one is not divisible (always
    // for c = 0 and f nonzero).
    bool myDivByCoeff(const Coeff& c)
    {
        const Ctx& C = *myCtx;
        if (mySummands == nullptr || C.myIsOne(c))
            return true;
        if (C.myIsZero(c))
            return false;
        if constexpr (std::is_same_v<Coeff, std::uint32_t>) {
            for (Summand* s = mySummands; s != nullptr; s = s->myNext)
                C.myDiv(s->myCoeff, s->myCoeff, c);
            return true;
        }
        ScratchCoeffs scratch(C, myNumTerms());
        std::size_t i = 0;
        for (Summand* s = mySummands; s != nullptr; s = s->myNext, ++i)
            if (!C.myIsDivisible(scratch[i], s->myCoeff, c))
                return false;
        i = 0;
        for (Summand* s = mySummands; s != nullptr; s = s->myNext, ++i)
            C.mySwap(s->myCoeff, scratch[i]);
        if (C.myProductsMayVanish())
            myRemoveZeroCoeffs();
        return true;
    }

    // lhs := LM(f)/LM(g); lhs may be f or g.  Precondition: the quotient exists.
    friend void DivLM(DistrMPoly& lhs, const DistrMPoly& f, const DistrMPoly& g)
    {
        const Ctx& C = *f.myCtx;
        SummandHolder q(C, C.myNewSummand());
        C.myDiv(q->myCoeff, f.mySummands->myCoeff, g.mySummands->myCoeff);
        C.myDivPP(q.get(), f.mySummands, g.mySummands);
        lhs.myAssignZero();
        lhs.myAppendSummand(q.release());
    }

    // f := f + m*g for the summand m (of f's ring), leaving out g's first summand when
    // SkipLMg.  New terms whose coefficient product vanishes are never stored.  An error (a
    // power product out of range, or one raised by the coefficient ring) leaves f well formed,
    // holding part of the sum.
    void myAddMul(const Summand* m, const DistrMPoly& g, bool SkipLMg)
    {
        if (&g == this) {
            const DistrMPoly copy(g);
            myAddMul(m, copy, SkipLMg);
            return;
        }
        const Ctx& C = *myCtx;
        const Summand* e = g.mySummands;
        if (SkipLMg && e != nullptr)
            e = e->myNext;
        if (e == nullptr)
            return;
        C.myWithCmpPP([&](auto cmp) { myAddMul(m, e, cmp); });
    }

    // The body of myAddMul from the term e of g on, with cmp comparing summands.
    template <typename Cmp> void myAddMul(const Summand* m, const Summand* e, Cmp cmp)
    {
        const Ctx& C = *myCtx;
        SummandHolder spare(C, C.myNewSummand());
        ScratchCoeff scratch(C);
        Summand** link = &mySummands;
        Summand* cursor = mySummands;
        for (; e != nullptr; e = e->myNext) {
            C.myMulPP(spare.get(), m, e);
            int c = 1;
            while (cursor != nullptr && (c = cmp(cursor, spare.get())) > 0) {
                link = &cursor->myNext;
                cursor = cursor->myNext;
            }
            if (cursor == nullptr)
                break;
            if (c < 0) {
                C.myMul(spare->myCoeff, m->myCoeff, e->myCoeff);
                if (C.myProductsMayVanish() && C.myIsZero(spare->myCoeff))
                    continue;
                Summand* s = spare.release();
                spare.reset(C.myNewSummand());
                s->myNext = cursor;
                *link = s;
                link = &s->myNext;
                continue;
            }
            if (C.myAddMulIsZero(cursor->myCoeff, scratch.get(), m->myCoeff, e->myCoeff)) {
                myRemoveSummand(link);
                cursor = *link;
            } else {
                link = &cursor->myNext;
                cursor = cursor->myNext;
            }
        }
        // Tail: every remaining product is smaller than every term of f; the power product of
        // the current e is already in the spare.
        for (bool ppDone = true; e != nullptr; e = e->myNext, ppDone = false) {
            if (!ppDone)
                C.myMulPP(spare.get(), m, e);
            C.myMul(spare->myCoeff, m->myCoeff, e->myCoeff);
            if (C.myProductsMayVanish() && C.myIsZero(spare->myCoeff))
                continue;
            myAppendSummand(spare.release());
            spare.reset(C.myNewSummand());
        }
    }

    // f := f - (LM(f)/LM(g))*g over a field.  Preconditions: f, g nonzero, LPP(g) | LPP(f).
    friend void ReductionStep(DistrMPoly& f, const DistrMPoly& g)
    {
        DistrMPoly q(*f.myCtx);
        DivLM(q, f, g);
        q.myNegate();
        f.myDeleteLM();
        f.myAddMul(q.mySummands, g, true);
    }
    // Over a GCD domain: f is first multiplied by FScale = LC(g)/gcd(LC(f), LC(g)) (1 when that
    // is a unit), so that the leading coefficients divide.
    friend void ReductionStepGCD(DistrMPoly& f, const DistrMPoly& g, RefRingElem FScale)
    {
        const RingElem lcf(f.myLC());
        const RingElem lcg(g.myLC());
        const RingElem d = gcd(lcf, lcg);
        if (lcg == d)
            FScale = 1;
        else {
            FScale = lcg / d;
            if (IsInvertible(FScale))
                FScale = 1;
        }
        if (!IsOne(FScale))
            f.myMulByCoeff(f.myCtx->myFromRaw(raw(FScale)));
        ReductionStep(f, g);
    }

    // Appends the summand s (made by this polynomial's context, no longer owned by the caller),
    // which must be smaller than every term.
    void myAppendNewSummand(Summand* s) noexcept { myAppendSummand(s); }

    // " +(c)*pp" per summand, "0" for zero.
    void myOutputDebug(std::ostream& out) const
    {
        if (mySummands == nullptr) {
            out << "0";
            return;
        }
        for (const Summand* s = mySummands; s != nullptr; s = s->myNext) {
            out << " +(";
            myCtx->myOutput(out, s->myCoeff);
            out << ")*" << myCtx->myPPRef(s);
        }
    }

private:
    // A summand owned until released: freed when an operation throws.
    class SummandHolder
    {
    public:
        SummandHolder(const Ctx& C, Summand* s) noexcept : myC(C), myS(s) {}
        SummandHolder(const SummandHolder&) = delete;
        SummandHolder& operator=(const SummandHolder&) = delete;
        ~SummandHolder()
        {
            if (myS != nullptr)
                myC.myFreeSummand(myS);
        }
        Summand* get() const noexcept { return myS; }
        Summand* operator->() const noexcept { return myS; }
        Summand* release() noexcept
        {
            Summand* s = myS;
            myS = nullptr;
            return s;
        }
        void reset(Summand* s) noexcept { myS = s; }

    private:
        const Ctx& myC;
        Summand* myS;
    };
    // One scratch coefficient, freed on every path.
    class ScratchCoeff
    {
    public:
        explicit ScratchCoeff(const Ctx& C) : myC(C) { myC.myInit(myValue); }
        ScratchCoeff(const ScratchCoeff&) = delete;
        ScratchCoeff& operator=(const ScratchCoeff&) = delete;
        ~ScratchCoeff() { myC.myDestroy(myValue); }
        Coeff& get() noexcept { return myValue; }

    private:
        const Ctx& myC;
        Coeff myValue;
    };
    // n scratch coefficients, freed on every path.
    class ScratchCoeffs
    {
    public:
        ScratchCoeffs(const Ctx& C, std::int32_t n) : myC(C)
        {
            myValues.reserve(static_cast<std::size_t>(n));
            for (std::int32_t i = 0; i < n; ++i) {
                Coeff c;
                myC.myInit(c);
                myValues.push_back(c);
            }
        }
        ScratchCoeffs(const ScratchCoeffs&) = delete;
        ScratchCoeffs& operator=(const ScratchCoeffs&) = delete;
        ~ScratchCoeffs()
        {
            for (Coeff& c : myValues)
                myC.myDestroy(c);
        }
        Coeff& operator[](std::size_t i) noexcept { return myValues[i]; }

    private:
        const Ctx& myC;
        std::vector<Coeff> myValues;
    };

    template <bool Subtract>
    static void Merge(DistrMPoly& lhs, const DistrMPoly& g, const DistrMPoly& h)
    {
        const Ctx& C = *lhs.myCtx;
        DistrMPoly ans(C);
        SummandHolder spare(C, C.myNewSummand());
        const Summand* a = g.mySummands;
        const Summand* b = h.mySummands;
        while (a != nullptr && b != nullptr) {
            const int c = C.myCmpPP(a, b);
            if (c > 0) {
                ans.myAppendSummand(ans.myCopySummand(a));
                a = a->myNext;
            } else if (c < 0) {
                Summand* s = ans.myCopySummand(b);
                ans.myAppendSummand(s);
                if (Subtract)
                    C.myNegate(s->myCoeff, s->myCoeff);
                b = b->myNext;
            } else {
                if (Subtract)
                    C.mySub(spare->myCoeff, a->myCoeff, b->myCoeff);
                else
                    C.myAdd(spare->myCoeff, a->myCoeff, b->myCoeff);
                if (!C.myIsZero(spare->myCoeff)) {
                    C.myAssignPP(spare.get(), a);
                    ans.myAppendSummand(spare.release());
                    spare.reset(C.myNewSummand());
                }
                a = a->myNext;
                b = b->myNext;
            }
        }
        for (; a != nullptr; a = a->myNext)
            ans.myAppendSummand(ans.myCopySummand(a));
        for (; b != nullptr; b = b->myNext) {
            Summand* s = ans.myCopySummand(b);
            ans.myAppendSummand(s);
            if (Subtract)
                C.myNegate(s->myCoeff, s->myCoeff);
        }
        swap(lhs, ans);
    }

    template <typename Integer> void myAssignConstant(const Integer& n)
    {
        SummandHolder s(*myCtx, myCtx->myNewSummand());
        myCtx->myAssign(s->myCoeff, n);
        if (myCtx->myIsZero(s->myCoeff))
            return;
        myAppendSummand(s.release());
    }
    // A new summand with the coefficient c (a value of the coefficient ring) and the power
    // product pp (exponents or a value of the monoid).
    template <typename PP> Summand* myNewTerm(ConstRawPtr c, const PP& pp) const
    {
        SummandHolder s(*myCtx, myCtx->myNewSummand());
        myCtx->myAssignRaw(s->myCoeff, c);
        myCtx->myAssignPP(s.get(), pp);
        return s.release();
    }
    Summand* myCopySummand(const Summand* src) const
    {
        SummandHolder s(*myCtx, myCtx->myNewSummand());
        myCtx->myAssign(s->myCoeff, src->myCoeff);
        myCtx->myAssignPP(s.get(), src);
        return s.release();
    }
    void myAppendSummand(Summand* s) noexcept
    {
        s->myNext = nullptr;
        *myEnd = s;
        myEnd = &s->myNext;
    }
    void myUnlinkFirst() noexcept
    {
        mySummands = mySummands->myNext;
        if (mySummands == nullptr)
            myEnd = &mySummands;
    }
    void myRemoveZeroCoeffs() noexcept
    {
        Summand** link = &mySummands;
        while (*link != nullptr) {
            if (myCtx->myIsZero((*link)->myCoeff))
                myRemoveSummand(link);
            else
                link = &(*link)->myNext;
        }
    }

    const Ctx* myCtx;
    Summand* mySummands;
    Summand** myEnd;
};

// The three representations.
using CleanCtx = CleanContext<RingCoeffs>;
using InlPPCtx = InlineContext<RingCoeffs>;
using InlFpPPCtx = InlineContext<FpCoeffs>;

} // namespace Zarta::DistrMPolyNS

namespace Zarta {
using DistrMPolyClean = DistrMPolyNS::DistrMPoly<DistrMPolyNS::CleanCtx>;
using DistrMPolyInlPP = DistrMPolyNS::DistrMPoly<DistrMPolyNS::InlPPCtx>;
using DistrMPolyInlFpPP = DistrMPolyNS::DistrMPoly<DistrMPolyNS::InlFpPPCtx>;
} // namespace Zarta

#endif // ZARTA_POLYNOMIALS_DISTRMPOLY_H

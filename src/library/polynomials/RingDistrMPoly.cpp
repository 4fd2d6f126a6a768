// The three concrete sparse polynomial rings (ring-element coefficients on any monoid,
// ring-element coefficients with inline order vectors, small-prime residues with inline order
// vectors), one ring class over the summand-list polynomials, and their pseudo-constructors.
#include "Zarta/RingDistrMPolyClean.h"
#include "Zarta/RingDistrMPolyInlFpPP.h"
#include "Zarta/RingDistrMPolyInlPP.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/MemPool.h"
#include "Zarta/OrdvArith.h"
#include "Zarta/PPMonoidEv.h"
#include "Zarta/PPMonoidOv.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingZ.h"
#include "Zarta/SmallFpImpl.h"
#include "Zarta/convert.h"
#include "Zarta/error.h"

#include "rings/AutoRawValue.h"

#include "polynomials/DenseIntegerProduct.h"
#include "polynomials/DenseResidueProduct.h"
#include "polynomials/DistrMPoly.h"
#include "polynomials/FastProduct.h"
#include "polynomials/IndetStore.h"
#include "polynomials/IntegerCoeffs.h"
#include "polynomials/SparsePolyHom.h"

#include <gmp.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <numeric>
#include <ostream>
#include <type_traits>
#include <utility>

namespace Zarta {

namespace {

using namespace DistrMPolyNS;

// What distinguishes the three rings besides their polynomials.
template <typename Ctx> struct RingNames;
template <> struct RingNames<CleanCtx>
{
    static constexpr const char* ourName = "RingDistrMPolyClean";
    static constexpr const char* ourPolyPool = "RingDistrMPolyCleanImpl::myDMPPool";
    static constexpr const char* ourSummandPool = "RingDistrMPolyCleanImpl::mySummandPool";
};
template <> struct RingNames<InlPPCtx>
{
    static constexpr const char* ourName = "RingDistrMPolyInlPP";
    static constexpr const char* ourPolyPool = "RingDistrMPolyInlPPImpl::myDMPPool";
    static constexpr const char* ourSummandPool = "RingDistrMPolyInlPPImpl::mySummandPool";
};
template <> struct RingNames<InlFpPPCtx>
{
    static constexpr const char* ourName = "RingDistrMPolyInlFpPP";
    static constexpr const char* ourPolyPool = "RingDistrMPolyInlFpPPImpl::myDMPPool";
    static constexpr const char* ourSummandPool = "RingDistrMPolyInlFpPPImpl::mySummandPool";
};

// The modulus n when K is the ring of the integers modulo n (a small prime field, one on
// doubles, or a general quotient of the integers by a nonzero ideal), whose long products are
// dense products modulo n or the products of their lifts over the integers; zero for any other
// ring.
ZZ LiftModulus(const ring& K)
{
    if (!IsQuotientRing(K) || !IsZZ(ReprRing(QuotientRing(K))))
        return ZZ(0);
    return characteristic(K);
}

// The ring whose raw values are DistrMPoly<Ctx> objects in slices of its polynomial pool.  The
// context, which every polynomial refers to, lives as long as the ring.
template <typename Ctx> class RingDistrMPolyImpl final : public SparsePolyRingBase
{
public:
    using Poly = DistrMPoly<Ctx>;
    using Names = RingNames<Ctx>;

    // The ring over K on PPM; makeCtx(summand pool) builds the context.
    template <typename MakeCtx>
    RingDistrMPolyImpl(const ring& K, const PPMonoid& PPM, std::size_t summandBytes,
                       MakeCtx makeCtx)
        : myCoeffRingValue(K), myPPMValue(PPM), myDMPPool(sizeof(Poly), Names::ourPolyPool),
          mySummandPool(summandBytes, Names::ourSummandPool), myCtx(makeCtx(mySummandPool)),
          myNumIndetsValue(NumIndets(PPM)),
          myLiftModulus(std::is_same_v<Ctx, InlFpPPCtx> ? ZZ(0) : LiftModulus(K)),
          myLiftHalf(myLiftModulus / 2),
          myIndetStore(
              myNumIndetsValue,
              [this](std::int32_t i) {
                  RingElem x{ring(this)};
                  myIndetPower(raw(x), i, 1);
                  return x;
              },
              [this](std::int32_t count) { myDiscountStoredElems(count); })
    {
        // NB: the handle self must be gone before myRefCountZero, which discounts the holders
        // that exist at that moment.
        {
            const ring self(this);
            myZeroElem = std::make_unique<RingElem>(self);
            myOneElem = std::make_unique<RingElem>(self, 1);
            myCoeffEmbedding = std::make_unique<RingHom>(new CoeffEmbeddingHomImpl(K, self));
        }
        myRefCountZero();
    }
    ~RingDistrMPolyImpl() override = default;

    using RingBase::myAssign;
    using RingBase::myNew;
    using SparsePolyRingBase::myIndets;
    using SparsePolyRingBase::myOutput;

    static Poly& P(RawPtr f) noexcept { return *static_cast<Poly*>(f.myRawPtr()); }
    static const Poly& P(ConstRawPtr f) noexcept { return *static_cast<const Poly*>(f.myRawPtr()); }

    ConstRefRingElem myZero() const override { return *myZeroElem; }
    ConstRefRingElem myOne() const override { return *myOneElem; }
    RawPtr myNew() const override { return RawPtr(new (myDMPPool.alloc()) Poly(*myCtx)); }
    RawPtr myNew(const MachineInteger& n) const override
    {
        RawPtr f = myNew();
        if (!IsNegative(n) && AsUnsignedWord(n) == 0)
            return f;
        try {
            P(f).myAssign(n);
        } catch (...) {
            myDelete(f);
            throw;
        }
        return f;
    }
    RawPtr myNew(const ZZ& N) const override
    {
        RawPtr f = myNew();
        try {
            P(f).myAssign(N);
        } catch (...) {
            myDelete(f);
            throw;
        }
        return f;
    }
    RawPtr myNew(ConstRawPtr x) const override
    {
        AutoPtrSlice slice(myDMPPool, myDMPPool.alloc());
        Poly* f = new (slice.mySlice()) Poly(P(x));
        slice.myRelease();
        return RawPtr(f);
    }
    void myDelete(RawPtr f) const override
    {
        P(f).~Poly();
        myDMPPool.free(f.myRawPtr());
    }
    void mySwap(RawPtr f, RawPtr g) const override { swap(P(f), P(g)); }
    void myAssign(RawPtr lhs, ConstRawPtr x) const override { P(lhs) = P(x); }
    void myAssign(RawPtr lhs, const MachineInteger& n) const override { P(lhs).myAssign(n); }
    void myAssign(RawPtr lhs, const ZZ& N) const override { P(lhs).myAssign(N); }
    void myAssignZero(RawPtr f) const override { P(f).myAssignZero(); }
    void myNegate(RawPtr lhs, ConstRawPtr x) const override
    {
        P(lhs) = P(x);
        P(lhs).myNegate();
    }
    void myAdd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override { add(P(lhs), P(x), P(y)); }
    void mySub(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override { sub(P(lhs), P(x), P(y)); }
    // Long products with inline order vectors accumulate in a table keyed by order vector (over
    // the integers modulo n, those of the representatives over the integers, unless the
    // product is dense enough for one univariate product modulo n); everything else is the
    // generic product.
    void myMul(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override
    {
        if (myDenseResidueProduct(lhs, x, y))
            return;
        if (myDenseIntegerProduct(lhs, x, y))
            return;
        if constexpr (std::is_same_v<Ctx, InlPPCtx>) {
            if (!IsZero(myLiftModulus) && myMulThroughOrdv(lhs, x, y))
                return;
        }
        if constexpr (!std::is_same_v<Ctx, CleanCtx>) {
            Poly ans(*myCtx);
            if (HashProduct<Ctx>::Compute(ans, P(x), P(y))) {
                swap(P(lhs), ans);
                return;
            }
        } else {
            if (myMulThroughOrdv(lhs, x, y))
                return;
        }
        SparsePolyRingBase::myMul(lhs, x, y);
    }
    // Long products over the integers, the rationals or the integers modulo n under lex or a
    // standard-degree ordering go through a ring with inline order vectors, whose table product
    // is far faster than the generic one: the factors are copied there and the product back.
    // Modulo n that ring is over the integers: each coefficient is lifted to its representative
    // nearest zero, the product of the lifts is taken by the integer paths (which check their
    // own bounds: machine words, 52-bit digits, limbs, GMP), and each of its coefficients is
    // reduced once on the way back, which the map from the integers makes the product modulo n.
    // False (lhs untouched) when that does not apply, also when some exponent does not fit an
    // order vector.
    bool myMulThroughOrdv(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
    {
        const std::uint64_t pairs = std::uint64_t(static_cast<std::uint32_t>(myNumTerms(x))) *
                                    static_cast<std::uint32_t>(myNumTerms(y));
        const ring& K = myCoeffRingValue;
        const bool isLifted = !IsZero(myLiftModulus);
        const PPOrdering& ord = ordering(myPPMValue);
        if (pairs < ourHashProductMinPairs || !(IsZZ(K) || IsQQ(K) || isLifted) ||
            myNumIndetsValue > 2 * ourHashProductMaxWords ||
            !(IsLex(ord) || IsStdDegLex(ord) || IsStdDegRevLex(ord)))
            return false;
        if (!myOrdvRing)
            myOrdvRing = std::make_unique<SparsePolyRing>(
                NewPolyRing_DMPI(isLifted ? RingZ() : K, symbols(myPPMValue), ord));
        const SparsePolyRing& Q = *myOrdvRing;
        std::vector<std::int32_t> expv;
        RingElem lift(RingZ());
        ZZ N;
        const auto copy = [&](const SparsePolyRing& to, RingElem& dst, PolyIter it) {
            for (std::uint32_t n = 0; !IsEnded(it); ++it) {
                // NB: long factors take a while to copy; an interrupt is polled meanwhile.
                if (++n % 4096 == 0)
                    CheckForInterrupt("polynomial product");
                exponents(expv, PP(it));
                if (!isLifted) {
                    to->myPushBack(raw(dst), raw(coeff(it)), expv);
                    continue;
                }
                if (!myLift(N, raw(coeff(it))))
                    return false;
                lift = N;
                to->myPushBack(raw(dst), raw(lift), expv);
            }
            return true;
        };
        using OrdvPoly = DistrMPoly<InlPPCtx>;
        const auto poly = [](RingElem& f) -> OrdvPoly& {
            return *static_cast<OrdvPoly*>(raw(f).myRawPtr());
        };
        RingElem qx(Q);
        RingElem qy(Q);
        try {
            if (!copy(Q, qx, myBeginIter(x)) || !copy(Q, qy, myBeginIter(y)))
                return false;
        } catch (const InterruptReceived&) {
            throw;
        } catch (const ErrorInfo&) {
            return false; // an exponent beyond the order vectors
        }
        RingElem product(Q);
        if (!HashProduct<InlPPCtx>::Compute(poly(product), poly(qx), poly(qy)))
            return false;
        // The terms move back one by one, each new term taking over the coefficient of the
        // product's term (modulo n, its reduction), so that no value is copied.
        const SparsePolyRing self(this);
        RingElem ans(self);
        Poly& result = P(raw(ans));
        OrdvPoly& q = poly(product);
        const OrdvArith::base& OA = q.myContext().myArith();
        const IntegerCoeffs Z(RingZ());
        for (std::uint32_t n = 0; !q.IamZero(); ++n) {
            if (n % 4096 == 4095)
                CheckForInterrupt("polynomial product");
            OA.myComputeExpv(expv, InlPPCtx::Ordv(q.myFirst()));
            void* c = q.myReleaseLMCoeff();
            if (isLifted) {
                Z.mySwap(RawPtr(c), mpzref(N));
                RingZ()->myDelete(RawPtr(c));
                c = K->myNew(N).myRawPtr();
                if (K->myIsZero(RawPtr(c))) {
                    K->myDelete(RawPtr(c));
                    continue;
                }
            }
            if constexpr (std::is_same_v<Ctx, CleanCtx>) {
                typename Poly::Summand* t = myCtx->myNewSummandOwning(c);
                try {
                    myCtx->myAssignPP(t, expv);
                } catch (...) {
                    myCtx->myFreeSummand(t);
                    throw;
                }
                result.myAppendNewSummand(t);
            } else {
                // NB: only modulo n; the value is copied into the new term.
                const AutoRawValue value(*K.myRawPtr(), RawPtr(c));
                result.myPushBack(ConstRawPtr(c), expv);
            }
        }
        mySwap(lhs, raw(ans));
        return true;
    }
    // Long products modulo n < 2^64 whose box of exponents is dense (DenseResidueProduct.h), by
    // one univariate product modulo n of the factors' Kronecker substitutions, under lex or a
    // standard-degree ordering.  False (lhs untouched) when the coefficients are not the
    // integers modulo such an n, or the product is not dense.
    bool myDenseResidueProduct(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
    {
        if (IsZero(myLiftModulus) || mpz_sizeinbase(mpzref(myLiftModulus), 2) > 64 ||
            !ourDenseResidueProductAllowed.load(std::memory_order_relaxed))
            return false;
        const std::uint64_t pairs = std::uint64_t(static_cast<std::uint32_t>(myNumTerms(x))) *
                                    static_cast<std::uint32_t>(myNumTerms(y));
        const PPOrdering& ord = ordering(myPPMValue);
        if (pairs < std::max(ourHashProductMinPairs, ourDenseResiduePairsPerSlot) ||
            !(IsLex(ord) || IsStdDegLex(ord) || IsStdDegRevLex(ord)))
            return false;
        const ring& K = myCoeffRingValue;
        const auto n = static_cast<std::size_t>(myNumIndetsValue);
        ZZ N;
        std::vector<std::int32_t> expv;
        const auto read = [&](ConstRawPtr f, ResidueTerms& t) {
            std::uint32_t count = 0;
            for (PolyIter it = myBeginIter(f); !IsEnded(it); ++it) {
                // NB: long factors take a while to read; an interrupt is polled meanwhile.
                if (++count % 4096 == 0)
                    CheckForInterrupt("polynomial product");
                if (!K->myIsInteger(N, raw(coeff(it))))
                    return false;
                mpz_fdiv_r(mpzref(N), mpzref(N), mpzref(myLiftModulus));
                exponents(expv, PP(it));
                t.myExps.insert(t.myExps.end(), expv.begin(), expv.end());
                t.myResidues.push_back(mpz_get_ui(mpzref(N)));
            }
            return true;
        };
        ResidueTerms xt;
        ResidueTerms yt;
        if (!read(x, xt) || !read(y, yt))
            return false;
        DenseResidueProduct D(myNumIndetsValue, mpz_get_ui(mpzref(myLiftModulus)), xt, yt);
        if (!D.IamDense())
            return false;
        D.myCompute();
        // The terms come in the lexicographic order of their exponents; they are put in the
        // ring's order by their order vectors unless they are in it already (under lex).
        const OrdvArith::handle OA = NewOrdvArith(ord);
        const auto W = static_cast<std::size_t>(OA->myOrdvWords());
        std::vector<std::int32_t> exps;
        std::vector<std::uint64_t> residues;
        std::vector<OrdvWord> keys;
        D.myForEachTerm([&](const std::vector<std::int32_t>& e, std::uint64_t r) {
            exps.insert(exps.end(), e.begin(), e.end());
            residues.push_back(r);
            keys.resize(keys.size() + W);
            OA->myAssignFromExpv(&keys[keys.size() - W], e);
        });
        std::vector<std::size_t> order(residues.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        const auto isAfter = [&keys, &OA, W](std::size_t i, std::size_t j) {
            return OA->myCmp(&keys[i * W], &keys[j * W]) > 0;
        };
        if (!std::is_sorted(order.begin(), order.end(), isAfter))
            std::sort(order.begin(), order.end(), isAfter);
        const SparsePolyRing self(this);
        RingElem ans(self);
        RingElem c(K);
        expv.resize(n);
        for (std::size_t k = 0; k < order.size(); ++k) {
            if (k % 4096 == 4095)
                CheckForInterrupt("polynomial product");
            const std::size_t i = order[k];
            mpz_set_ui(mpzref(N), residues[i]);
            K->myAssign(raw(c), N);
            std::copy_n(&exps[i * n], n, expv.begin());
            myPushBack(raw(ans), raw(c), expv);
        }
        mySwap(lhs, raw(ans));
        return true;
    }
    // Long dense univariate products over the integers or the rationals with large
    // coefficients (DenseIntegerProduct.h), under lex or a standard-degree ordering (the terms
    // by decreasing exponent): over the rationals each factor as integers over the lcm of its
    // denominators, each coefficient of the product divided by the product of the two.  False
    // (lhs untouched) when that does not apply.
    bool myDenseIntegerProduct(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
    {
        const ring& K = myCoeffRingValue;
        const bool rationals = IsQQ(K);
        if (myNumIndetsValue != 1 || !(rationals || IsZZ(K)))
            return false;
        const std::uint64_t pairs = std::uint64_t(static_cast<std::uint32_t>(myNumTerms(x))) *
                                    static_cast<std::uint32_t>(myNumTerms(y));
        const PPOrdering& ord = ordering(myPPMValue);
        if (pairs < ourHashProductMinPairs ||
            !(IsLex(ord) || IsStdDegLex(ord) || IsStdDegRevLex(ord)))
            return false;
        std::vector<std::int32_t> expv;
        QQ q;
        std::vector<QQ> values;
        const auto read = [&](ConstRawPtr f, IntegerTerms& t, ZZ& denominator) {
            denominator = 1;
            values.clear();
            std::uint32_t count = 0;
            for (PolyIter it = myBeginIter(f); !IsEnded(it); ++it) {
                // NB: long factors take a while to read; an interrupt is polled meanwhile.
                if (++count % 4096 == 0)
                    CheckForInterrupt("polynomial product");
                exponents(expv, PP(it));
                t.myExps.push_back(expv[0]);
                if (!rationals) {
                    t.myCoeffs.emplace_back();
                    K->myIsInteger(t.myCoeffs.back(), raw(coeff(it)));
                    continue;
                }
                K->myIsRational(q, raw(coeff(it)));
                mpz_lcm(mpzref(denominator), mpzref(denominator), mpq_denref(mpqref(q)));
                values.push_back(q);
            }
            ZZ factor;
            for (const QQ& v : values) {
                mpz_divexact(mpzref(factor), mpzref(denominator), mpq_denref(mpqref(v)));
                t.myCoeffs.emplace_back();
                mpz_mul(mpzref(t.myCoeffs.back()), mpzref(factor), mpq_numref(mpqref(v)));
            }
        };
        IntegerTerms xt;
        IntegerTerms yt;
        ZZ dx;
        ZZ dy;
        read(x, xt, dx);
        read(y, yt, dy);
        if (!IsDenseIntegerProduct(xt, yt))
            return false;
        const IntegerTerms product = DenseIntegerProduct(xt, yt);
        const ZZ d = dx * dy;
        const SparsePolyRing self(this);
        RingElem ans(self);
        RingElem c(K);
        expv.resize(1);
        for (std::size_t k = 0; k < product.myExps.size(); ++k) {
            if (k % 4096 == 4095)
                CheckForInterrupt("polynomial product");
            if (rationals)
                K->myAssign(raw(c), QQ(product.myCoeffs[k], d));
            else
                K->myAssign(raw(c), product.myCoeffs[k]);
            expv[0] = product.myExps[k];
            myPushBack(raw(ans), raw(c), expv);
        }
        mySwap(lhs, raw(ans));
        return true;
    }
    // N := the integer nearest zero whose residue modulo n is the coefficient x, in
    // (-n/2, n/2]: small residues and small negative ones alike stay machine words, and every
    // lift has at most the bits of n/2.  False when x is not such a residue.
    bool myLift(ZZ& N, ConstRawPtr x) const
    {
        if (!myCoeffRingValue->myIsInteger(N, x))
            return false;
        mpz_fdiv_r(mpzref(N), mpzref(N), mpzref(myLiftModulus));
        if (mpz_cmp(mpzref(N), mpzref(myLiftHalf)) > 0)
            mpz_sub(mpzref(N), mpzref(N), mpzref(myLiftModulus));
        return true;
    }
    void myOutputSelf(std::ostream& out) const override
    {
        out << Names::ourName << "(" << myCoeffRingValue << ", " << myNumIndetsValue << ")";
    }
    void myOutputSelf(OpenMathOutput& OMOut) const override
    {
        OMOut->mySendApplyStart();
        OMOut << OpenMathSymbol("polyd", "poly_ring_d");
        OMOut << myCoeffRingValue;
        OMOut << MachineInteger(myNumIndetsValue);
        OMOut->mySendApplyEnd();
    }
    bool myIsZero(ConstRawPtr f) const override { return P(f).IamZero(); }
    bool myIsEqual(ConstRawPtr f, ConstRawPtr g) const override { return IsEqual(P(f), P(g)); }

    std::int32_t myNumIndets() const override { return myNumIndetsValue; }
    const ring& myCoeffRing() const override { return myCoeffRingValue; }
    const std::vector<RingElem>& myIndets() const override { return myIndetStore.myIndets(); }
    const RingElem& myIndet(std::int32_t i) const override { return myIndetStore.myIndet(i); }
    void myIndetPower(RawPtr lhs, std::int32_t var, std::int32_t exp) const override
    {
        std::vector<std::int32_t> expv(static_cast<std::size_t>(myNumIndetsValue), 0);
        expv[static_cast<std::size_t>(var)] = exp;
        RingElem ans(ring(this));
        myPushFront(raw(ans), raw(one(myCoeffRingValue)), expv);
        mySwap(lhs, raw(ans));
    }
    std::int32_t myNumTerms(ConstRawPtr f) const override { return P(f).myNumTerms(); }
    bool myIsMonomial(ConstRawPtr f) const override { return P(f).IamMonomial(); }
    ConstRefRingElem myLC(ConstRawPtr f) const override { return P(f).myLC(); }
    void myMulByCoeff(RawPtr f, ConstRawPtr c) const override
    {
        P(f).myMulByCoeff(myCtx->myFromRaw(c));
    }
    bool myDivByCoeff(RawPtr f, ConstRawPtr c) const override
    {
        return P(f).myDivByCoeff(myCtx->myFromRaw(c));
    }
    const RingHom& myCoeffEmbeddingHom() const override { return *myCoeffEmbedding; }

    const PPMonoid& myPPM() const override { return myPPMValue; }
    ConstRefPPMonoidElem myLPP(ConstRawPtr f) const override { return P(f).myLPP(); }
    void myMulByPP(RawPtr f, PPMonoidElemConstRawPtr pp) const override { P(f).myMulByPP(pp); }
    RingElem myMonomial(ConstRawPtr c, PPMonoidElemConstRawPtr pp) const override
    {
        RingElem ans(ring(this));
        P(raw(ans)).myPushFront(c, pp);
        return ans;
    }
    PolyIter myBeginIter(ConstRawPtr f) const override
    {
        return PolyIter(new typename Poly::iter(P(f), P(f).myFirst()));
    }
    PolyIter myEndIter(ConstRawPtr f) const override
    {
        return PolyIter(new typename Poly::iter(P(f), nullptr));
    }
    void myPushFront(RawPtr f, ConstRawPtr c, const std::vector<std::int32_t>& expv) const override
    {
        P(f).myPushFront(c, expv);
    }
    void myPushBack(RawPtr f, ConstRawPtr c, const std::vector<std::int32_t>& expv) const override
    {
        P(f).myPushBack(c, expv);
    }
    void myPushFront(RawPtr f, ConstRawPtr c, PPMonoidElemConstRawPtr pp) const override
    {
        P(f).myPushFront(c, pp);
    }
    void myPushBack(RawPtr f, ConstRawPtr c, PPMonoidElemConstRawPtr pp) const override
    {
        P(f).myPushBack(c, pp);
    }
    bool myIsZeroAddLCs(RawPtr f, RawPtr g) const override { return IsZeroAddLCs(P(f), P(g)); }
    void myMoveLM(RawPtr f, RawPtr g) const override { MoveLM(P(f), P(g)); }
    void myDeleteLM(RawPtr f) const override { P(f).myDeleteLM(); }
    void myDivLM(RawPtr lhs, ConstRawPtr f, ConstRawPtr g) const override
    {
        DivLM(P(lhs), P(f), P(g));
    }
    int myCmpLPP(ConstRawPtr f, ConstRawPtr g) const override
    {
        return myCtx->myCmpPP(P(f).myFirst(), P(g).myFirst());
    }
    void myAddClear(RawPtr f, RawPtr g) const override { AddClear(P(f), P(g)); }
    void myAppendClear(RawPtr f, RawPtr g) const override { AppendClear(P(f), P(g)); }
    void myAddMul(RawPtr f, ConstRawPtr h, ConstRawPtr g) const override
    {
        myAddMul(f, h, g, true);
    }
    void myAddMul(RawPtr f, ConstRawPtr h, ConstRawPtr g, bool flag) const override
    {
        const Poly& H = P(h);
        if (H.IamZero())
            return;
        if constexpr (std::is_same_v<Ctx, InlPPCtx>) {
            if (!H.IamMonomial())
                ZARTA_THROW(ERR::NYI, "DistrMPolyInlPP::myAddMul first argument len>1");
        }
        if (h.myRawPtr() == f.myRawPtr()) {
            // NB: the multiplier must not change while f does.
            const Poly copy(H);
            P(f).myAddMul(copy.myFirst(), P(g), !flag);
            return;
        }
        P(f).myAddMul(H.myFirst(), P(g), !flag);
    }
    void myReductionStep(RawPtr f, ConstRawPtr g) const override { ReductionStep(P(f), P(g)); }
    void myReductionStepGCD(RawPtr f, ConstRawPtr g, RefRingElem FScale) const override
    {
        if constexpr (std::is_same_v<Ctx, InlFpPPCtx>) {
            ZARTA_THROW("It does not make sense", "DistrMPolyInlFpPP::ReductionStepGCD");
        } else {
            ReductionStepGCD(P(f), P(g), FScale);
        }
    }

private:
    // NB: the order of construction; destruction runs backwards, so the stored elements and
    // the embedding give their values back while the context and the pools still exist.
    const ring myCoeffRingValue;
    const PPMonoid myPPMValue;
    mutable MemPoolFast myDMPPool;
    mutable MemPoolFast mySummandPool;
    const std::unique_ptr<const Ctx> myCtx;
    const std::int32_t myNumIndetsValue;
    // n when the coefficient ring is the integers modulo n (see myMulThroughOrdv), else zero;
    // and floor(n/2).
    const ZZ myLiftModulus;
    const ZZ myLiftHalf;
    std::unique_ptr<RingElem> myZeroElem;
    std::unique_ptr<RingElem> myOneElem;
    IndetStore myIndetStore;
    std::unique_ptr<RingHom> myCoeffEmbedding;
    // The ring with inline order vectors of the long products (over the integers modulo n, over
    // the integers), made on first use.
    mutable std::unique_ptr<SparsePolyRing> myOrdvRing;
};

std::int32_t CheckedNumIndets(const MachineInteger& n, const char* where)
{
    if (IsNegative(n) || AsUnsignedWord(n) < 1 || !IsSignedWord(n))
        ZARTA_THROW(ERR::BadNumIndets, where);
    return AsSignedWord(n);
}

std::vector<symbol> StandardNames(std::int32_t n)
{
    return SymbolRange("x", 0, n - 1);
}

// The three factories of rings, after their checks.

SparsePolyRing MakeCleanRing(const ring& R, const PPMonoid& PPM)
{
    return SparsePolyRing(new RingDistrMPolyImpl<CleanCtx>(
        R, PPM, CleanCtx::SummandBytes(PPM),
        [&](MemPoolFast& pool) { return std::make_unique<const CleanCtx>(PPM, pool, R); }));
}

SparsePolyRing MakeInlPPRing(const ring& R, const std::vector<symbol>& IndetNames,
                             const PPOrdering& ord)
{
    const PPMonoid PPM = NewPPMonoidOv(IndetNames, ord);
    const OrdvArith::handle OA = NewOrdvArith(ord);
    return SparsePolyRing(new RingDistrMPolyImpl<InlPPCtx>(
        R, PPM, InlPPCtx::SummandBytes(OA),
        [&](MemPoolFast& pool) { return std::make_unique<const InlPPCtx>(PPM, OA, pool, R); }));
}

SparsePolyRing MakeInlFpPPRing(const ring& R, const std::vector<symbol>& IndetNames,
                               const PPOrdering& ord)
{
    std::uint32_t p;
    if (!IsConvertible(p, characteristic(R)))
        ZARTA_THROW(ERR::NYI, "converted");
    const SmallFpImpl arith(p, DefaultResidueSetting());
    const PPMonoid PPM = NewPPMonoidOv(IndetNames, ord);
    const OrdvArith::handle OA = NewOrdvArith(ord);
    return SparsePolyRing(new RingDistrMPolyImpl<InlFpPPCtx>(
        R, PPM, InlFpPPCtx::SummandBytes(OA), [&](MemPoolFast& pool) {
            return std::make_unique<const InlFpPPCtx>(PPM, OA, pool, R, arith);
        }));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Ring-element coefficients on any monoid

SparsePolyRing NewPolyRing_DMP(const ring& R, const PPMonoid& PPM)
{
    const char* where = "NewPolyRing_DMP(R, PPM) pseudo ctor";
    if (!IsCommutative(R))
        ZARTA_THROW(ERR::NotCommutative, where);
    if (!AreGoodIndetNames(R, symbols(PPM)))
        ZARTA_THROW(ERR::BadIndetNames, where);
    return MakeCleanRing(R, PPM);
}

SparsePolyRing NewPolyRing_DMP(const ring& R, const std::vector<symbol>& IndetNames,
                               const PPOrdering& ord)
{
    if (NumIndets(ord) != len(IndetNames))
        ZARTA_THROW(ERR::BadNumIndets, "NewPolyRing_DMP(R,IndetNames,ord) pseudo ctor");
    return NewPolyRing_DMP(R, NewPPMonoidEv(IndetNames, ord));
}

SparsePolyRing NewPolyRing_DMP(const ring& R, const std::vector<symbol>& IndetNames,
                               const PPOrderingCtor& ord)
{
    return NewPolyRing_DMP(R, NewPPMonoidEv(IndetNames, ord));
}

SparsePolyRing NewPolyRing_DMP(const ring& R, const std::vector<symbol>& IndetNames)
{
    return NewPolyRing_DMP(R, NewPPMonoidEv(IndetNames, NewStdDegRevLexOrdering(len(IndetNames))));
}

SparsePolyRing NewPolyRing_DMP(const ring& R, const MachineInteger& NumIndets,
                               const PPOrderingCtor& ord)
{
    const std::int32_t n =
        CheckedNumIndets(NumIndets, "NewPolyRing_DMP(CoeffRing, NumIndets, ord)");
    return NewPolyRing_DMP(R, NewPPMonoidEv(StandardNames(n), ord(n)));
}

SparsePolyRing NewPolyRing_DMP(const ring& R, const MachineInteger& NumIndets)
{
    const std::int32_t n = CheckedNumIndets(NumIndets, "NewPolyRing_DMP(CoeffRing, NumIndets)");
    return NewPolyRing_DMP(R, NewPPMonoidEv(StandardNames(n), NewStdDegRevLexOrdering(n)));
}

// ---------------------------------------------------------------------------------------------
// Ring-element coefficients with inline order vectors

SparsePolyRing NewPolyRing_DMPI(const ring& R, const std::vector<symbol>& IndetNames,
                                const PPOrdering& ord)
{
    const char* where = "NewPolyRing_DMPI pseudo ctor";
    if (!IsCommutative(R))
        ZARTA_THROW(ERR::NotCommutative, where);
    if (NumIndets(ord) != len(IndetNames))
        ZARTA_THROW(ERR::BadNumIndets, where);
    if (!AreGoodIndetNames(R, IndetNames))
        ZARTA_THROW(ERR::BadIndetNames, where);
    return MakeInlPPRing(R, IndetNames, ord);
}

SparsePolyRing NewPolyRing_DMPI(const ring& R, const std::vector<symbol>& IndetNames,
                                const PPOrderingCtor& ord)
{
    const char* where = "NewPolyRing_DMPI pseudo ctor";
    if (!IsCommutative(R))
        ZARTA_THROW(ERR::NotCommutative, where);
    if (!AreGoodIndetNames(R, IndetNames))
        ZARTA_THROW(ERR::BadIndetNames, where);
    return MakeInlPPRing(R, IndetNames, ord(len(IndetNames)));
}

SparsePolyRing NewPolyRing_DMPI(const ring& R, const std::vector<symbol>& IndetNames)
{
    return NewPolyRing_DMPI(R, IndetNames, NewStdDegRevLexOrdering(len(IndetNames)));
}

SparsePolyRing NewPolyRing_DMPI(const ring& R, const MachineInteger& NumIndets,
                                const PPOrderingCtor& ord)
{
    const std::int32_t n =
        CheckedNumIndets(NumIndets, "NewPolyRing_DMPI(CoeffRing, NumIndets, ord)");
    return NewPolyRing_DMPI(R, StandardNames(n), ord(n));
}

SparsePolyRing NewPolyRing_DMPI(const ring& R, const MachineInteger& NumIndets)
{
    const std::int32_t n = CheckedNumIndets(NumIndets, "NewPolyRing_DMPI(CoeffRing, NumIndets)");
    return NewPolyRing_DMPI(R, StandardNames(n), NewStdDegRevLexOrdering(n));
}

// ---------------------------------------------------------------------------------------------
// Small-prime residues with inline order vectors

SparsePolyRing NewPolyRing_DMPII(const ring& R, const std::vector<symbol>& IndetNames,
                                 const PPOrdering& ord)
{
    const char* where = "NewPolyRing_DMPII pseudo ctor";
    if (!IsRingFp(R))
        ZARTA_THROW(ERR::NotQuotientRing, where);
    if (NumIndets(ord) != len(IndetNames))
        ZARTA_THROW(ERR::BadNumIndets, where);
    if (!AreGoodIndetNames(R, IndetNames))
        ZARTA_THROW(ERR::BadIndetNames, where);
    return MakeInlFpPPRing(R, IndetNames, ord);
}

SparsePolyRing NewPolyRing_DMPII(const ring& R, const std::vector<symbol>& IndetNames,
                                 const PPOrderingCtor& ord)
{
    const char* where = "NewPolyRing_DMPII pseudo ctor";
    if (!IsRingFp(R))
        ZARTA_THROW(ERR::NotQuotientRing, where);
    if (!AreGoodIndetNames(R, IndetNames))
        ZARTA_THROW(ERR::BadIndetNames, where);
    return MakeInlFpPPRing(R, IndetNames, ord(len(IndetNames)));
}

SparsePolyRing NewPolyRing_DMPII(const ring& R, const std::vector<symbol>& IndetNames)
{
    return NewPolyRing_DMPII(R, IndetNames, NewStdDegRevLexOrdering(len(IndetNames)));
}

SparsePolyRing NewPolyRing_DMPII(const ring& R, const MachineInteger& NumIndets,
                                 const PPOrderingCtor& ord)
{
    const std::int32_t n =
        CheckedNumIndets(NumIndets, "NewPolyRing_DMPII(CoeffRing, NumIndets, ord)");
    return NewPolyRing_DMPII(R, StandardNames(n), ord(n));
}

SparsePolyRing NewPolyRing_DMPII(const ring& R, const MachineInteger& NumIndets)
{
    const std::int32_t n = CheckedNumIndets(NumIndets, "NewPolyRing_DMPII(CoeffRing, NumIndets)");
    return NewPolyRing_DMPII(R, StandardNames(n), NewStdDegRevLexOrdering(n));
}

} // namespace Zarta

// The ring of integers: its values are GMP integers in pool slices; also its ideals and its
// canonical maps into other rings.
#include "Zarta/RingZ.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/QQ.h"
#include "Zarta/ZZ.h"
#include "Zarta/error.h"

#include "numbers/GMPLimits.h"
#include "rings/RecycledValues.h"

#include <gmp.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Zarta {

namespace {

mpz_ptr Import(RawPtr x) noexcept
{
    return static_cast<mpz_ptr>(x.myRawPtr());
}

mpz_srcptr Import(ConstRawPtr x) noexcept
{
    return static_cast<mpz_srcptr>(x.myRawPtr());
}

// A value taken from the recycled ones for a new result, given back when the operation that
// writes it raises (GMP running out of memory) unless released.
class TakenValue
{
public:
    explicit TakenValue(RecycledValues<__mpz_struct>& recycled)
        : myRecycled(recycled), myValue(recycled.myTake())
    {}
    TakenValue(const TakenValue&) = delete;
    TakenValue& operator=(const TakenValue&) = delete;
    ~TakenValue()
    {
        if (myValue != nullptr)
            myRecycled.myGive(myValue);
    }

    RawPtr get() const noexcept { return RawPtr(myValue); }
    RawPtr release() noexcept
    {
        const RawPtr value(myValue);
        myValue = nullptr;
        return value;
    }

private:
    RecycledValues<__mpz_struct>& myRecycled;
    mpz_ptr myValue;
};

using GMPLimits::PowerTooBig;

} // namespace

// ---------------------------------------------------------------------------------------------
// The ideals of the integers

// The ideal (g) of the integers: the generators as given, and the tidy generator g >= 1, absent
// for the zero ideal.
class RingZImpl::IdealImpl : public IdealBase
{
    // A residue keeps at most this many limbs per limb of the modulus (and a few more) after a
    // reduction: room for the products of residues, not for the integers they were made from.
    static constexpr std::size_t ourKeptLimbsPerModulusLimb = 4;

public:
    IdealImpl(const ring& Z, const std::vector<RingElem>& gens) : myZ(Z), myGensList(gens)
    {
        RingElem g(Z);
        for (const RingElem& x : gens)
            g = gcd(g, x);
        if (!IsZero(g))
            myTidyList.push_back(g);
    }

    IdealBase* myClone() const override { return new IdealImpl(*this); }
    const ring& myRing() const override { return myZ; }
    bool myIsZero() const override { return myTidyList.empty(); }
    bool myIsOne() const override { return !myIsZero() && IsOne(myTidyList.front()); }

    bool myIsElem(ConstRawPtr r) const override
    {
        if (myZ->myIsZero(r))
            return true;
        if (myIsZero())
            return false;
        RingElem quotient(myZ);
        return myZ->myIsDivisible(raw(quotient), r, raw(myTidyList.front()));
    }

    void myReduceMod(RawPtr r) const override
    {
        if (myIsZero())
            return;
        const mpz_srcptr modulus = Import(raw(myTidyList.front()));
        mpz_fdiv_r(Import(r), Import(r), modulus);
        // NB: the residue keeps the limbs of the integer it was reduced from; one made from a
        // huge integer would hold them for as long as it lives. The limbs of a product of two
        // residues are left for the next product.
        const std::size_t needed = mpz_size(modulus);
        if (AllocatedLimbs(*Import(r)) > ourKeptLimbsPerModulusLimb * needed + 4)
            mpz_realloc2(Import(r), static_cast<mp_bitcnt_t>(needed) * GMP_NUMB_BITS);
    }

    void myAdd(const ideal& J) override
    {
        const IdealImpl& other = Of(J);
        // NB: J may be this very ideal, so its parts are copied before anything changes.
        const std::vector<RingElem> more = other.myGensList;
        const std::vector<RingElem> otherTidy = other.myTidyList;
        const Flag otherMaximal = other.myMaximalValue;
        myGensList.insert(myGensList.end(), more.begin(), more.end());
        if (otherTidy.empty())
            return;
        if (myIsZero()) {
            myTidyList = otherTidy;
            myPrimeValue = otherMaximal;
            myMaximalValue = otherMaximal;
            return;
        }
        myTidyList.front() = gcd(myTidyList.front(), otherTidy.front());
        mySetUnknown();
    }

    void myMul(const ideal& /*J*/) override
    {
        if (myIsZero())
            return;
        ZARTA_THROW(ERR::NYI, "RingZImpl::IdealImpl::mul");
    }

    void myIntersect(const ideal& J) override
    {
        const IdealImpl& other = Of(J);
        if (myIsZero() || other.myIsOne())
            return;
        if (other.myIsZero()) {
            myGensList.clear();
            myTidyList.clear();
            myMaximalValue = Flag::False;
            myPrimeValue = Flag::True;
            return;
        }
        myTidyList.front() = lcm(myTidyList.front(), other.myTidyList.front());
        myGensList = myTidyList;
        mySetUnknown();
    }

    void myColon(const ideal& J) override
    {
        const IdealImpl& other = Of(J);
        if (other.myIsZero()) {
            if (myIsZero())
                myTidyList.push_back(one(myZ));
            else
                myTidyList.front() = 1;
            myGensList = myTidyList;
            myPrimeValue = Flag::False;
            myMaximalValue = Flag::False;
            return;
        }
        if (myIsZero())
            return;
        RingElem& g = myTidyList.front();
        g = g / gcd(g, other.myTidyList.front());
        myGensList = myTidyList;
        mySetUnknown();
    }

    void myDivMod(RawPtr lhs, ConstRawPtr num, ConstRawPtr den) const override
    {
        if (myIsOne()) {
            myZ->myAssignZero(lhs);
            return;
        }
        if (myIsZero()) {
            if (!myZ->myIsDivisible(lhs, num, den))
                ZARTA_THROW(ERR::BadQuot, "RingZImpl::IdealImpl::DivMod");
            return;
        }
        ZZ G, s, t, q, r;
        mpz_gcdext(mpzref(G), mpzref(s), mpzref(t), Import(den), Import(raw(myTidyList.front())));
        mpz_fdiv_qr(mpzref(q), mpzref(r), Import(num), mpzref(G));
        if (!IsZero(r)) {
            myZ->myAssignZero(lhs);
            return;
        }
        mpz_mul(Import(lhs), mpzref(q), mpzref(s));
    }

    const std::vector<RingElem>& myGens() const override { return myGensList; }
    const std::vector<RingElem>& myTidyGens() const override { return myTidyList; }

    void myMaximalTest() const override
    {
        bool isMaximal = false;
        if (!myIsZero() && !myIsOne())
            isMaximal = mpz_probab_prime_p(Import(raw(myTidyList.front())), 25) != 0;
        mySetMaximalFlag(isMaximal);
    }

    void myPrimeTest() const override
    {
        if (myIsZero()) {
            mySetPrimeFlag(true);
            return;
        }
        if (myMaximalValue == Flag::Unknown)
            myMaximalTest();
        mySetPrimeFlag(myMaximalValue == Flag::True);
    }

private:
    IdealImpl(const IdealImpl& copy)
        : IdealBase(&copy), myZ(copy.myZ), myGensList(copy.myGensList), myTidyList(copy.myTidyList)
    {}

    // J belongs to the integers (the ideal handle checks it), so it is one of these.
    static const IdealImpl& Of(const ideal& J)
    {
        const IdealImpl* const impl = dynamic_cast<const IdealImpl*>(J.myRawPtr());
        ZARTA_ASSERT(impl != nullptr);
        return *impl;
    }

    void mySetUnknown() noexcept
    {
        myPrimeValue = Flag::Unknown;
        myMaximalValue = Flag::Unknown;
    }

    const ring myZ;
    std::vector<RingElem> myGensList;
    std::vector<RingElem> myTidyList;
};

// ---------------------------------------------------------------------------------------------
// The map from the integers into another ring

class RingZImpl::HomImpl : public RingHomBase
{
public:
    HomImpl(const ring& Z, const ring& S) : RingHomBase(Z, S) {}

    void myApply(RawPtr image, ConstRawPtr arg) const override
    {
        ZZ N;
        myDomain()->myIsInteger(N, arg);
        myCodomain()->myAssign(image, N);
    }
};

// ---------------------------------------------------------------------------------------------
// RingZImpl

RingZImpl::RingZImpl()
    : myMemMgr(sizeof(__mpz_struct), "RingZImpl.myMemMgr"),
      myRecycled(std::make_unique<RecycledValues<__mpz_struct>>(myMemMgr)), myZeroElem(ring(this)),
      myOneElem(ring(this), 1)
{
    myRefCountZero();
}

RingZImpl::~RingZImpl() = default;

void RingZImpl::myUseInlineArithmetic() noexcept
{
    mySetInlineIntegers(myRecycled->myKeptValues());
}

void RingZImpl::myCharacteristic(ZZ& C) const
{
    C = 0;
}

bool RingZImpl::myIsCommutative() const
{
    return true;
}

bool RingZImpl::myIsIntegralDomain() const
{
    return true;
}

bool RingZImpl::myIsOrderedDomain() const
{
    return true;
}

bool RingZImpl::myIsField() const
{
    return false;
}

ConstRefRingElem RingZImpl::myZero() const
{
    return myZeroElem;
}

ConstRefRingElem RingZImpl::myOne() const
{
    return myOneElem;
}

RawPtr RingZImpl::myNew() const
{
    mpz_ptr const x = myRecycled->myTake();
    // NB: what mpz_set_ui(x, 0) does, without a call on the path of every new element: a GMP
    // integer of size 0 is zero, whatever its limbs hold.
    x->_mp_size = 0;
    return RawPtr(x);
}

RawPtr RingZImpl::myNew(const MachineInteger& n) const
{
    const RawPtr x(myRecycled->myTake());
    myAssign(x, n);
    return x;
}

RawPtr RingZImpl::myNew(const ZZ& N) const
{
    mpz_ptr const x = myRecycled->myTake();
    mpz_set(x, mpzref(N));
    return RawPtr(x);
}

RawPtr RingZImpl::myNew(ConstRawPtr x) const
{
    mpz_ptr const copy = myRecycled->myTake();
    mpz_set(copy, Import(x));
    return RawPtr(copy);
}

void RingZImpl::myDelete(RawPtr x) const
{
    myRecycled->myGive(Import(x));
}

void RingZImpl::mySwap(RawPtr x, RawPtr y) const
{
    // What mpz_swap does, without the call: a GMP value is its fields.
    std::swap(*Import(x), *Import(y));
}

void RingZImpl::myAssign(RawPtr lhs, ConstRawPtr x) const
{
    mpz_set(Import(lhs), Import(x));
}

void RingZImpl::myAssign(RawPtr lhs, const MachineInteger& n) const
{
    if (IsNegative(n))
        mpz_set_si(Import(lhs), AsSignedWord(n));
    else
        mpz_set_ui(Import(lhs), AsUnsignedWord(n));
}

void RingZImpl::myAssign(RawPtr lhs, const ZZ& N) const
{
    mpz_set(Import(lhs), mpzref(N));
}

void RingZImpl::myAssignZero(RawPtr lhs) const
{
    mpz_set_ui(Import(lhs), 0);
}

void RingZImpl::myNegate(RawPtr lhs, ConstRawPtr x) const
{
    mpz_neg(Import(lhs), Import(x));
}

void RingZImpl::myAdd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    mpz_add(Import(lhs), Import(x), Import(y));
}

void RingZImpl::mySub(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    mpz_sub(Import(lhs), Import(x), Import(y));
}

void RingZImpl::myMul(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    mpz_mul(Import(lhs), Import(x), Import(y));
}

bool RingZImpl::myAddMulIsZero(RawPtr lhs, ConstRawPtr y, ConstRawPtr z) const
{
    mpz_addmul(Import(lhs), Import(y), Import(z));
    return mpz_sgn(Import(lhs)) == 0;
}

bool RingZImpl::myAddMulIsZero(RawPtr lhs, RawPtr /*tmp*/, ConstRawPtr y, ConstRawPtr z) const
{
    return myAddMulIsZero(lhs, y, z);
}

void RingZImpl::myDiv(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    ZARTA_DEBUG_ASSERT(mpz_sgn(Import(y)) != 0 && mpz_divisible_p(Import(x), Import(y)));
    mpz_divexact(Import(lhs), Import(x), Import(y));
}

bool RingZImpl::myIsDivisible(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    if (mpz_sgn(Import(y)) == 0)
        return false;
    ZZ remainder;
    mpz_tdiv_qr(Import(lhs), mpzref(remainder), Import(x), Import(y));
    return IsZero(remainder);
}

void RingZImpl::myAddScalar(RawPtr lhs, ConstRawPtr x, const MachineInteger& n) const
{
    RingElemNS::IntegerAdd(Import(lhs), Import(x), n);
}

void RingZImpl::myAddScalar(RawPtr lhs, ConstRawPtr x, const ZZ& N) const
{
    mpz_add(Import(lhs), Import(x), mpzref(N));
}

void RingZImpl::myAddScalar(RawPtr lhs, ConstRawPtr x, const QQ& q) const
{
    if (!IsIntegral(q)) {
        RingBase::myAddScalar(lhs, x, q);
        return;
    }
    mpz_add(Import(lhs), Import(x), mpq_numref(mpqref(q)));
}

void RingZImpl::mySubScalar(RawPtr lhs, ConstRawPtr x, const MachineInteger& n) const
{
    RingElemNS::IntegerSub(Import(lhs), Import(x), n);
}

void RingZImpl::mySubScalar(RawPtr lhs, ConstRawPtr x, const ZZ& N) const
{
    mpz_sub(Import(lhs), Import(x), mpzref(N));
}

void RingZImpl::mySubScalar(RawPtr lhs, ConstRawPtr x, const QQ& q) const
{
    if (!IsIntegral(q)) {
        RingBase::mySubScalar(lhs, x, q);
        return;
    }
    mpz_sub(Import(lhs), Import(x), mpq_numref(mpqref(q)));
}

void RingZImpl::myScalarSub(RawPtr lhs, const MachineInteger& n, ConstRawPtr x) const
{
    RingElemNS::IntegerSubFrom(Import(lhs), n, Import(x));
}

void RingZImpl::myScalarSub(RawPtr lhs, const ZZ& N, ConstRawPtr x) const
{
    mpz_sub(Import(lhs), mpzref(N), Import(x));
}

void RingZImpl::myScalarSub(RawPtr lhs, const QQ& q, ConstRawPtr x) const
{
    if (!IsIntegral(q)) {
        RingBase::myScalarSub(lhs, q, x);
        return;
    }
    mpz_sub(Import(lhs), mpq_numref(mpqref(q)), Import(x));
}

void RingZImpl::myMulScalar(RawPtr lhs, ConstRawPtr x, const MachineInteger& n) const
{
    RingElemNS::IntegerMul(Import(lhs), Import(x), n);
}

void RingZImpl::myMulScalar(RawPtr lhs, ConstRawPtr x, const ZZ& N) const
{
    mpz_mul(Import(lhs), Import(x), mpzref(N));
}

void RingZImpl::myMulScalar(RawPtr lhs, ConstRawPtr x, const QQ& q) const
{
    if (!IsIntegral(q)) {
        RingBase::myMulScalar(lhs, x, q);
        return;
    }
    mpz_mul(Import(lhs), Import(x), mpq_numref(mpqref(q)));
}

RawPtr RingZImpl::myNewAddScalar(ConstRawPtr x, const MachineInteger& n) const
{
    TakenValue ans(*myRecycled);
    RingElemNS::IntegerAdd(Import(ans.get()), Import(x), n);
    return ans.release();
}

RawPtr RingZImpl::myNewSubScalar(ConstRawPtr x, const MachineInteger& n) const
{
    TakenValue ans(*myRecycled);
    RingElemNS::IntegerSub(Import(ans.get()), Import(x), n);
    return ans.release();
}

RawPtr RingZImpl::myNewScalarSub(const MachineInteger& n, ConstRawPtr x) const
{
    TakenValue ans(*myRecycled);
    RingElemNS::IntegerSubFrom(Import(ans.get()), n, Import(x));
    return ans.release();
}

RawPtr RingZImpl::myNewMulScalar(ConstRawPtr x, const MachineInteger& n) const
{
    TakenValue ans(*myRecycled);
    RingElemNS::IntegerMul(Import(ans.get()), Import(x), n);
    return ans.release();
}

bool RingZImpl::myIsEqualScalar(ConstRawPtr x, const MachineInteger& n) const
{
    if (IsNegative(n))
        return mpz_cmp_si(Import(x), AsSignedWord(n)) == 0;
    return mpz_cmp_ui(Import(x), AsUnsignedWord(n)) == 0;
}

bool RingZImpl::myIsEqualScalar(ConstRawPtr x, const ZZ& N) const
{
    return mpz_cmp(Import(x), mpzref(N)) == 0;
}

bool RingZImpl::myIsEqualScalar(ConstRawPtr x, const QQ& q) const
{
    if (!IsIntegral(q))
        return RingBase::myIsEqualScalar(x, q);
    return mpz_cmp(Import(x), mpq_numref(mpqref(q))) == 0;
}

bool RingZImpl::myIsInvertible(ConstRawPtr x) const
{
    return mpz_cmpabs_ui(Import(x), 1) == 0;
}

void RingZImpl::myGcd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    mpz_gcd(Import(lhs), Import(x), Import(y));
}

void RingZImpl::myExgcd(RawPtr g, RawPtr xcofactor, RawPtr ycofactor, ConstRawPtr x,
                        ConstRawPtr y) const
{
    // Into temporaries, so that the outputs may be the inputs.
    ZZ G, s, t;
    mpz_gcdext(mpzref(G), mpzref(s), mpzref(t), Import(x), Import(y));
    mpz_swap(Import(g), mpzref(G));
    mpz_swap(Import(xcofactor), mpzref(s));
    mpz_swap(Import(ycofactor), mpzref(t));
}

RingElem RingZImpl::mySymbolValue(const symbol& /*s*/) const
{
    ZARTA_THROW("This ring has no symbols", "RingZImpl::mySymbolValue");
}

void RingZImpl::myOutput(std::ostream& out, ConstRawPtr x) const
{
    std::string digits(mpz_sizeinbase(Import(x), 10) + 2, '\0');
    mpz_get_str(digits.data(), 10, Import(x));
    digits.resize(std::char_traits<char>::length(digits.c_str()));
    out << digits;
}

bool RingZImpl::myIsOutputAtom(ConstRawPtr x) const
{
    return mpz_sgn(Import(x)) >= 0;
}

bool RingZImpl::myIsOutputWithMinus(ConstRawPtr x) const
{
    return mpz_sgn(Import(x)) < 0;
}

void RingZImpl::myOutputSelf(std::ostream& out) const
{
    out << "ZZ";
}

void RingZImpl::myOutputSelf(OpenMathOutput& OMOut) const
{
    OMOut << OpenMathSymbol("setname1", "Z");
}

void RingZImpl::myOutput(OpenMathOutput& OMOut, ConstRawPtr x) const
{
    OMOut << ZZ(CopyFromMPZ(), Import(x));
}

bool RingZImpl::myIsZero(ConstRawPtr x) const
{
    return mpz_sgn(Import(x)) == 0;
}

bool RingZImpl::myIsOne(ConstRawPtr x) const
{
    return mpz_cmp_ui(Import(x), 1) == 0;
}

bool RingZImpl::myIsMinusOne(ConstRawPtr x) const
{
    return mpz_cmp_si(Import(x), -1) == 0;
}

bool RingZImpl::myIsInteger(ZZ& N, ConstRawPtr x) const
{
    mpz_set(mpzref(N), Import(x));
    return true;
}

bool RingZImpl::myIsRational(QQ& q, ConstRawPtr x) const
{
    q = QQ(ZZ(CopyFromMPZ(), Import(x)));
    return true;
}

bool RingZImpl::myIsDouble(double& d, ConstRawPtr x) const
{
    long exponent = 0;
    const double mantissa = mpz_get_d_2exp(&exponent, Import(x));
    if (exponent < -1021) {
        d = 0.0;
        return true;
    }
    if (exponent > 1024) {
        d = mantissa;
        return false;
    }
    d = std::ldexp(mantissa, static_cast<int>(exponent));
    return true;
}

bool RingZImpl::myIsEqual(ConstRawPtr x, ConstRawPtr y) const
{
    return mpz_cmp(Import(x), Import(y)) == 0;
}

int RingZImpl::myCmp(ConstRawPtr x, ConstRawPtr y) const
{
    return mpz_cmp(Import(x), Import(y));
}

int RingZImpl::mySign(ConstRawPtr x) const
{
    return mpz_sgn(Import(x));
}

bool RingZImpl::myFloor(ZZ& N, ConstRawPtr x) const
{
    mpz_set(mpzref(N), Import(x));
    return true;
}

ideal RingZImpl::myNewIdeal(const std::vector<RingElem>& gens) const
{
    return ideal(new IdealImpl(ring(this), gens));
}

RingHom RingZImpl::myCompose(const RingHom& phi, const RingHom& /*theta*/) const
{
    return myNewZZEmbeddingHom(codomain(phi));
}

void RingZImpl::myPowerSmallExp(RawPtr lhs, ConstRawPtr x, std::int32_t n) const
{
    ZARTA_DEBUG_ASSERT(n >= 0);
    if (PowerTooBig(Import(x), n))
        ZARTA_THROW(ERR::ExpTooBig, "power(r,N)");
    // Through ZZ's power, which can be interrupted while a large one runs.
    ZZ base;
    mpz_set(mpzref(base), Import(x));
    ZZ result = power(base, n);
    mpz_swap(Import(lhs), mpzref(result));
}

RingHom RingZImpl::myNewZZEmbeddingHom(const ring& S) const
{
    const ring Z(this);
    if (S == Z)
        return IdentityHom(Z);
    return RingHom(new HomImpl(Z, S));
}

// ---------------------------------------------------------------------------------------------
// Free functions

ring NewRingZZ()
{
    RingZImpl* const Z = new RingZImpl();
    // NB: here and not in the constructor, so that a ring derived from RingZImpl, whose
    // overrides the inline operations would bypass, keeps its virtual operations.
    Z->myUseInlineArithmetic();
    return ring(Z);
}

bool IsZZ(const ring& R)
{
    return dynamic_cast<const RingZImpl*>(R.myRawPtr()) != nullptr;
}

bool RingZStillInUse(const ring& Z)
{
    return static_cast<std::uint32_t>(Z->myRefCount()) > 3u;
}

const ring& RingZ()
{
    return GlobalManagerPtr("RingZ()")->myRingZ();
}

RingHom ZZEmbeddingHom(const ring& S)
{
    return dynamic_cast<const RingZImpl&>(*RingZ().myRawPtr()).myNewZZEmbeddingHom(S);
}

} // namespace Zarta

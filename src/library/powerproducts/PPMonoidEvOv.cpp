// The exponent-and-order-vector monoid: each value holds the order vector followed by the
// exponents, kept in step by every operation; and the default monoid factory.
#include "Zarta/PPMonoidEvOv.h"

#include "Zarta/DivMask.h"
#include "Zarta/MachineInteger.h"
#include "Zarta/OrdvArith.h"
#include "Zarta/ZZ.h"
#include "Zarta/error.h"

#include "powerproducts/PPMonoidCommon.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <utility>
#include <vector>

namespace Zarta {

namespace {

using OrdvArith::OrdvWord;
using PPMonoidNS::Exp;
using PPMonoidNS::MaxExp;

// Builds power-product monoids whose values store each product twice: as an order vector, which
// answers comparison, equality and weighted degree, and as plain exponents, which answer
// divisibility, coprimality and exponent queries. NewPPMonoidEvOv obtains an order-vector
// arithmetic for the ordering, finds its concrete class and instantiates the matching template.
// Products, powers and quotients update both halves directly, while colon, gcd, lcm and radical
// work out exponents in scratch space and finish in myStoreScratch. Exponent limits are tested
// before the destination is written, because the two halves must describe the same power product.
std::size_t Index(std::int32_t i) noexcept
{
    return static_cast<std::size_t>(i);
}

// The monoid over the arithmetic Arith, one of the final classes of OrdvArith.  A value is
// myOrdvWords order-vector words, then n exponents.  Scratch space (an exponent vector and an
// order vector for the operations that recompute the order vector) makes it serve one thread
// at a time.
template <typename Arith> class PPMonoidEvOvImpl final : public PPMonoidNS::PPMonoidCommon
{
public:
    // The entry size given to the base class is four bytes per order-vector word plus two per
    // indeterminate: two words and three indeterminates take 8 + 6 = 14 bytes. The static_cast is
    // unchecked, so arith must really hold an Arith, which is why the factory picks the template
    // argument from the object's dynamic type. myEntryBytes is computed from myExpOffset, so
    // myExpOffset must stay declared before it.
    PPMonoidEvOvImpl(const std::vector<symbol>& names, const PPOrdering& ord,
                     const OrdvArith::handle& arith)
        : PPMonoidCommon(names, ord, 4 * Index(arith->myOrdvWords()) + 2 * Index(NumIndets(ord)),
                         "PPMonoidEvOvImpl.myMemMgr"),
          myOrdvArith(arith), myArith(static_cast<const Arith*>(arith.myRawPtr())),
          myExpOffset(4 * Index(arith->myOrdvWords())),
          myEntryBytes(myExpOffset + 2 * Index(NumIndets(ord))),
          myScratchExpv(Index(NumIndets(ord))), myScratchOrdv(Index(arith->myOrdvWords()))
    {
        // This call belongs in the body: during the base constructor, virtual calls would not
        // reach the operations of this class, and myArith would not be set.
        myMakeStoredElems();
    }

    static const OrdvWord* Ordv(ConstRawPtr a) noexcept
    {
        return static_cast<const OrdvWord*>(a.myRawPtr());
    }
    static OrdvWord* Ordv(RawPtr a) noexcept { return static_cast<OrdvWord*>(a.myRawPtr()); }
    // The exponents begin myExpOffset bytes into the value, straight after the order vector. That
    // offset is a multiple of four, so the two-byte exponents are aligned whenever the value is.
    const Exp* Expv(ConstRawPtr a) const noexcept
    {
        return reinterpret_cast<const Exp*>(static_cast<const unsigned char*>(a.myRawPtr()) +
                                            myExpOffset);
    }
    Exp* Expv(RawPtr a) const noexcept
    {
        return reinterpret_cast<Exp*>(static_cast<unsigned char*>(a.myRawPtr()) + myExpOffset);
    }

    void mySwap(RawPtr a, RawPtr b) const noexcept override
    {
        if (a.myRawPtr() == b.myRawPtr())
            return;
        myArith->mySwap(Ordv(a), Ordv(b));
        Exp* const x = Expv(a);
        Exp* const y = Expv(b);
        for (std::int32_t i = 0; i < myNumIndetsValue; ++i)
            std::swap(x[i], y[i]);
    }
    void myAssignOne(RawPtr r) const noexcept override
    {
        // Exponents are two bytes wide, hence the factor 2. The power product 1 has zero exponents
        // and a zero order vector, so both halves are cleared.
        std::memset(Expv(r), 0, 2 * Index(myNumIndetsValue));
        myArith->myAssignZero(Ordv(r));
    }
    void myAssign(RawPtr r, ConstRawPtr a) const noexcept override
    {
        // memcpy must not be given overlapping ranges, so assigning a value to itself is skipped.
        // One copy of myEntryBytes moves both halves together.
        if (r.myRawPtr() != a.myRawPtr())
            std::memcpy(r.myRawPtr(), a.myRawPtr(), myEntryBytes);
    }
    // The vector expv must have an entry for each indeterminate, as the loop below reads that many
    // without looking at its size.
    void myAssign(RawPtr r, const std::vector<std::int32_t>& expv) const override
    {
        // The order vector is made (which tests every exponent and entry) before r changes.
        myArith->myAssignFromExpv(myScratchOrdv.data(), expv);
        myArith->myAssign(Ordv(r), myScratchOrdv.data());
        Exp* const x = Expv(r);
        for (std::int32_t i = 0; i < myNumIndetsValue; ++i)
            x[i] = static_cast<Exp>(expv[Index(i)]);
    }
    // Both tests come before the first write, so a refused product leaves r as it was. Writing the
    // order vector touches no exponent, so MulExpv still finds the operands' exponents intact when
    // r is a or b.
    void myMul(RawPtr r, ConstRawPtr a, ConstRawPtr b) const override
    {
        if (PPMonoidNS::SumOverflowsExpv(Expv(a), Expv(b), myNumIndetsValue))
            PPMonoidNS::ThrowExpTooBig("PP * PP");
        // Tests its own entries before writing anything.
        myArith->myMul(Ordv(r), Ordv(a), Ordv(b));
        PPMonoidNS::MulExpv(Expv(r), Expv(a), Expv(b), myNumIndetsValue);
    }
    void myMulIndetPower(RawPtr r, std::int32_t i, std::int32_t e) const override
    {
        Exp* const x = Expv(r);
        // The sum is formed in 64 bits because e can be any 32-bit value: 1 + 2147483647 would
        // overflow a 32-bit int before the comparison. A negative e is refused as well, so this
        // cannot be used to divide.
        if (e < 0 || std::int64_t{x[i]} + e > std::int64_t{MaxExp})
            PPMonoidNS::ThrowExpTooBig("IndetPower/myMulIndetPower");
        // The order vector goes first, so that if the arithmetic refuses the new entry, the
        // exponent has not yet been raised.
        myArith->myMulIndetPower(Ordv(r), i, e);
        x[i] = static_cast<Exp>(x[i] + e);
    }
    using PPMonoidBase::myMulIndetPower;
    // No test is made and nothing can be reported, so the caller must already know that b divides
    // a, for example from myIsDivisible.
    void myDiv(RawPtr r, ConstRawPtr a, ConstRawPtr b) const noexcept override
    {
        myArith->myDiv(Ordv(r), Ordv(a), Ordv(b));
        PPMonoidNS::DivExpv(Expv(r), Expv(a), Expv(b), myNumIndetsValue);
    }
    // Computes a / gcd(a, b) by subtracting exponents and stopping at zero: (3, 1) colon (1, 2)
    // gives (2, 0). Results gather in scratch space and r is written last, so r may be a or b.
    void myColon(RawPtr r, ConstRawPtr a, ConstRawPtr b) const override
    {
        const Exp* const y = Expv(a);
        const Exp* const z = Expv(b);
        for (std::int32_t i = 0; i < myNumIndetsValue; ++i)
            myScratchExpv[Index(i)] = y[i] > z[i] ? y[i] - z[i] : 0;
        myStoreScratch(r);
    }
    // Takes the smaller exponent at each index: (3, 1) and (1, 2) give (1, 1).
    void myGcd(RawPtr r, ConstRawPtr a, ConstRawPtr b) const override
    {
        const Exp* const y = Expv(a);
        const Exp* const z = Expv(b);
        for (std::int32_t i = 0; i < myNumIndetsValue; ++i)
            myScratchExpv[Index(i)] = y[i] < z[i] ? y[i] : z[i];
        myStoreScratch(r);
    }
    // Takes the larger exponent at each index: (3, 1) and (1, 2) give (3, 2). Each exponent fits
    // because it comes from an operand, but an order-vector entry that combines several exponents
    // can outgrow those of a and b, so the test in myStoreScratch still matters.
    void myLcm(RawPtr r, ConstRawPtr a, ConstRawPtr b) const override
    {
        const Exp* const y = Expv(a);
        const Exp* const z = Expv(b);
        for (std::int32_t i = 0; i < myNumIndetsValue; ++i)
            myScratchExpv[Index(i)] = y[i] > z[i] ? y[i] : z[i];
        myStoreScratch(r);
    }
    void myRadical(RawPtr r, ConstRawPtr a) const override
    {
        const Exp* const y = Expv(a);
        for (std::int32_t i = 0; i < myNumIndetsValue; ++i)
            myScratchExpv[Index(i)] = y[i] != 0 ? 1 : 0;
        myStoreScratch(r);
    }
    // The exponents are tested against k first, so the products in the loop fit their type. Each
    // index is read before it is written, which lets r be a.
    void myPowerSmallExp(RawPtr r, ConstRawPtr a, std::int32_t k) const override
    {
        if (PPMonoidNS::PowerOverflowsExpv(Expv(a), k, myNumIndetsValue))
            PPMonoidNS::ThrowExpTooBig("power(pp, n)");
        myArith->myPowerSmallExp(Ordv(r), Ordv(a), k);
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
    // Comparing order vectors is enough, since an ordering tells distinct power products apart and
    // the halves are kept in step.
    bool myIsEqual(ConstRawPtr a, ConstRawPtr b) const noexcept override
    {
        return myArith->myIsEqual(Ordv(a), Ordv(b));
    }
    // The stored exponents settle this index by index, with no quotient to build.
    bool myIsDivisible(ConstRawPtr a, ConstRawPtr b) const noexcept override
    {
        return PPMonoidNS::IsDivisibleExpv(Expv(a), Expv(b), myNumIndetsValue);
    }
    bool myIsRadical(ConstRawPtr a) const noexcept override
    {
        return PPMonoidNS::IsRadicalExpv(Expv(a), myNumIndetsValue);
    }
    int myCmp(ConstRawPtr a, ConstRawPtr b) const noexcept override
    {
        return myArith->myCmp(Ordv(a), Ordv(b));
    }
    std::int32_t myStdDeg(ConstRawPtr a) const override
    {
        return PPMonoidNS::StdDegExpv(Expv(a), myNumIndetsValue);
    }
    void myWDeg(degree& d, ConstRawPtr a) const override { myArith->myWDeg(d, Ordv(a)); }
    // The full comparison is the partial one taken over all the grading components.
    int myCmpWDeg(ConstRawPtr a, ConstRawPtr b) const noexcept override
    {
        return myArith->myCmpWDegPartial(Ordv(a), Ordv(b), myArith->myGradingDim());
    }
    int myCmpWDegPartial(ConstRawPtr a, ConstRawPtr b, std::int32_t k) const noexcept override
    {
        return myArith->myCmpWDegPartial(Ordv(a), Ordv(b), k);
    }
    std::int32_t myExponent(ConstRawPtr a, std::int32_t i) const noexcept override
    {
        return Expv(a)[i];
    }
    void myBigExponent(ZZ& EXP, ConstRawPtr a, std::int32_t i) const override { EXP = Expv(a)[i]; }
    // The caller must size v to the number of indeterminates beforehand; the loop only overwrites
    // entries and never grows the vector.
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
    void myComputeDivMask(DivMask& dm, const DivMaskRule& rule, ConstRawPtr a) const override
    {
        rule->myAssignFromExpv(dm, Expv(a), myNumIndetsValue);
    }
    void myOutputSelf(std::ostream& out) const override
    {
        out << "PPMonoidEvOv(" << myNumIndetsValue << ", " << myOrdering() << ")";
    }

private:
    // r := the power product with the exponents in myScratchExpv; the order vector is made
    // (and its entries tested) before r changes.
    void myStoreScratch(RawPtr r) const
    {
        // The whole of myScratchExpv is used, so the caller must have set each entry; a value left
        // by an earlier operation would otherwise enter the result.
        myArith->myAssignFromExpv(myScratchOrdv.data(), myScratchExpv);
        myArith->myAssign(Ordv(r), myScratchOrdv.data());
        Exp* const x = Expv(r);
        for (std::int32_t i = 0; i < myNumIndetsValue; ++i)
            x[i] = static_cast<Exp>(myScratchExpv[Index(i)]);
    }

    const OrdvArith::handle myOrdvArith;
    // Typed as the concrete final class, so calls through it need no virtual dispatch.
    const Arith* const myArith; // the object of myOrdvArith
    const std::size_t myExpOffset;
    const std::size_t myEntryBytes;
    mutable std::vector<std::int32_t> myScratchExpv;
    mutable std::vector<OrdvWord> myScratchOrdv;
};

} // namespace

// The names are checked against the ordering before anything is built. Each branch then tests for
// one arithmetic class and passes that same class as the template argument.
PPMonoid NewPPMonoidEvOv(const std::vector<symbol>& IndetNames, const PPOrdering& ord)
{
    PPMonoidNS::CheckIndetNames(IndetNames, ord, "NewPPMonoidEvOv(IndetNames,ord)");
    const OrdvArith::handle arith = NewOrdvArith(ord);
    const OrdvArith::base* const p = arith.myRawPtr();
    if (dynamic_cast<const OrdvArith::LexImpl*>(p) != nullptr)
        return PPMonoid(new PPMonoidEvOvImpl<OrdvArith::LexImpl>(IndetNames, ord, arith));
    if (dynamic_cast<const OrdvArith::StdDegLexImpl*>(p) != nullptr)
        return PPMonoid(new PPMonoidEvOvImpl<OrdvArith::StdDegLexImpl>(IndetNames, ord, arith));
    if (dynamic_cast<const OrdvArith::StdDegRevLexImpl*>(p) != nullptr)
        return PPMonoid(new PPMonoidEvOvImpl<OrdvArith::StdDegRevLexImpl>(IndetNames, ord, arith));
    // Reached when the three tests above fail, so the remaining class is assumed and not tested. A
    // further arithmetic class would need its own branch before this line, or the constructor's
    // static_cast would be invalid.
    return PPMonoid(
        new PPMonoidEvOvImpl<OrdvArith::MatrixOrderingModPImpl>(IndetNames, ord, arith));
}

// The ordering is made for exactly as many indeterminates as there are names, so the two counts
// agree.
PPMonoid NewPPMonoidEvOv(const std::vector<symbol>& IndetNames, const PPOrderingCtor& ctor)
{
    return NewPPMonoidEvOv(IndetNames, ctor(len(IndetNames)));
}

// Callers who state no representation get this one, which spends extra memory on exponents to
// avoid recomputing them.
PPMonoid NewPPMonoid(const std::vector<symbol>& IndetNames, const PPOrdering& ord)
{
    return NewPPMonoidEvOv(IndetNames, ord);
}

PPMonoid NewPPMonoid(const std::vector<symbol>& IndetNames, const PPOrderingCtor& ctor)
{
    return NewPPMonoidEvOv(IndetNames, ctor);
}

} // namespace Zarta

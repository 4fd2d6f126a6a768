// The order-vector monoid: power products as packed order vectors alone, with the exponents
// recovered where an operation needs them.
#include "Zarta/PPMonoidOv.h"

#include "Zarta/DivMask.h"
#include "Zarta/OrdvArith.h"
#include "Zarta/ZZ.h"
#include "Zarta/error.h"

#include "powerproducts/PPMonoidCommon.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <type_traits>
#include <vector>

namespace Zarta {

namespace {

using OrdvArith::OrdvWord;
using PPMonoidNS::Exp;

// Builds power-product monoids whose values are order vectors and nothing else, which keeps them
// small and makes products, quotients, powers and comparisons single calls to the arithmetic.
// Operations that need exponents, such as gcd, lcm, colon and coprimality, first recover them into
// scratch vectors, and those that yield a power product turn the result back into an order vector.
// Divisibility tries a cheap test on the entries before it recovers anything. NewPPMonoidOv
// selects the template instance from the dynamic class of the arithmetic, so that the typed
// pointer inside the monoid is valid.
std::size_t Index(std::int32_t i) noexcept
{
    return static_cast<std::size_t>(i);
}

// The monoid over the arithmetic Arith, one of the final classes of OrdvArith, so that its
// operations are called directly.  Three scratch exponent vectors hold recovered values (the
// second and third the operands, the first a result), so the monoid serves one thread at a
// time.
template <typename Arith> class PPMonoidOvImpl final : public PPMonoidNS::PPMonoidCommon
{
public:
    // A value occupies four bytes per order-vector word, with no room for exponents. The cast to
    // Arith is unchecked and relies on the factory having matched the template argument to the
    // object. Scratch vectors get their full length here, so the operations can index them without
    // resizing.
    PPMonoidOvImpl(const std::vector<symbol>& names, const PPOrdering& ord,
                   const OrdvArith::handle& arith)
        : PPMonoidCommon(names, ord, 4 * Index(arith->myOrdvWords()), "PPMonoidOvImpl.myMemMgr"),
          myOrdvArith(arith), myArith(static_cast<const Arith*>(arith.myRawPtr())),
          myExpv1(Index(NumIndets(ord))), myExpv2(Index(NumIndets(ord))),
          myExpv3(Index(NumIndets(ord))), myMaskExpv(Index(NumIndets(ord))),
          myScratchOrdv(Index(arith->myOrdvWords()))
    {
        // Left to the constructor body because the operations of this class work only after
        // myArith has been initialised.
        myMakeStoredElems();
    }

    static const OrdvWord* Ordv(ConstRawPtr a) noexcept
    {
        return static_cast<const OrdvWord*>(a.myRawPtr());
    }
    static OrdvWord* Ordv(RawPtr a) noexcept { return static_cast<OrdvWord*>(a.myRawPtr()); }

    void mySwap(RawPtr a, RawPtr b) const noexcept override
    {
        if (a.myRawPtr() != b.myRawPtr())
            myArith->mySwap(Ordv(a), Ordv(b));
    }
    // The zero order vector stands for 1, which is also how myIsOne recognises it.
    void myAssignOne(RawPtr r) const noexcept override { myArith->myAssignZero(Ordv(r)); }
    void myAssign(RawPtr r, ConstRawPtr a) const noexcept override
    {
        if (r.myRawPtr() != a.myRawPtr())
            myArith->myAssign(Ordv(r), Ordv(a));
    }
    // The exponents themselves are not kept; later queries derive them again from the order
    // vector.
    void myAssign(RawPtr r, const std::vector<std::int32_t>& expv) const override
    {
        myArith->myAssignFromExpv(Ordv(r), expv);
    }
    void myMul(RawPtr r, ConstRawPtr a, ConstRawPtr b) const override
    {
        myArith->myMul(Ordv(r), Ordv(a), Ordv(b));
    }
    void myMulIndetPower(RawPtr r, std::int32_t i, std::int32_t e) const override
    {
        myArith->myMulIndetPower(Ordv(r), i, e);
    }
    using PPMonoidBase::myMulIndetPower;
    // The quotient is formed entry by entry without any test here, so b must be known to divide a.
    void myDiv(RawPtr r, ConstRawPtr a, ConstRawPtr b) const noexcept override
    {
        myArith->myDiv(Ordv(r), Ordv(a), Ordv(b));
    }
    // Both operands are recovered before r is written, so r may be a or b. Exponents (3, 1) and
    // (1, 2) give (2, 0), because a difference below zero is replaced by zero.
    void myColon(RawPtr r, ConstRawPtr a, ConstRawPtr b) const override
    {
        myRecover(a, b);
        for (std::size_t i = 0; i < myExpv1.size(); ++i)
            myExpv1[i] = myExpv2[i] > myExpv3[i] ? myExpv2[i] - myExpv3[i] : 0;
        myArith->myAssignFromExpv(Ordv(r), myExpv1);
    }
    // The smaller exponent is taken at each index, so (3, 1) and (1, 2) give (1, 1). An order
    // vector mixes several exponents in general, so taking the smaller of two entries would not do
    // instead.
    void myGcd(RawPtr r, ConstRawPtr a, ConstRawPtr b) const override
    {
        myRecover(a, b);
        for (std::size_t i = 0; i < myExpv1.size(); ++i)
            myExpv1[i] = myExpv2[i] < myExpv3[i] ? myExpv2[i] : myExpv3[i];
        myArith->myAssignFromExpv(Ordv(r), myExpv1);
    }
    // The larger exponent is taken at each index, so (3, 1) and (1, 2) give (3, 2), which is then
    // encoded afresh.
    void myLcm(RawPtr r, ConstRawPtr a, ConstRawPtr b) const override
    {
        myRecover(a, b);
        for (std::size_t i = 0; i < myExpv1.size(); ++i)
            myExpv1[i] = myExpv2[i] > myExpv3[i] ? myExpv2[i] : myExpv3[i];
        myArith->myAssignFromExpv(Ordv(r), myExpv1);
    }
    // With a single operand, only the second scratch vector is filled; each positive exponent
    // becomes 1 in the first.
    void myRadical(RawPtr r, ConstRawPtr a) const override
    {
        myArith->myComputeExpv(myExpv2, Ordv(a));
        for (std::size_t i = 0; i < myExpv1.size(); ++i)
            myExpv1[i] = myExpv2[i] > 0 ? 1 : 0;
        myArith->myAssignFromExpv(Ordv(r), myExpv1);
    }
    void myPowerSmallExp(RawPtr r, ConstRawPtr a, std::int32_t k) const override
    {
        myArith->myPowerSmallExp(Ordv(r), Ordv(a), k);
    }
    bool myIsOne(ConstRawPtr a) const noexcept override { return myArith->myIsZero(Ordv(a)); }
    bool myIsIndet(std::int32_t& i, ConstRawPtr a) const override
    {
        return myArith->myIsIndet(i, Ordv(a));
    }
    // Two power products share an indeterminate exactly when some index is nonzero in both, and
    // the first such index ends the search.
    bool myIsCoprime(ConstRawPtr a, ConstRawPtr b) const override
    {
        myRecover(a, b);
        for (std::size_t i = 0; i < myExpv2.size(); ++i)
            if (myExpv2[i] != 0 && myExpv3[i] != 0)
                return false;
        return true;
    }
    bool myIsEqual(ConstRawPtr a, ConstRawPtr b) const noexcept override
    {
        return myArith->myIsEqual(Ordv(a), Ordv(b));
    }
    bool myIsDivisible(ConstRawPtr a, ConstRawPtr b) const override
    {
        // This quick test must come first. If b divides a, no entry of b exceeds that of a, so a
        // failure settles the answer, and a success means the division below has no entry that
        // goes negative.
        if (!myArith->myEntriesDominate(Ordv(a), Ordv(b)))
            return false;
        // Under lex the entries are the exponents.
        if constexpr (std::is_same_v<Arith, OrdvArith::LexImpl>)
            return true;
        // a/b has valid entries; b divides a exactly when its exponents are those of a power
        // product (a negative difference comes back outside 0 .. 65535).
        myArith->myDiv(myScratchOrdv.data(), Ordv(a), Ordv(b));
        myArith->myComputeExpv(myExpv1, myScratchOrdv.data());
        for (const std::int32_t e : myExpv1)
            if (e < 0 || e > OrdvArith::base::ourMaxEntry)
                return false;
        return true;
    }
    // Exponents have to be recovered, as a large entry may just be a sum of many exponents equal
    // to 1.
    bool myIsRadical(ConstRawPtr a) const override
    {
        myArith->myComputeExpv(myExpv1, Ordv(a));
        for (const std::int32_t e : myExpv1)
            if (e > 1)
                return false;
        return true;
    }
    int myCmp(ConstRawPtr a, ConstRawPtr b) const noexcept override
    {
        return myArith->myCmp(Ordv(a), Ordv(b));
    }
    std::int32_t myStdDeg(ConstRawPtr a) const override { return myArith->myStdDeg(Ordv(a)); }
    void myWDeg(degree& d, ConstRawPtr a) const override { myArith->myWDeg(d, Ordv(a)); }
    // Uses the partial comparison with the whole grading dimension as its length.
    int myCmpWDeg(ConstRawPtr a, ConstRawPtr b) const noexcept override
    {
        return myArith->myCmpWDegPartial(Ordv(a), Ordv(b), myArith->myGradingDim());
    }
    int myCmpWDegPartial(ConstRawPtr a, ConstRawPtr b, std::int32_t k) const noexcept override
    {
        return myArith->myCmpWDegPartial(Ordv(a), Ordv(b), k);
    }
    std::int32_t myExponent(ConstRawPtr a, std::int32_t i) const override
    {
        return myArith->myExponent(Ordv(a), i);
    }
    void myBigExponent(ZZ& EXP, ConstRawPtr a, std::int32_t i) const override
    {
        EXP = myArith->myExponent(Ordv(a), i);
    }
    void myExponents(std::vector<std::int32_t>& v, ConstRawPtr a) const override
    {
        myArith->myComputeExpv(v, Ordv(a));
    }
    // The arithmetic yields 32-bit exponents, so they pass through scratch space before each is
    // converted to ZZ. The vector v must already be long enough.
    void myBigExponents(std::vector<ZZ>& v, ConstRawPtr a) const override
    {
        myArith->myComputeExpv(myExpv1, Ordv(a));
        for (std::size_t i = 0; i < myExpv1.size(); ++i)
            v[i] = myExpv1[i];
    }
    // The mask rule reads a plain array of Exp, whereas recovery yields 32-bit integers, so the
    // exponents are narrowed into a buffer of their own.
    void myComputeDivMask(DivMask& dm, const DivMaskRule& rule, ConstRawPtr a) const override
    {
        myArith->myComputeExpv(myExpv1, Ordv(a));
        for (std::size_t i = 0; i < myExpv1.size(); ++i)
            myMaskExpv[i] = static_cast<Exp>(myExpv1[i]);
        rule->myAssignFromExpv(dm, myMaskExpv.data(), myNumIndetsValue);
    }
    void myOutputSelf(std::ostream& out) const override
    {
        out << "PPMonoidOv(" << myNumIndetsValue << ", " << myOrdering() << ")";
    }

private:
    // The exponents of a into the second scratch vector, those of b into the third.
    void myRecover(ConstRawPtr a, ConstRawPtr b) const
    {
        myArith->myComputeExpv(myExpv2, Ordv(a));
        myArith->myComputeExpv(myExpv3, Ordv(b));
    }

    const OrdvArith::handle myOrdvArith;
    // Valid only together with myOrdvArith, and typed as the final class so that calls are direct.
    const Arith* const myArith; // the object of myOrdvArith
    // These vectors carry nothing from one operation to the next: each operation fills what it
    // reads. They are mutable because the operations are const.
    mutable std::vector<std::int32_t> myExpv1;
    mutable std::vector<std::int32_t> myExpv2;
    mutable std::vector<std::int32_t> myExpv3;
    mutable std::vector<Exp> myMaskExpv;
    // Receives the trial quotient in myIsDivisible, so neither operand is altered.
    mutable std::vector<OrdvWord> myScratchOrdv;
};

} // namespace

// Checks the names, makes the arithmetic, then tries the three specific classes in turn. The
// monoid stores its own handle to the arithmetic, since the local one ends with this call.
PPMonoid NewPPMonoidOv(const std::vector<symbol>& IndetNames, const PPOrdering& ord)
{
    PPMonoidNS::CheckIndetNames(IndetNames, ord, "NewPPMonoidOv(IndetNames,ord)");
    const OrdvArith::handle arith = NewOrdvArith(ord);
    const OrdvArith::base* const p = arith.myRawPtr();
    if (dynamic_cast<const OrdvArith::LexImpl*>(p) != nullptr)
        return PPMonoid(new PPMonoidOvImpl<OrdvArith::LexImpl>(IndetNames, ord, arith));
    if (dynamic_cast<const OrdvArith::StdDegLexImpl*>(p) != nullptr)
        return PPMonoid(new PPMonoidOvImpl<OrdvArith::StdDegLexImpl>(IndetNames, ord, arith));
    if (dynamic_cast<const OrdvArith::StdDegRevLexImpl*>(p) != nullptr)
        return PPMonoid(new PPMonoidOvImpl<OrdvArith::StdDegRevLexImpl>(IndetNames, ord, arith));
    // The matrix arithmetic is what remains once the other classes are ruled out. Any class added
    // to NewOrdvArith needs a branch above, because this line does not test.
    return PPMonoid(new PPMonoidOvImpl<OrdvArith::MatrixOrderingModPImpl>(IndetNames, ord, arith));
}

// Takes the count from the names, so the ordering always matches them in size.
PPMonoid NewPPMonoidOv(const std::vector<symbol>& IndetNames, const PPOrderingCtor& ctor)
{
    return NewPPMonoidOv(IndetNames, ctor(len(IndetNames)));
}

} // namespace Zarta

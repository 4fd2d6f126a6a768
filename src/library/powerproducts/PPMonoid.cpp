// Power-product monoids: the defaults of the abstract monoid, the parts shared by the
// representations, the power products and their references, and the checked free functions.
#include "Zarta/PPMonoid.h"

#include "Zarta/LibraryInterrupt.h"
#include "Zarta/convert.h"
#include "Zarta/error.h"

#include "numbers/SortByRuns.h"
#include "powerproducts/PPMonoidCommon.h"

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <utility>

namespace Zarta {

namespace {

std::size_t Index(std::int32_t i) noexcept
{
    return static_cast<std::size_t>(i);
}

// The raw methods of a monoid are given bare pointers and cannot tell whose values they are. The
// free functions of two power products therefore call this before they pass any pointer on.
void CheckSameMonoid(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b,
                     const char* where)
{
    if (owner(a) != owner(b))
        ZARTA_THROW(ERR::MixedPPMs, where);
}

// A new value of PPM, owned by the result: the result of a free function starts here.
PPMonoidElem NewValue(const PPMonoid& PPM)
{
    return PPMonoidElem(PPM, PPM->myNew());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// PPMonoidBase

PPMonoidBase::PPMonoidBase(const PPOrdering& ord) : myOrd(ord), myUncountedHolders(ourConstructing)
{
    // The monoid's own reference (see myHolderDec).
    myRefCountInc();
}

PPMonoidBase::~PPMonoidBase() = default;

// Gives the number of holders from outside. Until myRefCountZero has run the discount is negative,
// and only the monoid's own reference is taken off. Afterwards the recorded holders are taken off:
// with 2 of them and one user handle the count is 3 and the result 1.
std::int32_t PPMonoidBase::myRefCount() const noexcept
{
    const std::int32_t count = IntrusiveReferenceCount::myRefCount();
    return myUncountedHolders < 0 ? count - 1 : count - myUncountedHolders;
}

// The reference count itself does not change. The holders of this moment are recorded as the
// discount, so myRefCount gives 0 from here on until someone else takes a handle. A temporary
// handle still alive here would be recorded too, and its release would leave the result one too
// low.
void PPMonoidBase::myRefCountZero() const noexcept
{
    myUncountedHolders = IntrusiveReferenceCount::myRefCount();
}

// To be called once for each power product that the monoid stores in itself. Such an element holds
// a handle to the monoid, which would otherwise look like an outside user.
void PPMonoidBase::myDiscountStoredElems(std::int32_t count) const noexcept
{
    // Before myRefCountZero every holder is discounted there anyway.
    if (myUncountedHolders >= 0)
        myUncountedHolders += count;
}

void PPMonoidBase::myDestroy() const noexcept
{
    // NB: the count keeps this last holder and the monoid's own reference, so the releases of
    // the stored power products during the deletion never reach this branch again.
    myUncountedHolders = ourDying;
    // No member may be touched after this statement, as the object is gone.
    delete this;
}

// Narrows the exponent and hands over to the 32-bit overload, which does the range test of the
// representation. An exponent beyond 32 bits is refused before rawpp is touched.
void PPMonoidBase::myMulIndetPower(RawPtr rawpp, std::int32_t i, const ZZ& EXP) const
{
    std::int32_t e;
    if (!IsConvertible(e, EXP))
        ZARTA_THROW(ERR::ArgTooBig, "IndetPower/myMulIndetPower");
    myMulIndetPower(rawpp, i, e);
}

// This default refuses without looking at its arguments. power(pp, N) comes here only when N does
// not fit 32 bits and pp is not 1; a representation that can hold such powers has to override it.
void PPMonoidBase::myPower(RawPtr, ConstRawPtr, const ZZ&) const
{
    ZARTA_THROW(ERR::ExpTooBig, "power(pp,N)");
}

// index is the one position that may hold a nonzero exponent so far. For (0, 3, 0) it moves from 0
// to 1 and the result is i = 1, e = 3; for (2, 0, 1) the entry at 2 meets the nonzero one at 0 and
// the answer is false. The power product 1 would give true with e = 0, so callers exclude it
// first. At least one indeterminate is needed.
bool PPMonoidBase::myIsIndetPosPower(std::int32_t& i, std::int32_t& e, ConstRawPtr a) const
{
    const std::int32_t n = myNumIndets();
    std::vector<std::int32_t> expv(Index(n));
    myExponents(expv, a);
    std::int32_t index = 0;
    for (std::int32_t j = 1; j < n; ++j) {
        if (expv[Index(j)] == 0)
            continue;
        if (expv[Index(index)] != 0)
            return false;
        index = j;
    }
    i = index;
    e = expv[Index(index)];
    return true;
}

// Works on local variables, so i and EXP keep their values when the answer is false. The exponent
// passes through the 32-bit overload.
bool PPMonoidBase::myIsIndetPosPower(std::int32_t& i, ZZ& EXP, ConstRawPtr a) const
{
    std::int32_t index;
    std::int32_t e;
    if (!myIsIndetPosPower(index, e, a))
        return false;
    i = index;
    EXP = e;
    return true;
}

bool PPMonoidBase::myIsIndetPosPower(ConstRawPtr a) const
{
    std::int32_t index;
    std::int32_t e;
    return myIsIndetPosPower(index, e, a);
}

// Two power products compare as 0 in a term ordering only when they are equal, so the comparison
// settles equality. A representation with a quicker test can override this.
bool PPMonoidBase::myIsEqual(ConstRawPtr a, ConstRawPtr b) const
{
    return myCmp(a, b) == 0;
}

// Factors with exponent 0 are left out and an exponent of 1 is not written: exponents (2, 0, 1) on
// x, y, z print as x^2*z. A negative exponent is put in parentheses, and when no factor was
// printed the output is 1.
void PPMonoidBase::myOutput(std::ostream& out, ConstRawPtr a) const
{
    bool first = true;
    for (std::int32_t i = 0; i < myNumIndets(); ++i) {
        const std::int32_t e = myExponent(a, i);
        if (e == 0)
            continue;
        if (!first)
            out << "*";
        first = false;
        out << myIndetSymbol(i);
        if (e > 1)
            out << "^" << e;
        else if (e < 0)
            out << "^(" << e << ")";
    }
    if (first)
        out << "1";
}

// Sends one number for each indeterminate, in order and with the zeros, since the position alone
// tells which indeterminate an exponent belongs to. The vector is sized first because
// myBigExponents fills it in place.
void PPMonoidBase::myOutput(OpenMathOutput& out, ConstRawPtr a) const
{
    std::vector<ZZ> expv(Index(myNumIndets()));
    myBigExponents(expv, a);
    out->mySendApplyStart();
    out << OpenMathSymbol("zarta", "PPExponents");
    for (const ZZ& e : expv)
        out << e;
    out->mySendApplyEnd();
}

// ---------------------------------------------------------------------------------------------
// PPMonoid and its queries

ConstRefPPMonoidElem PPMonoid::mySymbolValue(const symbol& s) const
{
    const std::int32_t i = myPtr->myIndetIndex(s);
    if (i < 0)
        ZARTA_THROW("unknown symbol in PPM", "PPMonoid::mySymbolValue");
    return myPtr->myIndet(i);
}

std::int32_t NumIndets(const PPMonoid& PPM) noexcept
{
    return PPM->myNumIndets();
}

std::int32_t GradingDim(const PPMonoid& PPM) noexcept
{
    return GradingDim(PPM->myOrdering());
}

const PPOrdering& ordering(const PPMonoid& PPM) noexcept
{
    return PPM->myOrdering();
}

std::vector<symbol> symbols(const PPMonoid& PPM)
{
    // mySymbols is given an empty vector because implementations may append to it, as
    // PPMonoidCommon does.
    std::vector<symbol> names;
    PPM->mySymbols(names);
    return names;
}

std::ostream& operator<<(std::ostream& out, const PPMonoid& PPM)
{
    PPM->myOutputSelf(out);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Power products and references

RefPPMonoidElem& RefPPMonoidElem::operator=(const RefPPMonoidElem& rhs)
{
    return *this = static_cast<const ConstRefPPMonoidElem&>(rhs);
}

RefPPMonoidElem& RefPPMonoidElem::operator=(const ConstRefPPMonoidElem& rhs)
{
    if (myPPM != owner(rhs))
        ZARTA_THROW(ERR::MixedPPMs, "PPMonoidElem::operator=");
    myPPM->myAssign(myPtr, raw(rhs));
    return *this;
}

// myNew without arguments gives the value 1, so an element made from a monoid alone is its
// identity.
PPMonoidElem::PPMonoidElem(const PPMonoid& PPM) : RefPPMonoidElem(PPM, PPM->myNew()) {}

namespace {

// Returns its argument so that the check can stand inside the constructor's initializer list. It
// runs there before myNew reads the vector, which relies on the length being right.
const PPMonoid& CheckedForExpv(const PPMonoid& PPM, const std::vector<std::int32_t>& ExpVec)
{
    if (len(ExpVec) != NumIndets(PPM))
        ZARTA_THROW(ERR::BadArraySize,
                    "PPMonoidElem(PPM, ExpVec)  or  PPMonoidBase::myNewCheckVecSize");
    return PPM;
}

} // namespace

PPMonoidElem::PPMonoidElem(const PPMonoid& PPM, const std::vector<std::int32_t>& ExpVec)
    : RefPPMonoidElem(PPM, CheckedForExpv(PPM, ExpVec)->myNew(ExpVec))
{}

// A constructor taking a reference to the base class does not count as a copy constructor. Without
// this one the language would supply a copy of the members, and two elements would share one raw
// value.
PPMonoidElem::PPMonoidElem(const PPMonoidElem& copy)
    : RefPPMonoidElem(owner(copy), owner(copy)->myNew(raw(copy)))
{}

PPMonoidElem::PPMonoidElem(const ConstRefPPMonoidElem& copy)
    : RefPPMonoidElem(owner(copy), owner(copy)->myNew(raw(copy)))
{}

PPMonoidElem& PPMonoidElem::operator=(const PPMonoidElem& rhs)
{
    return *this = static_cast<const ConstRefPPMonoidElem&>(rhs);
}

PPMonoidElem& PPMonoidElem::operator=(const ConstRefPPMonoidElem& rhs)
{
    if (myPPM != owner(rhs))
        ZARTA_THROW(ERR::MixedPPMs, "PPMonoidElem::operator=");
    // A null pointer means that the element holds no value at present. There is nothing to assign
    // into then, so a new value is made.
    if (myPtr.myRawPtr() == nullptr)
        myPtr = myPPM->myNew(raw(rhs));
    else
        myPPM->myAssign(myPtr, raw(rhs));
    return *this;
}

// Exchanges the raw pointers instead of copying exponents, which leaves rhs with the old value of
// this element. Moving an element onto itself changes nothing. The monoids must agree, since a raw
// value has meaning only in its own monoid.
PPMonoidElem& PPMonoidElem::operator=(PPMonoidElem&& rhs)
{
    if (myPPM != rhs.myPPM)
        ZARTA_THROW(ERR::MixedPPMs, "PPMonoidElem::operator=");
    std::swap(myPtr, rhs.myPtr);
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Free functions

PPMonoidElem operator*(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b)
{
    CheckSameMonoid(a, b, "PP * PP");
    PPMonoidElem result = NewValue(owner(a));
    owner(a)->myMul(raw(result), raw(a), raw(b));
    return result;
}

// Exponents cannot be subtracted when one of b exceeds that of a, so divisibility is tested before
// a value is made for the result. IsDivisible(a, b) asks the same question with the arguments in
// the same order.
PPMonoidElem operator/(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b)
{
    CheckSameMonoid(a, b, "PP / PP");
    if (!owner(a)->myIsDivisible(raw(a), raw(b)))
        ZARTA_THROW(ERR::BadQuot, "PP / PP");
    PPMonoidElem result = NewValue(owner(a));
    owner(a)->myDiv(raw(result), raw(a), raw(b));
    return result;
}

// Unlike operator/, this asks for no divisibility: the work goes straight to myColon.
PPMonoidElem colon(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b)
{
    CheckSameMonoid(a, b, "colon(PP, PP)");
    PPMonoidElem result = NewValue(owner(a));
    owner(a)->myColon(raw(result), raw(a), raw(b));
    return result;
}

PPMonoidElem gcd(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b)
{
    CheckSameMonoid(a, b, "gcd(PP, PP)");
    PPMonoidElem result = NewValue(owner(a));
    owner(a)->myGcd(raw(result), raw(a), raw(b));
    return result;
}

PPMonoidElem lcm(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b)
{
    CheckSameMonoid(a, b, "lcm(PP, PP)");
    PPMonoidElem result = NewValue(owner(a));
    owner(a)->myLcm(raw(result), raw(a), raw(b));
    return result;
}

PPMonoidElem radical(const ConstRefPPMonoidElem& pp)
{
    PPMonoidElem result = NewValue(owner(pp));
    owner(pp)->myRadical(raw(result), raw(pp));
    return result;
}

// result starts as 1 and stays so when n is 0 or pp is 1. Negative exponents are refused first, so
// the representation is given only positive ones.
PPMonoidElem power(const ConstRefPPMonoidElem& pp, const MachineInteger& n)
{
    if (IsNegative(n))
        ZARTA_THROW(ERR::NegExp, "power(pp, n) and n < 0");
    // An exponent beyond the signed 32-bit range is a big exponent.
    if (!IsSignedWord(n))
        return power(pp, ZZ(n));
    PPMonoidElem result(owner(pp));
    const std::int32_t k = AsSignedWord(n);
    if (k != 0 && !owner(pp)->myIsOne(raw(pp)))
        owner(pp)->myPowerSmallExp(raw(result), raw(pp), k);
    return result;
}

PPMonoidElem power(const ConstRefPPMonoidElem& pp, const ZZ& N)
{
    if (sign(N) < 0)
        ZARTA_THROW(ERR::NegExp, "power(pp, N) and N < 0");
    PPMonoidElem result(owner(pp));
    // Tested before N is narrowed, so 1 to any power is 1 however large N is, and myPower is never
    // asked for it.
    if (IsZero(N) || owner(pp)->myIsOne(raw(pp)))
        return result;
    std::int32_t k;
    if (IsConvertible(k, N))
        owner(pp)->myPowerSmallExp(raw(result), raw(pp), k);
    else
        owner(pp)->myPower(raw(result), raw(pp), N);
    return result;
}

// a is a reference object passed by value, so the product lands in the power product it refers to.
// The target is also an operand, which means that myMul has to work when its result and first
// argument are the same value.
RefPPMonoidElem operator*=(RefPPMonoidElem a, const ConstRefPPMonoidElem& b)
{
    CheckSameMonoid(a, b, "PP *= PP");
    owner(a)->myMul(raw(a), raw(a), raw(b));
    return a;
}

RefPPMonoidElem operator/=(RefPPMonoidElem a, const ConstRefPPMonoidElem& b)
{
    CheckSameMonoid(a, b, "PP /= PP");
    owner(a)->myDiv(raw(a), raw(a), raw(b));
    return a;
}

void AssignOne(RefPPMonoidElem pp)
{
    owner(pp)->myAssignOne(raw(pp));
}

// Both arguments are references, so the values they refer to change places. The references
// themselves stay bound as they were.
void swap(RefPPMonoidElem a, RefPPMonoidElem b)
{
    CheckSameMonoid(a, b, "swap(PP,PP)");
    owner(a)->mySwap(raw(a), raw(b));
}

bool IsOne(const ConstRefPPMonoidElem& pp)
{
    return owner(pp)->myIsOne(raw(pp));
}

// index is meant to be read only when the answer is true.
bool IsIndet(std::int32_t& index, const ConstRefPPMonoidElem& pp)
{
    return owner(pp)->myIsIndet(index, raw(pp));
}

bool IsIndet(const ConstRefPPMonoidElem& pp)
{
    std::int32_t index;
    return owner(pp)->myIsIndet(index, raw(pp));
}

// The power product 1 is an error here and not a plain false, because the default member would
// report it as a power with exponent 0. The two overloads below keep the same rule.
bool IsIndetPosPower(const ConstRefPPMonoidElem& pp)
{
    if (IsOne(pp))
        ZARTA_THROW(ERR::BadArg, "IsIndetPosPower(idx, EXP, pp)");
    return owner(pp)->myIsIndetPosPower(raw(pp));
}

bool IsIndetPosPower(std::int32_t& index, std::int32_t& pow, const ConstRefPPMonoidElem& pp)
{
    if (IsOne(pp))
        ZARTA_THROW(ERR::BadArg, "IsIndetPosPower(idx, pow, pp)");
    return owner(pp)->myIsIndetPosPower(index, pow, raw(pp));
}

bool IsIndetPosPower(std::int32_t& index, ZZ& EXP, const ConstRefPPMonoidElem& pp)
{
    if (IsOne(pp))
        ZARTA_THROW(ERR::BadArg, "IsIndetPosPower(idx, EXP, pp)");
    return owner(pp)->myIsIndetPosPower(index, EXP, raw(pp));
}

bool IsRadical(const ConstRefPPMonoidElem& pp)
{
    return owner(pp)->myIsRadical(raw(pp));
}

bool IsCoprime(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b)
{
    CheckSameMonoid(a, b, "IsCoprime(PP, PP)");
    return owner(a)->myIsCoprime(raw(a), raw(b));
}

bool IsDivisible(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b)
{
    CheckSameMonoid(a, b, "IsDivisible(PP, PP)");
    return owner(a)->myIsDivisible(raw(a), raw(b));
}

// Negative, zero or positive according to the ordering of the monoid, not to the degree alone. The
// operators <, <=, > and >= test the sign of the same myCmp.
int cmp(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b)
{
    CheckSameMonoid(a, b, "cmp(PP,PP)");
    return owner(a)->myCmp(raw(a), raw(b));
}

bool operator==(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b)
{
    CheckSameMonoid(a, b, "PP == PP");
    return owner(a)->myIsEqual(raw(a), raw(b));
}

// Goes through myIsEqual as operator== does, so the two stay opposite even where a representation
// overrides its equality test.
bool operator!=(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b)
{
    CheckSameMonoid(a, b, "PP != PP");
    return !owner(a)->myIsEqual(raw(a), raw(b));
}

bool operator<(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b)
{
    CheckSameMonoid(a, b, "PP < PP");
    return owner(a)->myCmp(raw(a), raw(b)) < 0;
}

bool operator<=(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b)
{
    CheckSameMonoid(a, b, "PP <= PP");
    return owner(a)->myCmp(raw(a), raw(b)) <= 0;
}

bool operator>(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b)
{
    CheckSameMonoid(a, b, "PP > PP");
    return owner(a)->myCmp(raw(a), raw(b)) > 0;
}

bool operator>=(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b)
{
    CheckSameMonoid(a, b, "PP >= PP");
    return owner(a)->myCmp(raw(a), raw(b)) >= 0;
}

std::int32_t StdDeg(const ConstRefPPMonoidElem& pp)
{
    return owner(pp)->myStdDeg(raw(pp));
}

// d is created with one component for each row of the grading before myWDeg sets them one by one.
degree wdeg(const ConstRefPPMonoidElem& pp)
{
    degree d(GradingDim(owner(pp)));
    owner(pp)->myWDeg(d, raw(pp));
    return d;
}

int CmpWDeg(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b)
{
    CheckSameMonoid(a, b, "CmpWDeg(PP,PP)");
    return owner(a)->myCmpWDeg(raw(a), raw(b));
}

// Compares the first k components of the weighted degree, with k from 0 up to and including the
// grading dimension. The value is widened to 64 bits and tested there, so the later cast to 32
// bits cannot change it.
int CmpWDegPartial(const ConstRefPPMonoidElem& a, const ConstRefPPMonoidElem& b,
                   const MachineInteger& PartialGradingDim)
{
    CheckSameMonoid(a, b, "CmpWDeg(PP,PP)");
    const std::int64_t k = AsWideInteger(PartialGradingDim);
    if (k < 0 || k > GradingDim(owner(a)))
        ZARTA_THROW("PartialGradingDim > GradingDim", "CmpWDegPartial");
    return owner(a)->myCmpWDegPartial(raw(a), raw(b), static_cast<std::int32_t>(k));
}

namespace {

// Brings a caller's index into the range 0 .. NumIndets - 1, which the members rely on. Negative
// and too large indices give the same error, and the narrowing comes after the test so that no
// index can wrap into range.
std::int32_t CheckedIndet(const PPMonoid& PPM, const MachineInteger& indet, const char* where)
{
    const std::int64_t i = AsWideInteger(indet);
    if (i < 0 || i >= NumIndets(PPM))
        ZARTA_THROW(ERR::BadIndetIndex, where);
    return static_cast<std::int32_t>(i);
}

} // namespace

std::int32_t exponent(const ConstRefPPMonoidElem& pp, const MachineInteger& indet)
{
    return owner(pp)->myExponent(raw(pp), CheckedIndet(owner(pp), indet, "exponent(PP)"));
}

ZZ ZZExponent(const ConstRefPPMonoidElem& pp, const MachineInteger& indet)
{
    const std::int32_t i = CheckedIndet(owner(pp), indet, "ZZExponent(PP)");
    ZZ EXP;
    owner(pp)->myBigExponent(EXP, raw(pp), i);
    return EXP;
}

// The vector is brought to the right length first, as myExponents writes by index. What v held
// before is overwritten, so one vector can be used again for many power products.
void exponents(std::vector<std::int32_t>& v, const ConstRefPPMonoidElem& pp)
{
    v.resize(Index(NumIndets(owner(pp))), 0);
    owner(pp)->myExponents(v, raw(pp));
}

void exponents(std::vector<ZZ>& v, const ConstRefPPMonoidElem& pp)
{
    v.resize(Index(NumIndets(owner(pp))));
    owner(pp)->myBigExponents(v, raw(pp));
}

// The result refers to a value that the monoid keeps and is not a copy.
ConstRefPPMonoidElem indet(const PPMonoid& PPM, const MachineInteger& index)
{
    return PPM->myIndet(CheckedIndet(PPM, index, "indet(PPMonoid, index)"));
}

// Two errors are possible. An index beyond 32 bits gives ArgTooBig here; one that fits but names
// no indeterminate, such as 5 among 3, gives BadIndetIndex from the overload above.
ConstRefPPMonoidElem indet(const PPMonoid& PPM, const ZZ& index)
{
    std::int32_t i;
    if (!IsConvertible(i, index))
        ZARTA_THROW(ERR::ArgTooBig, "indet(PPMonoid, index)");
    return indet(PPM, i);
}

PPMonoidElem IndetPower(const PPMonoid& PPM, const MachineInteger& indet, const MachineInteger& exp)
{
    const char* const where = "IndetPower(PPMonoid, indet, exp)";
    if (IsNegative(exp))
        ZARTA_THROW(ERR::NegExp, where);
    // The index is checked before the result is made, because myMulIndetPower uses it without a
    // test of its own.
    const std::int32_t i = CheckedIndet(PPM, indet, where);
    PPMonoidElem result(PPM);
    // An exponent above the signed 32-bit range takes the big-exponent path (ArgTooBig).
    if (IsSignedWord(exp))
        PPM->myMulIndetPower(raw(result), i, AsSignedWord(exp));
    else
        PPM->myMulIndetPower(raw(result), i, ZZ(exp));
    return result;
}

PPMonoidElem IndetPower(const PPMonoid& PPM, const MachineInteger& indet, const ZZ& EXP)
{
    const char* const where = "IndetPower(PPMonoid, indet, EXP)";
    if (sign(EXP) < 0)
        ZARTA_THROW(ERR::NegExp, where);
    const std::int32_t i = CheckedIndet(PPM, indet, where);
    // Starts from 1 and multiplies by the power, so the range test for the exponent is the one in
    // myMulIndetPower.
    PPMonoidElem result(PPM);
    PPM->myMulIndetPower(raw(result), i, EXP);
    return result;
}

std::ostream& operator<<(std::ostream& out, const ConstRefPPMonoidElem& pp)
{
    owner(pp)->myOutput(out, raw(pp));
    return out;
}

OpenMathOutput& operator<<(OpenMathOutput& out, const ConstRefPPMonoidElem& pp)
{
    owner(pp)->myOutput(out, raw(pp));
    return out;
}

// ---------------------------------------------------------------------------------------------
// The parts shared by the representations

namespace PPMonoidNS {

// The lookup by name in PPMonoidCommon relies on names that are distinct, and its tables on one
// name for each indeterminate. The count is compared first because it costs nothing.
void CheckIndetNames(const std::vector<symbol>& names, const PPOrdering& ord, const char* where)
{
    if (len(names) != NumIndets(ord))
        ZARTA_THROW(ERR::BadNumIndets, where);
    // NB: each check sorts the names, which takes a while for a million of them; the monoids
    // of few indeterminates that computations make for themselves do not poll.
    const bool poll = len(names) >= PollingNumIndets;
    if (poll)
        CheckForInterrupt(where);
    if (!AreDistinct(names))
        ZARTA_THROW(ERR::BadIndetNames, where);
    if (poll)
        CheckForInterrupt(where);
    if (!AreArityConsistent(names))
        ZARTA_THROW(ERR::BadIndetNames, where);
    if (poll)
        CheckForInterrupt(where);
}

// myIndetNames keeps the order of the indeterminates, while myIndetsByName lists their indices
// sorted by name. For the names z, x, y it becomes (1, 2, 0). The store begins with an empty slot
// for each indeterminate, filled on first use.
PPMonoidCommon::PPMonoidCommon(const std::vector<symbol>& names, const PPOrdering& ord,
                               std::size_t sliceBytes, const std::string& poolName)
    : PPMonoidBase(ord), myNumIndetsValue(NumIndets(ord)), myMemMgr(sliceBytes, poolName),
      myIndetNames(names), myIndetsByName(names.size()), myIndetStore(names.size())
{
    for (std::size_t i = 0; i < names.size(); ++i)
        myIndetsByName[i] = static_cast<std::int32_t>(i);
    const auto less = [this](std::int32_t a, std::int32_t b) {
        return cmp(myIndetNames[Index(a)], myIndetNames[Index(b)]) < 0;
    };
    // NB: names from ranges come in order, and a million of them would take long to sort.
    SortByRuns(myIndetsByName.begin(), myIndetsByName.end(), less);
}

// Binary search over the sorted indices, comparing the names they stand for. lower_bound stops at
// the first name not below s, which may be a different one or the end, so equality is tested
// before the index is returned. An unknown name gives -1.
std::int32_t PPMonoidCommon::myIndetIndex(const symbol& s) const noexcept
{
    const auto it = std::lower_bound(
        myIndetsByName.begin(), myIndetsByName.end(), s,
        [this](std::int32_t a, const symbol& key) { return cmp(myIndetNames[Index(a)], key) < 0; });
    if (it == myIndetsByName.end() || cmp(myIndetNames[Index(*it)], s) != 0)
        return -1;
    return *it;
}

PPMonoidCommon::~PPMonoidCommon() = default;

void PPMonoidCommon::mySymbols(std::vector<symbol>& names) const
{
    names.insert(names.end(), myIndetNames.begin(), myIndetNames.end());
}

// A slice from the pool has no value yet, so it is set to 1 before anyone can read it.
PPMonoidBase::RawPtr PPMonoidCommon::myNew() const
{
    const RawPtr rawpp(myMemMgr.alloc());
    myAssignOne(rawpp);
    return rawpp;
}

PPMonoidBase::RawPtr PPMonoidCommon::myNew(ConstRawPtr src) const
{
    const RawPtr rawpp(myMemMgr.alloc());
    myAssign(rawpp, src);
    return rawpp;
}

// The assignment from exponents can throw when one is out of range. The guard owns the slice
// meanwhile, and myRelease passes it to the caller only once the value is complete.
PPMonoidBase::RawPtr PPMonoidCommon::myNew(const std::vector<std::int32_t>& expv) const
{
    AutoPtrSlice slice(myMemMgr, myMemMgr.alloc());
    myAssign(RawPtr(slice.mySlice()), expv);
    return RawPtr(slice.myRelease());
}

// Kept apart from the constructor because making the identity calls myNew and so myAssignOne,
// which belongs to the representation. It has to run once the representation can do that, and
// before the monoid is given to users.
void PPMonoidCommon::myMakeStoredElems()
{
    myOneElem = std::make_unique<PPMonoidElem>(PPMonoid(this));
    // NB: after the working handle is gone, so that only the identity (and the monoid's own
    // reference) are discounted.
    myRefCountZero();
}

ConstRefPPMonoidElem PPMonoidCommon::myIndet(std::int32_t i) const
{
    // Once the full vector exists it holds all the indeterminates and the slots of myIndetStore
    // are empty, so this test must come first.
    if (myIndetVector)
        return (*myIndetVector)[Index(i)];
    std::unique_ptr<PPMonoidElem>& stored = myIndetStore[Index(i)];
    if (!stored) {
        // The value is finished in a local before it goes into its slot. If the multiplication
        // throws, the slot stays empty and the next call tries again.
        auto x = std::make_unique<PPMonoidElem>(PPMonoid(this));
        myMulIndetPower(raw(*x), i, 1);
        stored = std::move(x);
        // The stored element keeps a handle to the monoid, and this stops it from counting as an
        // outside holder.
        myDiscountStoredElems(1);
    }
    return *stored;
}

const std::vector<PPMonoidElem>& PPMonoidCommon::myIndets() const
{
    if (myIndetVector)
        return *myIndetVector;
    // NB: n values of n exponents, quadratic in n.  First the ones not made yet, in a loop that
    // can be interrupted and keeps nothing then; then all of them in order, the ones made
    // before moved in with their values, which references handed out still point to.
    auto all = std::make_unique<std::vector<PPMonoidElem>>();
    all->reserve(Index(myNumIndetsValue));
    // Reserving both vectors in full means that the pushes below do not reallocate, so the second
    // loop is not interrupted by a failed allocation after it has begun to empty the store.
    std::vector<PPMonoidElem> fresh;
    fresh.reserve(Index(myNumIndetsValue));
    const PPMonoid self(this);
    for (std::int32_t i = 0; i < myNumIndetsValue; ++i) {
        // Polls at i = 63, 127 and so on; a monoid of fewer than 64 indeterminates never does.
        // Only fresh has been filled at this point, so an exception leaves the store as it was.
        if (i % 64 == 63)
            CheckForInterrupt("indets(PPM)");
        if (myIndetStore[Index(i)])
            continue;
        PPMonoidElem x(self);
        myMulIndetPower(raw(x), i, 1);
        fresh.push_back(std::move(x));
    }
    // fresh holds the missing indeterminates in rising order, and next walks through it as the
    // gaps come up. With 4 indeterminates and only number 2 stored, the result takes fresh[0],
    // fresh[1], the stored one, then fresh[2].
    std::size_t next = 0;
    for (std::int32_t i = 0; i < myNumIndetsValue; ++i) {
        std::unique_ptr<PPMonoidElem>& stored = myIndetStore[Index(i)];
        if (stored) {
            all->push_back(std::move(*stored));
            stored.reset();
        } else
            all->push_back(std::move(fresh[next++]));
    }
    // The moved ones were discounted when they were first stored.
    myDiscountStoredElems(static_cast<std::int32_t>(fresh.size()));
    // Set last, because a non-null vector is what tells myIndet and this method to stop using the
    // store.
    myIndetVector = std::move(all);
    return *myIndetVector;
}

// Looks for exactly one exponent equal to 1 among zeros and stops at the first entry that rules it
// out. index is written only on success, so (0, 0, 0) and (0, 2, 0) leave it alone.
bool IsIndetExpv(std::int32_t& index, const Exp* a, std::int32_t n) noexcept
{
    std::int32_t found = -1;
    for (std::int32_t i = 0; i < n; ++i) {
        if (a[i] == 0)
            continue;
        if (a[i] != 1 || found >= 0)
            return false;
        found = i;
    }
    if (found < 0)
        return false;
    index = found;
    return true;
}

// Tells whether raising to the power k would push an exponent above MaxExp, without writing
// anything. k must not be negative, since it is converted to unsigned; the product is formed in 64
// bits so that it is compared before it can wrap.
bool PowerOverflowsExpv(const Exp* a, std::int32_t k, std::int32_t n) noexcept
{
    for (std::int32_t i = 0; i < n; ++i)
        if (std::uint64_t{a[i]} * static_cast<std::uint32_t>(k) > MaxExp)
            return true;
    return false;
}

// The sum is taken in 64 bits because exponents that each fit can add up to more than a 32-bit
// result holds. The checked cast at the end deals with that case.
std::int32_t StdDegExpv(const Exp* a, std::int32_t n)
{
    std::int64_t d = 0;
    for (std::int32_t i = 0; i < n; ++i)
        d += a[i];
    return NumericCast<std::int32_t>(d);
}

void ThrowExpTooBig(const char* where)
{
    ZARTA_THROW(ERR::ExpTooBig, where);
}

} // namespace PPMonoidNS

} // namespace Zarta

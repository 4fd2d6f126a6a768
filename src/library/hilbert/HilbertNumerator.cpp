// The Hilbert-Poincare numerator recursion N(J) = N(J + (p)) + t^d(p) N(J : p) with its closed
// forms, over unipolys for the standard grading and over sparse polynomials for multigradings.
#include "HilbertNumerator.h"

#include "HilbertTermLists.h"
#include "HilbertTerms.h"
#include "Unipoly.h"
#include "Zarta/DenseUPolyRing.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/PPMonoid.h"
#include "Zarta/PolyRing.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/ZZ.h"
#include "Zarta/convert.h"
#include "Zarta/degree.h"
#include "Zarta/error.h"
#include "Zarta/ring.h"

#include <gmp.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace Zarta {

namespace {

// Largest value of a 32-bit signed word, kept as a 64-bit constant so that exponents and degree
// sums are compared with it before they are narrowed.
constexpr std::int64_t maxWord = std::numeric_limits<std::int32_t>::max();
// A list with more mixed terms than this, but fewer than indeterminates, is first broken into
// classes of terms without common indeterminates.
constexpr std::int32_t componentThreshold = 4;
// The size classes of the term-list records and of the 800-byte term arrays.
constexpr std::int32_t recordClassBlocks = 2000;
// The factor passed with SizeClassMaxSize when the kernels are set up.
constexpr std::int32_t largeClassBlocks = 120;

// Set once the size classes exist. InitHilbertKernels reads it so that later calls redo at most
// the scratch space, which depends on the number of indeterminates.
bool hilbertKernelsInitialised = false;

// ---------------------------------------------------------------------------------------------
// Owners of kernel objects, so that an error on the way frees what was made.

class TermListHolder
{
public:
    // The holder owns the list from here on. A null handle is a normal state, both for a default
    // holder and after release(), so MTLFree gets called with null as well.
    explicit TermListHolder(MixedTermList L = nullptr) noexcept : myList(L) {}
    TermListHolder(TermListHolder&& other) noexcept : myList(other.release()) {}
    TermListHolder& operator=(TermListHolder&& other) noexcept
    {
        // Without this test a self-assignment would free the list and then keep the dangling
        // handle.
        if (this != &other) {
            MTLFree(myList);
            myList = other.release();
        }
        return *this;
    }
    // Two holders of one list would free it twice, so ownership can only be moved.
    TermListHolder(const TermListHolder&) = delete;
    TermListHolder& operator=(const TermListHolder&) = delete;
    ~TermListHolder() { MTLFree(myList); }
    MixedTermList get() const noexcept { return myList; }
    MixedTermList operator->() const noexcept { return myList; }
    MixedTermList release() noexcept { return std::exchange(myList, nullptr); }

private:
    MixedTermList myList;
};

// Sole owner of one eterm. A caller that hands the term to a list calls release() after the
// hand-over has succeeded, so an error during the hand-over still frees the term.
class EtermHolder
{
public:
    explicit EtermHolder(eterm t = nullptr) noexcept : myTerm(t) {}
    EtermHolder(const EtermHolder&) = delete;
    EtermHolder& operator=(const EtermHolder&) = delete;
    ~EtermHolder() { EtermFree(myTerm); }
    eterm get() const noexcept { return myTerm; }
    void reset(eterm t) noexcept
    {
        // The old term is freed first, so t must not be the handle already held.
        // UnipolyHolder::reset behaves differently and frees nothing.
        EtermFree(myTerm);
        myTerm = t;
    }
    eterm release() noexcept { return std::exchange(myTerm, nullptr); }

private:
    eterm myTerm;
};

// Gives the class eterms of the scratch's component list back and empties it, however the
// consumer of the classes ends.
class ComponentListGuard
{
public:
    explicit ComponentListGuard(MixedTermList G) noexcept : myList(G) {}
    ComponentListGuard(const ComponentListGuard&) = delete;
    ComponentListGuard& operator=(const ComponentListGuard&) = delete;
    ~ComponentListGuard() { myClear(); }
    void myClear() noexcept
    {
        // Terms are counted from 1 and entry 0 is left alone. The list record itself belongs to
        // the scratch space, so it is emptied but not freed.
        for (std::int32_t j = 1; j <= myList->myCount; ++j)
            EtermFree(myList->myTerms[j]);
        myList->myCount = 0;
    }

private:
    MixedTermList myList;
};

// Sole owner of a unipoly. The arithmetic below works in place and may return another handle, so
// the holder is updated with reset() after an operation and gives up an operand with release()
// once that operand has been used up.
class UnipolyHolder
{
public:
    explicit UnipolyHolder(unipoly u = nullptr) noexcept : myPoly(u) {}
    UnipolyHolder(UnipolyHolder&& other) noexcept : myPoly(other.release()) {}
    UnipolyHolder& operator=(UnipolyHolder&& other) noexcept
    {
        if (this != &other) {
            UnipolyFree(myPoly);
            myPoly = other.release();
        }
        return *this;
    }
    UnipolyHolder(const UnipolyHolder&) = delete;
    UnipolyHolder& operator=(const UnipolyHolder&) = delete;
    ~UnipolyHolder() { UnipolyFree(myPoly); }
    unipoly get() const noexcept { return myPoly; }
    // Replaces the handle by the one an in-place operation gave back (the block may have moved).
    void reset(unipoly u) noexcept { myPoly = u; }
    unipoly release() noexcept { return std::exchange(myPoly, nullptr); }

private:
    unipoly myPoly;
};

// Whether the eterms s and c have an indeterminate in common.
bool ShareIndet(const std::int32_t* s, const std::int32_t* c) noexcept
{
    // A common bit of the two masks settles the answer quickly. Disjoint masks prove nothing here,
    // so EtermAreCoprime then decides.
    return (EtermMask(s) & EtermMask(c)) != 0 || !EtermAreCoprime(s, c);
}

// Brings a planned capacity, summed in 64 bits, into the range 0 to UnipolyMaxCapacity. The cut
// loses no terms by itself, because a capacity is only a plan for the products to come.
std::int32_t ClampCapacity(std::int64_t cap) noexcept
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(cap, 0, UnipolyMaxCapacity));
}

// ---------------------------------------------------------------------------------------------
// Univariate arithmetic on unipolys: t^d for a power product of degree d.

class UnipolyArith
{
public:
    using Poly = UnipolyHolder;
    using Deg = std::int32_t;
    // Degrees are plain integers here, so a product of equal factors 1 - t can be taken as a ready
    // power of 1 - t (see mySimplePowers).
    static constexpr bool IsStandard = true;

    Deg myDegreeOf(const std::int32_t* t) const noexcept { return EtermDeg(t); }
    Deg myDegreeOfPower(std::int32_t /*i*/, std::int32_t e) const noexcept { return e; }
    // The capacity a running product needs when factors of total degree extra are still to come.
    static std::int64_t myPlannedDegree(Deg d) noexcept { return d; }

    Poly myOne(std::int64_t cap) const { return Poly(UnipolyNewOne(ClampCapacity(cap))); }
    Poly myZero() const { return Poly(UnipolyNewZero(0)); }
    Poly myPowerOfOneMinusT(std::int32_t k, std::int64_t cap) const
    {
        return Poly(OneMinusTPower(k, ClampCapacity(cap)));
    }
    // f := f * (1 - t^d).
    void myMulOneMinus(Poly& f, Deg d) const
    {
        // 1 - t^0 is 0, so the product is the zero polynomial; the assignment frees the old block.
        if (d == 0) {
            f = myZero();
            return;
        }
        // The degree of the product, summed in 64 bits so that it cannot wrap. With deg f = 5 and
        // d = 3, top is 8, and f is enlarged if its capacity is below 8.
        const std::int64_t top = std::int64_t{UnipolyDeg(f.get())} + d;
        // Grown here, silently, so that the product never reports a short capacity.
        if (top > UnipolyCapacity(f.get()) && top <= UnipolyMaxCapacity)
            f.reset(UnipolyChangeSize(f.get(), static_cast<std::int32_t>(top)));
        // The call may return another block than the one passed in, so the holder takes the
        // returned handle without freeing the old one.
        f.reset(MultByOneMinusXExp(f.get(), d));
    }
    // f := f + t^d g, respectively f - t^d g.
    void myAddShifted(Poly& f, Deg d, Poly&& g) const
    {
        // The sum takes over both operands. g is released after the call has returned, so that an
        // error thrown inside it leaves g with its holder.
        f.reset(UnipolyAddShifted(f.get(), d, g.get()));
        g.release();
    }
    void mySubShifted(Poly& f, Deg d, Poly&& g) const
    {
        f.reset(UnipolySubShifted(f.get(), d, g.get()));
        g.release();
    }
    Poly myMul(Poly&& f, Poly&& g) const
    {
        // The product uses up f and g. Their holders let go only once the result exists, and the
        // result gets a holder of its own at once.
        unipoly r = UnipolyMul(f.get(), g.get());
        f.release();
        g.release();
        return Poly(r);
    }
};

// ---------------------------------------------------------------------------------------------
// Univariate arithmetic on the ring elements of a dense univariate ring over the integers, with
// the powers of 1 - x from the global manager's list.

class DenseUPolyArith
{
public:
    using Poly = RingElem;
    using Deg = std::int32_t;
    static constexpr bool IsStandard = true;

    // The coefficients 1 and -1 are built once in the coefficient ring, since the raw additions
    // below need them as operands at each pivot step.
    explicit DenseUPolyArith(const DenseUPolyRing& P)
        : myRing(P), myOneCoeff(CoeffRing(P), 1), myMinusOneCoeff(CoeffRing(P), -1)
    {}

    Deg myDegreeOf(const std::int32_t* t) const noexcept { return EtermDeg(t); }
    Deg myDegreeOfPower(std::int32_t /*i*/, std::int32_t e) const noexcept { return e; }
    static std::int64_t myPlannedDegree(Deg d) noexcept { return d; }

    Poly myOne(std::int64_t /*cap*/) const { return RingElem(myRing, 1); }
    Poly myZero() const { return RingElem(myRing); }
    // (1 - x)^k: the list's entry, multiplied by 1 - x once for every k beyond its end.
    Poly myPowerOfOneMinusT(std::int32_t k, std::int64_t /*cap*/) const
    {
        // If top is 10 and k is 12, the entry for 10 is taken and multiplied twice by 1 - x; for k
        // up to top the loop does not run. The loop applies myRing's raw operation to the list's
        // entry, so P has to be the ring in which the list was built.
        const std::int32_t top = HPPowerListMaxDeg();
        RingElem f = HPPowerList(std::min(k, top));
        for (std::int32_t j = top; j < k; ++j)
            myRing->myMulBy1MinusXExp(raw(f), 1);
        return f;
    }
    void myMulOneMinus(Poly& f, Deg d) const
    {
        myRing->myMulBy1MinusXExp(raw(f), static_cast<std::uint32_t>(d));
    }
    void myAddShifted(Poly& f, Deg d, Poly&& g) const
    {
        // Adds 1 * x^d * g to f in place. mySubShifted is the same step with coefficient -1. g is
        // not moved from; its owner destroys it as usual.
        myRing->myAddMulLM(raw(f), raw(myOneCoeff), d, raw(g));
    }
    void mySubShifted(Poly& f, Deg d, Poly&& g) const
    {
        myRing->myAddMulLM(raw(f), raw(myMinusOneCoeff), d, raw(g));
    }
    Poly myMul(Poly&& f, Poly&& g) const { return f * g; }

private:
    DenseUPolyRing myRing;
    RingElem myOneCoeff;
    RingElem myMinusOneCoeff;
};

// ---------------------------------------------------------------------------------------------
// Multigraded arithmetic: sparse polynomials in t_1, ..., t_g with integer exponents of any sign,
// the terms sorted by increasing exponent vector.

using MGPoly = std::vector<MGNumeratorTerm>;

// Lexicographic order of the exponent vectors, coefficients ignored. Two terms of which neither is
// less therefore have equal exponents, which is how MergeShifted finds the terms to combine.
bool ExpsLess(const MGNumeratorTerm& a, const MGNumeratorTerm& b) noexcept
{
    return a.myExps < b.myExps;
}

// Signed overflow is undefined in C++, so the sum is formed by the builtin that reports it, and an
// overflow becomes ERR::ExpTooBig. CheckedMul does the same for products.
long CheckedAdd(long a, long b, const char* where)
{
    long s = 0;
    if (__builtin_add_overflow(a, b, &s))
        ZARTA_THROW(ERR::ExpTooBig, where);
    return s;
}

long CheckedMul(long a, long b, const char* where)
{
    long p = 0;
    if (__builtin_mul_overflow(a, b, &p))
        ZARTA_THROW(ERR::ExpTooBig, where);
    return p;
}

constexpr const char* mgWhere = "MGHilbertNumeratorOfMonomials";

// f + sign * t^d g, both sorted.
MGPoly MergeShifted(const MGPoly& f, const std::vector<long>* d, const MGPoly& g, int sign)
{
    // Shifting every exponent vector by the same d keeps their lexicographic order, so the shifted
    // copy of g is still sorted and one linear merge is enough. A null d means no shift. f and g
    // may be the same object, since both are only read.
    MGPoly shifted;
    shifted.reserve(g.size());
    for (const MGNumeratorTerm& term : g) {
        MGNumeratorTerm s{term.myExps, term.myCoeff};
        if (d != nullptr)
            for (std::size_t j = 0; j < s.myExps.size(); ++j)
                s.myExps[j] = CheckedAdd(s.myExps[j], (*d)[j], mgWhere);
        if (sign < 0)
            mpz_neg(mpzref(s.myCoeff), mpzref(s.myCoeff));
        shifted.push_back(std::move(s));
    }
    MGPoly result;
    result.reserve(f.size() + shifted.size());
    std::size_t i = 0, j = 0;
    while (i < f.size() || j < shifted.size()) {
        // The bounds are tested before the comparison, so neither list is read past its end. Once
        // one list is used up, the rest of the other is copied in order.
        if (j == shifted.size() || (i < f.size() && ExpsLess(f[i], shifted[j])))
            result.push_back(f[i++]);
        else if (i == f.size() || ExpsLess(shifted[j], f[i]))
            result.push_back(std::move(shifted[j++]));
        else {
            // Equal exponents: the coefficients are added and a zero sum is dropped, so the result
            // holds no zero terms if the inputs hold none. For f = 1 + t, d = 1 and sign -1 with g
            // = f, the terms t and -t cancel and 1 - t^2 remains.
            MGNumeratorTerm sum{f[i].myExps, f[i].myCoeff};
            mpz_add(mpzref(sum.myCoeff), mpzref(sum.myCoeff), mpzref(shifted[j].myCoeff));
            if (!IsZero(sum.myCoeff))
                result.push_back(std::move(sum));
            ++i;
            ++j;
        }
    }
    return result;
}

// Here a degree is a vector with one entry per row of the grading matrix, and a polynomial is a
// sorted vector of terms. The zero polynomial is the empty vector.
class MGArith
{
public:
    using Poly = MGPoly;
    using Deg = std::vector<long>;
    // The indeterminates may have different degrees, so equal exponents do not give equal factors.
    // This switches off the shortcut in mySimplePowers at compile time, and the class needs no
    // power of 1 - t.
    static constexpr bool IsStandard = false;

    explicit MGArith(const std::vector<std::vector<long>>& grading) : myGrading(grading) {}

    Deg myDegreeOf(const std::int32_t* t) const
    {
        // Entry j is the sum of t[i] times the weight of x_i in row j. Indeterminates count from 1
        // and matrix columns from 0, hence i - 1. With row (2, -1) and t = x_1^3 x_2 the entry is
        // 6 - 1 = 5.
        Deg d(myGrading.size(), 0);
        const std::int32_t* sup = EtermSupport(t);
        for (std::int32_t k = sup[0]; k >= 1; --k) {
            const std::int32_t i = sup[k];
            for (std::size_t j = 0; j < d.size(); ++j)
                d[j] = CheckedAdd(d[j], CheckedMul(t[i], myGrading[j][std::size_t(i - 1)], mgWhere),
                                  mgWhere);
        }
        return d;
    }
    Deg myDegreeOfPower(std::int32_t i, std::int32_t e) const
    {
        Deg d(myGrading.size(), 0);
        for (std::size_t j = 0; j < d.size(); ++j)
            d[j] = CheckedMul(e, myGrading[j][std::size_t(i - 1)], mgWhere);
        return d;
    }
    // The vectors grow as needed, so no room is planned for factors still to come, and myOne
    // ignores its capacity.
    static std::int64_t myPlannedDegree(const Deg& /*d*/) noexcept { return 0; }

    Poly myOne(std::int64_t /*cap*/) const
    {
        return Poly{MGNumeratorTerm{std::vector<long>(myGrading.size(), 0), ZZ(1)}};
    }
    Poly myZero() const { return Poly(); }
    // MergeShifted builds a new vector before f is assigned, so passing f as both operands is
    // allowed. For d = 0 the terms cancel in pairs and f becomes zero.
    void myMulOneMinus(Poly& f, const Deg& d) const { f = MergeShifted(f, &d, f, -1); }
    void myAddShifted(Poly& f, const Deg& d, Poly&& g) const { f = MergeShifted(f, &d, g, 1); }
    void mySubShifted(Poly& f, const Deg& d, Poly&& g) const { f = MergeShifted(f, &d, g, -1); }
    Poly myMul(Poly&& f, Poly&& g) const
    {
        // There is one merge per term of g, so the shorter factor is made g to keep the number of
        // passes over the growing sum small.
        if (f.size() < g.size())
            std::swap(f, g);
        Poly product;
        // One shifted copy of f per term of g, merged in turn: each merge keeps the sum sorted.
        for (const MGNumeratorTerm& term : g) {
            // Adding one exponent vector to every term keeps the copy sorted, as MergeShifted
            // requires. The additions are checked, so a wrapped exponent cannot break that order.
            Poly scaled = f;
            for (MGNumeratorTerm& s : scaled) {
                for (std::size_t j = 0; j < s.myExps.size(); ++j)
                    s.myExps[j] = CheckedAdd(s.myExps[j], term.myExps[j], mgWhere);
                mpz_mul(mpzref(s.myCoeff), mpzref(s.myCoeff), mpzref(term.myCoeff));
            }
            product = MergeShifted(product, nullptr, scaled, 1);
        }
        return product;
    }

private:
    // A reference to the caller's matrix, which must outlive this object. Rows are the components
    // of the degree, columns the indeterminates.
    const std::vector<std::vector<long>>& myGrading;
};

// ---------------------------------------------------------------------------------------------
// The recursion, common to both kinds of arithmetic.

template <typename Arith> class HPRecursion
{
public:
    using Poly = typename Arith::Poly;
    using Deg = typename Arith::Deg;

    // The arithmetic is kept by reference, so the caller must keep it alive as long as the
    // recursion object.
    HPRecursion(const Arith& arith, HPPivot pivot) noexcept : myArith(arith), myPivot(pivot) {}

    // N of the ideal of L; consumes L.
    Poly myNumerator(TermListHolder L)
    {
        // An interrupt request is seen every so many steps; the holders free what was made.
        if ((mySteps++ & 63u) == 0)
            CheckForInterrupt("HPNumerator");
        // Entry 0 of the term array is the eterm of the simple powers x_i^(SP_i); the mixed terms
        // are entries 1 to m. Lists with m = 0 or 1 have closed forms and end the recursion.
        const std::int32_t m = L->myCount;
        const std::int32_t n = EtermNumIndets(L->myTerms[0]);
        if (m == 0)
            return mySimplePowers(L->myTerms[0], 0);
        if (m == 1)
            return myOneMixedTerm(L->myTerms[0], L->myTerms[1]);
        // x = 0 has two meanings: under the Simple choice that no pivot exists, under the Gcd
        // choice that the pivot is p itself and not a power of one indeterminate. Without a pivot
        // the mixed terms are handled as pairwise coprime.
        std::int32_t x = 0, e = 0;
        EtermHolder p;
        if (myPivot == HPPivot::Simple) {
            x = SimplePivot(L.get(), e);
            if (x == 0)
                return myCoprimeTerms(L.get());
        } else {
            p.reset(GcdPivot(L.get()));
            if (p.get() == nullptr)
                return myCoprimeTerms(L.get());
            if (EtermSupportCount(p.get()) == 1) {
                // A gcd pivot with a single indeterminate takes the cheaper split by a simple
                // power. Its degree is then its exponent: x_3^2 gives x = 3 and e = 2. p stays
                // with its holder and is freed on return.
                x = EtermSupport(p.get())[1];
                e = EtermDeg(p.get());
            }
        }
        // Lists of coprime terms have already returned above, so this looks for a coarser
        // splitting. A null result means that there is none to use, and the pivot found above is
        // then applied.
        if (m < n && m > componentThreshold) {
            if (MixedTermList G = MTLComponents(L.get()))
                return myComponents(L.get(), G);
        }
        // The degree is taken before the split, since p then passes into L. The split changes L
        // into J + (p) and gives J : p as the new list C, so it must come before L is moved into
        // the first recursive call.
        Deg d;
        TermListHolder C;
        if (x != 0) {
            d = myArith.myDegreeOfPower(x, e);
            C = TermListHolder(MTLSplitBySimplePower(L.get(), x, e));
        } else {
            d = myArith.myDegreeOf(p.get());
            C = TermListHolder(MTLSplitByTerm(L.get(), p.get()));
            p.release(); // now a generator of L
        }
        // N(J + (p)) is computed completely while C waits in its holder. If an interrupt or an
        // error ends this call, C is freed on the way out.
        Poly f = myNumerator(std::move(L));
        myArith.myAddShifted(f, d, myNumerator(std::move(C)));
        return f;
    }

private:
    // The product of 1 - t^d(x_i^(SP_i)) over the simple powers of SP, with room for factors of
    // total degree extra still to come.
    Poly mySimplePowers(const std::int32_t* SP, std::int64_t extra)
    {
        // If the support count equals the degree, every exponent is 1, and the product is (1 -
        // t)^k. For x y z both are 3, giving (1 - t)^3, whereas x^2 y has degree 3 and support 2
        // and goes through the loop. An empty SP gives 1.
        const std::int32_t k = EtermSupportCount(SP);
        const std::int64_t cap = std::int64_t{EtermDeg(SP)} + extra;
        if constexpr (Arith::IsStandard) {
            if (k == EtermDeg(SP))
                return myArith.myPowerOfOneMinusT(k, cap);
        }
        Poly f = myArith.myOne(cap);
        const std::int32_t* sup = EtermSupport(SP);
        for (std::int32_t j = sup[0]; j >= 1; --j)
            myArith.myMulOneMinus(f, myArith.myDegreeOfPower(sup[j], SP[sup[j]]));
        return f;
    }

    // N(SP + (q)) for the simple powers SP and one mixed term q.
    Poly myOneMixedTerm(const std::int32_t* SP, const std::int32_t* q)
    {
        // With SP = {x^3} and q = x z, SP : q is x^2, so the result is (1 - t^3) - t^2 (1 - t^2) =
        // 1 - t^2 - t^3 + t^4 in the standard grading.
        const Deg dq = myArith.myDegreeOf(q);
        if (!ShareIndet(q, SP)) {
            Poly f = mySimplePowers(SP, Arith::myPlannedDegree(dq));
            myArith.myMulOneMinus(f, dq);
            return f;
        }
        // N(SP) - t^d(q) N(SP : q), where SP : q holds the powers x_i^(SP_i - q_i).
        const std::int32_t* sup = EtermSupport(SP);
        // The capacity of g is the degree of N(SP : q), the sum of the differences SP_i - q_i,
        // which is 2 in the example x^3, x z. The whole list is checked before g is made, so the
        // early return wastes no work. Each difference used below is therefore at least 1.
        std::int64_t cap = 0;
        for (std::int32_t j = sup[0]; j >= 1; --j) {
            const std::int32_t i = sup[j];
            if (q[i] >= SP[i])
                return mySimplePowers(SP, 0); // q lies in (x_i^(SP_i)): N(SP : q) = 0
            cap += SP[i] - q[i];
        }
        Poly g = myArith.myOne(cap);
        // Indeterminates of SP that q lacks have q_i = 0 and keep their full power. Those of q
        // that SP lacks add no factor, since no generator of SP involves them.
        for (std::int32_t j = sup[0]; j >= 1; --j) {
            const std::int32_t i = sup[j];
            myArith.myMulOneMinus(g, myArith.myDegreeOfPower(i, SP[i] - q[i]));
        }
        Poly f = mySimplePowers(SP, 0);
        myArith.mySubShifted(f, dq, std::move(g));
        return f;
    }

    // N of a list whose mixed terms have pairwise no indeterminate in common.
    Poly myCoprimeTerms(MixedTermList L)
    {
        // SP is emptied step by step: each mixed term takes the simple powers of its own
        // indeterminates with it. This gives independent factors because no two mixed terms share
        // an indeterminate. L is left changed and is no longer usable as the original ideal.
        eterm SP = L->myTerms[0];
        const std::int32_t n = EtermNumIndets(SP);
        std::vector<Poly> factors;
        std::vector<Deg> plain;
        std::int64_t planned = 0;
        for (std::int32_t j = L->myCount; j >= 1; --j) {
            const eterm q = L->myTerms[j];
            EtermHolder S(EtermNew(n));
            // For SP = {x^3, y^2} and q = x z, S receives x^3 and SP keeps y^2. The factor is then
            // N(x^3, x z), while y^2 stays in the common product.
            SimplePowersMove(SP, S.get(), q);
            // Without simple powers of its own, q contributes just 1 - t^d(q). Such factors are
            // collected so that their degrees can be planned into the capacity of f and multiplied
            // in place.
            if (EtermSupportCount(S.get()) == 0) {
                plain.push_back(myArith.myDegreeOf(q));
                planned += Arith::myPlannedDegree(plain.back());
            } else
                factors.push_back(myOneMixedTerm(S.get(), q));
        }
        // SP now holds the simple powers that no mixed term touched. This must follow the loop,
        // otherwise the powers moved into some S would be counted twice.
        Poly f = mySimplePowers(SP, planned);
        for (const Deg& d : plain)
            myArith.myMulOneMinus(f, d);
        // General factors come last, as they need full products, unlike the in-place steps above.
        for (Poly& g : factors)
            f = myArith.myMul(std::move(f), std::move(g));
        return f;
    }

    // N of L as the product over the classes G of mixed terms linked by shared indeterminates.
    Poly myComponents(MixedTermList L, MixedTermList G)
    {
        const std::int32_t n = EtermNumIndets(L->myTerms[0]);
        // The classes are copied out into lists of their own before any recursive call, since that
        // call may fill the scratch's component list again.
        std::vector<TermListHolder> classes;
        {
            // The inner block ends before the recursion starts, so the guard empties the shared
            // list in time, also when an allocation in the loop throws.
            ComponentListGuard guard(G);
            classes.reserve(static_cast<std::size_t>(G->myCount));
            for (std::int32_t c = 1; c <= G->myCount; ++c) {
                // The new list is placed under its holder before terms are moved in, so a failure
                // half way frees both parts.
                classes.emplace_back(MTLNew(0, n));
                MTLMoveComponent(L, classes.back().get(), G->myTerms[c]);
            }
        }
        std::vector<Deg> plain;
        std::vector<TermListHolder> recursive;
        std::int64_t planned = 0;
        for (TermListHolder& D : classes) {
            // A class of one mixed term and no simple powers is just a factor 1 - t^d and needs no
            // recursive call. The others move on to the second vector, leaving empty holders
            // behind.
            if (D->myCount == 1 && EtermSupportCount(D->myTerms[0]) == 0) {
                plain.push_back(myArith.myDegreeOf(D->myTerms[1]));
                planned += Arith::myPlannedDegree(plain.back());
            } else
                recursive.push_back(std::move(D));
        }
        // The moves have taken the simple powers of the classes out of L, so entry 0 holds those
        // of the remaining indeterminates.
        Poly f = mySimplePowers(L->myTerms[0], planned);
        for (const Deg& d : plain)
            myArith.myMulOneMinus(f, d);
        for (TermListHolder& D : recursive)
            f = myArith.myMul(std::move(f), myNumerator(std::move(D)));
        return f;
    }

    const Arith& myArith;
    HPPivot myPivot;
    // Counts calls of myNumerator. The test with the mask 63 checks for an interrupt at calls 0,
    // 64, 128 and so on; wrapping at 2^32 keeps this rhythm because 64 divides 2^32.
    std::uint32_t mySteps = 0;
};

// Whether one of L's mixed terms is the power product 1, so that the ideal is the whole ring.
bool HoldsOne(MixedTermList L) noexcept
{
    // The recursion's callers test this first and return zero, because the quotient by the whole
    // ring is zero. Entry 0 is skipped: an empty support there means that there are no simple
    // powers.
    for (std::int32_t j = 1; j <= L->myCount; ++j)
        if (EtermSupportCount(L->myTerms[j]) == 0)
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------

void InitHilbertKernels(std::int32_t n)
{
    if (!hilbertKernelsInitialised) {
        SizeClassInit();
        SizeClassSetUp(static_cast<std::int32_t>(sizeof(MixedTermListRecord)), recordClassBlocks);
        SizeClassSetUp(SizeClassMaxSize, largeClassBlocks);
        // Set last, so that an error during the set-up does not leave the kernels marked as ready.
        hilbertKernelsInitialised = true;
    }
    // The scratch space is sized for one n and rebuilt only when n changes, so repeated calls with
    // the same n are cheap.
    if (MTLScratchNumIndets() != n)
        MTLScratchInit(n);
}

MixedTermList HPTermListFromExponents(const std::vector<MonomialExponents>& gens, std::int32_t n,
                                      bool minimal)
{
    constexpr const char* where = "HPTermListFromExponents";
    if (n < 0)
        ZARTA_THROW(ERR::BadArg, where);
    if (gens.size() > static_cast<std::size_t>(MTLMaxCapacity))
        ZARTA_THROW(ERR::ArgTooBig, where);
    // All input is checked before anything is allocated or narrowed to 32 bits. Each exponent is
    // tested alone and their sum again: 2^31 - 1 and 1 both pass alone, but their degree 2^31 is
    // refused.
    for (const MonomialExponents& g : gens) {
        if (g.size() != static_cast<std::size_t>(n))
            ZARTA_THROW(ERR::BadArg, where);
        std::int64_t degree = 0;
        for (long e : g) {
            if (e < 0)
                ZARTA_THROW(ERR::NegExp, where);
            if (e > maxWord)
                ZARTA_THROW(ERR::ExpTooBig, where);
            degree += e;
        }
        if (degree > maxWord)
            ZARTA_THROW(ERR::ExpTooBig, where);
    }
    TermListHolder L(MTLNew(static_cast<std::int32_t>(gens.size()), n));
    for (const MonomialExponents& g : gens) {
        EtermHolder t(EtermNew(n));
        for (std::int32_t i = n; i >= 1; --i)
            if (g[std::size_t(i - 1)] != 0)
                EtermPutIndet(t.get(), i, static_cast<std::int32_t>(g[std::size_t(i - 1)]));
        // The list takes the term over here, and the holder lets go only after the call has
        // succeeded.
        MTLAddTerm(L.get(), t.get());
        t.release();
    }
    // With minimal set, the caller vouches that no generator divides another, and the
    // interreduction is saved.
    if (!minimal)
        MTLInterreduce(L.get());
    return L.release();
}

unipoly HPNumeratorUnipoly(MixedTermList L, HPPivot pivot)
{
    // Takes ownership before anything can throw, so the caller must not use or free L afterwards,
    // even after an error. The other functions that accept a term list do the same.
    TermListHolder list(L);
    const UnipolyArith arith;
    if (HoldsOne(L))
        return arith.myZero().release();
    HPRecursion<UnipolyArith> recursion(arith, pivot);
    return recursion.myNumerator(std::move(list)).release();
}

std::vector<ZZ> HilbertNumeratorOfMonomials(const std::vector<MonomialExponents>& gens,
                                            std::int32_t n, HPPivot pivot)
{
    if (n < 0)
        ZARTA_THROW(ERR::BadArg, "HPTermListFromExponents");
    // The block turns a failed allocation into the library's own error; errors thrown by the
    // library itself pass through unchanged.
    try {
        InitKernels(n);
        TermListHolder L(HPTermListFromExponents(gens, n));
        UnipolyHolder u(HPNumeratorUnipoly(L.release(), pivot));
        std::vector<ZZ> coeffs;
        const std::int32_t d = UnipolyDeg(u.get());
        coeffs.reserve(static_cast<std::size_t>(std::max(d + 1, 0)));
        // The coefficients are stored either as machine words or as big integers for the whole
        // polynomial, so the test picks the member to read. Entry k of the result is the
        // coefficient of t^k.
        for (std::int32_t k = 0; k <= d; ++k) {
            if (UnipolyIsBig(u.get()))
                coeffs.emplace_back(CopyFromMPZ(), u.get()[k].myBig);
            else
                coeffs.emplace_back(u.get()[k].myWord);
        }
        // Trailing zeros are removed, so the last entry is nonzero and the zero numerator is the
        // empty vector.
        while (!coeffs.empty() && IsZero(coeffs.back()))
            coeffs.pop_back();
        return coeffs;
    } catch (const std::bad_alloc&) {
        ZARTA_THROW("* mymalloc *", "HilbertNumeratorOfMonomials");
    }
}

std::vector<MGNumeratorTerm>
MGHilbertNumeratorOfMonomials(const std::vector<MonomialExponents>& gens,
                              const std::vector<std::vector<long>>& grading, HPPivot pivot)
{
    if (grading.empty())
        ZARTA_THROW(ERR::BadArg, mgWhere);
    const std::size_t n = grading[0].size();
    // Every row must have one weight per indeterminate, because MGArith indexes the rows without
    // further checks.
    for (const std::vector<long>& row : grading)
        if (row.size() != n)
            ZARTA_THROW(ERR::BadArg, mgWhere);
    if (n > static_cast<std::size_t>(EtermMaxIndets))
        ZARTA_THROW(ERR::BadArg, mgWhere);
    try {
        const auto numIndets = static_cast<std::int32_t>(n);
        InitHilbertKernels(numIndets);
        TermListHolder L(HPTermListFromExponents(gens, numIndets));
        const MGArith arith(grading);
        // The empty vector is the zero polynomial, the numerator for the whole ring.
        if (HoldsOne(L.get()))
            return {};
        HPRecursion<MGArith> recursion(arith, pivot);
        return recursion.myNumerator(std::move(L));
    } catch (const std::bad_alloc&) {
        ZARTA_THROW("* mymalloc *", mgWhere);
    }
}

RingElem HPNumerator(const DenseUPolyRing& P, MixedTermList L)
{
    TermListHolder list(L);
    const DenseUPolyArith arith(P);
    if (HoldsOne(L))
        return arith.myZero();
    HPRecursion<DenseUPolyArith> recursion(arith, HPPivot::Simple);
    return recursion.myNumerator(std::move(list));
}

// Builds the matrix in the layout MGArith reads: entry [j][i] is component j of the degree of
// indeterminate i, both from 0. A weight that does not fit in 32 bits is refused.
std::vector<std::vector<long>> GradingOfIndets(const PPMonoid& PPM)
{
    const std::int32_t n = NumIndets(PPM);
    const std::int32_t g = GradingDim(PPM);
    std::vector<std::vector<long>> grading(static_cast<std::size_t>(g),
                                           std::vector<long>(static_cast<std::size_t>(n), 0));
    for (std::int32_t i = 0; i < n; ++i) {
        const degree d = wdeg(indet(PPM, i));
        for (std::int32_t j = 0; j < g; ++j) {
            std::int32_t w = 0;
            if (!IsConvertible(w, d[j]))
                ZARTA_THROW(ERR::ArgTooBig, "MGHPNumerator");
            grading[std::size_t(j)][std::size_t(i)] = w;
        }
    }
    return grading;
}

RingElem MGHPNumerator(const SparsePolyRing& HSRing, const PPMonoid& PPM, MixedTermList L)
{
    TermListHolder list(L);
    const std::vector<std::vector<long>> grading = GradingOfIndets(PPM);
    if (grading.empty())
        ZARTA_THROW(ERR::NYI, "MGHPNumerator");
    // Component j of the grading is mapped to indeterminate j of HSRing, so the ring needs at
    // least as many indeterminates as the grading has components. More are allowed and stay
    // unused.
    if (NumIndets(HSRing) < static_cast<std::int32_t>(grading.size()))
        ZARTA_THROW("NumIndets(HSRing)<GradingDim(RingOfI)", "MGHilbertNumQuot");
    RingElem result(HSRing);
    if (HoldsOne(L))
        return result;
    const MGArith arith(grading);
    HPRecursion<MGArith> recursion(arith, HPPivot::Gcd);
    // Each sorted term is rebuilt as a ring element: the coefficient times the powers of the
    // indeterminates. Zero exponents are skipped, so the constant term is just its coefficient.
    for (const MGNumeratorTerm& term : recursion.myNumerator(std::move(list))) {
        RingElem m(HSRing, term.myCoeff);
        for (std::size_t j = 0; j < term.myExps.size(); ++j)
            if (term.myExps[j] != 0)
                m *= IndetPower(HSRing, static_cast<long>(j), term.myExps[j]);
        result += m;
    }
    return result;
}

} // namespace Zarta

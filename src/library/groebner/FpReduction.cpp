// Full reduction of engine polynomials over a prime field in flat arrays: the packed term layout
// and its conversions, the word arithmetic of the primes above the small ones, the buckets of
// sorted term arrays, and the reduction loop with the engine's choice of reducers and sugar
// updates.
#include "groebner/FpReduction.h"

#include "Zarta/GPoly.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/PolyRing.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingZ.h"
#include "Zarta/ZZ.h"
#include "Zarta/convert.h"
#include "Zarta/error.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

namespace Zarta::FpReduction {

namespace {

using Word = std::uint64_t;

// The top bit of every 16-bit field: where a carry out of a field of a sum shows.
constexpr Word ourCarryBits = 0x8000800080008000ull;

// The residue bits of a term for each field of the reduction: 16 for SmallFpImpl's residues,
// 32 for WideFp's.
template <typename Field> constexpr unsigned ourCoeffBits = 16;
template <> constexpr unsigned ourCoeffBits<WideFp> = 32;
template <typename Field> constexpr Word ourCoeffMaskOf = (Word{1} << ourCoeffBits<Field>)-1;

// The characteristic of P's coefficients, or 0 when it exceeds ourMaxWideModulus.
std::uint32_t Modulus(const SparsePolyRing& P)
{
    const ZZ p = characteristic(CoeffRing(P));
    if (p > ZZ(ourMaxWideModulus))
        return 0;
    std::uint32_t ans = 0;
    convert(ans, p);
    return ans;
}

// The residue of a packed term.
template <typename Field> inline std::uint32_t Coeff(const Word* term, std::size_t stride) noexcept
{
    return static_cast<std::uint32_t>(term[stride - 1] & ourCoeffMaskOf<Field>);
}

// Negative, zero or positive as the packed term a is below, equal to or above b.
template <typename Field> inline int Cmp(const Word* a, const Word* b, std::size_t stride) noexcept
{
    for (std::size_t w = 0; w + 1 < stride; ++w)
        if (a[w] != b[w])
            return a[w] < b[w] ? -1 : 1;
    const Word x = a[stride - 1] >> ourCoeffBits<Field>;
    const Word y = b[stride - 1] >> ourCoeffBits<Field>;
    return x == y ? 0 : (x < y ? -1 : 1);
}

// A growable array of words that is never initialised: the merges write every word they keep.
class TermBuffer
{
public:
    Word* data() noexcept { return myData.get(); }
    const Word* data() const noexcept { return myData.get(); }
    std::size_t size() const noexcept { return mySize; }
    // Room for n words; the contents are not kept.
    Word* myReserveFresh(std::size_t n)
    {
        if (n > myCapacity) {
            myData.reset(new Word[n + n / 2]);
            myCapacity = n + n / 2;
        }
        mySize = 0;
        return myData.get();
    }
    void mySetSize(std::size_t n) noexcept { mySize = n; }
    void swap(TermBuffer& other) noexcept
    {
        std::swap(myData, other.myData);
        std::swap(mySize, other.mySize);
        std::swap(myCapacity, other.myCapacity);
    }

private:
    std::unique_ptr<Word[]> myData;
    std::size_t mySize = 0;
    std::size_t myCapacity = 0;
};

// Copies the words [from, to) to out and returns the end of the copy.  NB: always inlined, in
// the inner loop of every merge.
[[gnu::always_inline]] inline Word* CopyRun(Word* out, const Word* from, const Word* to) noexcept
{
    const std::size_t n = static_cast<std::size_t>(to - from);
    // NB: most runs are a term or two, for which a loop beats a call of memcpy.
    if (n > 32) {
        std::memcpy(out, from, n * sizeof(Word));
        return out + n;
    }
    for (std::size_t k = 0; k < n; ++k)
        out[k] = from[k];
    return out + n;
}

// The summands of a reduction: arrays of packed terms in decreasing order, bucket i holding at
// most 16*4^i terms before it is merged into bucket i+1.  Merges read and write in sequence.
// FixedStride is the stride of the terms when it is known when compiling (0 otherwise), so that
// the loops over the words of a term unroll; Field is the residue arithmetic (SmallFpImpl or
// WideFp), which also fixes the residue bits of a term.
template <std::size_t FixedStride, typename Field> class Buckets
{
public:
    Buckets(const Context& C, const Field& F) : myField(F), myStrideValue(C.Stride()) {}

    std::size_t Stride() const noexcept { return FixedStride != 0 ? FixedStride : myStrideValue; }

    // Adds q*t*g, g's terms from term first on; t is a packed order vector (residue 0), q a
    // non-zero residue.  ERR::ExpTooBig (where "PP * PP") when an entry of a product leaves the
    // range.
    void myAddMul(std::uint32_t q, const Word* t, const FlatPoly& g, std::size_t first)
    {
        const std::size_t terms = g.size() / Stride() - first;
        if (terms == 0)
            return;
        std::size_t i = 0;
        while (Capacity(i) < terms)
            ++i;
        myEnsure(i);
        myMergeProduct(myBuckets[i], q, t, g, first);
        myCascade(i);
    }

    // Removes the leading term of the sum into c and lt (its order vector, residue bits 0);
    // false when the sum is zero.
    bool myPopLeadingTerm(std::uint32_t& c, Word* lt)
    {
        const std::size_t stride = Stride();
        for (;;) {
            const Word* best = nullptr;
            for (const Bucket& b : myBuckets)
                if (b.myStart < b.myTerms.size()) {
                    const Word* head = b.myTerms.data() + b.myStart;
                    if (best == nullptr || Cmp<Field>(head, best, stride) > 0)
                        best = head;
                }
            if (best == nullptr)
                return false;
            for (std::size_t w = 0; w < stride; ++w)
                lt[w] = best[w];
            lt[stride - 1] &= ~ourCoeffMask;
            std::uint32_t sum = 0;
            for (Bucket& b : myBuckets)
                if (b.myStart < b.myTerms.size() &&
                    Cmp<Field>(b.myTerms.data() + b.myStart, lt, stride) == 0) {
                    sum = myField.myAdd(sum, Coeff<Field>(b.myTerms.data() + b.myStart, stride));
                    b.myStart += stride;
                }
            if (sum != 0) {
                c = sum;
                return true;
            }
        }
    }

private:
    struct Bucket
    {
        TermBuffer myTerms;
        std::size_t myStart = 0;
        std::size_t NumWords() const noexcept { return myTerms.size() - myStart; }
    };

    static std::size_t Capacity(std::size_t i) noexcept { return std::size_t{16} << (2 * i); }

    void myEnsure(std::size_t i)
    {
        while (myBuckets.size() <= i)
            myBuckets.emplace_back();
    }

    // b := b + q*t*g (g from term first on).  The products are formed first in a loop of
    // their own, which keeps the modular multiplications out of the branches of the merge, and
    // b is unchanged when an entry leaves the range.
    void myMergeProduct(Bucket& b, std::uint32_t q, const Word* t, const FlatPoly& g,
                        std::size_t first)
    {
        const std::size_t stride = Stride();
        const std::size_t last = stride - 1;
        // NB: a local copy, so that the stores below cannot alias its members.
        const Field F = myField;
        const Word* e = g.data() + first * stride;
        const Word* const eEnd = g.data() + g.size();
        const std::size_t words = static_cast<std::size_t>(eEnd - e);
        Word* const product = myProducts.myReserveFresh(words);
        Word carries = 0;
        for (Word* o = product; e != eEnd; e += stride, o += stride) {
            for (std::size_t w = 0; w < stride; ++w) {
                const Word x = t[w];
                const Word y = e[w];
                carries |= (x & y) | ((x | y) & ~(x + y));
                o[w] = x + y;
            }
            o[last] = (o[last] & ~ourCoeffMask) |
                      F.myMul(q, static_cast<std::uint32_t>(e[last] & ourCoeffMask));
        }
        if ((carries & ourCarryBits) != 0)
            ZARTA_THROW(ERR::ExpTooBig, "PP * PP");
        myProducts.mySetSize(words);
        myMergeRanges(myScratch, b.myTerms.data() + b.myStart, b.myTerms.data() + b.myTerms.size(),
                      product, product + words);
        b.myTerms.swap(myScratch);
        b.myStart = 0;
    }

    // out := the sum of the sorted terms [a, aEnd) and [b, bEnd).
    void myMergeRanges(TermBuffer& out, const Word* a, const Word* aEnd, const Word* b,
                       const Word* bEnd)
    {
        const std::size_t stride = Stride();
        const std::size_t last = stride - 1;
        const Field F = myField;
        Word* const begin = out.myReserveFresh(static_cast<std::size_t>((aEnd - a) + (bEnd - b)));
        Word* o = begin;
        while (a != aEnd && b != bEnd) {
            const int c = Cmp<Field>(a, b, stride);
            if (c > 0) {
                o = CopyRun(o, a, a + stride);
                a += stride;
            } else if (c < 0) {
                o = CopyRun(o, b, b + stride);
                b += stride;
            } else {
                const std::uint32_t s = F.myAdd(Coeff<Field>(a, stride), Coeff<Field>(b, stride));
                if (s != 0) {
                    o = CopyRun(o, a, a + last);
                    *o++ = (a[last] & ~ourCoeffMask) | s;
                }
                a += stride;
                b += stride;
            }
        }
        o = CopyRun(o, a, aEnd);
        o = CopyRun(o, b, bEnd);
        out.mySetSize(static_cast<std::size_t>(o - begin));
    }

    // out := the remaining terms of x plus those of y.
    void myMergeArrays(TermBuffer& out, const Bucket& x, const Bucket& y)
    {
        myMergeRanges(out, x.myTerms.data() + x.myStart, x.myTerms.data() + x.myTerms.size(),
                      y.myTerms.data() + y.myStart, y.myTerms.data() + y.myTerms.size());
    }

    void myCascade(std::size_t i)
    {
        while (myBuckets[i].NumWords() / Stride() > Capacity(i)) {
            myEnsure(i + 1);
            myMergeArrays(myScratch, myBuckets[i + 1], myBuckets[i]);
            myBuckets[i + 1].myTerms.swap(myScratch);
            myBuckets[i + 1].myStart = 0;
            myBuckets[i].myTerms.mySetSize(0);
            myBuckets[i].myStart = 0;
            ++i;
        }
    }

    static constexpr Word ourCoeffMask = ourCoeffMaskOf<Field>;

    const Field myField;
    const std::size_t myStrideValue;
    std::vector<Bucket> myBuckets;
    TermBuffer myScratch;
    // The terms q*t*g of the product being added.
    TermBuffer myProducts;
};

template <std::size_t FixedStride, typename Field>
void ReduceAllWithStride(GPoly& g, const Reductors& R, const Context& C, const Field& F)
{
    constexpr Word ourCoeffMask = ourCoeffMaskOf<Field>;
    FlatPoly active;
    ToFlat(active, g.myPoly, C);
    // NB: as with a cog, the polynomial is handed over: after an error it is zero.
    g.myPoly = 0;
    Buckets<FixedStride, Field> B(C, F);
    const std::size_t stride = B.Stride();
    const std::size_t last = stride - 1;
    const std::vector<Word> one(stride, 0);
    B.myAddMul(1, one.data(), active, 0);
    FlatPoly result;
    std::vector<Word> lt(stride);
    std::vector<Word> t(stride);
    std::vector<OrdvArith::OrdvWord> ordv(static_cast<std::size_t>(C.myWords));
    std::vector<std::int32_t> exps(static_cast<std::size_t>(NumIndets(C.myRing)));
    const PPMonoid& M = PPM(C.myRing);
    std::uint32_t c = 0;
    // NB: one reduction of long polynomials runs for seconds: the interrupt request is polled
    // every few steps.
    constexpr std::uint32_t stepsBetweenPolls = 64;
    std::uint32_t steps = 0;
    while (B.myPopLeadingTerm(c, lt.data())) {
        if (++steps % stepsBetweenPolls == 0)
            CheckForInterrupt("GReductor");
        C.myUnpack(ordv.data(), lt.data());
        C.myArith->myComputeExpv(exps, ordv.data());
        const std::size_t k = R.myFindReducerIndex(exps);
        if (k == R.myReductors.size()) {
            result.insert(result.end(), lt.begin(), lt.end());
            result.back() |= c;
            continue;
        }
        const GPoly& reducer = *R.myReductors[k].myGPoly;
        const FlatPoly& r = R.myFlatCopy(k);
        // NB: the residue bits of lt are 0, so those of r are cleared before the subtraction,
        // which borrows from no field since r's power product divides lt's.
        for (std::size_t w = 0; w < last; ++w)
            t[w] = lt[w] - r[w];
        t[last] = lt[last] - (r[last] & ~ourCoeffMask);
        C.myUnpack(ordv.data(), t.data());
        g.mySugarDeg->myUpdate(ConstRefPPMonoidElem(M, PPMonoidElemConstRawPtr(ordv.data())),
                               reducer);
        B.myAddMul(F.myDiv(F.myNegate(c), Coeff<Field>(r.data(), stride)), t.data(), r, 1);
    }
    if (!result.empty() && Coeff<Field>(result.data(), stride) != 1) {
        const std::uint32_t inverse = F.myDiv(1, Coeff<Field>(result.data(), stride));
        for (std::size_t k = last; k < result.size(); k += stride)
            result[k] = (result[k] & ~ourCoeffMask) |
                        F.myMul(static_cast<std::uint32_t>(result[k] & ourCoeffMask), inverse);
    }
    g.myPoly = FromFlat(result, C);
    g.myUpdateLenLPPLCDegComp();
}

} // namespace

WideFp::WideFp(std::uint64_t p) : myModulusValue(static_cast<std::uint32_t>(p))
{
    if (p < 2 || p > ourMaxWideModulus)
        ZARTA_THROW(ERR::SERIOUS, "FpReduction::WideFp");
}

WideFp::value_t WideFp::myInverse(value_t y) const noexcept
{
    // Extended Euclid on p and y, the cofactor of y kept in signed 64 bits (below p in size).
    std::int64_t a = myModulusValue;
    std::int64_t b = y % myModulusValue;
    std::int64_t u = 0;
    std::int64_t w = 1;
    if (b == 0)
        return 0;
    while (b != 0) {
        const std::int64_t q = a / b;
        std::int64_t t = a - q * b;
        a = b;
        b = t;
        t = u - q * w;
        u = w;
        w = t;
    }
    return static_cast<value_t>(u < 0 ? u + myModulusValue : u);
}

namespace {
thread_local bool ourWideResidues = true;
} // namespace

void SetWideResidues(bool on) noexcept
{
    ourWideResidues = on;
}

bool IsWideResiduesOn() noexcept
{
    return ourWideResidues;
}

bool IsFlatCoeffRing(const ring& K)
{
    if (IsRingFp(K))
        return true;
    if (!ourWideResidues || !IsQuotientRing(K) || !IsZZ(BaseRing(K)))
        return false;
    // NB: the characteristic first, which spares the primality test of a large one.
    const ZZ p = characteristic(K);
    return p >= 2 && p <= ZZ(ourMaxWideModulus) && IsField(K);
}

namespace {

// The number of the residues' 16-bit fields: one narrow, two wide.
std::size_t CoeffFields(bool wide)
{
    return wide ? 2 : 1;
}

} // namespace

Context::Context(const SparsePolyRing& P)
    : myRing(P), myModulus(Modulus(P)), myIsWide(!IsRingFp(CoeffRing(P))),
      myField(myIsWide ? 2 : myModulus, ResidueSetting::NonNegativeResidues),
      myWideField(myIsWide && myModulus >= 2 ? myModulus : 2),
      myArith(NewOrdvArith(ordering(PPM(P)))), myWords(myArith->myOrdvWords()),
      // The entries of the order vectors (as many as indeterminates) and the residue, four
      // 16-bit fields a word.
      myStride((static_cast<std::size_t>(myArith->myNumIndets()) + CoeffFields(myIsWide) + 3) / 4)
{
    if (2 * myWords < myArith->myNumIndets() || 2 * myWords > myArith->myNumIndets() + 1 ||
        !IsFlatCoeffRing(CoeffRing(P)))
        ZARTA_THROW(ERR::SERIOUS, "FpReduction::Context");
}

void Context::myPack(std::uint64_t* term, const OrdvArith::OrdvWord* ordv) const noexcept
{
    const std::size_t words = static_cast<std::size_t>(myWords);
    for (std::size_t k = 0; k < myStride; ++k) {
        const Word high = 2 * k < words ? ordv[2 * k] : 0;
        const Word low = 2 * k + 1 < words ? ordv[2 * k + 1] : 0;
        term[k] = (high << 32) | low;
    }
}

void Context::myUnpack(OrdvArith::OrdvWord* ordv, const std::uint64_t* term) const noexcept
{
    const std::size_t words = static_cast<std::size_t>(myWords);
    for (std::size_t j = 0; j < words; ++j) {
        Word w = term[j / 2];
        if (j / 2 == myStride - 1)
            w &= ~myCoeffMask();
        ordv[j] = static_cast<OrdvArith::OrdvWord>(j % 2 == 0 ? w >> 32 : w);
    }
}

std::uint32_t Context::myResidue(ConstRawPtr c, ZZ& scratch) const
{
    if (!myIsWide)
        return *static_cast<const std::uint32_t*>(c.myRawPtr());
    if (!CoeffRing(myRing)->myIsInteger(scratch, c))
        ZARTA_THROW(ERR::SERIOUS, "FpReduction::Context::myResidue");
    return static_cast<std::uint32_t>(mpz_fdiv_ui(mpzref(scratch), myModulus));
}

void Context::myAssignCoeff(RingElem& x, std::uint32_t r) const
{
    CoeffRing(myRing)->myAssign(raw(x), MachineInteger(r));
}

void ToFlat(FlatPoly& out, ConstRefRingElem f, const Context& C)
{
    out.clear();
    const std::size_t stride = C.Stride();
    out.reserve(static_cast<std::size_t>(NumTerms(f)) * stride);
    ZZ scratch;
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it) {
        out.resize(out.size() + stride);
        Word* term = out.data() + out.size() - stride;
        C.myPack(term, static_cast<const OrdvArith::OrdvWord*>(raw(PP(it)).myRawPtr()));
        term[stride - 1] |= C.myResidue(raw(coeff(it)), scratch);
    }
}

RingElem FromFlat(const FlatPoly& f, const Context& C)
{
    RingElem ans(C.myRing);
    const std::size_t stride = C.Stride();
    std::vector<OrdvArith::OrdvWord> ordv(static_cast<std::size_t>(C.myWords));
    const Word mask = C.myCoeffMask();
    RingElem x(CoeffRing(C.myRing));
    for (std::size_t k = 0; k < f.size(); k += stride) {
        C.myUnpack(ordv.data(), &f[k]);
        const std::uint32_t c = static_cast<std::uint32_t>(f[k + stride - 1] & mask);
        if (C.IsWide()) {
            C.myAssignCoeff(x, c);
            C.myRing->myPushBack(raw(RefRingElem(ans)), raw(x),
                                 PPMonoidElemConstRawPtr(ordv.data()));
        } else {
            C.myRing->myPushBack(raw(RefRingElem(ans)), ConstRawPtr(&c),
                                 PPMonoidElemConstRawPtr(ordv.data()));
        }
    }
    return ans;
}

namespace {

template <typename Field>
void ReduceAllInField(GPoly& g, const Reductors& R, const Context& C, const Field& F)
{
    switch (C.Stride()) {
    case 1:
        return ReduceAllWithStride<1>(g, R, C, F);
    case 2:
        return ReduceAllWithStride<2>(g, R, C, F);
    case 3:
        return ReduceAllWithStride<3>(g, R, C, F);
    case 4:
        return ReduceAllWithStride<4>(g, R, C, F);
    default:
        return ReduceAllWithStride<0>(g, R, C, F);
    }
}

} // namespace

void ReduceAll(GPoly& g, const Reductors& R, const Context& C)
{
    if (C.IsWide())
        ReduceAllInField(g, R, C, C.myWideField);
    else
        ReduceAllInField(g, R, C, C.myField);
}

} // namespace Zarta::FpReduction

// Full reduction of engine polynomials over a small prime field in flat arrays: conversions,
// the buckets of sorted term arrays, and the reduction loop with the engine's choice of
// reducers and sugar updates.
#include "groebner/FpReduction.h"

#include "Zarta/GPoly.h"
#include "Zarta/PolyRing.h"
#include "Zarta/convert.h"
#include "Zarta/error.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

namespace Zarta::FpReduction {

namespace {

std::uint32_t Modulus(const SparsePolyRing& P)
{
    std::uint32_t p = 0;
    convert(p, characteristic(CoeffRing(P)));
    return p;
}

// Negative, zero or positive as the order vector a is below, equal to or above b.
inline int Cmp(const std::uint32_t* a, const std::uint32_t* b, std::int32_t words) noexcept
{
    for (std::int32_t w = 0; w < words; ++w)
        if (a[w] != b[w])
            return a[w] < b[w] ? -1 : 1;
    return 0;
}

// A growable array of words that is never initialised: the merges write every word they keep.
class TermBuffer
{
public:
    std::uint32_t* data() noexcept { return myData.get(); }
    const std::uint32_t* data() const noexcept { return myData.get(); }
    std::size_t size() const noexcept { return mySize; }
    // Room for n words; the contents are not kept.
    std::uint32_t* myReserveFresh(std::size_t n)
    {
        if (n > myCapacity) {
            myData.reset(new std::uint32_t[n + n / 2]);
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
    std::unique_ptr<std::uint32_t[]> myData;
    std::size_t mySize = 0;
    std::size_t myCapacity = 0;
};

// Copies the words [from, to) to out and returns the end of the copy.
inline std::uint32_t* CopyRun(std::uint32_t* out, const std::uint32_t* from,
                              const std::uint32_t* to) noexcept
{
    const std::size_t n = static_cast<std::size_t>(to - from);
    // NB: most runs are a term or two, for which a loop beats a call of memcpy.
    if (n > 64) {
        std::memcpy(out, from, n * sizeof(std::uint32_t));
        return out + n;
    }
    for (std::size_t k = 0; k < n; ++k)
        out[k] = from[k];
    return out + n;
}

// The summands of a reduction: arrays of terms in decreasing order, bucket i holding at most
// 16*4^i terms before it is merged into bucket i+1.  Merges read and write in sequence.
class Buckets
{
public:
    explicit Buckets(const Context& C)
        : myC(C), myStride(static_cast<std::size_t>(C.Stride())), myProduct(myStride)
    {}

    // Adds q*t*g, g's terms from term first on; t is an order vector, q a non-zero residue.
    // ERR::ExpTooBig (where "PP * PP") when an entry of a product leaves the range.
    void myAddMul(std::uint32_t q, const std::uint32_t* t, const FlatPoly& g, std::size_t first)
    {
        const std::size_t terms = g.size() / myStride - first;
        if (terms == 0)
            return;
        std::size_t i = 0;
        while (Capacity(i) < terms)
            ++i;
        myEnsure(i);
        myMergeProduct(myBuckets[i], q, t, g, first);
        myCascade(i);
    }

    // Removes the leading term of the sum into c and lt; false when the sum is zero.
    bool myPopLeadingTerm(std::uint32_t& c, std::uint32_t* lt)
    {
        const std::int32_t cmpWords = myC.myWordsForCmp;
        const std::size_t words = static_cast<std::size_t>(myC.myWords);
        for (;;) {
            const std::uint32_t* best = nullptr;
            for (const Bucket& b : myBuckets)
                if (b.myStart < b.myTerms.size()) {
                    const std::uint32_t* head = b.myTerms.data() + b.myStart + 1;
                    if (best == nullptr || Cmp(head, best, cmpWords) > 0)
                        best = head;
                }
            if (best == nullptr)
                return false;
            for (std::size_t w = 0; w < words; ++w)
                lt[w] = best[w];
            std::uint32_t sum = 0;
            for (Bucket& b : myBuckets)
                if (b.myStart < b.myTerms.size() &&
                    Cmp(b.myTerms.data() + b.myStart + 1, lt, cmpWords) == 0) {
                    sum = myC.myField.myAdd(sum, b.myTerms.data()[b.myStart]);
                    b.myStart += myStride;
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

    // b := b + q*t*g (g from term first on).
    void myMergeProduct(Bucket& b, std::uint32_t q, const std::uint32_t* t, const FlatPoly& g,
                        std::size_t first)
    {
        const std::int32_t cmpWords = myC.myWordsForCmp;
        const std::size_t words = static_cast<std::size_t>(myC.myWords);
        const std::size_t stride = myStride;
        const SmallFpImpl& F = myC.myField;
        const std::uint32_t* a = b.myTerms.data() + b.myStart;
        const std::uint32_t* aEnd = b.myTerms.data() + b.myTerms.size();
        const std::uint32_t* e = g.data() + first * stride;
        const std::uint32_t* eEnd = g.data() + g.size();
        std::uint32_t* const begin =
            myScratch.myReserveFresh(b.NumWords() + static_cast<std::size_t>(eEnd - e));
        std::uint32_t* o = begin;
        std::uint32_t carries = 0;
        std::uint32_t* const p = myProduct.data();
        for (; e != eEnd; e += stride) {
            const std::uint32_t* run = a;
            int c = 1;
            for (std::size_t w = 0; w < words; ++w) {
                const std::uint32_t x = t[w];
                const std::uint32_t y = e[1 + w];
                carries |= (x & y) | ((x | y) & ~(x + y));
                p[1 + w] = x + y;
            }
            while (a != aEnd && (c = Cmp(a + 1, p + 1, cmpWords)) > 0)
                a += stride;
            o = CopyRun(o, run, a);
            const std::uint32_t coeff = F.myMul(q, e[0]);
            if (c == 0 && a != aEnd) {
                const std::uint32_t s = F.myAdd(a[0], coeff);
                if (s != 0) {
                    o[0] = s;
                    o = CopyRun(o + 1, a + 1, a + stride);
                }
                a += stride;
            } else {
                o[0] = coeff;
                o = CopyRun(o + 1, p + 1, p + stride);
            }
        }
        o = CopyRun(o, a, aEnd);
        if ((carries & 0x80008000u) != 0)
            ZARTA_THROW(ERR::ExpTooBig, "PP * PP");
        myScratch.mySetSize(static_cast<std::size_t>(o - begin));
        b.myTerms.swap(myScratch);
        b.myStart = 0;
    }

    // out := the remaining terms of x plus those of y.
    void myMergeArrays(TermBuffer& out, const Bucket& x, const Bucket& y)
    {
        const std::int32_t cmpWords = myC.myWordsForCmp;
        const std::size_t stride = myStride;
        const SmallFpImpl& F = myC.myField;
        const std::uint32_t* a = x.myTerms.data() + x.myStart;
        const std::uint32_t* aEnd = x.myTerms.data() + x.myTerms.size();
        const std::uint32_t* b = y.myTerms.data() + y.myStart;
        const std::uint32_t* bEnd = y.myTerms.data() + y.myTerms.size();
        std::uint32_t* const begin = out.myReserveFresh(x.NumWords() + y.NumWords());
        std::uint32_t* o = begin;
        while (a != aEnd && b != bEnd) {
            const int c = Cmp(a + 1, b + 1, cmpWords);
            if (c > 0) {
                o = CopyRun(o, a, a + stride);
                a += stride;
            } else if (c < 0) {
                o = CopyRun(o, b, b + stride);
                b += stride;
            } else {
                const std::uint32_t s = F.myAdd(a[0], b[0]);
                if (s != 0) {
                    o[0] = s;
                    o = CopyRun(o + 1, a + 1, a + stride);
                }
                a += stride;
                b += stride;
            }
        }
        o = CopyRun(o, a, aEnd);
        o = CopyRun(o, b, bEnd);
        out.mySetSize(static_cast<std::size_t>(o - begin));
    }

    void myCascade(std::size_t i)
    {
        while (myBuckets[i].NumWords() / myStride > Capacity(i)) {
            myEnsure(i + 1);
            myMergeArrays(myScratch, myBuckets[i + 1], myBuckets[i]);
            myBuckets[i + 1].myTerms.swap(myScratch);
            myBuckets[i + 1].myStart = 0;
            myBuckets[i].myTerms.mySetSize(0);
            myBuckets[i].myStart = 0;
            ++i;
        }
    }

    const Context& myC;
    const std::size_t myStride;
    std::vector<Bucket> myBuckets;
    TermBuffer myScratch;
    // The product term being placed.
    std::vector<std::uint32_t> myProduct;
};

} // namespace

Context::Context(const SparsePolyRing& P)
    : myRing(P), myField(Modulus(P), ResidueSetting::NonNegativeResidues),
      myArith(NewOrdvArith(ordering(PPM(P)))), myWords(myArith->myOrdvWords()),
      myWordsForCmp(myArith->myOrdvWordsForCmp())
{}

void ToFlat(FlatPoly& out, ConstRefRingElem f, const Context& C)
{
    out.clear();
    const std::size_t words = static_cast<std::size_t>(C.myWords);
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it) {
        out.push_back(*static_cast<const std::uint32_t*>(raw(coeff(it)).myRawPtr()));
        const auto* v = static_cast<const std::uint32_t*>(raw(PP(it)).myRawPtr());
        out.insert(out.end(), v, v + words);
    }
}

RingElem FromFlat(const FlatPoly& f, const Context& C)
{
    RingElem ans(C.myRing);
    const std::size_t stride = static_cast<std::size_t>(C.Stride());
    for (std::size_t k = 0; k < f.size(); k += stride)
        C.myRing->myPushBack(raw(RefRingElem(ans)), ConstRawPtr(&f[k]),
                             PPMonoidElemConstRawPtr(&f[k + 1]));
    return ans;
}

void ReduceAll(GPoly& g, const Reductors& R, const Context& C)
{
    FlatPoly active;
    ToFlat(active, g.myPoly, C);
    // NB: as with a cog, the polynomial is handed over: after an error it is zero.
    g.myPoly = 0;
    const std::size_t words = static_cast<std::size_t>(C.myWords);
    const std::size_t stride = words + 1;
    Buckets B(C);
    const std::vector<std::uint32_t> one(words, 0);
    B.myAddMul(1, one.data(), active, 0);
    FlatPoly result;
    std::vector<std::uint32_t> lt(words);
    std::vector<std::uint32_t> t(words);
    std::vector<std::int32_t> exps(static_cast<std::size_t>(NumIndets(C.myRing)));
    const PPMonoid& M = PPM(C.myRing);
    const SmallFpImpl& F = C.myField;
    std::uint32_t c = 0;
    while (B.myPopLeadingTerm(c, lt.data())) {
        C.myArith->myComputeExpv(exps, lt.data());
        const std::size_t k = R.myFindReducerIndex(exps);
        if (k == R.myReductors.size()) {
            result.push_back(c);
            result.insert(result.end(), lt.begin(), lt.end());
            continue;
        }
        const GPoly& reducer = *R.myReductors[k].myGPoly;
        const FlatPoly& r = R.myFlatCopy(k);
        for (std::size_t w = 0; w < words; ++w)
            t[w] = lt[w] - r[1 + w];
        g.mySugarDeg->myUpdate(ConstRefPPMonoidElem(M, PPMonoidElemConstRawPtr(t.data())), reducer);
        B.myAddMul(F.myDiv(F.myNegate(c), r[0]), t.data(), r, 1);
    }
    if (!result.empty() && result[0] != 1) {
        const std::uint32_t inverse = F.myDiv(1, result[0]);
        for (std::size_t k = 0; k < result.size(); k += stride)
            result[k] = F.myMul(result[k], inverse);
    }
    g.myPoly = FromFlat(result, C);
    g.myUpdateLenLPPLCDegComp();
}

} // namespace Zarta::FpReduction

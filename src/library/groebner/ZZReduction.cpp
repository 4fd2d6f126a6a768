// Full reduction of engine polynomials over the integers in flat arrays: the coefficient words
// and their arithmetic, the packed term layout and its conversions, and a geobucket of sorted
// term arrays that takes, bucket for bucket, the steps of the geobucket reduction cog over a
// GCD domain, so that its contents, and so its scalings, are those of the cog.
#include "groebner/ZZReduction.h"

#include "Zarta/GPoly.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/PolyRing.h"
#include "Zarta/RingZ.h"
#include "Zarta/SugarDegree.h"
#include "Zarta/error.h"

#include "polynomials/IntegerCoeffs.h"

#include <cstring>
#include <utility>

namespace Zarta::ZZReduction {

namespace {

// Integers kept for reuse at most; beyond, given-back integers are freed.
constexpr std::size_t ourMaxPooled = 4096;
// The top bit of every 16-bit field: where a carry out of a field of a sum shows.
constexpr Word ourCarryBits = 0x8000800080008000ull;
constexpr Word ourZero = 1;            // MakeSmall(0)
constexpr Word ourOne = 3;             // MakeSmall(1)
constexpr Word ourMinusOne = ~Word{0}; // MakeSmall(-1)

static_assert(MakeSmall(0) == ourZero && MakeSmall(1) == ourOne && MakeSmall(-1) == ourMinusOne);
static_assert(sizeof(long) == sizeof(std::int64_t), "GMP's signed machine integers of 64 bits");

std::uint64_t Magnitude(std::int64_t v) noexcept
{
    return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

std::uint64_t BinaryGcd(std::uint64_t a, std::uint64_t b) noexcept
{
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    const int shift = __builtin_ctzll(a | b);
    a >>= __builtin_ctzll(a);
    do {
        b >>= __builtin_ctzll(b);
        if (a > b)
            std::swap(a, b);
        b -= a;
    } while (b != 0);
    return a << shift;
}

// The arithmetic of coefficient words.  An operation that "consumes" a word takes over the big
// integer it may point to; every word returned is owned by the caller.
class Numbers
{
public:
    explicit Numbers(BigPool& pool) : myPool(pool)
    {
        mpz_init(myTmpA);
        mpz_init(myTmpB);
    }
    Numbers(const Numbers&) = delete;
    Numbers& operator=(const Numbers&) = delete;
    ~Numbers()
    {
        mpz_clear(myTmpA);
        mpz_clear(myTmpB);
    }

    void myRelease(Word w) noexcept
    {
        if (!IsSmall(w))
            myPool.myGive(BigValue(w));
    }
    Word myCopy(Word w)
    {
        if (IsSmall(w))
            return w;
        const mpz_ptr r = myPool.myTake();
        mpz_set(r, BigValue(w));
        return reinterpret_cast<Word>(r);
    }
    // The word of the value of r, which it takes over.
    Word myNormal(mpz_ptr r) noexcept
    {
        std::int64_t v = 0;
        if (IntegerCoeffs::IsSmall(v, r)) {
            myPool.myGive(r);
            return MakeSmall(v);
        }
        return reinterpret_cast<Word>(r);
    }
    Word myFromMpz(mpz_srcptr x)
    {
        std::int64_t v = 0;
        if (IntegerCoeffs::IsSmall(v, x))
            return MakeSmall(v);
        const mpz_ptr r = myPool.myTake();
        mpz_set(r, x);
        return reinterpret_cast<Word>(r);
    }
    Word myFromWide(Int128 v)
    {
        if (v >= ourSmallMin && v <= ourSmallMax)
            return MakeSmall(static_cast<std::int64_t>(v));
        const mpz_ptr r = myPool.myTake();
        IntegerCoeffs::Assign(r, v);
        return reinterpret_cast<Word>(r);
    }
    // x := the value of w (not consumed).
    static void Load(mpz_ptr x, Word w) noexcept
    {
        if (IsSmall(w))
            mpz_set_si(x, static_cast<long>(SmallValue(w)));
        else
            mpz_set(x, BigValue(w));
    }
    // A view of w as a GMP integer, through tmp when w is small.
    static mpz_srcptr View(mpz_ptr tmp, Word w) noexcept
    {
        if (IsSmall(w)) {
            mpz_set_si(tmp, static_cast<long>(SmallValue(w)));
            return tmp;
        }
        return BigValue(w);
    }

    static bool IsEqual(Word a, Word b) noexcept
    {
        // NB: every value has one form, so a small word equals only the same small word.
        if (IsSmall(a) || IsSmall(b))
            return a == b;
        return mpz_cmp(BigValue(a), BigValue(b)) == 0;
    }
    static bool IsUnit(Word w) noexcept { return w == ourOne || w == ourMinusOne; }
    // The limbs of w's value, 0 for an inline one.
    static std::size_t Limbs(Word w) noexcept { return IsSmall(w) ? 0 : mpz_size(BigValue(w)); }

    // a := |a|.
    static void AbsInPlace(Word& a) noexcept
    {
        if (IsSmall(a)) {
            // NB: the inline range is symmetric.
            if (SmallValue(a) < 0)
                a = MakeSmall(-SmallValue(a));
            return;
        }
        mpz_abs(BigValue(a), BigValue(a));
    }

    static int Sign(Word w) noexcept
    {
        if (IsSmall(w)) {
            const std::int64_t v = SmallValue(w);
            return v < 0 ? -1 : (v > 0 ? 1 : 0);
        }
        return mpz_sgn(BigValue(w));
    }

    // a*b; neither consumed.
    Word myMul(Word a, Word b)
    {
        if (IsSmall(a) && IsSmall(b))
            return myFromWide(static_cast<Int128>(SmallValue(a)) * SmallValue(b));
        const mpz_ptr r = myPool.myTake();
        if (IsSmall(a))
            mpz_mul_si(r, BigValue(b), static_cast<long>(SmallValue(a)));
        else if (IsSmall(b))
            mpz_mul_si(r, BigValue(a), static_cast<long>(SmallValue(b)));
        else
            mpz_mul(r, BigValue(a), BigValue(b));
        return myNormal(r);
    }
    // a := a*b; b not consumed.
    void myMulInPlace(Word& a, Word b)
    {
        if (IsSmall(a)) {
            a = myMul(a, b);
            return;
        }
        const mpz_ptr r = BigValue(a);
        if (IsSmall(b))
            mpz_mul_si(r, r, static_cast<long>(SmallValue(b)));
        else
            mpz_mul(r, r, BigValue(b));
        a = myNormal(r);
    }
    // a + b, both consumed; may be zero.
    Word myAdd(Word a, Word b)
    {
        if (IsSmall(a) && IsSmall(b)) {
            // NB: two values of 63 bits sum to at most 64.
            const std::int64_t s = SmallValue(a) + SmallValue(b);
            if (FitsSmall(s))
                return MakeSmall(s);
            const mpz_ptr r = myPool.myTake();
            mpz_set_si(r, static_cast<long>(s));
            return reinterpret_cast<Word>(r);
        }
        if (IsSmall(a))
            std::swap(a, b);
        const mpz_ptr r = BigValue(a);
        if (IsSmall(b)) {
            const std::int64_t y = SmallValue(b);
            if (y >= 0)
                mpz_add_ui(r, r, static_cast<unsigned long>(y));
            else
                mpz_sub_ui(r, r, static_cast<unsigned long>(Magnitude(y)));
        } else {
            mpz_add(r, r, BigValue(b));
            myPool.myGive(BigValue(b));
        }
        return myNormal(r);
    }
    // dst + q*e, dst consumed, q and e not; may be zero.
    Word myAddMul(Word dst, Word q, Word e)
    {
        if (IsSmall(dst) && IsSmall(q) && IsSmall(e))
            // NB: below 2^62 + 2^124 in magnitude.
            return myFromWide(static_cast<Int128>(SmallValue(dst)) +
                              static_cast<Int128>(SmallValue(q)) * SmallValue(e));
        mpz_ptr r = nullptr;
        if (IsSmall(dst)) {
            r = myPool.myTake();
            mpz_set_si(r, static_cast<long>(SmallValue(dst)));
        } else {
            r = BigValue(dst);
        }
        if (IsSmall(q) && IsSmall(e)) {
            IntegerCoeffs::Assign(myTmpA, static_cast<Int128>(SmallValue(q)) * SmallValue(e));
            mpz_add(r, r, myTmpA);
        } else if (IsSmall(q) || IsSmall(e)) {
            const std::int64_t v = SmallValue(IsSmall(q) ? q : e);
            const mpz_srcptr big = BigValue(IsSmall(q) ? e : q);
            if (v >= 0)
                mpz_addmul_ui(r, big, static_cast<unsigned long>(v));
            else
                mpz_submul_ui(r, big, static_cast<unsigned long>(Magnitude(v)));
        } else {
            mpz_addmul(r, BigValue(q), BigValue(e));
        }
        return myNormal(r);
    }
    // -a, consumed.
    Word myNegate(Word a)
    {
        if (IsSmall(a))
            return myFromWide(-static_cast<Int128>(SmallValue(a)));
        mpz_neg(BigValue(a), BigValue(a));
        return myNormal(BigValue(a));
    }
    // a := a/c, exact; c positive, not consumed.
    void myDivExactInPlace(Word& a, Word c)
    {
        if (IsSmall(c)) {
            const std::int64_t d = SmallValue(c);
            if (IsSmall(a)) {
                a = MakeSmall(SmallValue(a) / d);
                return;
            }
            const mpz_ptr r = BigValue(a);
            mpz_divexact_ui(r, r, static_cast<unsigned long>(d));
            a = myNormal(r);
            return;
        }
        if (IsSmall(a)) {
            Load(myTmpA, a);
            mpz_divexact(myTmpA, myTmpA, BigValue(c));
            a = myFromMpz(myTmpA);
            return;
        }
        const mpz_ptr r = BigValue(a);
        mpz_divexact(r, r, BigValue(c));
        a = myNormal(r);
    }
    // a/c, exact, c not zero; neither consumed.
    Word myQuotient(Word a, Word c)
    {
        if (IsSmall(a) && IsSmall(c))
            return myFromWide(static_cast<Int128>(SmallValue(a)) / SmallValue(c));
        const mpz_ptr r = myPool.myTake();
        mpz_divexact(r, View(myTmpA, a), View(myTmpB, c));
        return myNormal(r);
    }
    // gcd(|g|, |a|); g consumed, a not.
    Word myGcd(Word g, Word a)
    {
        if (IsSmall(g) && IsSmall(a))
            return MakeSmall(static_cast<std::int64_t>(
                BinaryGcd(Magnitude(SmallValue(g)), Magnitude(SmallValue(a)))));
        if (IsSmall(g) && SmallValue(g) != 0)
            return myFromWide(
                static_cast<Int128>(mpz_gcd_ui(nullptr, BigValue(a), Magnitude(SmallValue(g)))));
        if (IsSmall(a) && SmallValue(a) != 0) {
            const unsigned long d = mpz_gcd_ui(nullptr, BigValue(g), Magnitude(SmallValue(a)));
            myPool.myGive(BigValue(g));
            return myFromWide(static_cast<Int128>(d));
        }
        const mpz_ptr r = IsSmall(g) ? myPool.myTake() : BigValue(g);
        mpz_gcd(r, View(myTmpA, g), View(myTmpB, a));
        return myNormal(r);
    }
    // gcd(r, |x|) for a running gcd r, positive; r consumed, x not.  Two big values are
    // tested for divisibility first: once r is the gcd sought, it divides every coefficient
    // still to come, and the test is cheaper than a gcd.
    Word myGcdStep(Word r, Word x)
    {
        if (!IsSmall(r) && !IsSmall(x) && mpz_divisible_p(BigValue(x), BigValue(r)) != 0)
            return r;
        return myGcd(r, x);
    }

private:
    BigPool& myPool;
    mpz_t myTmpA;
    mpz_t myTmpB;
};

// gcd(|bound|, the coefficients of every part times its multiplier), positive; zero when bound
// is zero and no part has a term.  The value does not depend on the order of the gcds, so it
// starts from the bound or else from the product of least size, stops as soon as it is 1, and
// takes the multiplier m of a part apart: with u = gcd(r, m), gcd(r, m*x) = u*gcd(r/u, x), so
// a part whose multiplier r divides is passed over and no coefficient is multiplied out.
Word ContentOf(Numbers& N, Word bound, const ContentPart* parts, std::size_t NumParts,
               std::size_t stride)
{
    const std::size_t last = stride - 1;
    const ContentPart* const end = parts + NumParts;
    Word r = N.myCopy(bound);
    Numbers::AbsInPlace(r);
    if (r == ourZero) {
        const ContentPart* seedPart = nullptr;
        const Word* seed = nullptr;
        std::size_t least = 0;
        for (const ContentPart* p = parts; p != end; ++p) {
            const std::size_t m = p->myCoeff == ourOne ? 0 : Numbers::Limbs(p->myCoeff);
            for (const Word* e = p->myBegin; e < p->myEnd; e += stride) {
                const std::size_t size = m + Numbers::Limbs(e[last]);
                if (seed == nullptr || size < least) {
                    seedPart = p;
                    seed = e;
                    least = size;
                }
            }
        }
        if (seed == nullptr)
            return ourZero;
        r = N.myCopy(seed[last]);
        N.myMulInPlace(r, seedPart->myCoeff);
        Numbers::AbsInPlace(r);
    }
    for (const ContentPart* p = parts; p != end && r != ourOne; ++p) {
        if (p->myBegin >= p->myEnd)
            continue;
        Word u = ourOne;
        if (p->myCoeff != ourOne) {
            u = N.myGcd(N.myCopy(r), p->myCoeff);
            if (Numbers::IsEqual(u, r)) {
                N.myRelease(u);
                continue;
            }
            const Word q = N.myQuotient(r, u);
            N.myRelease(r);
            r = q;
        }
        for (const Word* e = p->myBegin; e < p->myEnd && r != ourOne; e += stride)
            r = N.myGcdStep(r, e[last]);
        if (u != ourOne) {
            N.myMulInPlace(r, u);
            N.myRelease(u);
        }
    }
    return r;
}

// Negative, zero or positive as the power product of the packed term a is below, equal to or
// above that of b.
template <std::size_t FixedStride>
inline int Cmp(const Word* a, const Word* b, std::size_t stride) noexcept
{
    const std::size_t n = (FixedStride != 0 ? FixedStride : stride) - 1;
    for (std::size_t w = 0; w < n; ++w)
        if (a[w] != b[w])
            return a[w] < b[w] ? -1 : 1;
    return 0;
}

// A growable array of words that is never initialised, with a start: the terms are the words
// [myStart, myEnd).  Whoever holds the array owns the big coefficients of these terms.
class TermBuffer
{
public:
    Word* myBegin() noexcept { return myData.get() + myStart; }
    const Word* myBegin() const noexcept { return myData.get() + myStart; }
    Word* myEnd() noexcept { return myData.get() + myEndIndex; }
    const Word* myEnd() const noexcept { return myData.get() + myEndIndex; }
    std::size_t myNumWords() const noexcept { return myEndIndex - myStart; }
    bool IamEmpty() const noexcept { return myEndIndex == myStart; }
    // Room for n words from the start of the array; no terms.
    Word* myReserveFresh(std::size_t n)
    {
        if (n > myCapacity) {
            myData.reset(new Word[n + n / 2]);
            myCapacity = n + n / 2;
        }
        myStart = 0;
        myEndIndex = 0;
        return myData.get();
    }
    void mySetEnd(std::size_t n) noexcept { myEndIndex = n; }
    void myForget() noexcept { myStart = myEndIndex = 0; }
    void myPopFront(std::size_t stride) noexcept { myStart += stride; }
    // Puts the term (stride words) before the first.
    void myPushFront(const Word* term, std::size_t stride)
    {
        if (myStart < stride) {
            const std::size_t n = myNumWords();
            const std::size_t room = 16 * stride + n;
            std::unique_ptr<Word[]> data(new Word[room + n]);
            if (n != 0)
                std::memcpy(data.get() + room, myBegin(), n * sizeof(Word));
            myData.swap(data);
            myCapacity = room + n;
            myStart = room;
            myEndIndex = room + n;
        }
        myStart -= stride;
        for (std::size_t w = 0; w < stride; ++w)
            myData[myStart + w] = term[w];
    }
    void swap(TermBuffer& other) noexcept
    {
        std::swap(myData, other.myData);
        std::swap(myCapacity, other.myCapacity);
        std::swap(myStart, other.myStart);
        std::swap(myEndIndex, other.myEndIndex);
    }

private:
    std::unique_ptr<Word[]> myData;
    std::size_t myCapacity = 0;
    std::size_t myStart = 0;
    std::size_t myEndIndex = 0;
};

// The capacity of bucket 0; each next bucket holds four times as many terms.
constexpr std::uint32_t ourMinCapacity = 128;
// A bucket this short moves into bucket 0 whole when the leading term is sought.
constexpr std::uint32_t ourMergeWholeLen = 127;
// Reduction steps since the last reset after which the content of the active part is divided
// out while nothing has become final.
constexpr std::int32_t ourContentInterval = 50;

// The reduction of one polynomial: the active part as buckets of sorted term arrays, each with
// a pending multiplier and the approximate length by which the buckets cascade, and the final
// part, whose pending multipliers are applied at the end.
template <std::size_t FixedStride> class Reduction
{
public:
    explicit Reduction(const Context& C)
        : myN(C.myPool), myStrideValue(C.Stride()), myHaveLM(true), myMult(ourOne),
          myNumReductions(0)
    {
        myAppendBucket(ourMinCapacity);
    }
    Reduction(const Reduction&) = delete;
    Reduction& operator=(const Reduction&) = delete;
    ~Reduction()
    {
        for (Bucket& b : myBuckets) {
            myReleaseTerms(b.myTerms.myBegin(), b.myTerms.myEnd());
            myN.myRelease(b.myCoeff);
        }
        myReleaseTerms(myFinal.data(), myFinal.data() + myFinal.size());
        for (const auto& s : myScalings)
            myN.myRelease(s.second);
        myN.myRelease(myMult);
    }

    std::size_t Stride() const noexcept { return FixedStride != 0 ? FixedStride : myStrideValue; }

    // The active part := f (of fLen terms), flat; f's terms are taken over.
    void myAssign(FlatPoly& f, std::uint32_t fLen)
    {
        myHaveLM = false;
        Bucket& b = myBuckets[myBucketIndex(fLen)];
        Word* out = b.myTerms.myReserveFresh(f.myWords.size());
        if (!f.myWords.empty())
            std::memcpy(out, f.myWords.data(), f.myWords.size() * sizeof(Word));
        b.myTerms.mySetEnd(f.myWords.size());
        // NB: the big coefficients now belong to the bucket.
        f.myWords.clear();
        b.myApproxLen += fLen;
    }

    bool IsZero()
    {
        if (!myHaveLM)
            mySetLM();
        return myBuckets[0].myTerms.IamEmpty();
    }
    // The leading term of the active part.  Precondition: !IsZero().
    const Word* myLeadingTerm() const noexcept { return myBuckets[0].myTerms.myBegin(); }

    // One reduction step by the flat reducer r (of rLen terms), whose leading power product
    // times t (packed) is the active leading one.  Precondition: !IsZero().
    void myReduce(const FlatPoly& r, const Word* t, std::uint32_t rLen)
    {
        ++myNumReductions;
        const Word scale = myReductionStepGCD(r, t, rLen);
        if (IsZero()) {
            myN.myRelease(scale);
            return;
        }
        if (myFinal.empty()) {
            if (myNumReductions == ourContentInterval) {
                myRemoveBigContent();
                myNumReductions = 0;
            }
        } else if (scale != ourOne) {
            myN.myMulInPlace(myMult, scale);
        }
        myN.myRelease(scale);
    }

    // The active leading term becomes final, the contents divided out first.  Precondition:
    // !IsZero().
    void myMoveToNextLM()
    {
        Word c = ourOne;
        if (myFinal.empty()) {
            c = myContent(ourZero);
        } else {
            // NB: only a common factor of the multiplier pending on the final part can go,
            // none when that is a unit.
            if (!Numbers::IsUnit(myMult))
                c = myContent(myMult);
            myN.myDivExactInPlace(myMult, c);
            if (myMult != ourOne)
                myScalings.emplace_back(myFinal.size() / Stride(), myMult);
            else
                myN.myRelease(myMult);
            myMult = ourOne;
        }
        myDivByCoeff(c);
        myN.myRelease(c);
        if (!myHaveLM)
            mySetLM();
        Bucket& b0 = myBuckets[0];
        myFold(b0);
        const Word* lt = b0.myTerms.myBegin();
        myFinal.insert(myFinal.end(), lt, lt + Stride());
        b0.myTerms.myPopFront(Stride());
        myHaveLM = false;
    }

    // The final polynomial, free of content, as flat terms; the reduction is left empty.
    // Precondition: IsZero().
    void myRelease(FlatPoly& out)
    {
        const std::size_t stride = Stride();
        if (myMult != ourOne)
            myScalings.emplace_back(myFinal.size() / stride, myMult);
        else
            myN.myRelease(myMult);
        myMult = ourOne;
        // The pending multipliers: those recorded when k terms were final apply to these k.
        Word factor = ourOne;
        std::size_t next = myScalings.size();
        for (std::size_t k = myFinal.size() / stride; k-- > 0;) {
            while (next > 0 && myScalings[next - 1].first > k) {
                --next;
                Word& s = myScalings[next].second;
                myN.myMulInPlace(factor, s);
                myN.myRelease(s);
                s = ourOne;
            }
            if (factor != ourOne)
                myN.myMulInPlace(myFinal[k * stride + stride - 1], factor);
        }
        myN.myRelease(factor);
        myScalings.clear();
        const ContentPart whole{myFinal.data(), myFinal.data() + myFinal.size(), ourOne};
        const Word c = ContentOf(myN, ourZero, &whole, 1, stride);
        if (c != ourOne && c != ourZero)
            for (std::size_t k = stride - 1; k < myFinal.size(); k += stride)
                myN.myDivExactInPlace(myFinal[k], c);
        myN.myRelease(c);
        out.myClear();
        out.myStride = stride;
        out.myWords.swap(myFinal);
        myFinal.clear();
    }

private:
    struct Bucket
    {
        TermBuffer myTerms;
        Word myCoeff = ourOne;
        std::uint32_t myMaxLen = 0;
        std::uint32_t myApproxLen = 0;
    };

    void myReleaseTerms(const Word* from, const Word* to) noexcept
    {
        const std::size_t stride = Stride();
        for (const Word* e = from; e < to; e += stride)
            myN.myRelease(e[stride - 1]);
    }

    std::uint32_t Length(const Bucket& b) const noexcept
    {
        return static_cast<std::uint32_t>(b.myTerms.myNumWords() / Stride());
    }

    void myAppendBucket(std::uint32_t MaxLen)
    {
        myBuckets.emplace_back();
        myBuckets.back().myMaxLen = MaxLen;
    }

    std::size_t myBucketIndex(std::uint32_t len)
    {
        std::size_t i = 0;
        std::uint32_t capacity = ourMinCapacity;
        while (len > capacity) {
            ++i;
            capacity *= 4;
            if (i == myBuckets.size())
                myAppendBucket(capacity);
        }
        return i;
    }

    // Applies the pending multiplier of b to its terms.
    void myFold(Bucket& b)
    {
        if (b.myCoeff == ourOne)
            return;
        const std::size_t stride = Stride();
        for (Word* e = b.myTerms.myBegin(); e < b.myTerms.myEnd(); e += stride)
            myN.myMulInPlace(e[stride - 1], b.myCoeff);
        myN.myRelease(b.myCoeff);
        b.myCoeff = ourOne;
    }

    // out := the sum of the sorted terms [a, aEnd) and [b, bEnd), whose coefficients it takes
    // over.
    void myMergeRanges(TermBuffer& out, const Word* a, const Word* aEnd, const Word* b,
                       const Word* bEnd)
    {
        const std::size_t stride = Stride();
        const std::size_t last = stride - 1;
        Word* const begin = out.myReserveFresh(static_cast<std::size_t>((aEnd - a) + (bEnd - b)));
        Word* o = begin;
        while (a != aEnd && b != bEnd) {
            const int c = Cmp<FixedStride>(a, b, stride);
            if (c > 0) {
                for (std::size_t w = 0; w < stride; ++w)
                    o[w] = a[w];
                o += stride;
                a += stride;
            } else if (c < 0) {
                for (std::size_t w = 0; w < stride; ++w)
                    o[w] = b[w];
                o += stride;
                b += stride;
            } else {
                const Word s = myN.myAdd(a[last], b[last]);
                if (s != ourZero) {
                    for (std::size_t w = 0; w < last; ++w)
                        o[w] = a[w];
                    o[last] = s;
                    o += stride;
                }
                a += stride;
                b += stride;
            }
        }
        if (a != aEnd) {
            std::memcpy(o, a, static_cast<std::size_t>(aEnd - a) * sizeof(Word));
            o += aEnd - a;
        }
        if (b != bEnd) {
            std::memcpy(o, b, static_cast<std::size_t>(bEnd - b) * sizeof(Word));
            o += bEnd - b;
        }
        out.mySetEnd(static_cast<std::size_t>(o - begin));
    }

    // to := to + from; from becomes empty.  Both folded first.
    void myAddClear(Bucket& to, Bucket& from)
    {
        myFold(from);
        myFold(to);
        if (to.myTerms.IamEmpty()) {
            to.myTerms.swap(from.myTerms);
        } else if (!from.myTerms.IamEmpty()) {
            myMergeRanges(myScratch, to.myTerms.myBegin(), to.myTerms.myEnd(),
                          from.myTerms.myBegin(), from.myTerms.myEnd());
            to.myTerms.swap(myScratch);
        }
        from.myTerms.myForget();
        to.myApproxLen += from.myApproxLen;
        from.myApproxLen = 0;
    }

    // The leading term of from becomes the first of to.
    void myMoveLM(Bucket& to, Bucket& from)
    {
        myFold(to);
        myFold(from);
        ++to.myApproxLen;
        if (from.myApproxLen > 0)
            --from.myApproxLen;
        to.myTerms.myPushFront(from.myTerms.myBegin(), Stride());
        from.myTerms.myPopFront(Stride());
    }

    // LC(to) += LC(from) and the leading term of from goes; when the sum is zero the leading
    // term of to goes too and the answer is true.
    bool IsZeroAddLCs(Bucket& to, Bucket& from)
    {
        const std::size_t last = Stride() - 1;
        Word* a = to.myTerms.myBegin();
        const Word s = myN.myAdd(a[last], from.myTerms.myBegin()[last]);
        from.myTerms.myPopFront(Stride());
        a[last] = s;
        if (s != ourZero)
            return false;
        to.myTerms.myPopFront(Stride());
        return true;
    }

    // Brings the leading term of the sum into bucket 0, as the geobucket does.
    void mySetLM()
    {
        Bucket& b0 = myBuckets[0];
        myFold(b0);
        if (myBuckets.size() == 1) {
            myHaveLM = true;
            return;
        }
        const std::size_t n = myBuckets.size();
        const std::size_t stride = Stride();
        while (!myHaveLM) {
            myHaveLM = true;
            std::size_t j = 1;
            if (b0.myTerms.IamEmpty()) {
                b0.myApproxLen = 0;
                while (j < n && myBuckets[j].myTerms.IamEmpty())
                    ++j;
                if (j == n)
                    break;
                if (myBuckets[j].myApproxLen <= ourMergeWholeLen)
                    myAddClear(b0, myBuckets[j]);
                else
                    myMoveLM(b0, myBuckets[j]);
                ++j;
            }
            for (; j < n; ++j) {
                Bucket& bj = myBuckets[j];
                if (bj.myTerms.IamEmpty())
                    continue;
                const int c = Cmp<FixedStride>(b0.myTerms.myBegin(), bj.myTerms.myBegin(), stride);
                if (c < 0) {
                    if (bj.myApproxLen <= ourMergeWholeLen)
                        myAddClear(b0, bj);
                    else
                        myMoveLM(b0, bj);
                    continue;
                }
                if (c > 0)
                    continue;
                myFold(b0);
                myFold(bj);
                if (bj.myApproxLen > 0)
                    --bj.myApproxLen;
                if (!IsZeroAddLCs(b0, bj))
                    continue;
                if (b0.myApproxLen > 0)
                    --b0.myApproxLen;
                myHaveLM = false;
                if (bj.myApproxLen <= ourMergeWholeLen)
                    myAddClear(b0, bj);
                break;
            }
        }
    }

    void myCascade(std::size_t i)
    {
        for (;;) {
            Bucket& b = myBuckets[i];
            const std::uint32_t m = b.myMaxLen;
            if (b.myApproxLen <= 3 * m)
                return;
            b.myApproxLen = Length(b);
            if (b.myApproxLen <= 2 * m)
                return;
            myHaveLM = false;
            ++i;
            if (i == myBuckets.size())
                myAppendBucket(4 * m);
            // NB: the append may have moved the buckets; index afresh.
            myAddClear(myBuckets[i], myBuckets[i - 1]);
        }
    }

    // The gcd of |bound| and the contents of the buckets, their multipliers included: that of
    // all their coefficients, terms of one power product in two buckets counted apart.  Zero
    // for a zero bound and no terms.
    Word myContent(Word bound)
    {
        myParts.clear();
        for (const Bucket& b : myBuckets)
            if (!b.myTerms.IamEmpty())
                myParts.push_back({b.myTerms.myBegin(), b.myTerms.myEnd(), b.myCoeff});
        return ContentOf(myN, bound, myParts.data(), myParts.size(), Stride());
    }

    // Every bucket divided by c (exact), c positive, not consumed.
    void myDivByCoeff(Word c)
    {
        if (c == ourOne)
            return;
        const std::size_t stride = Stride();
        for (std::size_t i = myBuckets.size(); i-- > 0;) {
            Bucket& b = myBuckets[i];
            myFold(b);
            for (Word* e = b.myTerms.myBegin(); e < b.myTerms.myEnd(); e += stride)
                myN.myDivExactInPlace(e[stride - 1], c);
        }
    }

    void myRemoveBigContent()
    {
        const Word c = myContent(ourZero);
        if (c != ourZero)
            myDivByCoeff(c);
        myN.myRelease(c);
    }

    // The active part := s*(active part) - q*t*r with the leading terms cancelled, s and q
    // from the leading coefficients as the cog takes them: d = gcd(lcf, lcg), s = lcg/d (1
    // when that is a unit).  Returns s.
    Word myReductionStepGCD(const FlatPoly& r, const Word* t, std::uint32_t rLen)
    {
        const std::size_t stride = Stride();
        const std::size_t last = stride - 1;
        Bucket& b0 = myBuckets[0];
        myFold(b0);
        const Word lcf = b0.myTerms.myBegin()[last];
        const Word lcg = r.myWords[last];
        const Word d = myN.myGcd(myN.myCopy(lcf), lcg);
        Word lcfQuot = myN.myQuotient(lcf, d);
        Word lcgQuot = myN.myQuotient(lcg, d);
        myN.myRelease(d);
        Word scale = ourOne;
        Word quot = ourZero;
        if (lcgQuot == ourOne || lcgQuot == ourMinusOne) {
            // NB: lcf/lcg, the leading coefficient of the unscaled part over that of r.
            quot = lcgQuot == ourOne ? lcfQuot : myN.myNegate(lcfQuot);
            myN.myRelease(lcgQuot);
        } else {
            scale = lcgQuot;
            quot = lcfQuot;
        }
        if (scale != ourOne)
            for (std::size_t i = myBuckets.size(); i-- > 0;)
                myN.myMulInPlace(myBuckets[i].myCoeff, scale);
        myFold(b0);
        const Word q = myN.myNegate(quot);
        // The leading term goes.
        myN.myRelease(b0.myTerms.myBegin()[last]);
        b0.myTerms.myPopFront(stride);
        if (b0.myApproxLen > 0)
            --b0.myApproxLen;
        myHaveLM = false;
        try {
            myAddMul(q, t, r, rLen);
        } catch (...) {
            myN.myRelease(q);
            myN.myRelease(scale);
            throw;
        }
        myN.myRelease(q);
        return scale;
    }

    // The active part += q*t*(r without its leading term), into the bucket for rLen terms: one
    // merge of the bucket with the products, a term of equal power product taking its product
    // by a fused multiply-add.  ERR::ExpTooBig (where "PP * PP") when an entry of a product
    // leaves the range; nothing is added then.
    void myAddMul(Word q, const Word* t, const FlatPoly& r, std::uint32_t rLen)
    {
        const std::size_t stride = Stride();
        const std::size_t last = stride - 1;
        const Word* const eBegin = r.myWords.data() + stride;
        const Word* const eEnd = r.myWords.data() + r.myWords.size();
        Word carries = 0;
        for (const Word* e = eBegin; e != eEnd; e += stride)
            for (std::size_t w = 0; w < last; ++w) {
                const Word x = t[w];
                const Word y = e[w];
                carries |= (x & y) | ((x | y) & ~(x + y));
            }
        if ((carries & ourCarryBits) != 0)
            ZARTA_THROW(ERR::ExpTooBig, "PP * PP");
        myHaveLM = false;
        const std::size_t i = myBucketIndex(rLen);
        Bucket& b = myBuckets[i];
        b.myApproxLen += rLen;
        if (b.myApproxLen > 0)
            --b.myApproxLen;
        myFold(b);
        if (eBegin != eEnd) {
            Word* a = b.myTerms.myBegin();
            Word* const aEnd = b.myTerms.myEnd();
            Word* const begin =
                myScratch.myReserveFresh(static_cast<std::size_t>((aEnd - a) + (eEnd - eBegin)));
            Word* o = begin;
            // NB: until the swap below the bucket owns its coefficients, the copies in the
            // scratch array do not; a coefficient that changes is written back to the bucket.
            for (const Word* e = eBegin; e != eEnd; e += stride) {
                for (std::size_t w = 0; w < last; ++w)
                    o[w] = t[w] + e[w];
                int c = -1;
                while (a != aEnd && (c = Cmp<FixedStride>(a, o, stride)) > 0) {
                    // NB: o's words are the product's, moved on with the copy.
                    for (std::size_t w = 0; w < last; ++w)
                        o[w + stride] = o[w];
                    for (std::size_t w = 0; w < stride; ++w)
                        o[w] = a[w];
                    o += stride;
                    a += stride;
                }
                if (a != aEnd && c == 0) {
                    const Word sum = myN.myAddMul(a[last], q, e[last]);
                    a[last] = sum;
                    a += stride;
                    if (sum != ourZero) {
                        o[last] = sum;
                        o += stride;
                    }
                } else {
                    o[last] = myN.myMul(q, e[last]);
                    o += stride;
                }
            }
            if (a != aEnd) {
                std::memcpy(o, a, static_cast<std::size_t>(aEnd - a) * sizeof(Word));
                o += aEnd - a;
            }
            myScratch.mySetEnd(static_cast<std::size_t>(o - begin));
            b.myTerms.swap(myScratch);
        }
        myCascade(i);
    }

    Numbers myN;
    const std::size_t myStrideValue;
    std::vector<Bucket> myBuckets;
    bool myHaveLM;
    TermBuffer myScratch;
    // The final part, packed terms, and the multipliers pending on its first terms.
    std::vector<Word> myFinal;
    std::vector<std::pair<std::size_t, Word>> myScalings;
    // The buckets' parts of a content (kept for reuse).
    std::vector<ContentPart> myParts;
    Word myMult;
    std::int32_t myNumReductions;
};

// The reduction steps between two polls of the interrupt request.
constexpr std::uint32_t ourStepsBetweenPolls = 16;

template <std::size_t FixedStride> void ReduceAllWithStride(GPoly& g, const Reductors& R)
{
    const Context& C = R.myFlatZZContext();
    Reduction<FixedStride> red(C);
    {
        FlatPoly f;
        ToFlat(f, g.myPoly, C);
        red.myAssign(f, static_cast<std::uint32_t>(g.myLen));
    }
    // NB: as with a cog, the polynomial is handed over: after an error it is zero.
    g.myPoly = 0;
    const std::size_t stride = red.Stride();
    const std::size_t last = stride - 1;
    std::vector<Word> t(stride, 0);
    std::vector<OrdvArith::OrdvWord> ordv(static_cast<std::size_t>(C.myWords));
    std::vector<std::int32_t> exps(static_cast<std::size_t>(NumIndets(C.myRing)));
    const PPMonoid& M = PPM(C.myRing);
    // NB: one reduction of long polynomials with large coefficients runs for seconds: the
    // interrupt request is polled every few steps.
    std::uint32_t steps = 0;
    while (!red.IsZero()) {
        if (++steps % ourStepsBetweenPolls == 0)
            CheckForInterrupt("GReductor");
        const Word* lt = red.myLeadingTerm();
        C.myUnpack(ordv.data(), lt);
        C.myArith->myComputeExpv(exps, ordv.data());
        const std::size_t k = R.myFindReducerIndex(exps);
        if (k == R.myReductors.size()) {
            red.myMoveToNextLM();
            continue;
        }
        const GPoly& reducer = *R.myReductors[k].myGPoly;
        const FlatPoly& r = R.myFlatZZCopy(k);
        // NB: r's power product divides lt's, so no field borrows.
        for (std::size_t w = 0; w < last; ++w)
            t[w] = lt[w] - r.myWords[w];
        C.myUnpack(ordv.data(), t.data());
        g.mySugarDeg->myUpdate(ConstRefPPMonoidElem(M, PPMonoidElemConstRawPtr(ordv.data())),
                               reducer);
        red.myReduce(r, t.data(), static_cast<std::uint32_t>(reducer.myLen));
    }
    FlatPoly result;
    red.myRelease(result);
    g.myPoly = FromFlat(result, C);
    g.myUpdateLenLPPLCDegComp();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Integers and flat polynomials

BigPool::~BigPool()
{
    for (const mpz_ptr x : myFree)
        FreeBig(x);
}

mpz_ptr BigPool::myTake()
{
    if (!myFree.empty()) {
        const mpz_ptr x = myFree.back();
        myFree.pop_back();
        return x;
    }
    const mpz_ptr x = new __mpz_struct;
    mpz_init(x);
    return x;
}

void BigPool::myGive(mpz_ptr x) noexcept
{
    if (myFree.size() < ourMaxPooled) {
        // NB: the capacity is reserved up front, so the push cannot throw.
        if (myFree.capacity() < ourMaxPooled)
            myFree.reserve(ourMaxPooled);
        myFree.push_back(x);
        return;
    }
    FreeBig(x);
}

void FreeBig(mpz_ptr x) noexcept
{
    mpz_clear(x);
    delete x;
}

FlatPoly::FlatPoly(FlatPoly&& other) noexcept
    : myWords(std::move(other.myWords)), myStride(other.myStride)
{
    other.myWords.clear();
}

FlatPoly& FlatPoly::operator=(FlatPoly&& other) noexcept
{
    if (this != &other) {
        myClear();
        myWords.swap(other.myWords);
        myStride = other.myStride;
    }
    return *this;
}

void FlatPoly::myClear() noexcept
{
    if (myStride != 0)
        for (std::size_t k = myStride - 1; k < myWords.size(); k += myStride)
            if (!IsSmall(myWords[k]))
                FreeBig(BigValue(myWords[k]));
    myWords.clear();
}

void FlatPoly::swap(FlatPoly& other) noexcept
{
    myWords.swap(other.myWords);
    std::swap(myStride, other.myStride);
}

// ---------------------------------------------------------------------------------------------
// Context and conversions

Context::Context(const SparsePolyRing& P)
    : myRing(P), myZZ(CoeffRing(P)), myArith(NewOrdvArith(ordering(PPM(P)))),
      myWords(myArith->myOrdvWords()),
      // The entries of the order vectors, four 16-bit fields a word, and the coefficient.
      myStride(static_cast<std::size_t>(myArith->myNumIndets() + 3) / 4 + 1)
{
    if (!IsZZ(myZZ) || 2 * myWords < myArith->myNumIndets() ||
        2 * myWords > myArith->myNumIndets() + 1)
        ZARTA_THROW(ERR::SERIOUS, "ZZReduction::Context");
}

void Context::myPack(Word* term, const OrdvArith::OrdvWord* ordv) const noexcept
{
    const std::size_t words = static_cast<std::size_t>(myWords);
    for (std::size_t k = 0; k + 1 < myStride; ++k) {
        const Word high = 2 * k < words ? ordv[2 * k] : 0;
        const Word low = 2 * k + 1 < words ? ordv[2 * k + 1] : 0;
        term[k] = (high << 32) | low;
    }
}

void Context::myUnpack(OrdvArith::OrdvWord* ordv, const Word* term) const noexcept
{
    const std::size_t words = static_cast<std::size_t>(myWords);
    for (std::size_t j = 0; j < words; ++j) {
        const Word w = term[j / 2];
        ordv[j] = static_cast<OrdvArith::OrdvWord>(j % 2 == 0 ? w >> 32 : w);
    }
}

void ToFlat(FlatPoly& out, ConstRefRingElem f, const Context& C)
{
    out.myClear();
    const std::size_t stride = C.Stride();
    out.myStride = stride;
    const IntegerCoeffs Z(C.myZZ);
    Numbers N(C.myPool);
    // NB: every coefficient word starts as an inline zero, so that the array is well formed
    // (and freed right) should a conversion throw.
    out.myWords.assign(static_cast<std::size_t>(NumTerms(f)) * stride, MakeSmall(0));
    Word* term = out.myWords.data();
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it, term += stride) {
        C.myPack(term, static_cast<const OrdvArith::OrdvWord*>(raw(PP(it)).myRawPtr()));
        term[stride - 1] = N.myFromMpz(Z.myInteger(raw(coeff(it))));
    }
}

RingElem FromFlat(const FlatPoly& f, const Context& C)
{
    RingElem ans(C.myRing);
    const std::size_t stride = C.Stride();
    std::vector<OrdvArith::OrdvWord> ordv(static_cast<std::size_t>(C.myWords));
    RingElem c(C.myZZ);
    const IntegerCoeffs Z(C.myZZ);
    for (std::size_t k = 0; k < f.myWords.size(); k += stride) {
        C.myUnpack(ordv.data(), &f.myWords[k]);
        const Word w = f.myWords[k + stride - 1];
        if (IsSmall(w)) {
            Z.myAssign(raw(c), SmallValue(w));
        } else {
            const mpz_srcptr N = BigValue(w);
            const mp_size_t size = N->_mp_size;
            Z.myAssign(raw(c), mpz_limbs_read(N), static_cast<std::size_t>(size < 0 ? -size : size),
                       size < 0);
        }
        C.myRing->myPushBack(raw(RefRingElem(ans)), raw(c), PPMonoidElemConstRawPtr(ordv.data()));
    }
    return ans;
}

std::shared_ptr<Copies> NewCopies(const SparsePolyRing& P)
{
    return std::make_shared<Copies>(P);
}

Word Content(BigPool& pool, Word bound, const std::vector<ContentPart>& parts, std::size_t stride)
{
    Numbers N(pool);
    return ContentOf(N, bound, parts.data(), parts.size(), stride);
}

void ReduceAll(GPoly& g, const Reductors& R)
{
    switch (R.myFlatZZContext().Stride()) {
    case 2:
        return ReduceAllWithStride<2>(g, R);
    case 3:
        return ReduceAllWithStride<3>(g, R);
    case 4:
        return ReduceAllWithStride<4>(g, R);
    case 5:
        return ReduceAllWithStride<5>(g, R);
    default:
        return ReduceAllWithStride<0>(g, R);
    }
}

} // namespace Zarta::ZZReduction

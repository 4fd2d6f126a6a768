// Geobuckets: the buckets, their cascade into larger ones, normalisation to the leading term,
// and the reduction steps over fields and GCD domains.
#include "Zarta/geobucket.h"

#include "Zarta/PolyRing.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/error.h"

#include <ostream>

namespace Zarta {

namespace {

// The capacity of bucket 0; each next bucket holds four times as many terms.
constexpr std::uint32_t ourMinCapacity = 128;
// A bucket this short moves into bucket 0 whole during normalisation.
constexpr std::uint32_t ourMergeWholeLen = 127;
// Room reserved for buckets at construction.
constexpr std::size_t ourReservedBuckets = 20;

// The test has to precede the cast, since static_cast checks nothing at run time. The reference
// returned does not keep the ring alive.
const SparsePolyRingBase& SparseRingOf(ConstRefRingElem f)
{
    const ring& R = owner(f);
    if (!IsSparsePolyRing(R))
        ZARTA_THROW(ERR::NotSparsePolyRing, "AsSparsePolyRing(ring)");
    return static_cast<const SparsePolyRingBase&>(*R.myRawPtr());
}

std::uint32_t Length(ConstRefRingElem f)
{
    return static_cast<std::uint32_t>(NumTerms(f));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Buckets

geobucket::bucket::bucket(const SparsePolyRing& P, std::uint32_t MaxLen)
    : myCoeff(CoeffRing(P), 1), myPoly(P), myMaxLen(MaxLen), myApproxLen(0)
{}

// The bucket stands for myCoeff * myPoly, and folding keeps that value while bringing the factor
// back to 1. Terms must not be added while a factor is pending, or it would later multiply them
// too.
void geobucket::bucket::myFoldCoeff()
{
    if (myCoeffIsOne)
        return;
    SparseRingOf(myPoly).myMulByCoeff(raw(myPoly), raw(myCoeff));
    myCoeff = 1;
    myCoeffIsOne = true;
}

// Scaling touches the pending factor alone, so its cost does not depend on the number of terms.
// The flag is recomputed because a product can return to 1, as 2 * 1/2 does over the rationals.
void geobucket::bucket::myMulByCoeff(ConstRefRingElem c)
{
    myCoeff *= c;
    myCoeffIsOne = IsOne(myCoeff);
}

// Folds first because c may divide the product but not myPoly alone: with factor 4, myPoly x + 2
// and c = 2 over the integers, 4x + 8 gives 2x + 4 while x + 2 has no exact quotient.
void geobucket::bucket::myDivByCoeff(ConstRefRingElem c)
{
    myFoldCoeff();
    (void)SparseRingOf(myPoly).myDivByCoeff(raw(myPoly), raw(c));
}

void geobucket::bucket::myAddClear(RingElem& g, std::uint32_t gLen)
{
    myFoldCoeff();
    SparseRingOf(myPoly).myAddClear(raw(myPoly), raw(g));
    // Lengths are summed without looking for cancelled terms, so myApproxLen can exceed the true
    // length until myCascade recounts.
    myApproxLen += gLen;
}

ConstRefRingElem poly(geobucket::bucket& b)
{
    b.myFoldCoeff();
    return b.myPoly;
}

// A const bucket cannot be folded, so the pending factor is multiplied into the result instead.
RingElem content(const geobucket::bucket& b)
{
    return content(b.myPoly) * b.myCoeff;
}

void AddClear(geobucket::bucket& to, geobucket::bucket& from)
{
    from.myFoldCoeff();
    to.myAddClear(from.myPoly, from.myApproxLen);
    from.myApproxLen = 0;
}

// The moved term goes in front of to, so from must be nonzero and, unless to is zero, have the
// larger leading power product; mySetLM establishes this before calling.
void MoveLM(geobucket::bucket& to, geobucket::bucket& from)
{
    to.myFoldCoeff();
    from.myFoldCoeff();
    ++to.myApproxLen;
    if (from.myApproxLen > 0)
        --from.myApproxLen;
    SparseRingOf(to.myPoly).myMoveLM(raw(to.myPoly), raw(from.myPoly));
}

// ---------------------------------------------------------------------------------------------
// The geobucket

geobucket::geobucket(const SparsePolyRing& P) : myPolyRing(P), IhaveLM(true)
{
    myBuckets.reserve(ourReservedBuckets);
    myAppendBucket(ourMinCapacity);
}

geobucket::~geobucket() = default;

// Growth may reallocate myBuckets, so a bucket reference taken earlier must not be used
// afterwards.
void geobucket::myAppendBucket(std::uint32_t MaxLen)
{
    myBuckets.emplace_back(myPolyRing, MaxLen);
}

std::int32_t geobucket::myNumBuckets() const noexcept
{
    return static_cast<std::int32_t>(myBuckets.size());
}

// Finds the smallest bucket whose capacity is at least len, creating missing ones on the way in
// order of size. Length 128 gives index 0, 129 gives 1 (capacity 512) and 600 gives 2 (capacity
// 2048).
std::int32_t geobucket::myBucketIndex(std::uint32_t len)
{
    std::size_t i = 0;
    std::uint32_t capacity = ourMinCapacity;
    while (len > capacity) {
        ++i;
        // NB: capacities beyond 32 bits would need a polynomial of more than 2^31 terms.
        capacity *= 4;
        if (i == myBuckets.size())
            myAppendBucket(capacity);
    }
    return static_cast<std::int32_t>(i);
}

void geobucket::myAddClear(RingElem& g, std::uint32_t gLen)
{
    IhaveLM = false;
    // The caller's gLen is used as given, both to choose the bucket and to update its length; 0 is
    // not replaced by a count as it is in myAddMul.
    const std::int32_t i = myBucketIndex(gLen);
    myBuckets[static_cast<std::size_t>(i)].myAddClear(g, gLen);
}

void geobucket::myAddMul(ConstRefRingElem monom, ConstRefRingElem g, std::uint32_t gLen)
{
    myAddMul(monom, g, gLen, 1);
}

// Adds monom * g to the bucket that fits g. With flag 0 the length drops by one, for the leading
// term of g that ReductionStep has already cancelled. A gLen of 0 asks for the terms to be counted
// here.
void geobucket::myAddMul(ConstRefRingElem monom, ConstRefRingElem g, std::uint32_t gLen, int flag)
{
    IhaveLM = false;
    if (gLen == 0)
        gLen = Length(g);
    const std::int32_t i = myBucketIndex(gLen);
    bucket& b = myBuckets[static_cast<std::size_t>(i)];
    b.myApproxLen += gLen;
    if (flag == 0 && b.myApproxLen > 0)
        --b.myApproxLen;
    b.myFoldCoeff();
    myPolyRing->myAddMul(raw(b.myPoly), raw(monom), raw(g), flag != 0);
    myCascade(i);
}

// Counting terms is put off until the estimate passes three times the capacity. Bucket 0 is left
// alone up to 384; at 385 it is recounted, stays if 256 or fewer terms remain, and otherwise
// empties into bucket 1, which is then tested in the same way.
void geobucket::myCascade(std::int32_t i)
{
    for (;;) {
        bucket& b = myBuckets[static_cast<std::size_t>(i)];
        const std::uint32_t m = b.myMaxLen;
        if (b.myApproxLen <= 3 * m)
            return;
        b.myApproxLen = Length(b.myPoly);
        if (b.myApproxLen <= 2 * m)
            return;
        IhaveLM = false;
        ++i;
        if (static_cast<std::size_t>(i) == myBuckets.size())
            myAppendBucket(4 * m);
        // NB: the append may have moved the buckets; index afresh.
        AddClear(myBuckets[static_cast<std::size_t>(i)],
                 myBuckets[static_cast<std::size_t>(i - 1)]);
    }
}

// Requires the leading term to be in bucket 0 already, as this does not call mySetLM. The next
// term may lie in another bucket, hence the cleared flag.
void geobucket::myDeleteLM()
{
    bucket& b0 = myBuckets[0];
    myPolyRing->myDeleteLM(raw(b0.myPoly));
    if (b0.myApproxLen > 0)
        --b0.myApproxLen;
    IhaveLM = false;
}

void geobucket::myMulByCoeff(ConstRefRingElem c)
{
    if (IsOne(c))
        return;
    for (std::size_t i = myBuckets.size(); i-- > 0;)
        myBuckets[i].myMulByCoeff(c);
}

void geobucket::myDivByCoeff(ConstRefRingElem c)
{
    if (IsOne(c))
        return;
    for (std::size_t i = myBuckets.size(); i-- > 0;)
        myBuckets[i].myDivByCoeff(c);
}

// Brings the leading term of the whole sum into bucket 0. Each pass compares bucket 0 with the
// others in turn, keeping its leading power product above those already visited, and starts again
// when leading coefficients cancel.
void geobucket::mySetLM()
{
    const SparsePolyRingBase& P = *myPolyRing.operator->();
    bucket& b0 = myBuckets[0];
    b0.myFoldCoeff();
    if (myBuckets.size() == 1) {
        IhaveLM = true;
        return;
    }
    while (!IhaveLM) {
        IhaveLM = true;
        std::size_t j = 1;
        if (P.myIsZero(raw(b0.myPoly))) {
            b0.myApproxLen = 0;
            while (j < myBuckets.size() && P.myIsZero(raw(myBuckets[j].myPoly)))
                ++j;
            if (j == myBuckets.size())
                break;
            if (myBuckets[j].myApproxLen <= ourMergeWholeLen)
                AddClear(b0, myBuckets[j]);
            else
                MoveLM(b0, myBuckets[j]);
            ++j;
        }
        for (; j < myBuckets.size(); ++j) {
            bucket& bj = myBuckets[j];
            if (P.myIsZero(raw(bj.myPoly)))
                continue;
            const int c = P.myCmpLPP(raw(b0.myPoly), raw(bj.myPoly));
            // The larger term must come to bucket 0: a short bucket is merged entirely, while a
            // long one gives up just its leading term so that bucket 0 stays small.
            if (c < 0) {
                if (bj.myApproxLen <= ourMergeWholeLen)
                    AddClear(b0, bj);
                else
                    MoveLM(b0, bj);
                continue;
            }
            if (c > 0)
                continue;
            // Equal power products are combined into one term, so both factors must be folded
            // before the coefficients are added.
            b0.myFoldCoeff();
            bj.myFoldCoeff();
            if (bj.myApproxLen > 0)
                --bj.myApproxLen;
            if (!P.myIsZeroAddLCs(raw(b0.myPoly), raw(bj.myPoly)))
                continue;
            if (b0.myApproxLen > 0)
                --b0.myApproxLen;
            // The sum was zero, so bucket 0 lost its leading term and the earlier comparisons no
            // longer hold; another pass is needed.
            IhaveLM = false;
            if (bj.myApproxLen <= ourMergeWholeLen)
                AddClear(b0, bj);
            break;
        }
    }
}

ConstRefPPMonoidElem LPP(geobucket& gbk)
{
    if (!gbk.IhaveLM)
        gbk.mySetLM();
    // NB: through the checked LPP, so that a zero sum raises its error.
    return LPP(gbk.myBuckets[0].myPoly);
}

bool IsZero(geobucket& gbk)
{
    if (!gbk.IhaveLM)
        gbk.mySetLM();
    // After normalisation bucket 0 is zero only when the other buckets are zero too, so one test
    // suffices.
    return gbk.myPolyRing->myIsZero(raw(gbk.myBuckets[0].myPoly));
}

ConstRefRingElem LC(geobucket& gbk)
{
    if (!gbk.IhaveLM)
        gbk.mySetLM();
    return LC(poly(gbk.myBuckets[0]));
}

void MoveLM(RingElem& f, geobucket& gbk)
{
    if (!gbk.IhaveLM)
        gbk.mySetLM();
    geobucket::bucket& b0 = gbk.myBuckets[0];
    b0.myFoldCoeff();
    gbk.myPolyRing->myMoveLM(raw(f), raw(b0.myPoly));
    gbk.IhaveLM = false;
}

void AddClear(RingElem& f, geobucket& gbk)
{
    const SparsePolyRingBase& P = SparseRingOf(f);
    for (geobucket::bucket& b : gbk.myBuckets) {
        b.myFoldCoeff();
        P.myAddClear(raw(f), raw(b.myPoly));
        b.myApproxLen = 0;
    }
    // With the buckets emptied, the zero in bucket 0 is already the normalised form.
    gbk.IhaveLM = true;
}

// Cancels the leading term by adding t * g with t = -LM(gbk)/LM(g). The leading term must already
// be in bucket 0. It is deleted outright and g's is skipped, so the two are never added.
void ReductionStep(geobucket& gbk, ConstRefRingElem g, std::uint32_t gLen)
{
    const SparsePolyRingBase& P = *gbk.myPolyRing.operator->();
    gbk.myBuckets[0].myFoldCoeff();
    RingElem t(gbk.myPolyRing);
    P.myDivLM(raw(t), raw(gbk.myBuckets[0].myPoly), raw(g));
    P.myNegate(raw(t), raw(t));
    gbk.myDeleteLM();
    gbk.myAddMul(t, g, gLen, 0);
}

// Scales gbk by LC(g)/d, where d is the gcd of the leading coefficients, so that the division in
// ReductionStep is exact. With 6 and 4, d is 2 and scale 2, giving 12/4 = 3. The caller receives
// scale to apply to whatever must stay in step.
void ReductionStepGCD(geobucket& gbk, ConstRefRingElem g, RefRingElem scale, std::uint32_t gLen)
{
    const ring K = CoeffRing(gbk.myPolyRing);
    RingElem d(K);
    RingElem lcfQuot(K);
    RingElem lcgQuot(K);
    GcdQuot(d, lcfQuot, lcgQuot, LC(gbk), LC(g));
    scale = lcgQuot;
    // A unit here means LC(g) already divides LC(gbk), so no scaling is needed.
    if (IsInvertible(scale))
        scale = 1;
    gbk.myMulByCoeff(scale);
    ReductionStep(gbk, g, gLen);
}

// Takes the gcd of the contents of the nonzero buckets and stops once it reaches 1; a zero
// geobucket gives 0. Terms that would cancel between buckets still count, so the result can be a
// proper divisor of the sum's content.
RingElem content(const geobucket& gbk)
{
    const ring K = CoeffRing(gbk.myPolyRing);
    RingElem r(K);
    std::size_t i = 0;
    const std::size_t n = gbk.myBuckets.size();
    while (i < n && IsZero(gbk.myBuckets[i].myPoly))
        ++i;
    if (i == n)
        return r;
    r = content(gbk.myBuckets[i]);
    for (++i; i < n && !IsOne(r); ++i)
        if (!IsZero(gbk.myBuckets[i].myPoly))
            r = gcd(r, content(gbk.myBuckets[i]));
    return r;
}

void RemoveBigContent(geobucket& gbk)
{
    // The content is 0 exactly when there is nothing to divide, and that case must not reach the
    // division.
    const RingElem c = content(gbk);
    if (!IsZero(c))
        gbk.myDivByCoeff(c);
}

std::ostream& operator<<(std::ostream& out, const geobucket& gbk)
{
    for (std::size_t i = 0; i < gbk.myBuckets.size(); ++i)
        out << "    /*myBuckets[" << i << "]*/ +" << gbk.myBuckets[i].myCoeff << " * ("
            << gbk.myBuckets[i].myPoly << ")\n";
    out << "\n";
    return out;
}

// Prints the estimate beside a real count, which shows how far cancellation has made them drift
// apart.
void PrintLengths(std::ostream& out, const geobucket& gbk)
{
    for (std::size_t i = 0; i < gbk.myBuckets.size(); ++i) {
        const geobucket::bucket& b = gbk.myBuckets[i];
        out << "    -- len(myBuckets[" << i << "])"
            << " MaxLen = " << b.myMaxLen << " ApproxLen = " << b.myApproxLen
            << " Len = " << NumTerms(b.myPoly) << "\n";
    }
    out << "\n";
}

} // namespace Zarta

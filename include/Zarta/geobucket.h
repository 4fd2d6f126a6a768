// Geobuckets: one polynomial of a sparse polynomial ring held as a sum of buckets of
// geometrically growing length, so that long chains of additions and reduction steps cost in
// proportion to the summands rather than to the accumulated sum.
#ifndef ZARTA_GEOBUCKET_H
#define ZARTA_GEOBUCKET_H

#include "Zarta/SparsePolyRing.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace Zarta {

// The value is the sum over the buckets of bucket coefficient times bucket polynomial.  Bucket i
// has capacity 128*4^i terms; a bucket whose (estimated) length passes three times its capacity,
// and really passes twice, is emptied into the next one.  The leading term is known only after
// normalisation (mySetLM, done by LC and MoveLM).  Lengths given as 0 mean "count them".  All
// polynomials passed in belong to the geobucket's ring.
class geobucket
{
public:
    // One summand: myCoeff * myPoly, with an estimate of the length of myPoly.  Used only inside
    // the geobucket, whose operations keep the fields consistent.
    class bucket
    {
    public:
        bucket(const SparsePolyRing& P, std::uint32_t MaxLen);

        // Multiplies the polynomial by the pending coefficient, which becomes 1.
        void myFoldCoeff();
        // myCoeff *= c; the polynomial is untouched.
        void myMulByCoeff(ConstRefRingElem c);
        // Folds, then divides every coefficient by c (an inexact division is not reported).
        void myDivByCoeff(ConstRefRingElem c);
        // Folds, then adds g (of length gLen) to the polynomial; g becomes zero.
        void myAddClear(RingElem& g, std::uint32_t gLen);

        friend ConstRefRingElem poly(bucket& b);
        friend RingElem content(const bucket& b);
        friend void AddClear(bucket& to, bucket& from);
        friend void MoveLM(bucket& to, bucket& from);

        RingElem myCoeff;
        RingElem myPoly;
        std::uint32_t myMaxLen;
        std::uint32_t myApproxLen;
        // Whether myCoeff is 1, kept by the operations that change it, so that the many folds
        // of a pending coefficient that is 1 cost nothing.
        bool myCoeffIsOne = true;
    };

    // An empty geobucket of P with one bucket.
    explicit geobucket(const SparsePolyRing& P);
    geobucket(const geobucket&) = delete;
    geobucket& operator=(const geobucket&) = delete;
    ~geobucket();

    // Adds g of length gLen (0: counted) to the bucket of that length; g becomes zero.
    void myAddClear(RingElem& g, std::uint32_t gLen);
    // Adds LM(monom)*g; with flag 0 the leading term of g is left out.  gLen 0: counted.
    void myAddMul(ConstRefRingElem monom, ConstRefRingElem g, std::uint32_t gLen);
    void myAddMul(ConstRefRingElem monom, ConstRefRingElem g, std::uint32_t gLen, int flag);
    // Removes the leading term.  Precondition: the leading term is known and the sum nonzero.
    void myDeleteLM();
    // Multiplies (divides) the value by the coefficient c (nothing for c = 1).
    void myMulByCoeff(ConstRefRingElem c);
    void myDivByCoeff(ConstRefRingElem c);
    // Normalisation: afterwards bucket 0 holds the leading term of the sum with its exact
    // coefficient and every other bucket's leading power product is smaller.
    void mySetLM();
    // The smallest i with len <= 128*4^i, appending buckets as the search needs them.
    std::int32_t myBucketIndex(std::uint32_t len);
    // The number of buckets.
    std::int32_t myNumBuckets() const noexcept;
    // Whether the leading term is known (true for a new or emptied geobucket).
    bool IhaveLMValue() const noexcept { return IhaveLM; }
    const SparsePolyRing& myRing() const noexcept { return myPolyRing; }

    // The leading coefficient (normalising first), valid until the geobucket changes.
    // Precondition: the sum is nonzero.
    friend ConstRefRingElem LC(geobucket& gbk);
    ConstRefPPMonoidElem LPP(geobucket& gbk);
    bool IsZero(geobucket& gbk);
    // The leading power product (normalising first).  ERR::ZeroRingElem (where "LPP(f)") when
    // the sum is zero.
    friend ConstRefPPMonoidElem LPP(geobucket& gbk);
    // Whether the sum is zero (normalising first).
    friend bool IsZero(geobucket& gbk);
    // Moves the leading term into f (zero or with smaller terms only).  Precondition: nonzero.
    friend void MoveLM(RingElem& f, geobucket& gbk);
    // f += the value; the geobucket becomes empty.
    friend void AddClear(RingElem& f, geobucket& gbk);
    // value := value - (LT(value)/LT(g))*g: one reduction step over a field.  Preconditions: the
    // leading term is known, the value nonzero and LPP(g) divides its leading power product.
    friend void ReductionStep(geobucket& gbk, ConstRefRingElem g, std::uint32_t gLen);
    // value := scale*value - q*g, with scale = LC(g)/gcd(LC(value), LC(g)) (1 when that is a
    // unit), which is written into scale: one reduction step over a GCD domain.
    friend void ReductionStepGCD(geobucket& gbk, ConstRefRingElem g, RefRingElem scale,
                                 std::uint32_t gLen);
    // The gcd of the contents of the nonzero buckets; zero for an empty sum.
    friend RingElem content(const geobucket& gbk);
    // Divides the value by its content.
    friend void RemoveBigContent(geobucket& gbk);
    // One line "    /*myBuckets[i]*/ +coeff * (poly)" per bucket, then an empty line.
    friend std::ostream& operator<<(std::ostream& out, const geobucket& gbk);
    // One line per bucket with its capacity, estimate and true length, then an empty line.
    friend void PrintLengths(std::ostream& out, const geobucket& gbk);

private:
    void myAppendBucket(std::uint32_t MaxLen);
    void myCascade(std::int32_t i);

    SparsePolyRing myPolyRing;
    bool IhaveLM;
    std::vector<bucket> myBuckets;
};

ConstRefRingElem poly(geobucket::bucket& b);
RingElem content(const geobucket::bucket& b);
void AddClear(geobucket::bucket& to, geobucket::bucket& from);
void MoveLM(geobucket::bucket& to, geobucket::bucket& from);

ConstRefRingElem LC(geobucket& gbk);
ConstRefPPMonoidElem LPP(geobucket& gbk);
bool IsZero(geobucket& gbk);
void MoveLM(RingElem& f, geobucket& gbk);
void AddClear(RingElem& f, geobucket& gbk);
void ReductionStep(geobucket& gbk, ConstRefRingElem g, std::uint32_t gLen);
void ReductionStepGCD(geobucket& gbk, ConstRefRingElem g, RefRingElem scale, std::uint32_t gLen);
RingElem content(const geobucket& gbk);
void RemoveBigContent(geobucket& gbk);
std::ostream& operator<<(std::ostream& out, const geobucket& gbk);
void PrintLengths(std::ostream& out, const geobucket& gbk);

} // namespace Zarta

#endif // ZARTA_GEOBUCKET_H

// Recombination of lifted factors: subsets of increasing size pass a cascade of cheap tests
// (possible degrees, trace, constant term, a value, bounded coefficients, values at 1 and -1)
// before a trial division; each factor found shrinks the polynomial and the search.
#include "FactorizerRecombine.h"

#include "FactorizerBounds.h"
#include "FactorizerErrors.h"
#include "FactorizerHenselTree.h"
#include "FactorizerHolders.h"
#include "FactorizerKnapsack.h"
#include "FactorizerRatRecon.h"

#include "Zarta/LibraryInterrupt.h"
#include "Zarta/error.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

namespace {

const double Ln2 = std::log(2.0);

RecombineProgress Progress;
// The subsets of up to this many lifted factors are searched before the knapsack lattice takes
// the rest: they are few, cheap to test, and often (cyclotomic factors) all there is.
constexpr std::int32_t KnapsackAfterSize = 2;
std::atomic<RecombineMethod> Method{RecombineMethod::Automatic};
// Subsets tested between two publications of the count.
constexpr std::uint64_t PublishEvery = 1 << 16;
const double Ln10 = std::log(10.0);

// A vector of GMP integers, each initialised to 0 and cleared with the vector.
class IntVector
{
public:
    explicit IntVector(std::size_t n) : myValues(n) {}
    mpz_ptr operator[](std::size_t i) noexcept { return myValues[i].get(); }

private:
    std::vector<TmpInt> myValues;
};

std::size_t Bits(mpz_srcptr n) noexcept
{
    return mpz_sgn(n) == 0 ? 0 : mpz_sizeinbase(n, 2);
}

// value = f(x) by Horner's rule.
void EvalAt(mpz_ptr value, const DUPZ* f, long x)
{
    mpz_set_ui(value, 0);
    for (std::int32_t k = f->myDeg; k >= 0; --k) {
        mpz_mul_si(value, value, x);
        mpz_add(value, value, f->myCoeffs[k]);
    }
}

// Whether d divides n (d = 0 divides only 0).
bool Divides(mpz_srcptr d, mpz_srcptr n) noexcept
{
    return mpz_divisible_p(n, d) != 0;
}

class Recombination
{
public:
    explicit Recombination(DUPZfactorState& state);
    void myRun();

private:
    enum class Side
    {
        Subset,
        Complement
    };

    DUPZ* myF() noexcept { return myState.myF.get(); }
    mpz_srcptr myLC() noexcept { return myF()->myCoeffs[myF()->myDeg]; }
    void mySetMode();
    void myTraceFractions();
    void myReconBounds();
    void myValuesOfF();
    void myRecon(mpz_srcptr x) { RatRecon(myNum.get(), myDen.get(), myD.get(), x, myM.get()); }
    void myTrySubsets(std::int32_t l);
    bool myDescend(std::int32_t depth, std::int32_t from);
    bool myComplete();
    bool myIsOnSide(std::int32_t i, Side side) const noexcept;
    void myConstantProduct(mpz_ptr result, Side side);
    void myAccept(Side side);
    void myUpdateModularLists(const DUPZ* recorded, bool& irreducible);
    void myFinishIrreducible();
    std::int32_t myFirstFree() const noexcept;
    void myCountSuffixFree();
    bool myTryKnapsack();
    double myLogBinomial(std::int32_t n, std::int32_t k);

    DUPZfactorState& myState;
    std::vector<DUPZ*> myFactors;
    std::int32_t myNumFactors;
    std::int32_t myNumFree;
    std::vector<char> myUsed;
    std::vector<char> myInSubset;
    std::vector<std::int32_t> mySuffixFree;
    TmpInt myM;
    double myLogM;
    bool myNoComplement = false;
    std::int32_t myLargestSize = 0;
    bool myFloatTrace = false;
    double myTolerance = 0;
    std::vector<double> myFractions;
    std::vector<double> myFractionSums;
    std::vector<std::int32_t> myDegreeSums;
    long myZ = 10;
    double myLogZBound = 0;
    TmpInt myFz, myF1, myFm1, myF0;
    IntVector myValues;
    TmpInt myN, myD;
    DUPZHolder myCandidate, myQuotient, myRemainder, myProduct;
    // The polynomial whose factorization modulo p^a the tree holds: f before any factor was
    // split off, by which the lattice lifts the whole tree further.
    DUPZHolder myTreeF;
    double myLastConstLog = 0;
    std::int32_t mySize = 0;
    std::vector<std::int32_t> myChosen;
    std::vector<std::int32_t> myCacheKey;
    IntVector myCacheValue;
    TmpInt myNum, myDen, myTmp, myL;
    std::vector<TmpInt> myDens;
    std::uint64_t myTested = 0;
    std::uint32_t mySteps = 0;
    // The partial sums of LogBinomial for myBinomialsOf: entry m is ln C(n, m) for m <= n/2.
    std::int32_t myBinomialsOf = -1;
    std::vector<double> myLogBinomials;
};

// ln C(n, k) as LogBinomial computes it (the same terms summed in the same order, so the same
// value), from a table kept for the latest n: the candidates' bounds ask for every k.
double Recombination::myLogBinomial(std::int32_t n, std::int32_t k)
{
    if (k < 0 || k > n)
        return LogBinomial(n, k);
    if (n != myBinomialsOf) {
        myLogBinomials.assign(static_cast<std::size_t>(n / 2) + 1, 0.0);
        double result = 0;
        for (std::int32_t i = 1; i <= n / 2; ++i) {
            result += std::log(static_cast<double>(n - i + 1)) - std::log(static_cast<double>(i));
            myLogBinomials[static_cast<std::size_t>(i)] = result;
        }
        myBinomialsOf = n;
    }
    return myLogBinomials[static_cast<std::size_t>(std::min(k, n - k))];
}

Recombination::Recombination(DUPZfactorState& state)
    : myState(state), myFactors(CollectLeaves(state.myTree)),
      myNumFactors(static_cast<std::int32_t>(myFactors.size())), myNumFree(myNumFactors),
      myUsed(myFactors.size(), 0), myInSubset(myFactors.size(), 0),
      mySuffixFree(myFactors.size() + 1, 0), myM(state.myModulus.get()),
      myFractions(myFactors.size(), 0.0), myFractionSums(myFactors.size() + 1, 0.0),
      myDegreeSums(myFactors.size() + 1, 0), myValues(myFactors.size()),
      myCandidate(DUPZnew(state.myF->myDeg)), myQuotient(DUPZnew(state.myF->myDeg)),
      myRemainder(DUPZnew(state.myF->myDeg)), myProduct(DUPZnew(2 * state.myF->myDeg)),
      myTreeF(DUPZcopy(state.myF.get())), myChosen(myFactors.size(), -1),
      myCacheKey(myFactors.size(), -1), myCacheValue(myFactors.size()),
      myDens(static_cast<std::size_t>(state.myF->myDeg) + 1)
{
    myLogM = LogAbs(myM.get());
    myCountSuffixFree();
    myTraceFractions();
    myZ = std::rand() % 20 - 10;
    if (myZ == 0)
        myZ = 10;
    for (std::size_t i = 0; i < myFactors.size(); ++i)
        EvalAt(myValues[i], myFactors[i], myZ);
    myValuesOfF();
    myReconBounds();
}

void Recombination::myCountSuffixFree()
{
    mySuffixFree[myFactors.size()] = 0;
    for (std::size_t i = myFactors.size(); i-- > 0;)
        mySuffixFree[i] = mySuffixFree[i + 1] + (myUsed[i] == 0 ? 1 : 0);
}

std::int32_t Recombination::myFirstFree() const noexcept
{
    for (std::int32_t i = 0; i < myNumFactors; ++i)
        if (myUsed[static_cast<std::size_t>(i)] == 0)
            return i;
    return -1;
}

// The values of f at 1, -1, 0 and z, and the logarithmic bound on the value at z of a monic
// factor of degree 1 (ln(|z| + e^Q)).
void Recombination::myValuesOfF()
{
    EvalAt(myF1.get(), myF(), 1);
    EvalAt(myFm1.get(), myF(), -1);
    mpz_set(myF0.get(), myF()->myCoeffs[0]);
    EvalAt(myFz.get(), myF(), myZ);
    myLogZBound = LogSumExp(myState.myBounds->myLogRootBound, LogWord(std::labs(myZ)));
}

void Recombination::myTraceFractions()
{
    TmpInt half, c, shiftedC, shiftedM;
    mpz_fdiv_q_2exp(half.get(), myM.get(), 1);
    const std::size_t bits = Bits(myM.get());
    const mp_bitcnt_t shift = bits > 63 ? static_cast<mp_bitcnt_t>(bits - 63) : 0;
    mpz_fdiv_q_2exp(shiftedM.get(), myM.get(), shift);
    const double m = mpz_get_d(shiftedM.get());
    for (std::size_t i = 0; i < myFactors.size(); ++i) {
        if (myUsed[i] != 0)
            continue;
        const DUPZ* g = myFactors[i];
        mpz_mul(c.get(), myLC(), g->myCoeffs[g->myDeg - 1]);
        mpz_mod(c.get(), c.get(), myM.get());
        if (mpz_cmp(c.get(), half.get()) > 0)
            mpz_sub(c.get(), c.get(), myM.get());
        mpz_fdiv_q_2exp(shiftedC.get(), c.get(), shift);
        myFractions[i] = mpz_get_d(shiftedC.get()) / m;
    }
    const double logLC = LogAbs(myLC());
    const double Q = myState.myBounds->myLogRootBound;
    myTolerance = std::exp(logLC + Q - myLogM) + std::ldexp(1.0, -51);
    myFloatTrace = myLogM >= Ln10 + LogWord(static_cast<std::uint64_t>(myF()->myDeg)) + logLC + Q;
}

void Recombination::myReconBounds()
{
    const double logLC = LogAbs(myLC());
    if (myLogM > 2 * logLC + Ln2) {
        mpz_abs(myD.get(), myLC());
    } else {
        mpz_set_ui(myD.get(), 0);
        const std::size_t bits = Bits(myM.get());
        mpz_setbit(myD.get(), static_cast<mp_bitcnt_t>((bits + 1) / 2 - 1));
    }
    mpz_fdiv_q(myN.get(), myM.get(), myD.get());
    mpz_fdiv_q_2exp(myN.get(), myN.get(), 1);
}

void Recombination::mySetMode()
{
    const double B = myState.myBounds->myLogCoeffBound;
    myNoComplement = !(myLogM > 2 * LogAbs(myLC()) + B + 0.7);
    myLargestSize = myNoComplement ? myNumFree - 1 : myNumFree / 2;
}

bool Recombination::myIsOnSide(std::int32_t i, Side side) const noexcept
{
    const std::size_t k = static_cast<std::size_t>(i);
    if (side == Side::Subset)
        return myInSubset[k] != 0;
    return myUsed[k] == 0 && myInSubset[k] == 0;
}

// The product modulo M of the constant coefficients of the factors on the side: for the chosen
// subset from the cache of prefix products, recomputed from the first position that changed.
void Recombination::myConstantProduct(mpz_ptr result, Side side)
{
    if (side == Side::Complement) {
        mpz_set_ui(result, 1);
        for (std::int32_t i = 0; i < myNumFactors; ++i) {
            if (!myIsOnSide(i, side))
                continue;
            mpz_mul(result, result, myFactors[static_cast<std::size_t>(i)]->myCoeffs[0]);
            mpz_mod(result, result, myM.get());
        }
        return;
    }
    std::int32_t pos = 0;
    while (pos < mySize &&
           myCacheKey[static_cast<std::size_t>(pos)] == myChosen[static_cast<std::size_t>(pos)])
        ++pos;
    for (; pos < mySize; ++pos) {
        const std::size_t k = static_cast<std::size_t>(pos);
        const DUPZ* g = myFactors[static_cast<std::size_t>(myChosen[k])];
        if (pos == 0)
            mpz_mod(myCacheValue[0], g->myCoeffs[0], myM.get());
        else {
            mpz_mul(myCacheValue[k], myCacheValue[k - 1], g->myCoeffs[0]);
            mpz_mod(myCacheValue[k], myCacheValue[k], myM.get());
        }
        myCacheKey[k] = myChosen[k];
        // NB the next position was computed from the old value of this one.
        if (k + 1 < myCacheKey.size())
            myCacheKey[k + 1] = -1;
    }
    mpz_set(result, myCacheValue[static_cast<std::size_t>(mySize - 1)]);
}

bool Recombination::myComplete()
{
    if (++myTested % PublishEvery == 0)
        Progress.mySubsets.store(myTested, std::memory_order_relaxed);
    const std::int32_t n = myF()->myDeg;
    const std::int32_t R = myDegreeSums[static_cast<std::size_t>(mySize)];
    if (R >= n || myState.myPossibleDegrees[static_cast<std::size_t>(R)] == 0)
        return false;
    const Side side = (myNoComplement || 2 * R <= n) ? Side::Subset : Side::Complement;
    const std::int32_t C = side == Side::Subset ? R : n - R;
    const double Q = myState.myBounds->myLogRootBound;
    const double Qinv = myState.myBounds->myLogInvRootBound;
    mpz_srcptr lc = myLC();

    // Trace.
    if (myFloatTrace) {
        const double t = myFractionSums[static_cast<std::size_t>(mySize)];
        if (std::fabs(t - std::round(t)) >= R * myTolerance)
            return false;
    } else {
        mpz_set_ui(myTmp.get(), 0);
        for (std::int32_t i = 0; i < myNumFactors; ++i) {
            if (!myIsOnSide(i, side))
                continue;
            const DUPZ* g = myFactors[static_cast<std::size_t>(i)];
            mpz_add(myTmp.get(), myTmp.get(), g->myCoeffs[g->myDeg - 1]);
        }
        mpz_mod(myTmp.get(), myTmp.get(), myM.get());
        myRecon(myTmp.get());
        if (mpz_sgn(myNum.get()) != 0 &&
            (LogAbs(myNum.get()) - LogAbs(myDen.get()) > LogWord(std::uint64_t(C)) + Q + 0.001 ||
             !Divides(myDen.get(), lc)))
            return false;
    }

    // Constant term.
    myConstantProduct(myTmp.get(), side);
    myRecon(myTmp.get());
    if (!Divides(myNum.get(), myF0.get()) || !Divides(myDen.get(), lc))
        return false;
    myLastConstLog = LogAbs(myNum.get()) - LogAbs(myDen.get());

    // Value at z, while the value of a true factor is within the reconstruction bounds.
    if (C * myLogZBound + 0.001 <= LogAbs(myN.get()) - LogAbs(myD.get())) {
        mpz_set_ui(myTmp.get(), 1);
        for (std::int32_t i = 0; i < myNumFactors; ++i) {
            if (!myIsOnSide(i, side))
                continue;
            mpz_mul(myTmp.get(), myTmp.get(), myValues[static_cast<std::size_t>(i)]);
            mpz_mod(myTmp.get(), myTmp.get(), myM.get());
        }
        myRecon(myTmp.get());
        if (mpz_sgn(myNum.get()) == 0 || !Divides(myNum.get(), myFz.get()) ||
            !Divides(myDen.get(), lc))
            return false;
    }

    // The candidate, coefficient by coefficient within the bounds.
    DUPZ* g = myCandidate.get();
    mpz_set_ui(g->myCoeffs[0], 1);
    g->myDeg = 0;
    for (std::int32_t i = 0; i < myNumFactors; ++i) {
        if (!myIsOnSide(i, side))
            continue;
        DUPZmul3(myProduct.get(), g, myFactors[static_cast<std::size_t>(i)]);
        DUPZreduce_mod(myProduct.get(), myM.get());
        DUPZcopy2(g, myProduct.get());
    }
    if (g->myDeg != C)
        return false;
    mpz_set_ui(myL.get(), 1);
    for (std::int32_t j = 1; j <= C; ++j) {
        mpz_ptr coeff = g->myCoeffs[C - j];
        mpz_set_ui(myDens[static_cast<std::size_t>(C - j)].get(), 1);
        if (mpz_sgn(coeff) == 0)
            continue;
        myRecon(coeff);
        if (!Divides(myDen.get(), lc))
            return false;
        const double size = LogAbs(myNum.get()) - LogAbs(myDen.get());
        const double binom = myLogBinomial(C, j);
        const double F = 0.001 + binom + j * Q;
        const double K = myLastConstLog + (C - j) * Qinv + binom + 0.001;
        if (size > F || size > K)
            return false;
        mpz_set(coeff, myNum.get());
        mpz_set(myDens[static_cast<std::size_t>(C - j)].get(), myDen.get());
        mpz_lcm(myL.get(), myL.get(), myDen.get());
    }
    for (std::int32_t k = 0; k < C; ++k) {
        if (mpz_sgn(g->myCoeffs[k]) == 0)
            continue;
        mpz_divexact(myTmp.get(), myL.get(), myDens[static_cast<std::size_t>(k)].get());
        mpz_mul(g->myCoeffs[k], g->myCoeffs[k], myTmp.get());
    }
    mpz_set(g->myCoeffs[C], myL.get());

    // Values at 1 and -1: f has no such roots, so a zero value rejects the candidate.
    EvalAt(myTmp.get(), g, 1);
    if (mpz_sgn(myTmp.get()) == 0 || !Divides(myTmp.get(), myF1.get()))
        return false;
    EvalAt(myTmp.get(), g, -1);
    if (mpz_sgn(myTmp.get()) == 0 || !Divides(myTmp.get(), myFm1.get()))
        return false;

    DUPZdiv4(myQuotient.get(), myRemainder.get(), myF(), g);
    if (myRemainder->myDeg >= 0)
        return false;
    myAccept(side);
    return true;
}

void Recombination::myFinishIrreducible()
{
    DUPZfactors_add(myState.myResult, myF());
    for (std::size_t i = 0; i < myUsed.size(); ++i)
        myUsed[i] = 1;
    myNumFree = 0;
    DUPZ* f = myF();
    mpz_set_ui(f->myCoeffs[0], 1);
    f->myDeg = 0;
    myCountSuffixFree();
}

// Removes from every tried prime's list the factors that no longer divide f modulo that prime
// and intersects the possible degrees; irreducible becomes true when they prove f irreducible.
// The old f was recorded * f with all modular factors distinct, so a factor divides the new f
// exactly when it does not divide recorded: the test runs on whichever of the two is shorter.
void Recombination::myUpdateModularLists(const DUPZ* recorded, bool& irreducible)
{
    irreducible = false;
    const bool testRecorded = recorded->myDeg < myF()->myDeg;
    const DUPZ* tested = testRecorded ? recorded : myF();
    for (std::size_t i = 0; i < myState.myLists.size() && !irreducible; ++i) {
        FFselect(myState.myFields[i].get());
        DUPFFHolder image(DUPZtoDUPFF(tested));
        DUPFFHolder rem(DUPFFnew(image->myDeg));
        DUPFFlist kept = nullptr;
        DUPFFlist* tail = &kept;
        DUPFFlist node = myState.myLists[i].release();
        while (node != nullptr) {
            DUPFFlist next = node->myNext;
            node->myNext = nullptr;
            bool dividesTested = false;
            if (node->myPoly->myDeg <= image->myDeg) {
                DUPFFcopy2(rem.get(), image.get());
                DUPFFrem2(rem.get(), node->myPoly);
                dividesTested = rem->myDeg < 0;
            }
            if (dividesTested != testRecorded) {
                *tail = node;
                tail = &node->myNext;
            } else {
                DUPFFlist_free(node);
            }
            node = next;
        }
        myState.myLists[i].reset(kept);
        if (UpdatePossibleDegrees(myState.myPossibleDegrees, kept) == 1)
            irreducible = true;
    }
    const std::size_t chosen = static_cast<std::size_t>(myState.myPrimeIndex);
    FFselect(myState.myFields[chosen].get());
    myState.myFactorList = myState.myLists[chosen].get();
}

void Recombination::myAccept(Side side)
{
    // The factor of the chosen subset is the candidate, or the quotient when the candidate was
    // built from the complement; f becomes the other one.
    if (side == Side::Complement)
        DUPZswap(myCandidate.get(), myQuotient.get());
    DUPZ* recorded = myCandidate.get();
    DUPZfactors_add(myState.myResult, recorded);
    for (std::int32_t d = 0; d < mySize; ++d) {
        const std::size_t k = static_cast<std::size_t>(myChosen[static_cast<std::size_t>(d)]);
        myUsed[k] = 1;
        myInSubset[k] = 0;
    }
    myNumFree -= mySize;
    DUPZcopy2(myF(), myQuotient.get());
    mpz_mul(myState.myInverseLC.get(), myState.myInverseLC.get(),
            recorded->myCoeffs[recorded->myDeg]);
    mpz_mod(myState.myInverseLC.get(), myState.myInverseLC.get(), myM.get());
    std::fill(myCacheKey.begin(), myCacheKey.end(), -1);
    myCountSuffixFree();

    bool irreducible = false;
    myUpdateModularLists(recorded, irreducible);
    if (irreducible) {
        myFinishIrreducible();
        return;
    }
    const std::int32_t n = myF()->myDeg;
    std::int32_t maxDeg = std::min(myState.myMaxFactorDeg, n / 2);
    while (maxDeg > 0 && myState.myPossibleDegrees[static_cast<std::size_t>(maxDeg)] == 0)
        --maxDeg;
    myState.myMaxFactorDeg = maxDeg;
    FactorBoundsUpdate(myState.myBounds, myF(), maxDeg);
    myState.myTargetExponent = LiftExponent(myState.myBounds, myState.myPrime);
    myValuesOfF();
    myReconBounds();
    myTraceFractions();
}

bool Recombination::myDescend(std::int32_t depth, std::int32_t from)
{
    for (std::int32_t idx = from; idx < myNumFactors; ++idx) {
        // The subsets grow exponentially in number: a request to stop is honoured between two
        // of them (looked for once in a while, as the test costs more than a step).
        if ((++mySteps & 1023U) == 0)
            CheckForInterrupt("factor");
        const std::size_t k = static_cast<std::size_t>(idx);
        if (myUsed[k] != 0)
            continue;
        if (mySuffixFree[k] < mySize - depth)
            return false;
        const std::size_t d = static_cast<std::size_t>(depth);
        myChosen[d] = idx;
        myInSubset[k] = 1;
        myDegreeSums[d + 1] = myDegreeSums[d] + myFactors[k]->myDeg;
        myFractionSums[d + 1] = myFractionSums[d] + myFractions[k];
        const bool found = depth + 1 == mySize ? myComplete() : myDescend(depth + 1, idx + 1);
        if (found)
            return true;
        myInSubset[k] = 0;
    }
    return false;
}

void Recombination::myTrySubsets(std::int32_t l)
{
    mySize = l;
    std::int32_t start = 0;
    for (;;) {
        CheckForInterrupt("factor");
        if (!myNoComplement && myNumFree < 2 * l)
            return;
        if (l >= myNumFree)
            return;
        std::int32_t idx0 = start;
        while (idx0 < myNumFactors && myUsed[static_cast<std::size_t>(idx0)] != 0)
            ++idx0;
        if (idx0 >= myNumFactors)
            return;
        if (!myNoComplement && 2 * l == myNumFree && idx0 != myFirstFree())
            return;
        if (mySuffixFree[static_cast<std::size_t>(idx0)] < l)
            return;
        const std::size_t k = static_cast<std::size_t>(idx0);
        myChosen[0] = idx0;
        myInSubset[k] = 1;
        myDegreeSums[1] = myFactors[k]->myDeg;
        myFractionSums[1] = myFractions[k];
        const bool found = l == 1 ? myComplete() : myDescend(1, idx0 + 1);
        if (!found)
            myInSubset[k] = 0;
        start = idx0 + 1;
        if (myF()->myDeg < 1)
            return;
    }
}

// Hands the free lifted factors to the knapsack lattice when there are many (or always, when it
// is forced); true when it found all the factors.  A lattice that gave up
// after lifting the tree further leaves the search here to go on at the new modulus.
bool Recombination::myTryKnapsack()
{
    const RecombineMethod method = Method.load(std::memory_order_relaxed);
    const bool wanted =
        method == RecombineMethod::Knapsack
            ? myNumFree >= 2
            : method == RecombineMethod::Automatic && myNumFree >= KnapsackMinFactors;
    if (!wanted || myF()->myDeg < 1)
        return false;
    std::vector<std::int32_t> positions;
    for (std::int32_t i = 0; i < myNumFactors; ++i)
        if (myUsed[static_cast<std::size_t>(i)] == 0)
            positions.push_back(i);
    const std::int32_t exponent = myState.myCurrentExponent;
    if (KnapsackRecombine(myState, positions, myTreeF.get())) {
        for (std::size_t i = 0; i < myUsed.size(); ++i)
            myUsed[i] = 1;
        myNumFree = 0;
        myCountSuffixFree();
        Progress.myByKnapsack.store(true, std::memory_order_relaxed);
        return true;
    }
    if (myState.myCurrentExponent != exponent) {
        mpz_set(myM.get(), myState.myModulus.get());
        myLogM = LogAbs(myM.get());
        for (std::size_t i = 0; i < myFactors.size(); ++i)
            EvalAt(myValues[i], myFactors[i], myZ);
        std::fill(myCacheKey.begin(), myCacheKey.end(), -1);
        myReconBounds();
        myTraceFractions();
        mySetMode();
    }
    return false;
}

void Recombination::myRun()
{
    Progress.myNumFactors.store(myNumFactors, std::memory_order_relaxed);
    Progress.mySubsets.store(0, std::memory_order_relaxed);
    mySetMode();
    const RecombineMethod method = Method.load(std::memory_order_relaxed);
    // Forced, the lattice gets all the lifted factors; chosen, those left by the small subsets.
    const bool settled = method == RecombineMethod::Knapsack && myTryKnapsack();
    for (std::int32_t l = 1; !settled && l <= myLargestSize && l < myNumFree; ++l) {
        Progress.mySize.store(l, std::memory_order_relaxed);
        myCacheKey[static_cast<std::size_t>(l - 1)] = -1;
        myTrySubsets(l);
        mySetMode();
        if (method == RecombineMethod::Automatic && l == KnapsackAfterSize && myTryKnapsack())
            break;
    }
    if (myF()->myDeg >= 1)
        myFinishIrreducible();
    Progress.mySubsets.store(myTested, std::memory_order_relaxed);
}

} // namespace

const RecombineProgress& CurrentRecombineProgress() noexcept
{
    return Progress;
}

RecombineMethod SetRecombineMethod(RecombineMethod method) noexcept
{
    return Method.exchange(method);
}

std::vector<std::size_t> SubsetSearchOrder(const std::vector<std::vector<std::int32_t>>& parts)
{
    std::vector<std::size_t> order(parts.size());
    for (std::size_t j = 0; j < order.size(); ++j)
        order[j] = j;
    std::sort(order.begin(), order.end(), [&parts](std::size_t a, std::size_t b) {
        if (parts[a].size() != parts[b].size())
            return parts[a].size() < parts[b].size();
        return parts[a] < parts[b];
    });
    return order;
}

void Recombine(DUPZfactorState& state)
{
    Progress.myByKnapsack.store(false, std::memory_order_relaxed);
    Recombination recombination(state);
    recombination.myRun();
}

} // namespace FactorizerNS
} // namespace Zarta

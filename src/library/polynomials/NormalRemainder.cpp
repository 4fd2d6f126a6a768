// The normal remainder NR and its two routes: steps over the field, and over the rationals
// fraction-free steps over the integers, which spare the gcds of the rational arithmetic on
// every coefficient of every step (the remainders by bases whose coefficients have large
// denominators, as lexicographic bases over the rationals often have, run a hundred times
// faster).
#include "polynomials/NormalRemainder.h"

#include "Zarta/FractionField.h"
#include "Zarta/PPMonoid.h"
#include "Zarta/QQ.h"
#include "Zarta/ReductionCog.h"
#include "Zarta/RingDistrMPolyClean.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/ZZ.h"
#include "Zarta/error.h"
#include "Zarta/geobucket.h"

#include <gmp.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zarta {

namespace {

// Steps of the route over the integers between two divisions of the active part by its
// content, which bound the growth of its coefficients.
constexpr std::int32_t ourContentInterval = 1000;

// The steps over the field after which the mixed route first weighs the integer route (again
// after twice as many steps each time, so that the weighing costs a fraction of the steps), and
// the bounds of IsWorthIntegerSteps: the average bits of a coefficient over the field beyond
// which the integer route may take over, and the factor of their bits that the coefficients of
// the primitive integer multiple must stay below.  Measured on remainders by bases over the
// rationals: a lexicographic one whose leading coefficients have ten digits (the integer route
// twenty times faster) and a degree-reverse-lex one whose coefficients keep single-word
// denominators (the integer route three times slower).
constexpr std::int64_t ourFirstCheck = 64;
constexpr std::size_t ourSwitchBitsPerTerm = 128;
constexpr std::size_t ourIntegerGain = 2;

// The first reducer of L, in list order, whose leading power product divides a power product,
// found on exponents: those of the nonzero reducers of the ring are read once; a zero reducer
// or one of another ring keeps the checked test, which raises its error when the search
// reaches it (and not before).
class ReducerSearch
{
public:
    ReducerSearch(const SparsePolyRing& P, const std::vector<RingElem>& L)
        : myL(L), myNumIndets(NumIndets(P)), myLPPs(L.size()), myLengths(L.size(), 0),
          myChecked(L.size(), true)
    {
        for (std::size_t i = 0; i < L.size(); ++i)
            if (owner(L[i]) == P && !IsZero(L[i])) {
                exponents(myLPPs[i], LPP(L[i]));
                myLengths[i] = static_cast<std::uint32_t>(NumTerms(L[i]));
                myChecked[i] = false;
            }
    }

    // The index of the reducer of the power product t with exponents e, or the size of L when
    // none divides it.
    std::size_t myFind(ConstRefPPMonoidElem t, const std::vector<std::int32_t>& e) const
    {
        for (std::size_t i = 0; i < myL.size(); ++i) {
            if (myChecked[i]) {
                if (IsDivisible(t, LPP(myL[i])))
                    return i;
                continue;
            }
            const std::int32_t* d = myLPPs[i].data();
            std::int32_t k = 0;
            while (k < myNumIndets && d[k] <= e[static_cast<std::size_t>(k)])
                ++k;
            if (k == myNumIndets)
                return i;
        }
        return myL.size();
    }

    std::uint32_t myLength(std::size_t i) const { return myLengths[i]; }

private:
    const std::vector<RingElem>& myL;
    std::int32_t myNumIndets;
    std::vector<std::vector<std::int32_t>> myLPPs;
    std::vector<std::uint32_t> myLengths;
    std::vector<bool> myChecked;
};

// f (over the rationals) times its common denominator, as a polynomial of Z (over the
// integers, on the same power-product monoid).
RingElem TimesCommonDenom(ConstRefRingElem f, const SparsePolyRing& Z)
{
    const RingElem d = CommonDenom(f);
    RingElem g(Z);
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it) {
        const ConstRefRingElem a = coeff(it);
        const RingElem b = (d / den(a)) * num(a);
        Z->myPushBack(raw(g), raw(b), raw(PP(it)));
    }
    return g;
}

// The value of an integer c as a rational of Q.
RingElem AsRational(const ring& Q, ConstRefRingElem c)
{
    ZZ n;
    if (!IsInteger(n, c))
        ZARTA_THROW(ERR::AssertFail, "NormalRemainder::AsRational");
    return RingElem(Q, n);
}

// The bits of the numerators and denominators of the coefficients of f (over the rationals),
// summed: the size of the steps over the field.
std::size_t RationalBits(ConstRefRingElem f)
{
    std::size_t bits = 0;
    QQ q;
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it) {
        if (!IsRational(q, coeff(it)))
            ZARTA_THROW(ERR::AssertFail, "NormalRemainder::RationalBits");
        bits += mpz_sizeinbase(mpq_numref(mpqref(q)), 2);
        bits += mpz_sizeinbase(mpq_denref(mpqref(q)), 2);
    }
    return bits;
}

// The bits of the coefficients of the primitive integer multiple of f (over the rationals),
// summed: the size of the steps over the integers.
std::size_t IntegerBits(ConstRefRingElem f)
{
    const RingElem d = CommonDenom(f);
    ZZ g;
    std::vector<ZZ> c;
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it) {
        ZZ n;
        if (!IsInteger(n, (d / den(coeff(it))) * num(coeff(it))))
            ZARTA_THROW(ERR::AssertFail, "NormalRemainder::IntegerBits");
        mpz_gcd(mpzref(g), mpzref(g), mpzref(n));
        c.push_back(n);
    }
    const std::size_t gbits = mpz_sizeinbase(mpzref(g), 2);
    std::size_t bits = 0;
    for (const ZZ& n : c)
        bits += mpz_sizeinbase(mpzref(n), 2) + 1 - gbits;
    return bits;
}

// The steps over the integers: the reducers of P's L as their primitive integer multiples in Z,
// a ring over the integers on P's power-product monoid.
class IntegerRoute
{
public:
    IntegerRoute(const SparsePolyRing& P, const std::vector<RingElem>& L)
        : myP(P), myZ(NewPolyRing_DMP(RingZ(), PPM(P))), mySearch(P, L)
    {
        myReducers.reserve(L.size());
        for (const RingElem& g : L) {
            myReducers.push_back(TimesCommonDenom(g, myZ));
            myZ->myRemoveBigContent(raw(myReducers.back()));
        }
    }

    // Appends to ans (in P) the remainder of f (nonzero, in P) by the reducers, term by term.
    void mySteps(RingElem& ans, ConstRefRingElem f) const
    {
        const ring& Q = CoeffRing(myP);
        // active = lambda * (the active part of the steps over the field), from the start on.
        RingElem start = TimesCommonDenom(f, myZ);
        const RingElem c0 = content(start);
        myZ->myDivByCoeff(raw(start), raw(c0));
        RingElem lambda = AsRational(Q, CommonDenom(f)) / AsRational(Q, c0);
        geobucket active(myZ);
        active.myAddClear(start, static_cast<std::uint32_t>(NumTerms(f)));
        RingElem term(myZ);
        RingElem scale(RingZ());
        std::vector<std::int32_t> e;
        std::int32_t steps = 0;
        while (!IsZero(active)) {
            exponents(e, LPP(active));
            const std::size_t reducer = mySearch.myFind(LPP(active), e);
            if (reducer == myReducers.size()) {
                MoveLM(term, active);
                const RingElem a = AsRational(Q, LC(term)) / lambda;
                myP->myPushBack(raw(ans), raw(a), raw(LPP(term)));
                myZ->myAssignZero(raw(term));
                continue;
            }
            ReductionStepGCD(active, myReducers[reducer], scale, mySearch.myLength(reducer));
            if (!IsOne(scale))
                lambda *= AsRational(Q, scale);
            if (++steps == ourContentInterval && !IsZero(active)) {
                steps = 0;
                const RingElem c = content(active);
                if (!IsOne(c)) {
                    active.myDivByCoeff(c);
                    lambda /= AsRational(Q, c);
                }
            }
        }
    }

private:
    SparsePolyRing myP;
    SparsePolyRing myZ;
    ReducerSearch mySearch;
    std::vector<RingElem> myReducers;
};

} // namespace

namespace NormalRemainder {

RingElem ByFieldSteps(ConstRefRingElem f, const std::vector<RingElem>& L)
{
    const SparsePolyRing P = AsSparsePolyRing(owner(f));
    const ReducerSearch search(P, L);
    ReductionCog F = NewGeobucketFieldCog(P);
    RingElem tmp(f);
    F->myAssignReset(tmp);
    std::vector<std::int32_t> active;
    for (;;) {
        while (!F->IamDone()) {
            exponents(active, F->myActiveLPP());
            const std::size_t reducer = search.myFind(F->myActiveLPP(), active);
            if (reducer == L.size())
                break;
            F->myReduce(L[reducer], search.myLength(reducer));
        }
        if (F->IamDone())
            break;
        F->myMoveToNextLM();
    }
    RingElem ans(P);
    F->myRelease(ans);
    return ans;
}

bool TakesIntegerSteps(ConstRefRingElem f, const std::vector<RingElem>& L)
{
    if (IsZero(f) || L.empty() || !IsSparsePolyRing(owner(f)))
        return false;
    const SparsePolyRing P = AsSparsePolyRing(owner(f));
    if (!IsQQ(CoeffRing(P)))
        return false;
    bool denominators = false;
    ZZ n;
    for (const RingElem& g : L) {
        if (owner(g) != P || IsZero(g))
            return false;
        const ConstRefRingElem c = LC(g);
        for (PolyIter it = BeginIter(g); !denominators && !IsEnded(it); ++it)
            denominators = !IsInteger(n, coeff(it) / c);
    }
    return denominators;
}

// NB: the gcds of the rational arithmetic grow costly beyond two words a coefficient, while the
// steps over the integers multiply by the small leading coefficients of the reducers.
bool IsWorthIntegerSteps(ConstRefRingElem f)
{
    const std::size_t rational = RationalBits(f);
    if (rational <= ourSwitchBitsPerTerm * static_cast<std::size_t>(NumTerms(f)))
        return false;
    return IntegerBits(f) < ourIntegerGain * rational;
}

RingElem ByIntegerSteps(ConstRefRingElem f, const std::vector<RingElem>& L)
{
    if (!TakesIntegerSteps(f, L))
        ZARTA_THROW(ERR::BadArg, "NormalRemainder::ByIntegerSteps");
    const SparsePolyRing P = AsSparsePolyRing(owner(f));
    IntegerRoute route(P, L);
    RingElem ans(P);
    route.mySteps(ans, f);
    return ans;
}

RingElem ByMixedSteps(ConstRefRingElem f, const std::vector<RingElem>& L, bool* switched)
{
    if (!TakesIntegerSteps(f, L))
        ZARTA_THROW(ERR::BadArg, "NormalRemainder::ByMixedSteps");
    const SparsePolyRing P = AsSparsePolyRing(owner(f));
    if (switched != nullptr)
        *switched = false;
    const ReducerSearch search(P, L);
    geobucket active(P);
    RingElem tmp(f);
    active.myAddClear(tmp, static_cast<std::uint32_t>(NumTerms(f)));
    RingElem ans(P);
    RingElem term(P);
    std::vector<std::int32_t> e;
    std::int64_t steps = 0;
    std::int64_t check = ourFirstCheck;
    while (!IsZero(active)) {
        exponents(e, LPP(active));
        const std::size_t reducer = search.myFind(LPP(active), e);
        if (reducer == L.size()) {
            MoveLM(term, active);
            P->myAppendClear(raw(ans), raw(term));
            continue;
        }
        ReductionStep(active, L[reducer], search.myLength(reducer));
        if (++steps < check)
            continue;
        check *= 2;
        RingElem a(P);
        AddClear(a, active);
        if (IsZero(a))
            break;
        if (IsWorthIntegerSteps(a)) {
            if (switched != nullptr)
                *switched = true;
            IntegerRoute route(P, L);
            route.mySteps(ans, a);
            return ans;
        }
        active.myAddClear(a, static_cast<std::uint32_t>(NumTerms(a)));
    }
    return ans;
}

} // namespace NormalRemainder

RingElem NR(ConstRefRingElem f, const std::vector<RingElem>& L)
{
    if (IsZero(f))
        return RingElem(f);
    if (NormalRemainder::TakesIntegerSteps(f, L))
        return NormalRemainder::ByMixedSteps(f, L);
    return NormalRemainder::ByFieldSteps(f, L);
}

} // namespace Zarta

// Derivatives, substitution of integers for variables, and evaluation of multivariate integer
// polynomials.
#include "FactorizerDMPZ.h"

#include "FactorizerDMPZPrivate.h"
#include "FactorizerHolders.h"

#include "numbers/GMPLimits.h"

#include "Zarta/error.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

using namespace DMPZDetail;

// Derives images of sparse integer polynomials, either partial derivatives or the results of
// putting integers in place of variables, and leaves the input lists unchanged. Powers of the
// integers come from a DMPZPowerTable built for one polynomial and one point, which refuses
// oversized powers before computing them. DMPZSubstitution splits the work: its constructor sorts
// and groups terms by the mask alone, so myApply can run for many points. It keeps pointers to the
// nodes of f, which must therefore outlive it unchanged. DMPZsubstByMerging instead makes a term
// for each surviving input term and leaves the merging to the sort.
DMPZ DMPZderiv(const DMPZnode* f, std::int32_t i)
{
    CheckVar(i, "DMPZderiv");
    ListBuilder result;
    for (; f != nullptr; f = f->myNext) {
        // Terms free of variable i have derivative zero. The others all lose one from the same
        // exponent, so distinct terms stay distinct and keep their lexicographic order, and no
        // sort is needed.
        if (f->myExps[i] <= 0)
            continue;
        DMPZ t = NewTermCopy(f->myCoeff, f->myExps);
        result.myAppend(t);
        // The factor is the exponent before it is lowered: 5x^3 gives 15x^2.
        mpz_mul_si(t->myCoeff, t->myCoeff, t->myExps[i]);
        --t->myExps[i];
    }
    return result.myRelease();
}

namespace {

// Degrees up to this get a dense table of powers; higher ones only the powers that occur.
constexpr DMPZexp DensePowerDegree = 1 << 12;

// Refuses v^e before GMP would have to build a number beyond the library's bound.
void CheckPower(DMPZval v, DMPZexp e)
{
    TmpInt base(static_cast<long>(v));
    // Powers of 0, 1 and -1 never grow, and an exponent of at most 1 builds nothing larger than
    // the base, so these cases skip the bound.
    if (e > 1 && mpz_cmpabs_ui(base.get(), 1) > 0 &&
        GMPLimits::PowerTooBig(base.get(), static_cast<std::uint64_t>(e)))
        ZARTA_THROW(ERR::ArgTooBig, "DMPZeval");
}

// N = v^e.
void PowerOf(mpz_ptr N, DMPZval v, DMPZexp e)
{
    CheckPower(v, e);
    TmpInt base(static_cast<long>(v));
    mpz_pow_ui(N, base.get(), static_cast<unsigned long>(e));
}

} // namespace

// Each selected variable gets either a dense vector or a sparse map, and myPower tells them apart
// by whether the vector is empty. A null mask selects all variables except skip, and a skip of -1
// leaves none out.
DMPZPowerTable::DMPZPowerTable(const DMPZnode* f, const DMPZval* vals, const int* mask,
                               std::int32_t skip)
    : myDense(NumVars()), mySparse(NumVars())
{
    std::vector<DMPZexp> degrees(NumVars(), 0);
    DMPZmax_exps(degrees.data(), f);
    for (std::int32_t i = 0; i < NVARS; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (i == skip || (mask != nullptr && mask[k] == 0))
            continue;
        if (degrees[k] <= DensePowerDegree) {
            // Checking the highest power is enough, since no lower power of the same integer is
            // larger in absolute value.
            CheckPower(vals[k], degrees[k]);
            // The extra entry holds the power 0, so the vector is non-empty even for degree 0.
            // Value 3 with degree 4 gives 1, 3, 9, 27, 81.
            std::vector<Value> powers(static_cast<std::size_t>(degrees[k]) + 1);
            mpz_set_ui(powers[0].get(), 1);
            for (std::size_t e = 1; e < powers.size(); ++e)
                mpz_mul_si(powers[e].get(), powers[e - 1].get(), static_cast<long>(vals[k]));
            myDense[k] = std::move(powers);
            continue;
        }
        for (const DMPZnode* t = f; t != nullptr; t = t->myNext) {
            const DMPZexp e = t->myExps[i];
            if (mySparse[k].count(e) != 0)
                continue;
            PowerOf(mySparse[k][e].get(), vals[k], e);
        }
    }
}

// No check is made: i must be a variable the table was built for, and e an exponent that occurs in
// f, since an absent sparse entry would dereference the map's end.
mpz_srcptr DMPZPowerTable::myPower(std::int32_t i, DMPZexp e) const noexcept
{
    const std::size_t k = static_cast<std::size_t>(i);
    if (!myDense[k].empty())
        return myDense[k][static_cast<std::size_t>(e)].get();
    return mySparse[k].find(e)->second.get();
}

DMPZSubstitution::DMPZSubstitution(const DMPZnode* f, const int* mask)
    : myF(f), myMask(mask, mask + NumVars())
{
    // The terms grouped by their exponents of the variables kept, in decreasing lexicographic
    // order of those: each group gives one term of the image, its sum computed in place, so
    // that only the image's terms are made (the groups are large: a two-variable image of a
    // polynomial in many variables has few terms).
    for (std::size_t i = 0; i < NumVars(); ++i)
        if (mask[i] == 0)
            myKept.push_back(i);
    for (const DMPZnode* t = f; t != nullptr; t = t->myNext)
        myTerms.push_back(t);
    // NB: the order within a group is free (its sum is exact), so any sort serves.  When the
    // exponents kept fit one word together, the terms are sorted by that word.
    std::vector<DMPZexp> maxExps(NumVars(), 0);
    DMPZmax_exps(maxExps.data(), f);
    std::vector<int> bits;
    int totalBits = 0;
    for (const std::size_t i : myKept) {
        int b = 1;
        // Finds the least width, at least one bit, that holds the largest exponent: a maximum of 5
        // takes 3 bits.
        while (b < 32 && (std::int64_t{maxExps[i]} >> b) != 0)
            ++b;
        bits.push_back(b);
        totalBits += b;
    }
    if (totalBits <= 64) {
        std::vector<std::pair<std::uint64_t, const DMPZnode*>> keyed;
        keyed.reserve(myTerms.size());
        for (const DMPZnode* t : myTerms) {
            std::uint64_t key = 0;
            // Earlier variables land in higher bits, so comparing keys as integers is the
            // lexicographic comparison of myCompareKept. With widths 3 and 2, exponents (4,1) give
            // 17 and (3,2) give 14.
            for (std::size_t k = 0; k < myKept.size(); ++k)
                key = (key << bits[k]) | static_cast<std::uint64_t>(t->myExps[myKept[k]]);
            keyed.emplace_back(key, t);
        }
        std::sort(keyed.begin(), keyed.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t k = 0; k < keyed.size(); ++k)
            myTerms[k] = keyed[k].second;
    } else {
        std::sort(myTerms.begin(), myTerms.end(),
                  [this](const DMPZnode* a, const DMPZnode* b) { return myCompareKept(a, b) > 0; });
    }
    for (std::size_t k = 0; k < myTerms.size(); ++k)
        if (k == 0 || myCompareKept(myTerms[k - 1], myTerms[k]) != 0)
            myGroupStarts.push_back(k);
    // The closing entry makes group g the range from start g up to start g+1. For f = 0 it is the
    // sole entry, so there are no groups.
    myGroupStarts.push_back(myTerms.size());
    std::int32_t replaced = 0;
    for (std::size_t i = 0; i < NumVars(); ++i)
        if (mask[i] != 0 && maxExps[i] > 0) {
            myHornerVar = static_cast<std::int32_t>(i);
            ++replaced;
        }
    // Horner's rule needs exactly one replaced variable that really occurs; otherwise -1 sends
    // myApply to the table of powers.
    if (replaced != 1) {
        myHornerVar = -1;
        return;
    }
    const std::size_t h = static_cast<std::size_t>(myHornerVar);
    // Horner's rule reads exponents downwards. Sorting inside each group leaves the order of the
    // groups intact.
    for (std::size_t g = 0; g + 1 < myGroupStarts.size(); ++g)
        std::sort(
            myTerms.begin() + static_cast<std::ptrdiff_t>(myGroupStarts[g]),
            myTerms.begin() + static_cast<std::ptrdiff_t>(myGroupStarts[g + 1]),
            [h](const DMPZnode* a, const DMPZnode* b) { return a->myExps[h] > b->myExps[h]; });
}

int DMPZSubstitution::myCompareKept(const DMPZnode* a, const DMPZnode* b) const noexcept
{
    for (const std::size_t i : myKept)
        if (a->myExps[i] != b->myExps[i])
            return a->myExps[i] > b->myExps[i] ? 1 : -1;
    return 0;
}

DMPZ DMPZSubstitution::myApply(const DMPZval* vals) const
{
    // NB the table is made also for Horner's rule: it refuses the powers too large to be made.
    const DMPZPowerTable powers(myF, vals, myMask.data(), -1);
    ListBuilder result;
    TmpInt sum, c;
    const std::size_t h = static_cast<std::size_t>(std::max(myHornerVar, 0));
    const DMPZval a = myHornerVar >= 0 ? vals[h] : 0;
    // sum := sum * a^e, e >= 1.
    const auto shift = [&](DMPZexp e) {
        if (e == 1) {
            mpz_mul_si(sum.get(), sum.get(), static_cast<long>(a));
        } else {
            mpz_set_si(c.get(), static_cast<long>(a));
            mpz_pow_ui(c.get(), c.get(), static_cast<unsigned long>(e));
            mpz_mul(sum.get(), sum.get(), c.get());
        }
    };
    for (std::size_t g = 0; g + 1 < myGroupStarts.size(); ++g) {
        mpz_set_ui(sum.get(), 0);
        if (myHornerVar >= 0) {
            DMPZexp previous = myTerms[myGroupStarts[g]]->myExps[h];
            // For 2x^5 + 3x^2 at 2, the sum starts at 2, the gap of 3 makes it 16, adding 3 gives
            // 19, and the final shift by 2 gives 76. Equal exponents are added without a shift.
            for (std::size_t k = myGroupStarts[g]; k < myGroupStarts[g + 1]; ++k) {
                const DMPZnode* t = myTerms[k];
                if (t->myExps[h] < previous && mpz_sgn(sum.get()) != 0)
                    shift(previous - t->myExps[h]);
                previous = t->myExps[h];
                mpz_add(sum.get(), sum.get(), t->myCoeff);
            }
            if (previous > 0 && mpz_sgn(sum.get()) != 0)
                shift(previous);
        }
        for (std::size_t k = myGroupStarts[g]; k < myGroupStarts[g + 1] && myHornerVar < 0; ++k) {
            const DMPZnode* t = myTerms[k];
            mpz_set(c.get(), t->myCoeff);
            for (std::int32_t i = 0; i < NVARS && mpz_sgn(c.get()) != 0; ++i)
                if (myMask[static_cast<std::size_t>(i)] != 0 && t->myExps[i] != 0)
                    mpz_mul(c.get(), c.get(), powers.myPower(i, t->myExps[i]));
            mpz_add(sum.get(), sum.get(), c.get());
        }
        // A group whose terms cancel gives no term, so the image holds no zero coefficients. As
        // groups come in decreasing order with distinct kept exponents, the list needs no further
        // sort.
        if (mpz_sgn(sum.get()) != 0) {
            const DMPZnode* first = myTerms[myGroupStarts[g]];
            DMPZexp* exps = DMPZnew_exps();
            for (const std::size_t i : myKept)
                exps[i] = first->myExps[i];
            result.myAppend(DMPZterm(sum.get(), exps));
        }
    }
    return result.myRelease();
}

DMPZ DMPZsubst(const DMPZnode* f, const DMPZval* vals, const int* mask)
{
    // With no variable replaced that occurs, the image is f itself, sorted with like terms
    // merged.
    bool replaces = false;
    for (const DMPZnode* t = f; t != nullptr && !replaces; t = t->myNext)
        for (std::size_t i = 0; i < NumVars() && !replaces; ++i)
            replaces = mask[i] != 0 && t->myExps[i] != 0;
    // The zero polynomial also takes this path, and vals is not read.
    if (!replaces)
        return DMPZsort(DMPZcopy(f), DMPZcmp_lex);
    return DMPZSubstitution(f, mask).myApply(vals);
}

DMPZ DMPZsubstByMerging(const DMPZnode* f, const DMPZval* vals, const int* mask)
{
    const DMPZPowerTable powers(f, vals, mask, -1);
    ListBuilder result;
    TmpInt c;
    for (; f != nullptr; f = f->myNext) {
        mpz_set(c.get(), f->myCoeff);
        for (std::int32_t i = 0; i < NVARS && mpz_sgn(c.get()) != 0; ++i)
            if (mask[i] != 0 && f->myExps[i] != 0)
                mpz_mul(c.get(), c.get(), powers.myPower(i, f->myExps[i]));
        // A replaced variable with value 0 removes the term before a node is made for it.
        if (mpz_sgn(c.get()) == 0)
            continue;
        DMPZ t = NewTermCopy(c.get(), f->myExps);
        result.myAppend(t);
        for (std::size_t i = 0; i < NumVars(); ++i)
            if (mask[i] != 0)
                t->myExps[i] = 0;
    }
    // Clearing the replaced exponents can make terms alike or put them out of order: x*y + x*z
    // with y and z replaced leaves two terms in x for the sort to merge.
    return DMPZsort(result.myRelease(), DMPZcmp_lex);
}

void DMPZeval(mpz_ptr N, const DMPZnode* f, const DMPZval* vals)
{
    const DMPZPowerTable powers(f, vals, nullptr, -1);
    TmpInt sum, c;
    for (; f != nullptr; f = f->myNext) {
        mpz_set(c.get(), f->myCoeff);
        for (std::int32_t i = 0; i < NVARS && mpz_sgn(c.get()) != 0; ++i)
            if (f->myExps[i] != 0)
                mpz_mul(c.get(), c.get(), powers.myPower(i, f->myExps[i]));
        mpz_add(sum.get(), sum.get(), c.get());
    }
    // N is written only once the sum is complete, so a refused power leaves its old value in
    // place.
    mpz_set(N, sum.get());
}

void DMPZmonomial_value(mpz_ptr N, const DMPZexp* exps, const DMPZval* vals)
{
    // Starting from 1 gives the empty product for a monomial with all exponents 0. Exponents
    // (2,0,1) at (3,7,5) give 45.
    TmpInt value(1);
    for (std::size_t i = 0; i < NumVars(); ++i)
        MulByPower(value.get(), vals[i], exps[i]);
    mpz_set(N, value.get());
}

} // namespace FactorizerNS
} // namespace Zarta

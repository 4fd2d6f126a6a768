// Products of long polynomials with inline order vectors by accumulation in a hash table keyed
// by order vector: every product of two terms is added to its slot, and the slots are sorted
// once at the end, instead of merging each partial product into a geobucket.  The terms are
// taken in groups by the first entry of their products; the box sums, the vector kernels and
// the limb products that the dispatch below chooses are defined in the headers FastProduct.h
// gathers.
#ifndef ZARTA_POLYNOMIALS_HASHPRODUCT_H
#define ZARTA_POLYNOMIALS_HASHPRODUCT_H

#include "Zarta/LibraryInterrupt.h"
#include "Zarta/QQ.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/ZZ.h"
#include "Zarta/convert.h"
#include "Zarta/ring.h"

#include "polynomials/DigitKernels.h"
#include "polynomials/DistrMPoly.h"
#include "polynomials/IntegerCoeffs.h"
#include "polynomials/ProductAccumulators.h"
#include "polynomials/ProductTable.h"

#include <gmp.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

namespace Zarta::DistrMPolyNS {

// Below this many term products the geobucket product is as fast.
constexpr std::uint64_t ourHashProductMinPairs = 512;
// Order vectors of at most this many words have a table of their own size.
constexpr std::int32_t ourHashProductMaxWords = 4;

// The interrupt poll of a long product: once every ourPollPairs term products counted.
class ProductInterruptPoll
{
public:
    static constexpr std::uint64_t ourPollPairs = std::uint64_t{1} << 16;

    void myCount(std::uint64_t pairs)
    {
        myPairs += pairs;
        if (myPairs >= ourPollPairs) {
            myPairs = 0;
            CheckForInterrupt("polynomial product");
        }
    }

private:
    std::uint64_t myPairs = 0;
};

// Groups of term pairs of at most this many run pairs are formed; more mean many tiny groups.
constexpr std::size_t ourHashProductMaxRunPairs = std::size_t{1} << 16;

template <typename Ctx> class HashProduct
{
public:
    using Poly = DistrMPoly<Ctx>;
    using Summand = typename Ctx::Summand;

    // ans := x*y when the table product applies (order vectors of few words, no entry of a
    // product reaching 65535, enough term products); false, ans untouched, otherwise.
    static bool Compute(Poly& ans, const Poly& x, const Poly& y)
    {
        const Ctx& C = x.myContext();
        const OrdvArith::base& OA = C.myArith();
        const std::int32_t W = OA.myOrdvWords();
        if (W > ourHashProductMaxWords || OA.myOrdvWordsForCmp() != W)
            return false;
        HashProduct P(C, x, y);
        if (P.myXs.size() * P.myYs.size() < ourHashProductMinPairs || !P.myEntriesFit())
            return false;
        P.myMakeGroups();
        P.myMakeEntries();
        switch (W) {
        case 1:
            return P.myRun<1>(ans);
        case 2:
            return P.myRun<2>(ans);
        case 3:
            return P.myRun<3>(ans);
        default:
            return P.myRun<4>(ans);
        }
    }

private:
    // Consecutive terms with the same first order-vector entry (indices [myBegin, myEnd)).
    struct Run
    {
        std::uint32_t myValue;
        std::size_t myBegin;
        std::size_t myEnd;
    };
    // The pairs of runs whose products share their first entry; the groups come in decreasing
    // order of that entry, so each group's terms follow those of the groups before it.
    using Group = std::vector<std::pair<std::size_t, std::size_t>>;

    HashProduct(const Ctx& C, const Poly& x, const Poly& y) : myC(C)
    {
        for (const Summand* s = x.myFirst(); s != nullptr; s = s->myNext)
            myXs.push_back(s);
        for (const Summand* s = y.myFirst(); s != nullptr; s = s->myNext)
            myYs.push_back(s);
    }

    static std::uint32_t FirstEntry(const Summand* s) noexcept
    {
        return OrdvArith::base::myOrdvEntry(Ctx::Ordv(s), 0);
    }

    static std::vector<Run> Runs(const std::vector<const Summand*>& v)
    {
        std::vector<Run> runs;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::uint32_t e = FirstEntry(v[i]);
            if (runs.empty() || runs.back().myValue != e)
                runs.push_back({e, i, i + 1});
            else
                runs.back().myEnd = i + 1;
        }
        return runs;
    }

    // Whether every entry of every product stays below 65535: the entries of a product are the
    // sums of the factors' entries, so the largest entries decide.
    bool myEntriesFit() const
    {
        const OrdvArith::base& OA = myC.myArith();
        const std::int32_t n = OA.myNumIndets();
        for (std::int32_t k = 0; k < n; ++k) {
            std::uint32_t mx = 0;
            std::uint32_t my = 0;
            for (const Summand* s : myXs)
                mx = std::max(mx, OrdvArith::base::myOrdvEntry(Ctx::Ordv(s), k));
            for (const Summand* s : myYs)
                my = std::max(my, OrdvArith::base::myOrdvEntry(Ctx::Ordv(s), k));
            if (mx + my >= 65535)
                return false;
        }
        return true;
    }

    // Groups by the first entry of the products, so that one group's table stays small; one
    // group of everything when there would be too many.
    void myMakeGroups()
    {
        myXRuns = Runs(myXs);
        myYRuns = Runs(myYs);
        if (myXRuns.size() * myYRuns.size() > ourHashProductMaxRunPairs) {
            // NB: the one group's products no longer share their first entry, so its box (if
            // any) spans that entry too.
            myFirstIsFixed = false;
            myXRuns = {{0, 0, myXs.size()}};
            myYRuns = {{0, 0, myYs.size()}};
        }
        std::vector<std::pair<std::uint32_t, std::pair<std::size_t, std::size_t>>> pairs;
        for (std::size_t a = 0; a < myXRuns.size(); ++a)
            for (std::size_t b = 0; b < myYRuns.size(); ++b)
                pairs.push_back({myXRuns[a].myValue + myYRuns[b].myValue, {a, b}});
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const auto& p, const auto& q) { return p.first > q.first; });
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            if (k == 0 || pairs[k].first != pairs[k - 1].first)
                myGroups.emplace_back();
            myGroups.back().push_back(pairs[k].second);
        }
    }

    // The entries of the order vectors and their bounds in each run (myXEntries and so on).
    void myMakeEntries()
    {
        const auto L = static_cast<std::size_t>(myC.myArith().myNumIndets());
        const auto make = [L](const std::vector<const Summand*>& terms,
                              const std::vector<Run>& runs, std::vector<std::uint32_t>& entries,
                              std::vector<std::uint32_t>& lo, std::vector<std::uint32_t>& hi) {
            entries.resize(terms.size() * L);
            for (std::size_t i = 0; i < terms.size(); ++i)
                for (std::size_t k = 0; k < L; ++k)
                    entries[i * L + k] = OrdvArith::base::myOrdvEntry(Ctx::Ordv(terms[i]),
                                                                      static_cast<std::int32_t>(k));
            lo.assign(runs.size() * L, 0xFFFFFFFFu);
            hi.assign(runs.size() * L, 0);
            for (std::size_t r = 0; r < runs.size(); ++r)
                for (std::size_t i = runs[r].myBegin; i < runs[r].myEnd; ++i)
                    for (std::size_t k = 0; k < L; ++k) {
                        lo[r * L + k] = std::min(lo[r * L + k], entries[i * L + k]);
                        hi[r * L + k] = std::max(hi[r * L + k], entries[i * L + k]);
                    }
        };
        make(myXs, myXRuns, myXEntries, myXRunLo, myXRunHi);
        make(myYs, myYRuns, myYEntries, myYRunLo, myYRunHi);
    }

    // The largest number of term pairs of a group.
    std::size_t myLargestGroup() const
    {
        std::size_t largest = 0;
        for (const Group& g : myGroups) {
            std::size_t n = 0;
            for (const auto& [a, b] : g)
                n += (myXRuns[a].myEnd - myXRuns[a].myBegin) *
                     (myYRuns[b].myEnd - myYRuns[b].myBegin);
            largest = std::max(largest, n);
        }
        return largest;
    }

    template <int W> bool myRun(Poly& ans)
    {
        if constexpr (std::is_same_v<typename Ctx::Coeff, std::uint32_t>) {
            // Coefficients that are the residues themselves.
            myResidueProduct<W>(
                ans, myC.myFp().myModulus(), [](const Summand* s) { return s->myCoeff; },
                [](Summand* s, std::uint32_t r) { s->myCoeff = r; });
            return true;
        } else {
            const ring& K = myC.myRing();
            if (IsZZ(K) || IsQQ(K)) {
                myMakeIntegers();
                if (!(myDigitProduct<W>(ans) || myIntegerProduct<W>(ans) || myLimbProduct<W>(ans)))
                    myBigIntegerProduct<W>(ans);
                if (!IsOne(myDenominator)) {
                    const IntegerCoeffs Z(K);
                    for (Summand* s = ans.myMutableFirst(); s != nullptr; s = s->myNext)
                        Z.myDivide(RawPtr(s->myCoeff), mpzref(myDenominator));
                }
                return true;
            }
            if (IsRingFp(K)) {
                // Values of a small prime field, each a pool slice holding its residue.
                std::uint32_t modulus = 0;
                (void)IsConvertible(modulus, characteristic(K)); // a prime below 46338
                myResidueProduct<W>(
                    ans, modulus,
                    [](const Summand* s) {
                        return *static_cast<const std::uint32_t*>(
                            static_cast<const void*>(s->myCoeff));
                    },
                    [](Summand* s, std::uint32_t r) {
                        *static_cast<std::uint32_t*>(static_cast<void*>(s->myCoeff)) = r;
                    });
                return true;
            }
            myRingProduct<W>(ans);
            return true;
        }
    }

    // The integer coefficients of x and y into myXz and myYz: the integers themselves, or over
    // the rationals the numerators over the least common denominator of each factor, whose
    // product is then myDenominator.
    void myMakeIntegers()
    {
        const IntegerCoeffs Z(myC.myRing());
        myScaled.reserve(myXs.size() + myYs.size());
        ZZ q;
        const auto make = [&](const std::vector<const Summand*>& terms,
                              std::vector<mpz_srcptr>& z) {
            ZZ d(1);
            if (Z.myIsQQ())
                for (const Summand* s : terms)
                    mpz_lcm(mpzref(d), mpzref(d),
                            IntegerCoeffs::Denominator(ConstRawPtr(s->myCoeff)));
            z.resize(terms.size());
            for (std::size_t i = 0; i < terms.size(); ++i) {
                const ConstRawPtr c(terms[i]->myCoeff);
                if (IsOne(d)) {
                    z[i] = Z.myNumerator(c);
                    continue;
                }
                mpz_divexact(mpzref(q), mpzref(d), IntegerCoeffs::Denominator(c));
                myScaled.emplace_back();
                mpz_mul(mpzref(myScaled.back()), Z.myNumerator(c), mpzref(q));
                z[i] = mpzref(myScaled.back());
            }
            myDenominator *= d;
        };
        make(myXs, myXz);
        make(myYs, myYz);
    }

    // For each group in turn: every term product added to its slot by accumulate(slot, isNew,
    // i, j), then collect(table, result) appends the group's terms to result.
    template <int W, typename Acc, typename Accumulate, typename Collect>
    void myCompute(Poly& ans, Accumulate accumulate, Collect collect,
                   std::function<void(Acc&)> release = {}) const
    {
        myCompute<W, Acc, Accumulate, Collect, std::uint32_t>(ans, accumulate, collect, nullptr,
                                                              nullptr, std::move(release));
    }

    // As above; when xv and yv are given (machine coefficients of the terms of x and y, whose
    // products an Acc adds exactly), groups whose products span a small box are summed there.
    template <int W, typename Acc, typename Accumulate, typename Collect, typename C>
    void myCompute(Poly& ans, Accumulate accumulate, Collect collect, const std::vector<C>* xv,
                   const std::vector<C>* yv, std::function<void(Acc&)> release) const
    {
        // NB: a small table that grows to the largest group stays in the cache.
        ProductTable<W, Acc> T(std::min<std::size_t>(myLargestGroup(), 4096), release);
        Poly result(myC);
        OrdvWord key[W];
        // The order vectors side by side, so that the inner loop reads no summand.
        std::vector<OrdvWord> xk(W * myXs.size());
        std::vector<OrdvWord> yk(W * myYs.size());
        for (std::size_t i = 0; i < myXs.size(); ++i)
            for (int w = 0; w < W; ++w)
                xk[W * i + w] = Ctx::Ordv(myXs[i])[w];
        for (std::size_t j = 0; j < myYs.size(); ++j)
            for (int w = 0; w < W; ++w)
                yk[W * j + w] = Ctx::Ordv(myYs[j])[w];
        std::vector<Acc> box;
        std::vector<std::uint32_t> touched;
        for (const Group& g : myGroups) {
            if constexpr (std::is_arithmetic_v<Acc> || std::is_same_v<Acc, Int128> ||
                          std::is_same_v<Acc, Acc192>) {
                if (xv != nullptr && myBoxGroup<W>(g, result, box, touched, *xv, *yv, collect))
                    continue;
            }
            for (const auto& [a, b] : g) {
                const Run& xr = myXRuns[a];
                const Run& yr = myYRuns[b];
                for (std::size_t i = xr.myBegin; i < xr.myEnd; ++i) {
                    myPoll.myCount(yr.myEnd - yr.myBegin);
                    const OrdvWord* ka = &xk[W * i];
                    for (std::size_t j = yr.myBegin; j < yr.myEnd; ++j) {
                        const OrdvWord* kb = &yk[W * j];
                        for (int w = 0; w < W; ++w)
                            key[w] = ka[w] + kb[w];
                        bool isNew = false;
                        Acc& acc = T.myFind(key, isNew);
                        accumulate(acc, isNew, i, j);
                    }
                }
            }
            collect(T, result);
            T.myClear();
        }
        swap(ans, result);
    }

    // The box of one group: within a group the first order-vector entry is fixed, and the
    // other entries of its products range over lo[k] .. hi[k]; slot of a product = offset(x
    // term) + offset(y term) - base.
    struct BoxShape
    {
        std::vector<std::uint32_t> lo;
        std::vector<std::uint32_t> hi;
        // Strides with entry 1 most significant, so that slot order is term order.
        std::vector<std::uint64_t> stride;
        std::uint64_t size = 1;
        std::uint64_t base = 0;
        // The first entry the box spans: 1 when the group's products share entry 0 (then
        // first), 0 when they do not.
        std::size_t from = 1;
        // The first entry of the group's products, when they share it.
        std::uint32_t first = 0;
    };

    // Appends to result the terms of the sorted slots whose coefficient setCoeff(summand, acc)
    // leaves nonzero.
    template <int W, typename Acc, typename SetCoeff>
    void myAppendSlots(ProductTable<W, Acc>& T, Poly& result, SetCoeff setCoeff) const
    {
        for (auto* slot : T.mySortedSlots()) {
            Summand* s = myC.myNewSummand();
            if (!setCoeff(s, slot->myAcc)) {
                myC.myFreeSummand(s);
                continue;
            }
            OrdvWord* v = Ctx::Ordv(s);
            for (int w = 0; w < W; ++w)
                v[w] = slot->myKey[w];
            result.myAppendNewSummand(s);
        }
    }

    // Residues modulo p: the products (each below 2^31) summed in 64 bits, reduced once at the
    // end.  read(s) is the residue of a factor's term; write(s, r) stores r in a new term.
    template <int W, typename Read, typename Write>
    void myResidueProduct(Poly& ans, std::uint64_t p, Read read, Write write) const
    {
        std::vector<std::uint32_t> xv;
        std::vector<std::uint32_t> yv;
        for (const Summand* s : myXs)
            xv.push_back(read(s));
        for (const Summand* s : myYs)
            yv.push_back(read(s));
        myCompute<W, std::uint64_t>(
            ans,
            [&xv, &yv](std::uint64_t& acc, bool, std::size_t i, std::size_t j) {
                AddProduct(acc, xv[i], yv[j]);
            },
            [this, p, write](ProductTable<W, std::uint64_t>& T, Poly& result) {
                myAppendSlots(T, result, [p, write](Summand* s, std::uint64_t acc) {
                    const auto r = static_cast<std::uint32_t>(acc % p);
                    write(s, r);
                    return r != 0;
                });
            },
            &xv, &yv, {});
    }

    // The box sums of a group (ProductBoxes.h).
    bool myBoxShape(const Group& g, BoxShape& box) const;
    std::uint64_t myBoxOffset(const BoxShape& box, const std::vector<std::uint32_t>& entries,
                              std::size_t i) const;
    void myBoxKey(const BoxShape& box, std::uint64_t slot, std::vector<std::uint32_t>& entries,
                  OrdvWord* key) const;
    void myBoxSegments(const BoxShape& box, const std::vector<std::uint32_t>& entries,
                       const Run& yr, std::vector<std::size_t>& order,
                       std::vector<std::pair<std::uint64_t, std::uint32_t>>& segments) const;
    template <int W, typename Acc, typename C, typename Collect>
    bool myBoxGroup(const Group& g, Poly& result, std::vector<Acc>& box,
                    std::vector<std::uint32_t>& touched, const std::vector<C>& xv,
                    const std::vector<C>& yv, Collect collect) const;

    // Integer coefficients summed by the vector kernels (DigitProduct.h).
    template <int W> bool myDigitProduct(Poly& ans) const;
    bool myAppendDigitSum(Poly& result, const IntegerCoeffs& Z, std::int64_t* digit,
                          std::size_t stride, int nd, bool isSigned,
                          std::vector<std::uint64_t>& words,
                          const std::vector<std::uint32_t>& entries) const;

    // Integer coefficients in machine accumulators or cut into limbs (LimbProduct.h).
    template <int W> bool myIntegerProduct(Poly& ans) const;
    template <int W, typename Acc>
    void myAccumulatedProduct(Poly& ans, const IntegerCoeffs& Z,
                              const std::vector<std::int64_t>& xv,
                              const std::vector<std::int64_t>& yv) const;
    static std::int64_t Limb(mpz_srcptr z, std::size_t k, std::size_t B);
    template <int W> bool myLimbProduct(Poly& ans) const;
    template <int W> void myBigIntegerProduct(Poly& ans) const;
    template <int W, typename Acc>
    void myLimbPasses(Poly& ans, const IntegerCoeffs& Z, const std::vector<const __mpz_struct*>& xz,
                      const std::vector<const __mpz_struct*>& yz, std::size_t xbits,
                      std::size_t ybits, std::size_t B) const;

    // Any coefficient ring: one value of it per slot, owned by the table until collected.
    template <int W> void myRingProduct(Poly& ans) const
    {
        const RingBase& K = *myC.myRing().myRawPtr();
        RingElem tmp(myC.myRing());
        myCompute<W, void*>(
            ans,
            [&](void*& acc, bool isNew, std::size_t i, std::size_t j) {
                if (isNew)
                    acc = K.myNew().myRawPtr();
                (void)K.myAddMulIsZero(RawPtr(acc), raw(tmp), ConstRawPtr(myXs[i]->myCoeff),
                                       ConstRawPtr(myYs[j]->myCoeff));
            },
            [&](ProductTable<W, void*>& T, Poly& result) {
                myAppendSlots(T, result, [&K](Summand* s, void*& acc) {
                    if (K.myIsZero(ConstRawPtr(acc)))
                        return false;
                    std::swap(s->myCoeff, acc);
                    return true;
                });
            },
            // NB: the table frees the values its slots hold, on every path.
            [&K](void*& acc) {
                if (acc != nullptr)
                    K.myDelete(RawPtr(acc));
                acc = nullptr;
            });
    }

    const Ctx& myC;
    std::vector<const Summand*> myXs;
    std::vector<const Summand*> myYs;
    std::vector<Run> myXRuns;
    std::vector<Run> myYRuns;
    std::vector<Group> myGroups;
    std::vector<std::uint32_t> myXEntries;
    std::vector<std::uint32_t> myYEntries;
    std::vector<std::uint32_t> myXRunLo;
    std::vector<std::uint32_t> myXRunHi;
    std::vector<std::uint32_t> myYRunLo;
    std::vector<std::uint32_t> myYRunHi;
    // The integer coefficients of the terms of x and y, over the rationals the numerators
    // over the common denominator of each factor (held in myScaled where not the
    // coefficients' own), and the product of the two denominators.
    std::vector<mpz_srcptr> myXz;
    std::vector<mpz_srcptr> myYz;
    std::vector<ZZ> myScaled;
    ZZ myDenominator{1};
    // The interrupt poll of every path.
    mutable ProductInterruptPoll myPoll;
    // Whether the products of each group share their first entry (false when too many run
    // pairs made the groups one).
    bool myFirstIsFixed = true;
};

} // namespace Zarta::DistrMPolyNS

#endif // ZARTA_POLYNOMIALS_HASHPRODUCT_H

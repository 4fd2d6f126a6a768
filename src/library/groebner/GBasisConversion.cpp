// The change of ordering of a Groebner basis of a zero-dimensional ideal: the power products
// of the target ordering are visited in increasing order, their normal forms by the given basis
// are tested for linear dependence on those of the earlier standard ones, and each dependence
// is an element of the target basis.
#include "groebner/GBasisConversion.h"

#include "Zarta/LibraryInterrupt.h"
#include "Zarta/PolyRing.h"
#include "Zarta/error.h"

#include <cstddef>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace Zarta {

namespace {

using Exponents = std::vector<std::int32_t>;

Exponents ExponentsOf(ConstRefPPMonoidElem pp)
{
    Exponents e;
    exponents(e, pp);
    return e;
}

bool IsDivisibleBy(const Exponents& a, const Exponents& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] < b[i])
            return false;
    return true;
}

bool IsDivisibleByAny(const Exponents& a, const std::vector<Exponents>& L)
{
    for (const Exponents& b : L)
        if (IsDivisibleBy(a, b))
            return true;
    return false;
}

} // namespace

std::int64_t NumStandardMonomials(const std::vector<Exponents>& Leads, std::int32_t n,
                                  std::int64_t limit)
{
    std::set<Exponents> seen;
    std::vector<Exponents> todo(1, Exponents(static_cast<std::size_t>(n), 0));
    seen.insert(todo.front());
    std::int64_t count = 0;
    while (!todo.empty()) {
        const Exponents e = todo.back();
        todo.pop_back();
        if (++count > limit)
            return limit + 1;
        for (std::size_t i = 0; i < e.size(); ++i) {
            Exponents f = e;
            ++f[i];
            if (!IsDivisibleByAny(f, Leads) && seen.insert(f).second)
                todo.push_back(std::move(f));
        }
    }
    return count;
}

namespace {

// f += c*g for a coefficient c.
void AddMul(RingElem& f, ConstRefRingElem c, ConstRefRingElem g)
{
    const SparsePolyRing P = AsSparsePolyRing(owner(f));
    const RingElem m = monomial(P, c, PPMonoidElem(PPM(P)));
    P->myAddMul(raw(f), raw(m), raw(g));
}

RingElem Scaled(ConstRefRingElem f, ConstRefRingElem c)
{
    RingElem ans(f);
    AsSparsePolyRing(owner(f))->myMulByCoeff(raw(ans), raw(c));
    return ans;
}

// A power product still to be visited: the product of the indeterminate var with the standard
// power product number from (none, var < 0, for 1).
struct Candidate
{
    PPMonoidElem myPP;
    Exponents myExps;
    std::ptrdiff_t myFrom;
    std::int32_t myVar;
};

// The vectors (normal forms in D) of the standard power products of the target, kept in
// echelon form by leading power product, each with the combination of target power products
// it stands for.
class EchelonForm
{
public:
    // v := v minus the combination of the rows that cancels its leading terms while they are
    // leading terms of rows; combo changes alike.
    void myReduce(RingElem& v, RingElem& combo) const
    {
        while (!IsZero(v)) {
            const auto it = myPivots.find(ExponentsOf(LPP(v)));
            if (it == myPivots.end())
                return;
            const RingElem c = -LC(v);
            AddMul(v, c, myRows[it->second]);
            AddMul(combo, c, myCombos[it->second]);
        }
    }

    // Adds the reduced non-zero v with its combination, made monic.
    void myInsert(const RingElem& v, const RingElem& combo)
    {
        const RingElem c = 1 / LC(v);
        myPivots.emplace(ExponentsOf(LPP(v)), myRows.size());
        myRows.push_back(Scaled(v, c));
        myCombos.push_back(Scaled(combo, c));
    }

private:
    std::map<Exponents, std::size_t> myPivots;
    PolyList myRows;
    PolyList myCombos;
};

} // namespace

bool IsZeroDimBasis(const PolyList& GB)
{
    const SparsePolyRing D = AsSparsePolyRing(owner(GB.front()));
    std::vector<bool> pure(static_cast<std::size_t>(NumIndets(D)), false);
    for (const RingElem& g : GB) {
        if (IsZero(g))
            continue;
        if (IsOne(LPP(g)))
            return true;
        std::int32_t i = 0;
        std::int32_t e = 0;
        if (IsIndetPosPower(i, e, LPP(g)))
            pure[static_cast<std::size_t>(i)] = true;
    }
    for (const bool p : pure)
        if (!p)
            return false;
    return true;
}

bool ConvertZeroDimBasis(PolyList& out, const PolyList& GB, const SparsePolyRing& P,
                         std::int64_t maxDim)
{
    const SparsePolyRing D = AsSparsePolyRing(owner(GB.front()));
    const std::int32_t n = NumIndets(D);
    if (CoeffRing(P) != CoeffRing(D))
        ZARTA_THROW(ERR::MixedCoeffRings, "ConvertZeroDimBasis");
    if (NumIndets(P) != n)
        ZARTA_THROW(ERR::MixedPPMs, "ConvertZeroDimBasis");
    if (!IsZeroDimBasis(GB))
        return false;
    std::vector<Exponents> sourceLeads;
    for (const RingElem& g : GB) {
        if (IsZero(g))
            continue;
        if (IsOne(LPP(g))) {
            PolyList ans(1, one(P));
            out.swap(ans);
            return true;
        }
        sourceLeads.push_back(ExponentsOf(LPP(g)));
    }
    if (NumStandardMonomials(sourceLeads, n, maxDim) > maxDim)
        return false;

    const PPMonoid& M = PPM(P);
    std::vector<Candidate> candidates;
    candidates.push_back(
        Candidate{PPMonoidElem(M), Exponents(static_cast<std::size_t>(n), 0), -1, -1});
    std::set<Exponents> visited;
    std::vector<Exponents> targetLeads;
    // The normal forms by GB of the standard power products of the target, in visiting order.
    PolyList normalForms;
    EchelonForm echelon;
    PolyList ans;
    while (!candidates.empty()) {
        CheckForInterrupt("ConvertZeroDimBasis");
        std::size_t best = 0;
        for (std::size_t k = 1; k < candidates.size(); ++k)
            if (cmp(candidates[k].myPP, candidates[best].myPP) < 0)
                best = k;
        const Candidate t = std::move(candidates[best]);
        candidates[best] = std::move(candidates.back());
        candidates.pop_back();
        if (!visited.insert(t.myExps).second || IsDivisibleByAny(t.myExps, targetLeads))
            continue;
        // NB: the normal form of x*s is that of x times the normal form of s, which keeps the
        // reductions short: every term is at most one indeterminate beyond a standard one.
        RingElem nf(D, 1);
        if (t.myFrom >= 0)
            nf = NR(indet(D, t.myVar) * normalForms[static_cast<std::size_t>(t.myFrom)], GB);
        RingElem v = nf;
        RingElem combo = monomial(P, 1, t.myPP);
        echelon.myReduce(v, combo);
        if (IsZero(v)) {
            // NB: every other term of combo is a standard power product visited earlier, so
            // smaller: the element is monic and reduced.
            targetLeads.push_back(t.myExps);
            ans.push_back(std::move(combo));
            continue;
        }
        echelon.myInsert(v, combo);
        const std::ptrdiff_t from = static_cast<std::ptrdiff_t>(normalForms.size());
        normalForms.push_back(std::move(nf));
        for (std::int32_t i = 0; i < n; ++i) {
            Exponents e = t.myExps;
            ++e[static_cast<std::size_t>(i)];
            if (visited.count(e) != 0 || IsDivisibleByAny(e, targetLeads))
                continue;
            candidates.push_back(Candidate{t.myPP * indet(M, i), std::move(e), from, i});
        }
    }
    out.swap(ans);
    return true;
}

} // namespace Zarta

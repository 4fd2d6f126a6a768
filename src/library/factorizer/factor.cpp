// Factorization of ring elements: integers through the integer factorizer, polynomials over the
// integers and the rationals through the factorizer's term-list entry, and the irreducibility
// test of polynomials built on it.
#include "Zarta/factor.h"

#include "FactorRingElem.h"
#include "FactorizerEntry.h"

#include "polynomials/IntegerCoeffs.h"

#include "Zarta/PPMonoid.h"
#include "Zarta/PolyRing.h"
#include "Zarta/QQ.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/error.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

TermList<ZZ> RingElemToTermList(ConstRefRingElem f)
{
    const SparsePolyRing P = AsSparsePolyRing(owner(f));
    TermList<ZZ> terms;
    std::vector<std::int32_t> exps;
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it) {
        ZZ c;
        if (!IsInteger(c, coeff(it)))
            ZARTA_THROW("coeff not in Z", "factorize");
        exponents(exps, PP(it));
        terms.push_back({c, std::vector<long>(exps.begin(), exps.end())});
    }
    return terms;
}

namespace {

// result := the sum of the terms, the exponents of the i-th term written into a vector of one
// entry per indeterminate by setExps(exps, i).
template <typename SetExps>
void AssignTerms(RefRingElem result, const TermList<ZZ>& terms, SetExps setExps)
{
    const SparsePolyRing P = AsSparsePolyRing(owner(result));
    std::vector<PPMonoidElem> pps;
    std::vector<std::size_t> order;
    std::vector<std::int32_t> exps;
    pps.reserve(terms.size());
    order.reserve(terms.size());
    for (std::size_t i = 0; i < terms.size(); ++i) {
        setExps(exps, i);
        pps.emplace_back(PPM(P), exps);
        order.push_back(i);
    }
    // Appending the terms in decreasing term order builds the polynomial in linear time; equal
    // power products are summed first.
    std::sort(order.begin(), order.end(),
              [&pps](std::size_t a, std::size_t b) { return pps[b] < pps[a]; });
    RingElem sum(P);
    for (std::size_t k = 0; k < order.size();) {
        const PPMonoidElem& pp = pps[order[k]];
        ZZ c;
        for (; k < order.size() && pps[order[k]] == pp; ++k)
            c += terms[order[k]].myCoeff;
        if (!IsZero(c))
            PushBack(sum, RingElem(CoeffRing(P), c), pp);
    }
    swap(result, sum);
}

std::int32_t CheckedExp(long e)
{
    if (e < 0)
        ZARTA_THROW(ERR::NegExp, "factorize");
    if (e > std::numeric_limits<std::int32_t>::max())
        ZARTA_THROW(ERR::ExpTooBig, "factorize");
    return static_cast<std::int32_t>(e);
}

} // namespace

void TermListToRingElem(RefRingElem result, const TermList<ZZ>& terms)
{
    AssignTerms(result, terms, [&terms](std::vector<std::int32_t>& exps, std::size_t i) {
        exps.clear();
        for (long e : terms[i].myExps)
            exps.push_back(CheckedExp(e));
    });
}

} // namespace FactorizerNS

namespace {

using namespace FactorizerNS;

// The factorization of f, a polynomial of P over the integers or (rational) over the rationals,
// with its factors in P: the factors of f times the common denominator d of its coefficients are
// those of f, and the content of the cleared polynomial (given back in content, d in
// denominator) divided by d is what remains.  The factorizer is given the indeterminates that
// occur in f only, which keeps its exponent arrays short in a ring with many indeterminates.
factorization<RingElem> FactorPoly(const SparsePolyRing& P, ConstRefRingElem f, bool rational,
                                   ZZ& denominator, ZZ& content)
{
    const std::int32_t n = NumIndets(P);
    std::vector<std::int32_t> exps;
    std::vector<char> occurs(static_cast<std::size_t>(n), 0);
    // The coefficients, read once in place (a value of the rationals is a GMP rational in lowest
    // terms); over the rationals the numerators and the common denominator on the way.
    const ring& K = CoeffRing(P);
    if (!IntegerCoeffs::IsServed(K) || rational != IsQQ(K))
        ZARTA_THROW(ERR::SERIOUS, "factorize");
    const IntegerCoeffs Z(K);
    TermList<ZZ> terms;
    terms.reserve(static_cast<std::size_t>(NumTerms(f)));
    ZZ d(1);
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it) {
        exponents(exps, PP(it));
        for (std::size_t i = 0; i < exps.size(); ++i)
            if (exps[i] != 0)
                occurs[i] = 1;
        const ConstRawPtr c = raw(coeff(it));
        if (rational) {
            mpz_srcptr den = IntegerCoeffs::Denominator(c);
            if (mpz_cmp_ui(den, 1) != 0)
                mpz_lcm(mpzref(d), mpzref(d), den);
        }
        terms.push_back({ZZ(CopyFromMPZ(), Z.myNumerator(c)), {}});
    }
    std::vector<std::int32_t> vars;
    for (std::int32_t i = 0; i < n; ++i)
        if (occurs[static_cast<std::size_t>(i)] != 0)
            vars.push_back(i);
    std::size_t k = 0;
    ZZ scale;
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it, ++k) {
        PolyTerm<ZZ>& term = terms[k];
        // The numerator times d over the term's denominator: the term's coefficient times d.
        if (rational && !IsOne(d)) {
            mpz_divexact(mpzref(scale), mpzref(d), IntegerCoeffs::Denominator(raw(coeff(it))));
            mpz_mul(mpzref(term.myCoeff), mpzref(term.myCoeff), mpzref(scale));
        }
        exponents(exps, PP(it));
        term.myExps.resize(vars.size());
        for (std::size_t i = 0; i < vars.size(); ++i)
            term.myExps[i] = exps[static_cast<std::size_t>(vars[i])];
    }
    const TermListFactorization<ZZ> F = FactorTermListOn(n, vars, terms);
    factorization<RingElem> result{{}, {}, RingElem(P)};
    for (std::size_t i = 0; i < F.myFactors.size(); ++i) {
        const TermList<ZZ>& factor = F.myFactors[i];
        RingElem g(P);
        AssignTerms(g, factor, [&](std::vector<std::int32_t>& full, std::size_t t) {
            full.assign(static_cast<std::size_t>(n), 0);
            for (std::size_t j = 0; j < vars.size(); ++j)
                full[static_cast<std::size_t>(vars[j])] = CheckedExp(factor[t].myExps[j]);
        });
        result.myFactors.push_back(std::move(g));
        result.myExponents.push_back(static_cast<std::int32_t>(F.myExponents[i]));
    }
    denominator = d;
    content = F.myRemaining;
    return result;
}

} // namespace

factorization<RingElem> factor(ConstRefRingElem f)
{
    const ring& R = owner(f);
    if (IsField(R) || !IsGCDDomain(R))
        ZARTA_THROW("factorization not supported", "factor(RingElem)");
    if (IsZZ(R)) {
        ZZ N;
        IsInteger(N, f);
        const factorization<ZZ> F = factor(N);
        factorization<RingElem> result{{}, F.myExponents, RingElem(R, F.myRemainingFactor)};
        for (const ZZ& p : F.myFactors)
            result.myFactors.emplace_back(R, p);
        return result;
    }
    if (!IsPolyRing(R))
        ZARTA_THROW(ERR::NotPolyRing, "factor(RingElem)");
    const SparsePolyRing P = AsSparsePolyRing(R);
    const ring& K = CoeffRing(P);
    if (IsQQ(K)) {
        ZZ d, content;
        factorization<RingElem> result = FactorPoly(P, f, true, d, content);
        result.myRemainingFactor = RingElem(P, QQ(content, d));
        return result;
    }
    if (IsZZ(K)) {
        ZZ d, content;
        factorization<RingElem> result = FactorPoly(P, f, false, d, content);
        result.myRemainingFactor = RingElem(P, content);
        return result;
    }
    if (IsQuotientRing(K) && IsZZ(BaseRing(QuotientRing(K))))
        ZARTA_THROW(ERR::NYI, "Factorization in ZZ/(p)[x,y,...]");
    ZARTA_THROW(ERR::NYI, "Factorization not in QQ[x,y,...]  or in ZZ/(p)[x,y,...]");
}

bool IsIrredPoly(ConstRefRingElem f)
{
    if (!IsPolyRing(owner(f)))
        ZARTA_THROW(ERR::NotPolyRing, "IsIrredPoly");
    if (IsConstant(f))
        return IsIrred(LC(f));
    if (!IsQQ(CoeffRing(AsPolyRing(owner(f)))))
        ZARTA_THROW(ERR::NYI, "IsIrreducible, !IsQ(CoeffRing)");
    // factor takes sparse polynomials only: a dense univariate f is factorized as its image in
    // a sparse ring with one indeterminate over the same coefficients.
    const PolyRing P = AsPolyRing(owner(f));
    const factorization<RingElem> F = [&] {
        if (IsSparsePolyRing(P))
            return factor(f);
        const SparsePolyRing S = NewPolyRing(CoeffRing(P), 1);
        return factor(PolyAlgebraHom(P, S, {indet(S, 0)})(f));
    }();
    return IsInvertible(F.myRemainingFactor) && F.myFactors.size() == 1 && F.myExponents[0] == 1;
}

} // namespace Zarta

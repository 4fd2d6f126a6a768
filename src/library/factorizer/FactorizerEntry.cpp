// The factorizer's entry for term lists: conversion to the multivariate kernel, the run with its
// reports turned into errors, and conversion of the factors back.
#include "FactorizerEntry.h"

#include "FactorizerDMPZ.h"
#include "FactorizerDMPZfactor.h"
#include "FactorizerErrors.h"

#include "Zarta/NumTheory.h"
#include "Zarta/error.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

namespace Zarta {
namespace FactorizerNS {

namespace {

constexpr const char* Where = "factor";

struct DMPZDeleter
{
    void operator()(DMPZnode* f) const noexcept { DMPZdtor(f); }
};
using DMPZHolder = std::unique_ptr<DMPZnode, DMPZDeleter>;

struct DMPZfactorsDeleter
{
    void operator()(DMPZfactors* L) const noexcept { DMPZfactorsDtor(L); }
};
using DMPZfactorsHolder = std::unique_ptr<DMPZfactors, DMPZfactorsDeleter>;

void CheckExps(std::size_t length, const std::vector<long>& exps)
{
    if (exps.size() != length)
        ZARTA_THROW(ERR::BadArg, Where);
    for (long e : exps) {
        if (e < 0)
            ZARTA_THROW(ERR::NegExp, Where);
        if (e > std::numeric_limits<DMPZexp>::max())
            ZARTA_THROW(ERR::ExpTooBig, Where);
    }
}

// The kernel polynomial of f, whose terms have one exponent per kernel variable, with the
// coefficients given by coeff(term).
template <typename Coeff, typename Get> DMPZ ToKernel(const TermList<Coeff>& f, Get coeff)
{
    DMPZHolder result;
    for (const PolyTerm<Coeff>& term : f) {
        const ZZ c = coeff(term.myCoeff);
        if (IsZero(c))
            continue;
        DMPZexp* exps = DMPZnew_exps();
        for (std::int32_t i = 0; i < NVARS; ++i)
            exps[i] = static_cast<DMPZexp>(term.myExps[static_cast<std::size_t>(i)]);
        result.reset(DMPZprepend(mpzref(c), exps, result.release()));
    }
    // Sorting adds the coefficients of equal terms and drops those that cancel.
    return DMPZsort(result.release(), DMPZcmp_lex);
}

TermList<ZZ> FromKernel(const DMPZnode* f)
{
    TermList<ZZ> terms;
    for (; f != nullptr; f = f->myNext) {
        PolyTerm<ZZ> term{ZZ(CopyFromMPZ(), f->myCoeff),
                          std::vector<long>(f->myExps, f->myExps + NVARS)};
        terms.push_back(std::move(term));
    }
    return terms;
}

// Runs the multivariate factorizer on f and fills result (but for its remaining factor); returns
// the content.
ZZ RunKernel(const DMPZnode* f, TermListFactorization<ZZ>& result)
{
    const std::uint64_t reportsBefore = FactorizerErrorCount();
    DMPZfactorsHolder L;
    try {
        L.reset(DMPZfactor(f));
    } catch (const std::bad_alloc&) {
        ZARTA_FACTORIZER_FAIL(FactorizerErr::NoMemory, "memory space exhausted", Where);
    }
    // Every kernel failure raises an error after its report; a report without one must not
    // let a factorization through either.
    if (FactorizerErrorCount() != reportsBefore) {
        const char* message = FactorizerErrorMessage(FactorizerLastError());
        ZARTA_THROW(message != nullptr ? message : "unspecified error", Where);
    }
    for (DMPZlist node = L->myFactors; node != nullptr; node = node->myNext) {
        result.myFactors.push_back(FromKernel(node->myPoly));
        result.myExponents.push_back(node->myMultiplicity);
    }
    return ZZ(CopyFromMPZ(), L->myContent);
}

// Checks the variables vars of a polynomial in nvars variables: strictly increasing, in
// 0..nvars-1, and few enough for the kernel.
void CheckVars(std::int32_t nvars, const std::vector<std::int32_t>& vars)
{
    if (nvars < 0 || vars.size() > static_cast<std::size_t>(DMPZMaxVars))
        ZARTA_THROW(ERR::BadArg, Where);
    for (std::size_t i = 0; i < vars.size(); ++i)
        if (vars[i] < 0 || vars[i] >= nvars || (i > 0 && vars[i] <= vars[i - 1]))
            ZARTA_THROW(ERR::BadArg, Where);
}

// The kernel's layout of the draws skipped for the variables of 0..nvars-1 not in vars.
std::vector<std::int64_t> SkippedDraws(std::int32_t nvars, const std::vector<std::int32_t>& vars)
{
    if (vars.size() == static_cast<std::size_t>(nvars))
        return {};
    std::vector<std::int64_t> skipped;
    std::int64_t next = 0;
    for (std::int32_t v : vars) {
        skipped.push_back(v - next);
        next = std::int64_t{v} + 1;
    }
    skipped.push_back(nvars - next);
    return skipped;
}

// The factorization of f on the kernel variables vars of nvars variables, with the coefficients
// given by coeff(term); returns the content.
template <typename Coeff, typename Get>
ZZ FactorOn(std::int32_t nvars, const std::vector<std::int32_t>& vars, const TermList<Coeff>& f,
            Get coeff, TermListFactorization<ZZ>& result)
{
    CheckVars(nvars, vars);
    for (const PolyTerm<Coeff>& term : f)
        CheckExps(vars.size(), term.myExps);
    DMPZVarsScope scope(static_cast<std::int32_t>(vars.size()));
    DMPZSkippedDrawsScope draws(SkippedDraws(nvars, vars));
    DMPZHolder kernel(ToKernel(f, coeff));
    return RunKernel(kernel.get(), result);
}

// The variables that occur in f (with a positive exponent in some term), in increasing order.
template <typename Coeff>
std::vector<std::int32_t> OccurringVars(std::int32_t nvars, const TermList<Coeff>& f)
{
    if (nvars < 0)
        ZARTA_THROW(ERR::BadArg, Where);
    std::vector<char> occurs(static_cast<std::size_t>(nvars), 0);
    for (const PolyTerm<Coeff>& term : f) {
        CheckExps(static_cast<std::size_t>(nvars), term.myExps);
        for (std::size_t i = 0; i < term.myExps.size(); ++i)
            if (term.myExps[i] != 0)
                occurs[i] = 1;
    }
    std::vector<std::int32_t> vars;
    for (std::int32_t i = 0; i < nvars; ++i)
        if (occurs[static_cast<std::size_t>(i)] != 0)
            vars.push_back(i);
    return vars;
}

// f with the exponents of the variables vars only.
template <typename Coeff>
TermList<Coeff> Compress(const TermList<Coeff>& f, const std::vector<std::int32_t>& vars)
{
    TermList<Coeff> result;
    result.reserve(f.size());
    for (const PolyTerm<Coeff>& term : f) {
        PolyTerm<Coeff> t{term.myCoeff, std::vector<long>(vars.size())};
        for (std::size_t i = 0; i < vars.size(); ++i)
            t.myExps[i] = term.myExps[static_cast<std::size_t>(vars[i])];
        result.push_back(std::move(t));
    }
    return result;
}

// The factors on the variables vars given back on all nvars variables.
void Expand(std::vector<TermList<ZZ>>& factors, std::int32_t nvars,
            const std::vector<std::int32_t>& vars)
{
    for (TermList<ZZ>& factor : factors)
        for (PolyTerm<ZZ>& term : factor) {
            std::vector<long> exps(static_cast<std::size_t>(nvars), 0);
            for (std::size_t i = 0; i < vars.size(); ++i)
                exps[static_cast<std::size_t>(vars[i])] = term.myExps[i];
            term.myExps = std::move(exps);
        }
}

ZZ CommonDenominator(const TermList<QQ>& f)
{
    ZZ d(1);
    for (const PolyTerm<QQ>& term : f)
        d = lcm(d, den(term.myCoeff));
    return d;
}

} // namespace

TermListFactorization<ZZ>
FactorTermListOn(std::int32_t nvars, const std::vector<std::int32_t>& vars, const TermList<ZZ>& f)
{
    TermListFactorization<ZZ> result;
    result.myRemaining = FactorOn(
        nvars, vars, f, [](const ZZ& c) { return c; }, result);
    return result;
}

TermListFactorization<QQ>
FactorTermListOn(std::int32_t nvars, const std::vector<std::int32_t>& vars, const TermList<QQ>& f)
{
    const ZZ d = CommonDenominator(f);
    TermListFactorization<ZZ> integral;
    const ZZ content = FactorOn(
        nvars, vars, f, [&d](const QQ& c) { return num(c) * (d / den(c)); }, integral);
    TermListFactorization<QQ> result;
    result.myFactors = std::move(integral.myFactors);
    result.myExponents = std::move(integral.myExponents);
    result.myRemaining = QQ(content, d);
    return result;
}

TermListFactorization<ZZ> FactorTermList(std::int32_t nvars, const TermList<ZZ>& f)
{
    const std::vector<std::int32_t> vars = OccurringVars(nvars, f);
    TermListFactorization<ZZ> result = FactorTermListOn(nvars, vars, Compress(f, vars));
    Expand(result.myFactors, nvars, vars);
    return result;
}

TermListFactorization<QQ> FactorTermList(std::int32_t nvars, const TermList<QQ>& f)
{
    const std::vector<std::int32_t> vars = OccurringVars(nvars, f);
    TermListFactorization<QQ> result = FactorTermListOn(nvars, vars, Compress(f, vars));
    Expand(result.myFactors, nvars, vars);
    return result;
}

TermListFactorization<ZZ> FactorTermListAllVars(std::int32_t nvars, const TermList<ZZ>& f)
{
    std::vector<std::int32_t> vars(static_cast<std::size_t>(std::max(nvars, 0)));
    for (std::size_t i = 0; i < vars.size(); ++i)
        vars[i] = static_cast<std::int32_t>(i);
    return FactorTermListOn(nvars, vars, f);
}

} // namespace FactorizerNS
} // namespace Zarta

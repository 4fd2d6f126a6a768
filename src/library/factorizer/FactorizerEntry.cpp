// The factorizer's entry for term lists: conversion to the multivariate kernel, the run with its
// reports turned into errors, and conversion of the factors back.
#include "FactorizerEntry.h"

#include "FactorizerDMPZ.h"
#include "FactorizerDMPZfactor.h"
#include "FactorizerErrors.h"

#include "Zarta/NumTheory.h"
#include "Zarta/error.h"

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

void CheckExps(std::int32_t nvars, const std::vector<long>& exps)
{
    if (exps.size() != static_cast<std::size_t>(nvars))
        ZARTA_THROW(ERR::BadArg, Where);
    for (long e : exps) {
        if (e < 0)
            ZARTA_THROW(ERR::NegExp, Where);
        if (e > std::numeric_limits<DMPZexp>::max())
            ZARTA_THROW(ERR::ExpTooBig, Where);
    }
}

// The kernel polynomial of f with the coefficients given by coeff(term).
template <typename Coeff, typename Get>
DMPZ ToKernel(std::int32_t nvars, const TermList<Coeff>& f, Get coeff)
{
    DMPZHolder result;
    for (const PolyTerm<Coeff>& term : f) {
        CheckExps(nvars, term.myExps);
        const ZZ c = coeff(term.myCoeff);
        if (IsZero(c))
            continue;
        DMPZexp* exps = DMPZnew_exps();
        for (std::int32_t i = 0; i < nvars; ++i)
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

void CheckNumVars(std::int32_t nvars)
{
    if (nvars < 0 || nvars > DMPZMaxVars)
        ZARTA_THROW(ERR::BadArg, Where);
}

} // namespace

TermListFactorization<ZZ> FactorTermList(std::int32_t nvars, const TermList<ZZ>& f)
{
    CheckNumVars(nvars);
    DMPZVarsScope scope(nvars);
    DMPZHolder kernel(ToKernel(nvars, f, [](const ZZ& c) { return c; }));
    TermListFactorization<ZZ> result;
    result.myRemaining = RunKernel(kernel.get(), result);
    return result;
}

TermListFactorization<QQ> FactorTermList(std::int32_t nvars, const TermList<QQ>& f)
{
    CheckNumVars(nvars);
    ZZ d(1);
    for (const PolyTerm<QQ>& term : f)
        d = lcm(d, den(term.myCoeff));
    DMPZVarsScope scope(nvars);
    DMPZHolder kernel(ToKernel(nvars, f, [&d](const QQ& c) { return num(c) * (d / den(c)); }));
    TermListFactorization<ZZ> integral;
    const ZZ content = RunKernel(kernel.get(), integral);
    TermListFactorization<QQ> result;
    result.myFactors = std::move(integral.myFactors);
    result.myExponents = std::move(integral.myExponents);
    result.myRemaining = QQ(content, d);
    return result;
}

} // namespace FactorizerNS
} // namespace Zarta

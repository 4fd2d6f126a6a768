// Helpers shared by the factorizer's kernel tests: owning handles of kernel records, polynomials
// read from text, canonical text of polynomials, and running a kernel with its reports captured.
#ifndef ZARTA_TESTS_FACTORIZERTESTING_H
#define ZARTA_TESTS_FACTORIZERTESTING_H

#include "factorizer/FactorizerDMPZ.h"
#include "factorizer/FactorizerDMPZfactor.h"
#include "factorizer/FactorizerDUPZZ.h"
#include "factorizer/FactorizerDUPZfactor.h"

#include "FactorizerPolys.h"

#include "Zarta/ZZ.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Zarta::Testing {

struct DUPZDeleter
{
    void operator()(FactorizerNS::DUPZ* f) const noexcept { FactorizerNS::DUPZfree(f); }
};
using UPoly = std::unique_ptr<FactorizerNS::DUPZ, DUPZDeleter>;

struct DMPZDeleter
{
    void operator()(FactorizerNS::DMPZnode* f) const noexcept { FactorizerNS::DMPZdtor(f); }
};
using MPoly = std::unique_ptr<FactorizerNS::DMPZnode, DMPZDeleter>;

struct DUPZfactorsDeleter
{
    void operator()(FactorizerNS::DUPZfactors* r) const noexcept
    {
        FactorizerNS::DUPZfactors_dtor(r);
    }
};
// Owns the factor list of a univariate factorization.
using UFactors = std::unique_ptr<FactorizerNS::DUPZfactors, DUPZfactorsDeleter>;

struct DMPZfactorsDeleter
{
    void operator()(FactorizerNS::DMPZfactors* L) const noexcept
    {
        FactorizerNS::DMPZfactorsDtor(L);
    }
};
// Owns the factor list of a multivariate factorization.
using MFactors = std::unique_ptr<FactorizerNS::DMPZfactors, DMPZfactorsDeleter>;

// Runs f with the standard error stream captured and returns what was written there, so that
// expected kernel reports do not clutter the log (and can be checked).
template <typename F> std::string Quietly(F f)
{
    testing::internal::CaptureStderr();
    try {
        f();
    } catch (...) {
        testing::internal::GetCapturedStderr();
        throw;
    }
    return testing::internal::GetCapturedStderr();
}

// Reads a polynomial with integer coefficients in the variables vars (index = position) from
// text such as "3*x^2*y - (x + 1)^3 + 7": sums, products, powers with non-negative integer
// exponents, parentheses and decimal integers.  NVARS must be at least vars.size().
class PolyReader
{
public:
    PolyReader(std::string text, std::vector<std::string> vars)
        : myText(std::move(text)), myVars(std::move(vars))
    {}

    MPoly myRead()
    {
        MPoly result = mySum();
        mySkipBlanks();
        if (myPos != myText.size())
            throw std::invalid_argument("unexpected text in " + myText);
        return result;
    }

private:
    void mySkipBlanks()
    {
        while (myPos < myText.size() && std::isspace(static_cast<unsigned char>(myText[myPos])))
            ++myPos;
    }
    bool myAccept(char c)
    {
        mySkipBlanks();
        if (myPos < myText.size() && myText[myPos] == c) {
            ++myPos;
            return true;
        }
        return false;
    }
    static MPoly myConstant(const ZZ& c)
    {
        if (IsZero(c))
            return MPoly();
        return MPoly(FactorizerNS::DMPZterm(mpzref(c), FactorizerNS::DMPZnew_exps()));
    }
    // sum -> ["-"] product { ("+" | "-") product }
    MPoly mySum()
    {
        bool negate = myAccept('-');
        MPoly result = myProduct();
        if (negate)
            FactorizerNS::DMPZneg(result.get());
        for (;;) {
            if (myAccept('+')) {
                MPoly rhs = myProduct();
                result.reset(FactorizerNS::DMPZadd(result.get(), rhs.get()));
            } else if (myAccept('-')) {
                MPoly rhs = myProduct();
                FactorizerNS::DMPZneg(rhs.get());
                result.reset(FactorizerNS::DMPZadd(result.get(), rhs.get()));
            } else {
                return result;
            }
        }
    }
    // product -> power { "*" power }
    MPoly myProduct()
    {
        MPoly result = myPower();
        while (myAccept('*')) {
            MPoly rhs = myPower();
            result.reset(FactorizerNS::DMPZmul(result.get(), rhs.get()));
        }
        return result;
    }
    // power -> atom [ "^" integer ]
    MPoly myPower()
    {
        MPoly base = myAtom();
        if (!myAccept('^'))
            return base;
        mySkipBlanks();
        const std::size_t start = myPos;
        while (myPos < myText.size() && std::isdigit(static_cast<unsigned char>(myText[myPos])))
            ++myPos;
        const int e = std::stoi(myText.substr(start, myPos - start));
        MPoly result = myConstant(ZZ(1));
        for (int k = 0; k < e; ++k)
            result.reset(FactorizerNS::DMPZmul(result.get(), base.get()));
        return result;
    }
    // atom -> integer | variable | "(" sum ")"
    MPoly myAtom()
    {
        if (myAccept('(')) {
            MPoly inner = mySum();
            if (!myAccept(')'))
                throw std::invalid_argument("missing ) in " + myText);
            return inner;
        }
        mySkipBlanks();
        const std::size_t start = myPos;
        if (myPos < myText.size() && std::isdigit(static_cast<unsigned char>(myText[myPos]))) {
            while (myPos < myText.size() && std::isdigit(static_cast<unsigned char>(myText[myPos])))
                ++myPos;
            return myConstant(ZZ(myText.substr(start, myPos - start).c_str()));
        }
        while (myPos < myText.size() && std::isalnum(static_cast<unsigned char>(myText[myPos])))
            ++myPos;
        const std::string name = myText.substr(start, myPos - start);
        for (std::size_t i = 0; i < myVars.size(); ++i) {
            if (myVars[i] != name)
                continue;
            FactorizerNS::DMPZexp* exps = FactorizerNS::DMPZnew_exps();
            exps[i] = 1;
            return MPoly(FactorizerNS::DMPZterm(mpzref(ZZ(1)), exps));
        }
        throw std::invalid_argument("unknown name '" + name + "' in " + myText);
    }

    std::string myText;
    std::vector<std::string> myVars;
    std::size_t myPos = 0;
};

// FNV-1a: a 64-bit digest of a text.
// The cyclotomic route of the univariate factorization on or off within the scope.
class CyclotomicRouteScope
{
public:
    explicit CyclotomicRouteScope(bool on) : myPrevious(FactorizerNS::SetCyclotomicRoute(on)) {}
    ~CyclotomicRouteScope() { FactorizerNS::SetCyclotomicRoute(myPrevious); }
    CyclotomicRouteScope(const CyclotomicRouteScope&) = delete;
    CyclotomicRouteScope& operator=(const CyclotomicRouteScope&) = delete;

private:
    bool myPrevious;
};

inline std::uint64_t Digest(const std::string& s)
{
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

// The polynomial of text in the variables vars (default x, y, z, w), sorted lexicographically.
inline MPoly ReadPoly(const std::string& text,
                      const std::vector<std::string>& vars = {"x", "y", "z", "w"})
{
    return PolyReader(text, vars).myRead();
}

// The univariate polynomial of text in x.
inline UPoly ReadUPoly(const std::string& text)
{
    FactorizerNS::DMPZVarsScope scope(1);
    MPoly f = ReadPoly(text, {"x"});
    return UPoly(FactorizerNS::DMPZtoDUPZ(f.get(), 0));
}

// A canonical text of f (terms in degree-lexicographic order), for comparisons in tests.
inline std::string Show(const FactorizerNS::DMPZnode* f,
                        const std::vector<std::string>& vars = {"x", "y", "z", "w"})
{
    using namespace FactorizerNS;
    MPoly sorted(DMPZsort(DMPZcopy(f), DMPZcmp_deglex));
    if (sorted == nullptr)
        return "0";
    std::string text;
    for (const DMPZnode* t = sorted.get(); t != nullptr; t = t->myNext) {
        ZZ c(CopyFromMPZ(), t->myCoeff);
        const bool negative = c < 0;
        if (negative)
            c = -c;
        text += t == sorted.get() ? (negative ? "-" : "") : (negative ? " - " : " + ");
        std::string monomial;
        for (std::int32_t i = 0; i < NVARS; ++i) {
            if (t->myExps[i] == 0)
                continue;
            if (!monomial.empty())
                monomial += "*";
            monomial += static_cast<std::size_t>(i) < vars.size()
                            ? vars[static_cast<std::size_t>(i)]
                            : "v" + std::to_string(i);
            if (t->myExps[i] != 1)
                monomial += "^" + std::to_string(t->myExps[i]);
        }
        std::ostringstream coeff;
        coeff << c;
        if (monomial.empty())
            text += coeff.str();
        else if (c == 1)
            text += monomial;
        else
            text += coeff.str() + "*" + monomial;
    }
    return text;
}

// The canonical text of the univariate f in x.
inline std::string ShowU(const FactorizerNS::DUPZ* f)
{
    FactorizerNS::DMPZVarsScope scope(1);
    MPoly m(FactorizerNS::DUPZtoDMPZ(f, 0));
    return Show(m.get(), {"x"});
}

// The kernel polynomial of the dense f, in variable var (0 by default).
inline UPoly ToUPoly(const Dense& f)
{
    UPoly u(FactorizerNS::DUPZnew(static_cast<std::int32_t>(f.size()) - 1));
    for (std::size_t i = 0; i < f.size(); ++i)
        mpz_set(u->myCoeffs[i], mpzref(f[i]));
    u->myDeg = static_cast<std::int32_t>(f.size()) - 1;
    return u;
}

inline MPoly ToMPoly(const Dense& f, std::int32_t var = 0)
{
    UPoly u = ToUPoly(f);
    return MPoly(FactorizerNS::DUPZtoDMPZ(u.get(), var));
}

} // namespace Zarta::Testing

#endif

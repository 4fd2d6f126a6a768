// Helpers for the tests of Groebner bases: polynomial rings by coefficient kind and ordering
// name, and comparisons of bases up to non-zero scalars.
#ifndef ZARTA_TESTS_GROEBNERTESTING_H
#define ZARTA_TESTS_GROEBNERTESTING_H

#include "LibraryTesting.h"
#include "PolyParsing.h"
#include "PolySystems.h"
#include "Zarta/DenseMatrix.h"
#include "Zarta/GOperations.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/PolyRing.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/matrix.h"
#include "Zarta/symbol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace Zarta::Testing {

// The elements of L printed one after another, each followed by "; ": results compared as
// texts, order included.
inline std::string ListText(const PolyList& L)
{
    std::string out;
    for (const RingElem& f : L)
        out += Text(f) + "; ";
    return out;
}

// An ideal operation of two lists of generators, into out.
using IdealOp = std::function<void(PolyList& out, const PolyList& F, const PolyList& G)>;

struct NamedIdealOp
{
    const char* name;
    IdealOp op;
};

// The intersection, the two colons and the two saturations, by name.
inline const std::vector<NamedIdealOp>& IdealOperations()
{
    static const std::vector<NamedIdealOp> ops = {
        {"intersection",
         [](PolyList& o, const PolyList& F, const PolyList& G) { ComputeIntersection(o, F, G); }},
        {"colon", [](PolyList& o, const PolyList& F, const PolyList& G) { ComputeColon(o, F, G); }},
        {"ccolon",
         [](PolyList& o, const PolyList& F, const PolyList& G) { ComputeCColon(o, F, G); }},
        {"saturation",
         [](PolyList& o, const PolyList& F, const PolyList& G) { ComputeSaturation(o, F, G); }},
        {"ssaturation",
         [](PolyList& o, const PolyList& F, const PolyList& G) { ComputeSSaturation(o, F, G); }}};
    return ops;
}

// The ordering named "drl", "deglex", "lex", or "matrix123" (three indeterminates graded by
// the weights 1, 2, 3, ties broken lexicographically).
inline PPOrdering OrderingNamed(const std::string& name, std::int32_t n)
{
    if (name == "drl")
        return NewStdDegRevLexOrdering(n);
    if (name == "deglex")
        return NewStdDegLexOrdering(n);
    if (name == "lex")
        return NewLexOrdering(n);
    matrix M = NewDenseMat(RingZ(), 3, 3);
    const std::int32_t rows[3][3] = {{1, 2, 3}, {1, 0, 0}, {0, 1, 0}};
    for (std::int32_t i = 0; i < 3; ++i)
        for (std::int32_t j = 0; j < 3; ++j)
            SetEntry(M, i, j, rows[i][j]);
    return NewMatrixOrdering(3, 1, M);
}

// The polynomial ring over QQ (characteristic 0) or the prime field of characteristic p in
// the indeterminates named in the comma-separated list ("x,y" or "x[0],x[1]"), under the named
// ordering.
inline SparsePolyRing RingFor(std::int32_t p, const std::string& names, const std::string& ord)
{
    std::vector<symbol> syms;
    std::stringstream in(names);
    std::string name;
    while (std::getline(in, name, ',')) {
        const std::size_t bracket = name.find('[');
        if (bracket == std::string::npos)
            syms.emplace_back(name);
        else
            syms.emplace_back(name.substr(0, bracket), std::stoi(name.substr(bracket + 1)));
    }
    const ring K = p == 0 ? RingQ() : NewRingFp(ZZ(p));
    return NewPolyRing(K, syms, OrderingNamed(ord, static_cast<std::int32_t>(syms.size())));
}

// The non-zero elements of F divided by their leading coefficients, sorted by leading power
// product.
inline std::vector<RingElem> MonicSorted(const std::vector<RingElem>& F)
{
    std::vector<RingElem> ans;
    for (const RingElem& f : F)
        if (!IsZero(f))
            ans.push_back(monic(f));
    std::sort(ans.begin(), ans.end(),
              [](const RingElem& a, const RingElem& b) { return LPP(a) < LPP(b); });
    return ans;
}

// Checks that the two bases agree up to a non-zero scalar per element and the order of the
// elements.
inline void ExpectSameBasis(const std::vector<RingElem>& actual,
                            const std::vector<RingElem>& expected)
{
    const std::vector<RingElem> a = MonicSorted(actual);
    const std::vector<RingElem> e = MonicSorted(expected);
    ASSERT_EQ(a.size(), e.size()) << "actual " << Text(a.size()) << " elements";
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(a[i] == e[i]) << "element " << i << ": " << a[i] << " expected " << e[i];
}

// Checks that the two bases hold the same polynomials, scalars included, in any order: for
// bases whose scalars are fixed (monic over a prime field).
inline void ExpectSameBasisExactly(const std::vector<RingElem>& actual,
                                   const std::vector<RingElem>& expected)
{
    const auto sorted = [](std::vector<RingElem> F) {
        std::sort(F.begin(), F.end(),
                  [](const RingElem& a, const RingElem& b) { return LPP(a) < LPP(b); });
        return F;
    };
    const std::vector<RingElem> a = sorted(actual);
    const std::vector<RingElem> e = sorted(expected);
    ASSERT_EQ(a.size(), e.size()) << "actual " << Text(a.size()) << " elements";
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(a[i] == e[i]) << "element " << i << ": " << a[i] << " expected " << e[i];
}

} // namespace Zarta::Testing

#endif // ZARTA_TESTS_GROEBNERTESTING_H

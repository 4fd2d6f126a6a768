// Tests of the products of dense univariate integer polynomials in machine words at the bound of
// their 128-bit sums: coefficients of up to 63 bits, of both signs, with as many products summed
// in one coefficient as take the sums to either side of 2^126 and 2^127, against the schoolbook
// product in GMP.
#include "factorizer/FactorizerDUPZZ.h"

#include "Zarta/ZZ.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace FactorizerNS;

struct Freer
{
    void operator()(DUPZ* f) const noexcept { DUPZfree(f); }
};
using Holder = std::unique_ptr<DUPZ, Freer>;

// n coefficients, the i-th c times the i-th sign (+1 or -1, cycled).
Holder Filled(std::int32_t n, const ZZ& c, const std::vector<int>& signs)
{
    Holder f(DUPZnew(2 * n));
    for (std::int32_t i = 0; i < n; ++i) {
        mpz_set(f->myCoeffs[i], mpzref(c));
        if (signs[static_cast<std::size_t>(i) % signs.size()] < 0)
            mpz_neg(f->myCoeffs[i], f->myCoeffs[i]);
    }
    f->myDeg = n - 1;
    return f;
}

// Whether h = f*g, checked coefficient by coefficient against sums of GMP's products.
::testing::AssertionResult IsProduct(const DUPZ* h, const DUPZ* f, const DUPZ* g)
{
    const std::int32_t e = f->myDeg + g->myDeg;
    if (h->myDeg != e)
        return ::testing::AssertionFailure() << "degree " << h->myDeg;
    ZZ sum;
    for (std::int32_t k = 0; k <= e; ++k) {
        mpz_set_ui(mpzref(sum), 0);
        for (std::int32_t i = 0; i <= f->myDeg; ++i)
            if (k - i >= 0 && k - i <= g->myDeg)
                mpz_addmul(mpzref(sum), f->myCoeffs[i], g->myCoeffs[k - i]);
        if (mpz_cmp(mpzref(sum), h->myCoeffs[k]) != 0)
            return ::testing::AssertionFailure()
                   << "coefficient " << k << ": " << ZZ(CopyFromMPZ(), h->myCoeffs[k]) << " for "
                   << sum;
    }
    return ::testing::AssertionSuccess();
}

TEST(FactorizerDUPZZWords, ProductsWhoseSumsReachTheBoundOfTheWords)
{
    const ZZ top = power(ZZ(2), 63) - 1; // the largest magnitude of a word
    const std::vector<ZZ> magnitudes = {top, power(ZZ(2), 62), power(ZZ(2), 62) - 1,
                                        power(ZZ(2), 61) + 1};
    const std::vector<std::vector<int>> signs = {{1}, {-1}, {1, -1}, {1, 1, -1}};
    for (const ZZ& c : magnitudes)
        for (const std::vector<int>& s : signs)
            for (std::int32_t n = 1; n <= 9; ++n)
                for (std::int32_t m = 1; m <= 5; ++m) {
                    SCOPED_TRACE(Testing::Text(c) + ", " + std::to_string(n) + " by " +
                                 std::to_string(m) + " terms, signs " + std::to_string(s.size()));
                    const Holder f = Filled(n, c, s);
                    const Holder g = Filled(m, c, s);
                    Holder h(DUPZnew(n + m));
                    DUPZmul3(h.get(), f.get(), g.get());
                    EXPECT_TRUE(IsProduct(h.get(), f.get(), g.get()));
                }
    // The square of (2^63 - 1)(1 + x + x^2), in place as well.
    const Holder f = Filled(3, top, {1});
    Holder h(DUPZnew(6));
    DUPZmul3(h.get(), f.get(), f.get());
    EXPECT_TRUE(IsProduct(h.get(), f.get(), f.get()));
    Holder g = Filled(3, top, {1});
    DUPZsquare(g.get());
    EXPECT_TRUE(IsProduct(g.get(), f.get(), f.get()));
}

} // namespace
} // namespace Zarta

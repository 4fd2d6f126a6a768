// Tests of the powers of binomials and of longer polynomials at the exponents where the binomial
// coefficients meet the characteristic: C(n, k) computed in a field of characteristic m needs every
// integer up to n invertible, so n = m, a multiple of m and the exponents just around them are
// where a bound one too wide divides by zero.
#include "Zarta/GlobalManager.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingFpDouble.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/ideal.h"

#include "LibraryTesting.h"
#include "PolyParsing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using Testing::ReadPoly;

// f^n by n - 1 products.
RingElem RepeatedProduct(ConstRefRingElem f, std::int32_t n)
{
    RingElem ans = f;
    for (std::int32_t i = 1; i < n; ++i)
        ans *= f;
    return ans;
}

struct CoeffCase
{
    const char* name;
    std::function<ring()> make;
    std::int32_t characteristic;
};

TEST(SparsePolyPower, BinomialsAndLongerPolynomialsAtMultiplesOfTheCharacteristic)
{
    const GlobalManager manager;
    const std::vector<CoeffCase> rings = {
        {"FFp(2)", [] { return NewRingFp(ZZ(2)); }, 2},
        {"FFp(3)", [] { return NewRingFp(ZZ(3)); }, 3},
        {"FFp(5)", [] { return NewRingFp(ZZ(5)); }, 5},
        {"FFp(7)", [] { return NewRingFp(ZZ(7)); }, 7},
        {"FFpDouble(11)", [] { return NewRingFpDouble(ZZ(11)); }, 11},
        {"ZZ/(13)", [] { return NewQuotientRing(RingZ(), ideal(RingElem(RingZ(), 13))); }, 13},
        // Composite characteristics: the binomial coefficients modulo m, not by division.
        {"ZZ/(4)", [] { return NewQuotientRing(RingZ(), ideal(RingElem(RingZ(), 4))); }, 4},
        {"ZZ/(6)", [] { return NewQuotientRing(RingZ(), ideal(RingElem(RingZ(), 6))); }, 6}};
    const std::vector<std::string> polys = {"x+1",     "x+y",       "2*x-3*y^2", "x^3+5",
                                            "x*y-y^2", "x^2+x*y+1", "x+y+1",     "3*x^2*y-x+2"};
    for (const CoeffCase& c : rings) {
        SCOPED_TRACE(c.name);
        const SparsePolyRing P = NewPolyRing(c.make(), {symbol("x"), symbol("y")});
        const std::int32_t m = c.characteristic;
        for (const std::string& text : polys) {
            const RingElem f = ReadPoly(P, text);
            for (const std::int32_t n : {m - 1, m, m + 1, 2 * m - 1, 2 * m, 2 * m + 1, m * m}) {
                SCOPED_TRACE(text + " to the " + std::to_string(n));
                EXPECT_EQ(power(f, n), RepeatedProduct(f, n));
            }
        }
    }
}

TEST(SparsePolyPower, FrobeniusOfABinomialOverAPrimeField)
{
    const GlobalManager manager;
    for (const std::int32_t p : {2, 3, 5, 7, 31}) {
        SCOPED_TRACE(p);
        const SparsePolyRing P = NewPolyRing(NewRingFp(ZZ(p)), {symbol("x"), symbol("y")});
        const RingElem x = indet(P, 0);
        const RingElem y = indet(P, 1);
        // (a + b)^p = a^p + b^p in characteristic p.
        EXPECT_EQ(power(x + 1, p), power(x, p) + 1);
        EXPECT_EQ(power(x + y, p), power(x, p) + power(y, p));
        EXPECT_EQ(power(2 * x - 3 * y, p * p), 2 * power(x, p * p) - 3 * power(y, p * p));
    }
}

} // namespace
} // namespace Zarta

// The dense division of multivariate integer polynomials in machine words beside the general
// division: divisor coefficients that no longer fit 32 bits, or a signed word, and quotients of
// many terms whose products by the divisor sum close to the accumulators' range.
#include "factorizer/FactorizerDMPZ.h"

#include "FactorizerTesting.h"
#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Zarta {
namespace {

using namespace FactorizerNS;
using namespace Testing;

TEST(FactorizerDMPZWords, DenseDivisionAgreesWithTheGeneralOneBeyondTheWordBounds)
{
    DMPZVarsScope scope(2);
    // Quotient and divisor, whose product is divided by the divisor.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"3*x + y + 1", "9223372036854775808*x + 1"},
        {"3*x + y + 1", "9223372036854775807*x - 1"},
        {"x*y - 2", "18446744073709551615*x + y"},
        {"x + y + 1", "-9223372036854775808*x*y + 3*y - 1"},
        {"4611686018427387903*x^3 + 4611686018427387903*x^2*y + 4611686018427387903*x*y^2 + "
         "4611686018427387903*y^3",
         "4294967295*x^3 + 4294967295*x^2*y + 4294967295*x*y^2 + 4294967295*y^3 + 4294967295"},
        {"4611686018427387903*x^2 - 4611686018427387903*y^2 + 4611686018427387903",
         "9223372036854775807*x^2 + 9223372036854775807*x*y + 9223372036854775807*y^2"},
        {"2305843009213693951*x + 2305843009213693951*y",
         "2147483648*x^2 + 2147483648*x*y + 2147483648*y^2 + 2147483648*x + 2147483648"},
    };
    const std::vector<std::string> vars = {"x", "y"};
    for (const auto& [qText, gText] : cases) {
        SCOPED_TRACE(qText + " times " + gText);
        MPoly q = ReadPoly(qText, vars), g = ReadPoly(gText, vars);
        MPoly f(DMPZmul(q.get(), g.get()));
        MPoly general(DMPZdivBy(f.get(), g.get(), DMPZdivMethod::Merging));
        MPoly dense(DMPZdivBy(f.get(), g.get(), DMPZdivMethod::DenseBox));
        MPoly expected(DMPZsort(DMPZcopy(q.get()), DMPZcmp_deglex));
        EXPECT_EQ(DMPZtoString(general.get()), DMPZtoString(expected.get()));
        EXPECT_EQ(DMPZtoString(dense.get()), DMPZtoString(general.get()));
        // One more in the constant term: no longer a multiple.
        MPoly one(DMPZone());
        MPoly other(DMPZadd(f.get(), one.get()));
        MPoly generalOther(DMPZdivBy(other.get(), g.get(), DMPZdivMethod::Merging));
        MPoly denseOther(DMPZdivBy(other.get(), g.get(), DMPZdivMethod::DenseBox));
        EXPECT_EQ(DMPZtoString(denseOther.get()), DMPZtoString(generalOther.get()));
    }
}

// A dividend of small coefficients by divisors of big ones, which cannot divide it: the division
// in words must not take them for words.
TEST(FactorizerDMPZWords, SmallDividendsByDivisorsOfBigCoefficients)
{
    DMPZVarsScope scope(2);
    const std::vector<std::string> divisors = {
        "9223372036854775808*x + 1", "18446744073709551615*x + y", "18446744073709551617*x - 1",
        "4294967296*x*y + 4294967296", "-9223372036854775808*x*y - y"};
    const std::vector<std::string> vars = {"x", "y"};
    MPoly f = ReadPoly("x^3*y + 2*x^2*y^2 + x*y - 5*y + 7", vars);
    for (const std::string& gText : divisors) {
        SCOPED_TRACE(gText);
        MPoly g = ReadPoly(gText, vars);
        MPoly general(DMPZdivBy(f.get(), g.get(), DMPZdivMethod::Merging));
        MPoly dense(DMPZdivBy(f.get(), g.get(), DMPZdivMethod::DenseBox));
        EXPECT_EQ(general, nullptr);
        EXPECT_EQ(dense, nullptr);
    }
    // A multiple of 9223372036854775807*x + y, the low 63 bits of 18446744073709551615*x + y,
    // which does not divide it.
    MPoly h = ReadPoly("9223372036854775807*x*y + y^2", vars);
    MPoly g = ReadPoly("18446744073709551615*x + y", vars);
    MPoly general(DMPZdivBy(h.get(), g.get(), DMPZdivMethod::Merging));
    MPoly dense(DMPZdivBy(h.get(), g.get(), DMPZdivMethod::DenseBox));
    EXPECT_EQ(general, nullptr);
    EXPECT_EQ(dense, nullptr) << DMPZtoString(dense.get());
}

} // namespace
} // namespace Zarta

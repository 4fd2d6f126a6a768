// Tests of the factorizer's multivariate contents and gcds.
#include "factorizer/FactorizerDMPZgcd.h"

#include "FactorizerTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace FactorizerNS;
using namespace Testing;

// The canonical text of f or of -f, whichever has a positive leading coefficient.
std::string UpToSign(const DMPZnode* f)
{
    // Sorting a copy leaves f as the caller had it. Zero is a null pointer, which has no leading
    // term to read, hence the test before the sign is looked at.
    MPoly g(DMPZsort(DMPZcopy(f), DMPZcmp_deglex));
    if (g != nullptr && mpz_sgn(g->myCoeff) < 0)
        DMPZneg(g.get());
    return Show(g.get());
}

TEST(FactorizerDMPZgcd, KnownAnswers)
{
    DMPZVarsScope scope(3);
    struct Case
    {
        const char* myF;
        const char* myG;
        const char* myGcd;
    };
    // An expected gcd carries the gcd of the integer contents too: 12 and 18 give 6, and of x^2, x
    // and (y + z)^3, (y + z)^2 the lower powers stay.
    const std::vector<Case> cases = {
        {"x^2 - y^2", "x^2 + 2*x*y + y^2", "x + y"},
        {"6*x^2*y", "4*x*y^3", "2*x*y"},
        {"x + 1", "y + 1", "1"},
        {"x*y + 1", "0", "x*y + 1"},
        {"0", "-3*z", "3*z"},
        {"0", "0", "0"},
        {"(x*y + z + 1)*(x - y*z)^2", "(x*y + z + 1)*(x + y + z)", "x*y + z + 1"},
        {"12*x^2*(y + z)^3*(x*z - 2)", "18*x*(y + z)^2*(x + 1)", "6*x*(y + z)^2"},
        {"(x^2*y - z^3 + 4)^2*(y - 1)", "(x^2*y - z^3 + 4)*(y - 1)^2*z",
         "(x^2*y - z^3 + 4)*(y - 1)"},
        {"(x - y)*(y - z)*(z - x)", "(x - y)*(x + y + z)", "x - y"},
        // A constant: the gcd of the integer contents.
        {"6", "4*x + 10*y", "2"},
        {"4*x*y + 6", "9", "1"},
        {"-12", "18*x^2*z - 30", "6"},
        {"-7", "14", "7"},
    };
    // A fixed seed repeats the same std::rand sequence in each run.
    std::srand(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.myF) + ", " + c.myG);
        MPoly f = ReadPoly(c.myF), g = ReadPoly(c.myG);
        MPoly h(DMPZgcd(f.get(), g.get()));
        MPoly expected = ReadPoly(c.myGcd);
        // A gcd is determined only up to sign, so both sides are normalised before their texts are
        // compared.
        EXPECT_EQ(UpToSign(h.get()), UpToSign(expected.get()));
    }
}

TEST(FactorizerDMPZgcd, ContentInOneVariable)
{
    DMPZVarsScope scope(2);
    // As a polynomial in y both coefficients are x, so the content is x; in x the single
    // coefficient is y^2 + y.
    MPoly f = ReadPoly("x*y^2 + x*y");
    MPoly inY(DMPZcontent_in(f.get(), 1));
    EXPECT_EQ(UpToSign(inY.get()), "x");
    MPoly inX(DMPZcontent_in(f.get(), 0));
    EXPECT_EQ(UpToSign(inX.get()), "y^2 + y");
    // The coefficients in x are y + 2, -(y - 2)*(y + 2) and 3*(y + 2).
    MPoly g = ReadPoly("(y + 2)*x^3 - (y^2 - 4)*x + 3*(y + 2)");
    MPoly content(DMPZcontent_in(g.get(), 0));
    EXPECT_EQ(UpToSign(content.get()), "y + 2");
    EXPECT_EQ(DMPZcontent_in(nullptr, 0), nullptr);
}

TEST(FactorizerDMPZgcd, RandomProductsShareTheirCommonFactor)
{
    DMPZVarsScope scope(3);
    std::srand(12);
    const std::vector<std::string> pieces = {"x*y - 3*z + 1", "x^2 + y^2 - z", "2*x + 5*y*z",
                                             "y^3 - x*z + 7", "x + y + z - 2", "3*z^2*x - y"};
    // gcd(A*G, B*G) for A, B coprime is G up to sign.
    for (std::size_t g = 0; g < pieces.size(); ++g) {
        // The indices g, g + 1, g + 2 and g + 3 modulo 6 are distinct, so A and B have no piece in
        // common: g = 4 takes pieces 5 and 1 for A and piece 0 for B.
        const std::size_t a = (g + 1) % pieces.size(), b = (g + 2) % pieces.size();
        SCOPED_TRACE(pieces[g]);
        // Pieces of odd index enter squared, so a repeated common factor must come back with its
        // full multiplicity.
        MPoly G = ReadPoly("(" + pieces[g] + ")^" + std::to_string(1 + g % 2));
        MPoly A = ReadPoly("(" + pieces[a] + ")*(" + pieces[(a + 2) % pieces.size()] + ")");
        MPoly B = ReadPoly("(" + pieces[b] + ")^2");
        MPoly f(DMPZmul(A.get(), G.get())), h(DMPZmul(B.get(), G.get()));
        MPoly gcd(DMPZgcd(f.get(), h.get()));
        EXPECT_EQ(UpToSign(gcd.get()), UpToSign(G.get()));
    }
}

} // namespace
} // namespace Zarta

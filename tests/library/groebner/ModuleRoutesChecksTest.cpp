// Tests that hand the checks of the syzygy routes the cases they exist to reject: the images
// modulo primes above 2^62 of a generator whose coefficients are 1 modulo the first primes, so
// that the combined images stand still on a wrong candidate, which only the exact check refuses.
#include "groebner/ModuleRoutes.h"

#include "PolyParsing.h"
#include "Zarta/FreeModule.h"
#include "Zarta/GOperations.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/PolyRing.h"
#include "Zarta/SparsePolyRing.h"

#include "GroebnerTesting.h"
#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Zarta {
namespace {

using Testing::ReadPoly;
using Testing::RingFor;

class WayGuard
{
public:
    explicit WayGuard(std::int32_t way) { SetSyzygyWay(way); }
    ~WayGuard() { SetSyzygyWay(0); }
    WayGuard(const WayGuard&) = delete;
    WayGuard& operator=(const WayGuard&) = delete;
};

// The first two primes of the images (the primes after 2^62 + 1) and c = p1*p2 + 1, which is
// 1 modulo both: the images at p1 and at p1, p2 combined agree on the coefficient 1.
const char* const ourOneModuloTwoPrimes = "21267647932558655368413462566411458848";
// p1*p2*p3 + 1, 1 modulo the first three.
const char* const ourOneModuloThreePrimes =
    "98079714615416897164672865298332698980516229699029802608";

TEST(ModuleRoutesChecks, ImagesThatStandStillOnAWrongCoefficientAreRefused)
{
    const GlobalManager manager;
    struct Case
    {
        const char* order;
        std::string common; // a = common*a1, b = common*b1: the generator is (b1, -a1)
        std::string a1;
        std::string b1;
    };
    const std::string c2 = ourOneModuloTwoPrimes;
    const std::string c3 = ourOneModuloThreePrimes;
    const std::vector<Case> cases = {{"drl", "1", "x+" + c2 + "*y", "x+y"},
                                     {"lex", "1", "x+" + c2 + "*y", "x+y"},
                                     {"drl", "x+y", "x+" + c2 + "*y", "x-y"},
                                     {"lex", "x^2-z", "x*z+" + c3 + "*y^2+1", "y+z"},
                                     {"drl", "1", "x*y+" + c2 + "/7*z", "x+2/3*y"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.common + " times " + c.a1 + ", " + c.b1 + " in " + c.order);
        const SparsePolyRing P = RingFor(0, "x,y,z", c.order);
        const RingElem common = ReadPoly(P, c.common);
        const RingElem a1 = ReadPoly(P, c.a1);
        const RingElem b1 = ReadPoly(P, c.b1);
        const PolyList L = {common * a1, common * b1};
        VectorList out;
        {
            const WayGuard images(2);
            ASSERT_TRUE(RankOneSyzygies(out, L));
        }
        ASSERT_EQ(out.size(), 1u);
        const RingElem scale = CoeffEmbeddingHom(P)(1 / LC(b1));
        EXPECT_EQ(out[0][0], b1 * scale);
        EXPECT_EQ(out[0][1], -a1 * scale);
        EXPECT_TRUE(IsZero(out[0][0] * L[0] + out[0][1] * L[1]));
    }
}

} // namespace
} // namespace Zarta

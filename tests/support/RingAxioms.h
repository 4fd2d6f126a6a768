// Checks of the ring axioms, of equality, exact division, gcds, powers and printing, and of
// operand aliasing, on random elements, shared by the tests of every concrete ring.
#ifndef ZARTA_TESTS_RINGAXIOMS_H
#define ZARTA_TESTS_RINGAXIOMS_H

#include "LibraryTesting.h"
#include "Zarta/ZZ.h"
#include "Zarta/error.h"
#include "Zarta/ring.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace Zarta::Testing {

// Draws a random element of the ring under test from a generator.
using RandomElement = std::function<RingElem(std::mt19937_64&)>;

// What a ring offers for gcds.  A ring's tests state it, so that the checks below neither skip
// a gcd that fails nor miss one that starts to work.
enum class GcdSupport
{
    // Not a GCD domain: gcd raises ERR::NotGCDDomain.
    None,
    // A GCD domain whose gcds are not computed yet: gcd raises ERR::NYI.
    NotYetImplemented,
    // Gcds without cofactors: myExgcd raises ERR::NYI.
    Gcd,
    // Gcds, and Bezout cofactors from myExgcd.
    GcdAndCofactors,
    // Gcds determined only up to a unit (gcd(x, y) and gcd(y, x) are associates), without
    // cofactors: myExgcd raises ERR::NYI.
    GcdUpToUnits,
    // Gcds determined only up to a unit (gcd(x, y) and gcd(y, x) are associates), and Bezout
    // cofactors from myExgcd for a gcd that is gcd's times a unit (Euclid's last remainder).
    GcdAndCofactorsUpToUnits
};

// Checks, on rounds triples of elements of R drawn by randomElem(gen) from a std::mt19937_64
// seeded with seed (reported with every failure): associativity and commutativity of + and *
// (commutativity of * only when R is commutative), both distributive laws, the identities 0 and
// 1, negation, the characteristic, that equality tells elements apart (x != x + 1 unless 1 = 0,
// and x == y exactly when x - y is zero), and that the operators and the ring's kernels give the
// same results when the result is one of the operands (x = x*y, x *= x, x -= x, and the kernels
// called with lhs equal to an input); and that the operators with a machine integer n (the
// edges 0, 1, -1, 2^32 - 1, -2^31, 2^31 - 1 and 2^31, then random ones) agree with those on its
// image, also with the result replacing the operand (a = a + n, a = n - a), and that a 64-bit
// argument beyond a machine word raises ERR::ArgTooBig with the element unchanged.
void CheckRingAxioms(const ring& R, const RandomElement& randomElem, std::uint64_t seed,
                     int rounds = 100);

// Checks that the elements, pairwise different values of R, compare unequal in both orders and
// through their difference, and that each equals its copy.
inline void CheckDistinctElements(const ring& R, const std::vector<RingElem>& elems)
{
    ASSERT_GE(elems.size(), 2u) << "too few elements to compare";
    for (std::size_t i = 0; i < elems.size(); ++i) {
        const RingElem& x = elems[i];
        SCOPED_TRACE(testing::Message() << "x = " << x);
        ASSERT_TRUE(owner(x) == R);
        EXPECT_TRUE(x == RingElem(x));
        for (std::size_t j = i + 1; j < elems.size(); ++j) {
            const RingElem& y = elems[j];
            SCOPED_TRACE(testing::Message() << "y = " << y);
            EXPECT_FALSE(x == y);
            EXPECT_FALSE(y == x);
            EXPECT_TRUE(x != y);
            EXPECT_TRUE(y != x);
            EXPECT_FALSE(IsZero(x - y));
        }
    }
}

// Checks, on rounds quadruples x, y, q, c of elements drawn as for CheckRingAxioms: exact
// division of the dividend q*y by y, through the operators and through the kernels with the
// result aliasing either operand (the quotient is q in an integral domain, a quotient in any
// ring); division of x by y where IsDivisible says it is possible, and the errors of the
// others; small powers; gcds as gcds says R offers them, on x*c and y*c: a common divisor that
// every common divisor (c among them) divides, leaving cofactors whose gcd is a unit, with
// Bezout cofactors where R offers them; swap; and that printing depends on the value only
// (copies print alike, and every element prints something).
void CheckDivisionPowersAndPrinting(const ring& R, const RandomElement& randomElem,
                                    std::uint64_t seed, GcdSupport gcds, int rounds = 100);

} // namespace Zarta::Testing

#endif // ZARTA_TESTS_RINGAXIOMS_H

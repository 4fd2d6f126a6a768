// Tests of the jacobian matrix: the derivatives, empty lists, and the checks of rings.
#include "Zarta/jacobian.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/PolyRing.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/matrix.h"

#include "LibraryTesting.h"
#include "PolyTesting.h"

#include <gtest/gtest.h>

#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// Matrices of derivatives are checked entry by entry and by shape, then calls with unsuitable
// arguments are checked for the error and the context it reports. Rows follow the polynomials and
// columns the indeterminates; the form with one list derives by every indeterminate of the ring.
// Each test creates its GlobalManager first, so that it outlives the rings, elements and matrices.
TEST(Jacobian, DerivesEachPolynomialByEachIndeterminate)
{
    const GlobalManager manager;
    const SparsePolyRing P = NewPolyRing(RingQ(), SymbolList("x", "y", "z"));
    const RingElem x = indet(P, 0), y = indet(P, 1), z = indet(P, 2);
    const matrix J = jacobian({x * x * y, x + y}, {x, y});
    ASSERT_EQ(NumRows(J), 2);
    ASSERT_EQ(NumCols(J), 2);
    EXPECT_EQ(J(0, 0), 2 * x * y);
    EXPECT_EQ(J(0, 1), x * x);
    EXPECT_EQ(J(1, 0), RingElem(P, 1));
    EXPECT_EQ(J(1, 1), RingElem(P, 1));
    EXPECT_EQ(RingOf(J), P);
    // All indeterminates of the ring, in its order.
    const matrix K = jacobian({x * y * z + z * z});
    ASSERT_EQ(NumCols(K), 3);
    EXPECT_EQ(K(0, 0), y * z);
    EXPECT_EQ(K(0, 2), x * y + 2 * z);
    // Empty lists give matrices without rows or columns.
    const matrix E = jacobian({}, {x, y, z});
    EXPECT_EQ(NumRows(E), 0);
    EXPECT_EQ(NumCols(E), 3);
    EXPECT_EQ(RingOf(E), P);
    // With no indeterminates the ring can still be taken from the polynomials, so one empty list
    // is allowed.
    const matrix F = jacobian({x, y, z}, {});
    EXPECT_EQ(NumRows(F), 3);
    EXPECT_EQ(NumCols(F), 0);
}

TEST(Jacobian, ChecksWhereItsArgumentsLive)
{
    const GlobalManager manager;
    const SparsePolyRing P = NewPolyRing(RingQ(), SymbolList("x", "y"));
    // A second ring with the same symbols is still a different ring, so u does not mix with x and
    // y.
    const SparsePolyRing Q = NewPolyRing(RingQ(), SymbolList("x", "y"));
    const RingElem x = indet(P, 0), y = indet(P, 1);
    const RingElem u = indet(Q, 0);
    // With both lists empty there is no element to take a ring from.
    ExpectError([] { (void)jacobian({}, {}); }, ERR::BadArg, "jacobian");
    ExpectError([&] { (void)jacobian({x}, {x, u}); }, ERR::MixedRings, "jacobian");
    // The indeterminates are looked at before the polynomials.
    ExpectError([&] { (void)jacobian({x, u}, {x, u}); }, ERR::MixedRings, "jacobian");
    ExpectError([&] { (void)jacobian({x, u}, {x}); }, ERR::MixedRings, "jacobian");
    // Each list is consistent in itself here; the mismatch shows only when the two rings are
    // compared.
    ExpectError([&] { (void)jacobian({u}, {x}); }, ERR::MixedRings, "jacobian");
    ExpectError([] { (void)jacobian({}, {RingElem(RingZ(), 2)}); }, ERR::NotPolyRing,
                "AsPolyRing(ring)");
    ExpectError([] { (void)jacobian({RingElem(RingZ(), 2)}, {}); }, ERR::NotPolyRing,
                "AsPolyRing(ring)");
    // Zero and, below, x + y lie in the right ring but are not indeterminates, so the error comes
    // from deriv and carries its context.
    ExpectMessage([&] { (void)jacobian({x}, {RingElem(P)}); }, "Nonsensical derivative",
                  "deriv(f, x)");
    ExpectMessage([&] { (void)jacobian({x}, {x + y}); }, "Nonsensical derivative", "deriv(f, x)");
    // The form with one list cannot accept an empty one, as neither the ring nor the number of
    // columns would be known.
    ExpectError([] { (void)jacobian({}); }, ERR::BadArg, "jacobian(polys)");
    ExpectError([&] { (void)jacobian({x, u}); }, ERR::MixedRings, "jacobian(polys)");
    ExpectError([] { (void)jacobian({RingElem(RingZ(), 2)}); }, ERR::NotPolyRing,
                "AsPolyRing(ring)");
}

} // namespace
} // namespace Zarta

// Tests of the homomorphisms out of sparse polynomial rings: the three builders and their
// checks, application into polynomial rings and other rings, composition, the coefficient
// embedding and the printed form.
#include "Zarta/PolyRing.h"

#include "Zarta/CanonicalHom.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingHom.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/error.h"

#include "LibraryTesting.h"
#include "PolyTesting.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// Applies homomorphisms to small polynomials whose images can be worked out by hand. The fixture
// supplies QQ[x,y], QQ[t] and their indeterminates, and the tests only read them. The builders
// differ in where the coefficient map comes from: one finds the canonical map itself, one is
// handed a map, and evaluation lands in the coefficient ring. Applying one homomorphism to another
// composes them, which is also how a coefficient map into a polynomial ring is put together here.
class SparsePolyHom : public testing::Test
{
protected:
    SparsePolyHom()
        : manager(std::make_unique<GlobalManager>()),
          Qxy(NewPolyRing(RingQ(), SymbolList("x", "y"))),
          Qt(NewPolyRing(RingQ(), SymbolList("t"))), x(indet(Qxy, 0)), y(indet(Qxy, 1)),
          t(indet(Qt, 0))
    {}

    // Members are initialized in declaration order and destroyed in reverse, so the manager exists
    // before the rings and goes after them and their elements.
    std::unique_ptr<GlobalManager> manager;
    const SparsePolyRing Qxy;
    const SparsePolyRing Qt;
    const RingElem x, y, t;
};

TEST_F(SparsePolyHom, SwapsIndeterminatesAndEvaluates)
{
    const RingHom swapXY = PolyAlgebraHom(Qxy, Qxy, {y, x});
    EXPECT_EQ(swapXY(x * x * y + 3), x * y * y + 3);
    EXPECT_TRUE(IsZero(swapXY(RingElem(Qxy))));
    const RingHom at12 = EvalHom(Qxy, {RingElem(RingQ(), 1), RingElem(RingQ(), 2)});
    EXPECT_EQ(at12(x * x * y + 3), RingElem(RingQ(), 5));
    EXPECT_EQ(codomain(at12), RingQ());
    // The images satisfy y^2 = x^3, so y^2 - x^3 becomes t^6 - t^6 and the images of different
    // terms must cancel to zero.
    const RingHom curve = PolyAlgebraHom(Qxy, Qt, {t * t, t * t * t});
    EXPECT_EQ(curve(y * y - x * x * x), RingElem(Qt));
    EXPECT_EQ(curve(x * y + 2), power(t, 5) + 2);
    EXPECT_EQ(Text(curve), "RingHom(RingDistrMPolyClean(QQ, 2) --> RingDistrMPolyClean(QQ, 1) "
                           "sending (x |--> t^2) & (y |--> t^3))");
}

TEST_F(SparsePolyHom, ChecksTheBuildersArguments)
{
    ExpectError([&] { (void)PolyAlgebraHom(Qxy, Qt, {t}); }, ERR::BadPolyRingHomImages,
                "PolyAlgebraHom(Rx,Ry,IndetImages)");
    ExpectError(
        [&] {
            (void)PolyAlgebraHom(Qxy, Qt, {t, x});
        },
        ERR::BadPolyRingHomImages, "PolyAlgebraHom(Rx,Ry,IndetImages)");
    // The coefficients must map canonically: from the integers modulo 7 into the rationals they
    // do not.
    const ring Z7 = NewRingFp(ZZ(7));
    const SparsePolyRing Z7x = NewPolyRing(Z7, SymbolList("x"));
    ExpectError([&] { (void)PolyAlgebraHom(Z7x, Qt, {t}); }, ERR::CanonicalHomFail,
                "CanonicalHom(R1,R2)");
    const char* where = "PolyRingHom(Rx,S,CoeffHom,IndetImages)";
    const RingHom QtoQt = CoeffEmbeddingHom(Qt);
    // Each call breaks one condition: here the coefficient map starts from ZZ, not QQ; next it
    // ends in QQ[t] instead of QQ[x,y]; then one image is given for two indeterminates.
    ExpectError(
        [&] {
            (void)PolyRingHom(Qxy, Qt, IdentityHom(RingZ()), {t, t});
        },
        ERR::MixedCoeffRings, where);
    ExpectError([&] { (void)PolyRingHom(Qxy, Qxy, QtoQt, {x, y}); }, ERR::BadCodomain, where);
    ExpectError([&] { (void)PolyRingHom(Qxy, Qt, QtoQt, {t}); }, ERR::BadPolyRingHomImages, where);
    ExpectError(
        [&] {
            (void)EvalHom(Qxy, {RingElem(RingQ(), 1), t});
        },
        ERR::BadPolyRingHomImages, "EvalHom(Rx,IndetImages)");
    // The images are copied into the homomorphism.
    std::vector<RingElem> images{t + 1, t - 1};
    const RingHom phi = PolyRingHom(Qxy, Qt, QtoQt, images);
    // Overwriting the caller's vector must leave phi(x) at t + 1.
    images[0] = t * t;
    EXPECT_EQ(phi(x), t + 1);
}

TEST_F(SparsePolyHom, SkipsTermsWhoseCoefficientsVanish)
{
    const SparsePolyRing Zxy(NewPolyRing(RingZ(), SymbolList("x", "y")));
    const ring Z7 = NewRingFp(ZZ(7));
    const SparsePolyRing Fs(NewPolyRing(Z7, SymbolList("s")));
    const RingElem s = indet(Fs, 0);
    // Composes ZZ -> ZZ/(7) with the embedding into Fs, giving the map from ZZ into Fs that the
    // builder needs.
    const RingHom toFs = CoeffEmbeddingHom(Fs)(CanonicalHom(RingZ(), Z7));
    const RingHom reduce = PolyRingHom(Zxy, Fs, toFs, {s, s * s});
    const RingElem X = indet(Zxy, 0);
    const RingElem Y = indet(Zxy, 1);
    // 7 and -14 vanish modulo 7, so only 2*X leaves a term.
    EXPECT_EQ(reduce(7 * X * Y + 2 * X - 14), 2 * s);
    EXPECT_TRUE(IsZero(reduce(14 * power(Y, 5) + 21)));
    // Into a ring that is not a polynomial ring the terms are added one by one.
    const RingHom mod7 =
        PolyRingHom(Zxy, Z7, CanonicalHom(RingZ(), Z7), {RingElem(Z7, 3), RingElem(Z7, 5)});
    // With X = 3 and Y = 5 the value is 15 + 21, which is 1 modulo 7.
    EXPECT_EQ(mod7(X * Y + 7 * X), RingElem(Z7, 1));
}

TEST_F(SparsePolyHom, ComposesAsAppliedInTurn)
{
    const RingHom theta = PolyAlgebraHom(Qxy, Qxy, {x + y, x * y});
    const RingHom phi = PolyAlgebraHom(Qxy, Qt, {t, 2 * t});
    // theta acts first: x goes to x + y and then to 3*t, y to x*y and then to 2*t^2. So x^2 - y +
    // 1 becomes 7*t^2 + 1.
    const RingHom both = phi(theta);
    for (const RingElem& f : {x * x - y + 1, power(x + 2 * y, 3), RingElem(Qxy, 4), x * y * y}) {
        SCOPED_TRACE(Text(f));
        EXPECT_EQ(both(f), phi(theta(f)));
    }
    EXPECT_EQ(domain(both), Qxy);
    EXPECT_EQ(codomain(both), Qt);
}

TEST_F(SparsePolyHom, EmbedsTheCoefficientsAsConstants)
{
    const RingHom& embed = CoeffEmbeddingHom(Qxy);
    // Zero must give the polynomial without terms, not a constant term whose coefficient is zero.
    EXPECT_TRUE(IsZero(embed(RingElem(RingQ(), 0))));
    EXPECT_EQ(embed(RingElem(RingQ(), 5)), RingElem(Qxy, 5));
    EXPECT_EQ(Text(embed), "RingHom(QQ --> RingDistrMPolyClean(QQ, 2) canonical embedding)");
    EXPECT_EQ(CanonicalHom(RingQ(), Qxy)(RingElem(RingQ(), Q(1, 3))), RingElem(Qxy, Q(1, 3)));
    // Chains of constructions: ZZ -> QQ -> QQ[x,y].
    EXPECT_EQ(TmpChainCanonicalHom(RingZ(), Qxy)(RingElem(RingZ(), -2)), RingElem(Qxy, -2));
}

} // namespace
} // namespace Zarta

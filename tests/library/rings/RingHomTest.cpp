// Tests of ring homomorphisms: application, composition, the printed forms, the identity and
// kernels, through small rings of residues and homomorphisms between them defined here.
#include "Zarta/RingHom.h"

#include "Zarta/MemPool.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/error.h"
#include "Zarta/ideal.h"
#include "Zarta/ring.h"

#include "LibraryTesting.h"
#include "ResidueRing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// Reduction from the integers modulo m to the integers modulo a divisor of m.
class ReductionHom : public RingHomBase
{
public:
    // The modulus of the codomain must divide that of the domain, or the map is not well defined:
    // from 12 to 5 the integers 0 and 12 are one class but would go to 0 and 2.
    ReductionHom(const ring& domain, const ring& codomain) : RingHomBase(domain, codomain) {}

    // The image is an existing element of the codomain that gets overwritten. Assigning the
    // residue as an integer lets the codomain do the reduction: from 12 to 4, 7 becomes 3.
    void myApply(RawPtr image, ConstRawPtr arg) const override
    {
        myCodomain()->myAssign(image, MachineInteger(ResidueRing::Value(arg)));
    }
};

RingHom NewReductionHom(const ring& domain, const ring& codomain)
{
    // The handle takes over the new object and shares it by reference count, so nothing here
    // deletes it.
    return RingHom(new ReductionHom(domain, codomain));
}

// An embedding in name only, applying the reduction; for the printed form.
class TestEmbedding : public RingHomEmbeddingBase
{
public:
    // Deriving from the embedding base is what adds "canonical embedding" to the printed form; the
    // base class does not check that the map is injective, and from 12 to 4 it is not.
    TestEmbedding(const ring& domain, const ring& codomain) : RingHomEmbeddingBase(domain, codomain)
    {}

    void myApply(RawPtr image, ConstRawPtr arg) const override
    {
        myCodomain()->myAssign(image, MachineInteger(ResidueRing::Value(arg)));
    }
};

// The map from the integers modulo m that reduces its argument modulo the modulus of the
// inducing homomorphism's domain and applies that homomorphism.
class TestInducedHom : public RingHomInducedBase
{
public:
    // No codomain is passed, since the base class takes it from the inducing homomorphism.
    TestInducedHom(const ring& domain, const RingHom& InducingHom)
        : RingHomInducedBase(domain, InducingHom)
    {}

    void myApply(RawPtr image, ConstRawPtr arg) const override
    {
        // The intermediate element does the first reduction. With domains 24 and 12 and codomain
        // 4, 23 becomes 11 here and then 3.
        const RingElem middle(::Zarta::domain(myInducingHom), ResidueRing::Value(arg));
        myInducingHom->myApply(image, raw(middle));
    }
};

// A map whose application always fails.
class FailingHom : public RingHomBase
{
public:
    // Maps a ring to itself, so that the image and the argument hold the same ring and one count
    // covers both.
    explicit FailingHom(const ring& R) : RingHomBase(R, R) {}

    void myApply(RawPtr /*image*/, ConstRawPtr /*arg*/) const override
    {
        ZARTA_THROW(ERR::SERIOUS, "FailingHom::myApply");
    }
};

// ---------------------------------------------------------------------------------------------
// Application

TEST(RingHom, AppliesToElementsAndToScalarsOfTheDomain)
{
    const ring R12 = NewResidueRing(12);
    const ring R4 = NewResidueRing(4);
    const RingHom phi = NewReductionHom(R12, R4);
    const RingElem image = phi(RingElem(R12, 7));
    EXPECT_TRUE(owner(image) == R4);
    EXPECT_EQ(image, 3);
    // A scalar is first turned into an element of the domain and then mapped, so what matters is
    // whether the domain can represent it.
    EXPECT_EQ(phi(10), 2);
    EXPECT_EQ(phi(ZZ(-1)), 3);           // -1 is 11 modulo 12
    EXPECT_EQ(phi(QQ(ZZ(1), ZZ(5))), 1); // 1/5 is 5 modulo 12
    // 2 has no inverse modulo 12, so the embedding into the domain fails before the map is
    // applied.
    ExpectError([&] { phi(QQ(ZZ(1), ZZ(2))); }, ERR::EmbedQQFailed,
                "RingBase::myNew(QQ) -- generic embedding function");
    EXPECT_TRUE(domain(phi) == R12);
    EXPECT_TRUE(codomain(phi) == R4);
}

TEST(RingHom, RejectsElementsOfAnotherRing)
{
    const ring R12 = NewResidueRing(12);
    const ring copy12 = NewResidueRing(12);
    const ring R4 = NewResidueRing(4);
    const RingHom phi = NewReductionHom(R12, R4);
    // A ring of the same modulus is still another ring: the argument must belong to the very
    // object that is the domain.
    ExpectError([&] { phi(RingElem(copy12, 7)); }, ERR::BadRingHomArg,
                "Applying RingHom to RingElem");
    ExpectError([&] { phi(RingElem(R4, 1)); }, ERR::BadRingHomArg, "Applying RingHom to RingElem");
}

TEST(RingHom, FailedApplicationFreesTheImage)
{
    const ring R = NewResidueRing(5);
    const RingHom phi(new FailingHom(R));
    // Every element holds its ring, so an image left behind by the failed application would raise
    // this count. The argument is a temporary and is gone by the time of the comparison.
    const std::int32_t holders = R->myRefCount();
    ExpectError([&] { phi(RingElem(R, 2)); }, ERR::SERIOUS, "FailingHom::myApply");
    EXPECT_EQ(R->myRefCount(), holders);
}

TEST(RingHom, IdentityMakesACopy)
{
    const ring R = NewResidueRing(12);
    const RingHom id = IdentityHom(R);
    const RingElem x(R, 5);
    RingElem y = id(x);
    EXPECT_EQ(y, x);
    // Changing y must not reach x, which shows that the identity returns an element of its own and
    // not a second view of its argument.
    y += 1;
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    EXPECT_EQ(Text(id), "RingHom(Residues(12) --> Residues(12) the identity)");
}

// ---------------------------------------------------------------------------------------------
// Composition

TEST(RingHom, CompositionIsMadeByTheDomainOfTheInnerMap)
{
    const ring R24 = NewResidueRing(24);
    const ring R12 = NewResidueRing(12);
    const ring R4 = NewResidueRing(4);
    const RingHom theta = NewReductionHom(R24, R12);
    const RingHom phi = NewReductionHom(R12, R4);
    // Composition is delegated to a ring, and the counter shows which one: the domain of the inner
    // map, here R24, is asked once, and the ring in the middle not at all.
    const int before = AsResidueRing(R24).myComposeCalls;
    const RingHom both = phi(theta);
    EXPECT_EQ(AsResidueRing(R24).myComposeCalls, before + 1);
    EXPECT_EQ(AsResidueRing(R12).myComposeCalls, 0);
    EXPECT_TRUE(domain(both) == R24);
    EXPECT_TRUE(codomain(both) == R4);
    // Runs through all residues modulo 24, so the composite is compared with the two separate
    // steps on the whole domain.
    for (long n = 0; n < 24; ++n) {
        SCOPED_TRACE(n);
        const RingElem x(R24, n);
        EXPECT_EQ(both(x), phi(theta(x)));
    }
    EXPECT_EQ(Text(both), "RingHom(Residues(24) --> Residues(4) composite)");
    // A map composed with itself.
    const RingHom id = IdentityHom(R24);
    EXPECT_EQ(id(id)(RingElem(R24, 7)), 7);
}

TEST(RingHom, CompositionNeedsMatchingRings)
{
    const ring R24 = NewResidueRing(24);
    const ring R12 = NewResidueRing(12);
    const ring other12 = NewResidueRing(12);
    const ring R4 = NewResidueRing(4);
    const RingHom theta = NewReductionHom(R24, R12);
    const RingHom phi = NewReductionHom(other12, R4);
    const int before = AsResidueRing(R24).myComposeCalls;
    // theta ends in R12 while phi starts at other12, which has the same modulus but is a different
    // ring. In the other order, phi ends in R4 and theta starts at R24.
    ExpectError([&] { phi(theta); }, ERR::BadCompose, "RingHom(RingHom)  i.e. RingHom composition");
    ExpectError([&] { theta(phi); }, ERR::BadCompose, "RingHom(RingHom)  i.e. RingHom composition");
    // The mismatch is found before R24 is asked to compose anything.
    EXPECT_EQ(AsResidueRing(R24).myComposeCalls, before);
}

// ---------------------------------------------------------------------------------------------
// Printed forms and lifetime

TEST(RingHom, PrintedFormsNameBothRingsAndTheKind)
{
    const ring R24 = NewResidueRing(24);
    const ring R12 = NewResidueRing(12);
    const ring R4 = NewResidueRing(4);
    const RingHom plain = NewReductionHom(R12, R4);
    const RingHom embedding(new TestEmbedding(R12, R4));
    const RingHom induced(new TestInducedHom(R24, plain));
    // An induced map serving as the inducing map of another. The printed form contains the whole
    // text of the inducing map, so the forms nest.
    const RingHom twice(new TestInducedHom(R24, RingHom(new TestInducedHom(R12, plain))));
    EXPECT_EQ(Text(plain), "RingHom(Residues(12) --> Residues(4))");
    EXPECT_EQ(Text(embedding), "RingHom(Residues(12) --> Residues(4) canonical embedding)");
    EXPECT_EQ(Text(induced), "RingHom(Residues(24) --> Residues(4) induced by RingHom(Residues(12) "
                             "--> Residues(4)))");
    EXPECT_EQ(Text(twice), "RingHom(Residues(24) --> Residues(4) induced by RingHom(Residues(12) "
                           "--> Residues(4) induced by RingHom(Residues(12) --> Residues(4))))");
    EXPECT_TRUE(codomain(induced) == R4);
    // 23 is 11 modulo 12, and 11 is 3 modulo 4.
    EXPECT_EQ(induced(RingElem(R24, 23)), 3);
    EXPECT_EQ(embedding(RingElem(R12, 9)), 1);
}

TEST(RingHom, KeepsItsRingsAliveAndCountsItsHolders)
{
    // The local handles to both rings end with the lambda, so from here on the map alone keeps
    // them alive.
    RingHom phi = [] {
        const ring R12 = NewResidueRing(12);
        const ring R4 = NewResidueRing(4);
        return NewReductionHom(R12, R4);
    }();
    EXPECT_EQ(domain(phi)->myRefCount(), 1);
    EXPECT_EQ(phi(RingElem(domain(phi), 6)), 2);
    EXPECT_EQ(Text(phi), "RingHom(Residues(12) --> Residues(4))");
    EXPECT_EQ(phi->myRefCount(), 1);
    {
        const RingHom copy(phi);
        EXPECT_EQ(phi->myRefCount(), 2);
        // Both handles already share one object, so the assignment must leave the count at 2.
        phi = copy;
        phi = Itself(phi);
        EXPECT_EQ(phi->myRefCount(), 2);
    }
    EXPECT_EQ(phi->myRefCount(), 1);
    // The right-hand side is complete before the old map is released. The new identity then holds
    // R4 itself, so R4 survives the loss of the map that had kept it alive.
    phi = IdentityHom(codomain(phi)); // the old map and its domain go
    EXPECT_EQ(Text(phi), "RingHom(Residues(4) --> Residues(4) the identity)");
}

TEST(RingHom, CopiesOfAMapStoredInItsRingHoldThatRing)
{
    const ring R12 = NewResidueRing(12);
    // The starting point for the check at the end that the quotient ring and its ideal gave back
    // all they held.
    const std::int32_t baseHolders = R12->myRefCount();
    {
        // The quotient ring keeps its quotienting map, which does not count as a holder of it;
        // the copy handed out does, so the map stays usable after the ring's last handle.
        RingHom q = [&] {
            const QuotientRing Q(new GeneralQuotientRingImpl(R12, ideal(RingElem(R12, 4))));
            EXPECT_EQ(Q->myRefCount(), 1);
            const RingHom copy = QuotientingHom(Q);
            // Two holders: the handle Q and the copied map. When the lambda ends, Q goes and the
            // copy alone keeps the quotient ring.
            EXPECT_EQ(Q->myRefCount(), 2);
            return copy;
        }();
        const ring& Q = codomain(q);
        // Still one holder, so the name Q adds none; the ring lives as long as q does.
        EXPECT_EQ(Q->myRefCount(), 1);
        EXPECT_EQ(q(RingElem(R12, 7)), 3);
        EXPECT_EQ(
            Text(q),
            "RingHom(Residues(12) --> QuotientRing(Residues(12), ideal(4)) canonical quotient)");
        {
            RingHom other(q);
            EXPECT_EQ(Q->myRefCount(), 2);
            other = Itself(other);
            EXPECT_EQ(Q->myRefCount(), 2);
            // Pointing the copy at another map gives up its hold on the quotient ring, although
            // that ring still stores the original map.
            other = IdentityHom(R12);
            EXPECT_EQ(Q->myRefCount(), 1);
        }
        EXPECT_EQ(Q->myRefCount(), 1);
        // Here q is the last holder, so an assignment that released the old value before taking
        // the new one would destroy the quotient ring together with the map being assigned.
        q = Itself(q);
        EXPECT_EQ(q(RingElem(R12, 5)), 1);
    }
    // The quotient ring went with the last copy, and released the ring it was built on.
    EXPECT_EQ(R12->myRefCount(), baseHolders);
}

// ---------------------------------------------------------------------------------------------
// Kernels

TEST(RingHom, IsInKerTestsEveryGenerator)
{
    const ring R12 = NewResidueRing(12);
    const ring R4 = NewResidueRing(4);
    const RingHom phi = NewReductionHom(R12, R4);
    EXPECT_TRUE(IsInKer(ideal(RingElem(R12, 4), RingElem(R12, 8)), phi));
    // The first generator goes to 0 but 6 goes to 2, so looking at the first one would not be
    // enough.
    EXPECT_FALSE(IsInKer(ideal(RingElem(R12, 4), RingElem(R12, 6)), phi));
    EXPECT_TRUE(IsInKer(ideal(R12, {}), phi));
    // An ideal without generators is in every kernel, even of a map from another ring.
    EXPECT_TRUE(IsInKer(ideal(R4, {}), phi));
    // One generator is enough for the map to be applied, and an element of R4 is refused even
    // though it is zero.
    ExpectError([&] { IsInKer(ideal(RingElem(R4, 0)), phi); }, ERR::BadRingHomArg,
                "Applying RingHom to RingElem");
}

} // namespace
} // namespace Zarta

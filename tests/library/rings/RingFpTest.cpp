// Tests of the small prime fields on 32-bit residues: factories, properties, printing in both
// residue settings, division and powers, and the maps into and out of the field (the ring
// axioms are checked with every other ring's, in RingAxiomsTest.cpp).
#include "Zarta/RingFp.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingHom.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/error.h"
#include "Zarta/ideal.h"
#include "Zarta/ring.h"
#include "Zarta/symbol.h"

#include "LibraryTesting.h"
#include "RecordingOpenMath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace Zarta {
namespace {

using namespace Testing;

// Both settings describe the same classes and differ in the representative shown. Symmetric
// residues modulo 7 run from -3 to 3, non-negative ones from 0 to 6.
constexpr ResidueSetting Symmetric = ResidueSetting::SymmetricResidues;
constexpr ResidueSetting NonNegative = ResidueSetting::NonNegativeResidues;

TEST(RingFp, FactoriesMakeTheFieldOfTheIdealsGenerator)
{
    // Made before the first ring and therefore destroyed after the last one; the other tests here
    // keep the same order.
    const GlobalManager manager;
    const ring F7 = NewRingFp(ZZ(7));
    EXPECT_EQ(Text(F7), "FFp(7)");
    EXPECT_EQ(characteristic(F7), 7);
    EXPECT_TRUE(IsField(F7));
    EXPECT_TRUE(IsIntegralDomain(F7));
    EXPECT_TRUE(IsCommutative(F7));
    EXPECT_TRUE(IsGCDDomain(F7));
    EXPECT_FALSE(IsOrderedDomain(F7));
    EXPECT_TRUE(IsRingFp(F7));
    EXPECT_TRUE(IsQuotientRing(F7));
    EXPECT_TRUE(BaseRing(QuotientRing(F7)) == RingZ());
    EXPECT_TRUE(ReprRing(QuotientRing(F7)) == RingZ());
    EXPECT_EQ(Text(DefiningIdeal(QuotientRing(F7))), "ideal(7)");
    EXPECT_FALSE(IsRingFp(RingZ()));
    // IsRingFp recognises the prime field implementation, not quotients of the integers in
    // general.
    EXPECT_FALSE(IsRingFp(NewQuotientRing(RingZ(), ideal(RingElem(RingZ(), 6)))));

    // Any generator of the ideal: -7 gives the field of 7 elements, as does (14, 21).
    const ring Fminus7 = NewRingFp(ZZ(-7));
    EXPECT_EQ(Text(Fminus7), "FFp(7)");
    // Rings are equal when they are the same object, not when they print alike. Two calls of the
    // factory make two different fields, whose elements do not mix.
    EXPECT_TRUE(Fminus7 != F7);
    const ring F7b = NewRingFp(ideal(RingElem(RingZ(), 14), RingElem(RingZ(), 21)));
    EXPECT_EQ(Text(F7b), "FFp(7)");
    // The modulus is the gcd of the generators, here 7, but the defining ideal keeps the
    // generators it was given.
    EXPECT_EQ(Text(DefiningIdeal(QuotientRing(F7b))), "ideal(14, 21)");

    const ring F32749 = NewRingFp(MachineInteger(32749), NonNegative);
    EXPECT_EQ(Text(F32749), "FFp(32749)");
    // The class of -1 is p - 1, shown as 32748 because this field was asked for non-negative
    // residues explicitly.
    EXPECT_EQ(Text(RingElem(F32749, -1)), "32748");
    EXPECT_EQ(Text(NewRingFp(ZZ(46337))), "FFp(46337)");
    EXPECT_EQ(Text(NewRingFp(ZZ(2))), "FFp(2)");

    EXPECT_TRUE(IsGoodForRingFp(ideal(RingElem(RingZ(), -7))));
    EXPECT_TRUE(IsGoodForRingFp(ideal(RingElem(RingZ(), 46337))));
    // 46349 is prime but over the bound: its square, 2148229801, exceeds 2^31, while that of
    // 46337, 2147117569, does not.
    EXPECT_FALSE(IsGoodForRingFp(ideal(RingElem(RingZ(), 46349))));
    EXPECT_FALSE(IsGoodForRingFp(ideal(RingElem(RingZ(), 9))));
    EXPECT_FALSE(IsGoodForRingFp(ideal(zero(RingZ()))));
    // The modulus is 2^128 + 51, beyond any machine word, so the check has to cope with generators
    // that cannot be converted.
    EXPECT_FALSE(
        IsGoodForRingFp(ideal(RingElem(RingZ(), ZZ("340282366920938463463374607431768211507")))));
    // An ideal of the rationals gives false here, although the factory throws for it.
    EXPECT_FALSE(IsGoodForRingFp(ideal(RingElem(RingQ(), 7))));
}

TEST(RingFp, FactoriesRefuseUnsuitableModuli)
{
    const GlobalManager manager;
    // Zero, the units, a composite, primes over the bound, and values too large for 32 and for 64
    // bits. All must end in the same error, whatever the reason for the refusal.
    for (const char* p : {"0", "1", "-1", "9", "46349", "65521", "4294967311",
                          "340282366920938463463374607431768211507"}) {
        SCOPED_TRACE(p);
        ExpectError([p] { NewRingFp(ZZ(p)); }, ERR::BadSmallFpChar, "SmallFpImpl ctor");
    }
    // The factories taking a machine integer and an ideal report the same error from the same
    // place as the one taking a big integer.
    ExpectError([] { NewRingFp(MachineInteger(46349), Symmetric); }, ERR::BadSmallFpChar,
                "SmallFpImpl ctor");
    ExpectError([] { NewRingFp(ideal(zero(RingZ()))); }, ERR::BadSmallFpChar, "SmallFpImpl ctor");
    ExpectError([] { NewRingFp(ideal(RingElem(RingQ(), 7))); }, ERR::IdealNotInRing,
                "NewRingFp(I)");
    // Repeats the failing call to check the source file recorded in the error, which ExpectError
    // is not asked about.
    try {
        NewRingFp(ideal(RingElem(RingQ(), 7)));
    } catch (const ErrorInfo& err) {
        EXPECT_NE(err.myFile().find("RingFp"), std::string::npos) << err.myFile();
    }
}

TEST(RingFp, PrintsAndExportsResiduesAsTheSettingSays)
{
    struct Case
    {
        // The integer mapped into the field. It may lie outside the residue range: -10 is in the
        // class of 4, as -10 + 14 = 4, and so is expected as -3 or 4.
        long value;
        const char* symmetric;
        const char* nonNegative;
    };
    const Case cases[] = {{4, "-3", "4"},  {3, "3", "3"},  {6, "-1", "6"},  {0, "0", "0"},
                          {-1, "-1", "6"}, {10, "3", "3"}, {-10, "-3", "4"}};
    for (const ResidueSetting setting : {Symmetric, NonNegative}) {
        // The manager carries the default setting, so each round makes its own, and F7 below picks
        // the setting up from it.
        const GlobalManager manager(GlobalSettings().mySetResidueSetting(setting));
        const ring F7 = NewRingFp(ZZ(7));
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.value << " setting " << static_cast<std::int32_t>(setting));
            const RingElem x(F7, c.value);
            const std::string text = setting == Symmetric ? c.symmetric : c.nonNegative;
            EXPECT_EQ(Text(x), text);
            // The expected text decides both predicates: a residue shown with a minus sign is not
            // an atom, and one without it is.
            const bool minus = text[0] == '-';
            EXPECT_EQ(F7->myIsOutputWithMinus(raw(x)), minus);
            EXPECT_EQ(F7->myIsOutputAtom(raw(x)), !minus);
            ZZ N;
            EXPECT_TRUE(IsInteger(N, x));
            EXPECT_EQ(Text(N), text);
            QQ q;
            EXPECT_TRUE(IsRational(q, x));
            EXPECT_EQ(Text(q), text);
            // No residue modulo 7 is exported as 99, so a result that was never written would show
            // up below.
            double d = 99;
            EXPECT_TRUE(IsDouble(d, x));
            EXPECT_EQ(d, std::stod(text));
            EXPECT_EQ(Text(CanonicalRepr(x)), text);
            // The canonical representative is an element of the integers, not of the field, which
            // is why it can be negative.
            EXPECT_TRUE(owner(CanonicalRepr(x)) == RingZ());
        }
        // The field keeps the setting it was made with.
        const ring F7other =
            NewRingFp(MachineInteger(7), setting == Symmetric ? NonNegative : Symmetric);
        // The setting passed to the factory wins over the manager's. In the symmetric round this
        // field is the non-negative one and shows 4 as itself.
        EXPECT_EQ(Text(RingElem(F7other, 4)), setting == Symmetric ? "4" : "-3");
        // In the field of 2 elements 1 prints as 1 in both settings.
        EXPECT_EQ(Text(RingElem(NewRingFp(ZZ(2)), 1)), "1");
    }
}

TEST(RingFp, ArithmeticDivisionAndPowersInFFp7)
{
    const GlobalManager manager;
    const ring F7 = NewRingFp(ZZ(7));
    const RingElem three(F7, 3);
    EXPECT_TRUE(IsMinusOne(RingElem(F7, 6)));
    EXPECT_FALSE(IsMinusOne(RingElem(F7, 5)));
    EXPECT_TRUE(IsOne(RingElem(F7, 8)));
    EXPECT_TRUE(IsZero(RingElem(F7, ZZ("-700000000000000000000"))));
    // 3 * 5 = 15 = 1 modulo 7, so 5 is the inverse of 3; likewise 2 / 3 is 3, because 3 * 3 = 9 =
    // 2.
    EXPECT_EQ(one(F7) / three, 5);
    EXPECT_EQ(RingElem(F7, 2) / three, 3);
    EXPECT_TRUE(IsInvertible(three));
    EXPECT_FALSE(IsInvertible(zero(F7)));
    EXPECT_TRUE(IsDivisible(three, RingElem(F7, 4)));
    EXPECT_FALSE(IsDivisible(three, zero(F7)));
    // A zero divisor is refused even for a zero dividend, although 0 = 0 * x has solutions.
    EXPECT_FALSE(IsDivisible(zero(F7), zero(F7)));
    RingElem lhs(F7, 2);
    // The answer false must come with the target unchanged, so lhs still holds 2 afterwards.
    EXPECT_FALSE(F7->myIsDivisible(raw(lhs), raw(three), raw(zero(F7))));
    EXPECT_EQ(lhs, 2);
    // The raw division does not throw for a zero divisor but leaves zero in the target. The
    // DivByZero error belongs to the operator, tested next.
    F7->myDiv(raw(lhs), raw(three), raw(zero(F7)));
    EXPECT_TRUE(IsZero(lhs));
    ExpectError([&] { three / zero(F7); }, ERR::DivByZero, "RingElem / RingElem");
    // In a field the gcd is 1 as soon as one argument is nonzero; it is zero for two zeros.
    EXPECT_EQ(gcd(three, RingElem(F7, 5)), 1);
    EXPECT_TRUE(IsZero(gcd(zero(F7), zero(F7))));
    // An lcm is determined up to a unit, so the test asks for invertibility and not for a
    // particular value.
    EXPECT_TRUE(IsInvertible(lcm(three, RingElem(F7, 5))));
    EXPECT_TRUE(IsZero(lcm(three, zero(F7))));

    // Powers: Fermat reduces the exponent modulo 6, also for exponents beyond a machine word.
    const ZZ big("1000000000000000000000000000000"); // 10^30 = 4 mod 6
    EXPECT_EQ(power(three, big), power(three, 4));
    // 3^4 = 81 = 4 modulo 7. The negative powers go through the inverse 5: 3^-2 = 5^2 = 25 = 4.
    EXPECT_EQ(power(three, 4), 4);
    EXPECT_EQ(power(three, -1), 5);
    EXPECT_EQ(power(three, ZZ(-2)), 4);
    EXPECT_EQ(power(three, 6), 1);
    EXPECT_EQ(power(three, ZZ("6000000000000000000000000000000")), 1);
    EXPECT_EQ(power(zero(F7), 0), 1);
    // The exponent must not be reduced modulo 6 for a zero base: a multiple of 6 would become 0,
    // and a zero to the power 0 is 1, as above.
    EXPECT_TRUE(IsZero(power(zero(F7), big)));
    ExpectError([&] { power(zero(F7), -1); }, ERR::BadPwrZero, "power(RingElem, n)");

    // Rationals come in when the denominator is a unit.
    EXPECT_EQ(RingElem(NewRingFp(ZZ(3)), QQ(ZZ(1), ZZ(2))), 2);
    // The denominator 3 is zero in this field and has no inverse, so the fraction has no image.
    ExpectError([] { RingElem(NewRingFp(ZZ(3)), QQ(ZZ(1), ZZ(3))); }, ERR::EmbedQQFailed,
                "RingBase::myNew(QQ) -- generic embedding function");

    // Scalar divisions by the characteristic are divisions by zero.
    const ring F5 = NewRingFp(ZZ(5));
    RingElem x(F5, 2);
    ExpectError([&] { x / 5; }, ERR::DivByZero, "RingElem / MachineInteger");
    ExpectError([&] { x /= 5; }, ERR::DivByZero, "RingElem /= MachineInteger");
    ExpectError([&] { 5 / zero(F5); }, ERR::DivByZero, "MachineInteger / RingElem");
    // Also shows that the failed x /= 5 left x at 2: modulo 5, 2 / 3 is 4, because 3 * 4 = 12 = 2.
    EXPECT_EQ(x / 3, 4);

    // The fused multiply-add kernel.
    RingElem acc(F7, 2);
    // 2 + 3 * 4 = 14 = 0 modulo 7. The result tells whether the updated accumulator is zero.
    EXPECT_TRUE(F7->myAddMulIsZero(raw(acc), raw(three), raw(RingElem(F7, 4))));
    EXPECT_TRUE(IsZero(acc));
    // The accumulator starts from the zero left above, and 3 * 3 = 9 = 2.
    EXPECT_FALSE(F7->myAddMulIsZero(raw(acc), raw(three), raw(three)));
    EXPECT_EQ(acc, 2);
}

TEST(RingFp, TheQuotientingMapAndInducedMaps)
{
    const GlobalManager manager;
    const QuotientRing F7(NewRingFp(ZZ(7)));
    const RingHom& pi = QuotientingHom(F7);
    EXPECT_TRUE(domain(pi) == RingZ());
    EXPECT_TRUE(codomain(pi) == F7);
    EXPECT_EQ(pi(RingElem(RingZ(), 10)), RingElem(F7, 3));
    EXPECT_EQ(pi(ZZ("-1000000000000000000000")), RingElem(F7, 1)); // 10^21 = 6 mod 7
    EXPECT_EQ(Text(pi), "RingHom(ZZ --> FFp(7) canonical quotient)");

    // The map into another copy of FFp(7) sends each class to the class of the same export.
    const ring G7 = NewRingFp(MachineInteger(7), NonNegative);
    // The map from the integers to G7 kills 7, so it passes to the quotient F7.
    const RingHom phi = InducedHom(F7, QuotientingHom(QuotientRing(G7)));
    EXPECT_TRUE(domain(phi) == F7);
    EXPECT_TRUE(codomain(phi) == G7);
    EXPECT_EQ(Text(phi), "RingHom(FFp(7) --> FFp(7))");
    // Covers every class. Those of 4, 5 and 6 leave F7 as -3, -2 and -1, which G7 has to bring
    // back to 4, 5 and 6.
    for (long a = 0; a < 7; ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(phi(RingElem(F7, a)), RingElem(G7, a));
    }
    // Into the integers modulo 7 as a general quotient ring, and a composite through it.
    const QuotientRing Z7(new GeneralQuotientRingImpl(RingZ(), ideal(RingElem(RingZ(), 7))));
    const RingHom toZ7 = InducedHom(QuotientRing(G7), QuotientingHom(Z7));
    // The inner map is applied first: F7 to G7 by phi, then on to Z7.
    const RingHom composite = toZ7(phi);
    EXPECT_TRUE(domain(composite) == F7);
    EXPECT_TRUE(codomain(composite) == Z7);
    for (long a = -3; a < 4; ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(composite(RingElem(F7, a)), RingElem(Z7, a));
    }
    // The inducing map must send the defining ideal to zero, but modulo 5 the generator 7 becomes
    // 2.
    ExpectError([&] { InducedHom(F7, QuotientingHom(QuotientRing(NewRingFp(ZZ(5))))); },
                ERR::BadInducingHomKer, "InducedHom(QuotientRing,hom)");
    // The inducing map must start at the base ring, the integers; the identity starts at F7
    // itself.
    ExpectError([&] { InducedHom(F7, IdentityHom(F7)); }, ERR::BadInducingHom,
                "InducedHom(QuotientRing,hom)");
}

TEST(RingFp, IdealsOpenMathAndSymbols)
{
    const GlobalManager manager;
    const ring F7 = NewRingFp(ZZ(7));
    EXPECT_TRUE(IsOne(ideal(RingElem(F7, 3))));
    EXPECT_TRUE(IsZero(ideal(RingElem(F7, 14))));
    // The zero ideal is maximal exactly because F7 is a field.
    EXPECT_TRUE(IsMaximal(ideal(zero(F7))));
    EXPECT_EQ(OpenMathText(F7), "( setname2.GFp 7 )");
    // The exported residue follows the setting: the default is symmetric, so 4 goes out as -3.
    EXPECT_EQ(OpenMathText(RingElem(F7, 4)), "( zarta.RingElem ( setname2.GFp 7 ) -3 )");
    EXPECT_TRUE(symbols(F7).empty());
    // The context names the integers because the request for a symbol's value ends up in the base
    // ring.
    ExpectError([&] { F7->mySymbolValue(symbol("x")); }, ERR::nonstandard,
                "RingZImpl::mySymbolValue");
    ExpectError([&] { RingElem(F7, symbol("x")); }, ERR::nonstandard, "myNew(symbol)");
    ExpectError([&] { IsIrred(RingElem(F7, 3)); }, ERR::SERIOUS, "RingBase::myIsIrred(rawx)");
    // The cast discards the result of the comparison, which is made for its error alone.
    ExpectError([&] { static_cast<void>(RingElem(F7, 1) < 2); }, ERR::NotOrdDom,
                "RingElem < MachineInteger");
    // Both fields have 7 elements and print alike, but they are separate objects, so their
    // elements cannot be added.
    ExpectError([&] { RingElem(F7, 1) + RingElem(NewRingFp(ZZ(7)), 1); }, ERR::MixedRings,
                "RingElem + RingElem");
}

TEST(RingFp, LifetimeCountsOnlyOutsideHolders)
{
    const GlobalManager manager;
    // Not const, because the handle is reassigned below to release the field.
    ring F = NewRingFp(ZZ(11));
    // The handle F is the one holder counted. A field that counted its own internal references
    // would show more here and never reach zero.
    EXPECT_EQ(F->myRefCount(), 1);
    {
        const RingElem x(F, 3);
        // An element keeps its ring alive, so it counts as a holder until the end of this block.
        EXPECT_EQ(F->myRefCount(), 2);
    }
    EXPECT_EQ(F->myRefCount(), 1);
    // Dropping the last holder destroys the field (the sanitizer builds check what it frees).
    F = RingZ();
    EXPECT_TRUE(F == RingZ());
}

} // namespace
} // namespace Zarta

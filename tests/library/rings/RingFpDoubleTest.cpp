// Tests of the small prime fields on doubles: factories and their refusals, arithmetic at the
// largest modulus, printing in both residue settings and the maps out of the field (the ring
// axioms are checked with every other ring's, in RingAxiomsTest.cpp).
#include "Zarta/RingFpDouble.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingHom.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/error.h"
#include "Zarta/ideal.h"
#include "Zarta/ring.h"

#include "LibraryTesting.h"
#include "RecordingOpenMath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace Zarta {
namespace {

using namespace Testing;

// The settings differ in the representative that is printed and exported, not in the class: modulo
// 7 the class of 4 comes out as -3 with symmetric residues and as 4 with non-negative ones.
constexpr ResidueSetting Symmetric = ResidueSetting::SymmetricResidues;
constexpr ResidueSetting NonNegative = ResidueSetting::NonNegativeResidues;

// Five below 2^26, so a product of two residues stays under 2^52 and is exact in a double's 53-bit
// significand. The prime 67108879, just over 2^26, is among the refusals below.
constexpr std::int32_t LargestPrime = 67108859;

// Looks at the class of the implementation, because the printed form FFp(p) is the same for both
// representations. The pointer form of dynamic_cast gives null for any other kind of ring instead
// of throwing.
bool IsRingFpDouble(const ring& R)
{
    return dynamic_cast<const RingFpDoubleImpl*>(R.myRawPtr()) != nullptr;
}

TEST(RingFpDouble, FactoriesAndTheirRefusals)
{
    // Declared ahead of the rings, so that it is destroyed after them.
    const GlobalManager manager;
    const ring F = NewRingFpDouble(ZZ(LargestPrime));
    EXPECT_TRUE(IsRingFpDouble(F));
    EXPECT_FALSE(IsRingFp(F));
    EXPECT_TRUE(IsQuotientRing(F));
    EXPECT_EQ(Text(F), "FFp(67108859)");
    EXPECT_EQ(characteristic(F), LargestPrime);
    EXPECT_TRUE(IsField(F));
    EXPECT_TRUE(IsIntegralDomain(F));
    EXPECT_TRUE(BaseRing(QuotientRing(F)) == RingZ());
    // Asked for directly, the double arithmetic serves small primes too, and prints alike.
    const ring F7 = NewRingFpDouble(MachineInteger(7), Symmetric);
    EXPECT_TRUE(IsRingFpDouble(F7));
    EXPECT_EQ(Text(F7), Text(NewRingFp(ZZ(7))));
    // The sign of the generator does not matter, since -46349 and 46349 generate the same ideal.
    // This modulus is one that the field on 32-bit residues refuses.
    EXPECT_EQ(Text(NewRingFpDouble(ideal(RingElem(RingZ(), -46349)))), "FFp(46349)");

    // A prime above the bound, zero, a unit, a composite, and 2^32 + 15, which does not fit in 32
    // bits: cut down to them it would read as 15.
    for (const char* p : {"67108879", "0", "1", "15", "4294967311"}) {
        SCOPED_TRACE(p);
        ExpectError([p] { NewRingFpDouble(ZZ(p)); }, ERR::BadSmallFpChar, "SmallFpDoubleImpl ctor");
    }
    // The number 7 would be a fine modulus; it is the ring of the ideal that is wrong, and the
    // error says so rather than blaming the characteristic.
    ExpectError([] { NewRingFpDouble(ideal(RingElem(RingQ(), 7))); }, ERR::IdealNotInRing,
                "NewRingFpDouble(I)");
    // Provokes the same error again to look at the source file it records, which must be that of
    // the field on doubles.
    try {
        NewRingFpDouble(ideal(RingElem(RingQ(), 7)));
    } catch (const ErrorInfo& err) {
        EXPECT_NE(err.myFile().find("RingFpDouble"), std::string::npos) << err.myFile();
    }

    EXPECT_TRUE(IsGoodForRingFpDouble(ideal(RingElem(RingZ(), LargestPrime))));
    EXPECT_TRUE(IsGoodForRingFpDouble(ideal(RingElem(RingZ(), 7))));
    EXPECT_FALSE(IsGoodForRingFpDouble(ideal(RingElem(RingZ(), 67108879))));
    EXPECT_FALSE(IsGoodForRingFpDouble(ideal(zero(RingZ()))));
    // For an ideal of another ring the predicate answers false, where the factory throws.
    EXPECT_FALSE(IsGoodForRingFpDouble(ideal(RingElem(RingQ(), 7))));
}

TEST(RingFpDouble, ArithmeticAtTheLargestModulus)
{
    const GlobalManager manager;
    const ring F = NewRingFpDouble(ZZ(LargestPrime));
    // This is the class of -1 and the largest residue, so top * top puts the largest possible
    // product, (p - 1)^2, through the reduction and must come back as 1.
    const RingElem top(F, LargestPrime - 1);
    EXPECT_TRUE(IsMinusOne(top));
    EXPECT_TRUE(IsMinusOne(RingElem(F, -1)));
    EXPECT_EQ(top * top, 1);
    // The inverse of 2 is (p + 1) / 2 = 33554430, since twice that is p + 1.
    const RingElem half = one(F) / 2;
    EXPECT_EQ(half * 2, 1);
    EXPECT_TRUE(IsZero(RingElem(F, ZZ(-LargestPrime))));
    // The value is 2^53 + 1, which no double can hold. It must be reduced as a big integer first;
    // going through a double would lose the final 1 and give a neighbouring residue.
    EXPECT_EQ(RingElem(F, ZZ("9007199254740993")),
              RingElem(F, ZZ("9007199254740993") % ZZ(LargestPrime)));
    EXPECT_FALSE(IsDivisible(top, zero(F)));
    // The 5 is a marker: a refused division must leave its target untouched.
    RingElem lhs(F, 5);
    EXPECT_FALSE(F->myIsDivisible(raw(lhs), raw(top), raw(zero(F))));
    EXPECT_EQ(lhs, 5);
    ExpectError([&] { top / zero(F); }, ERR::DivByZero, "RingElem / RingElem");
    EXPECT_FALSE(IsInvertible(zero(F)));
    EXPECT_TRUE(IsInvertible(top));
    EXPECT_EQ(gcd(top, zero(F)), 1);
    // Powers reduce the exponent modulo p - 1, also beyond a machine word.
    const RingElem three(F, 3);
    const ZZ big("1000000000000000000000000000000");
    EXPECT_EQ(power(three, big), power(three, ZZ(big % ZZ(LargestPrime - 1))));
    // The exponent is a multiple of p - 1 and too large for 32 bits, so by Fermat's little theorem
    // the power is 1.
    EXPECT_EQ(power(three, ZZ(LargestPrime - 1) * 1000000007), 1);
    EXPECT_EQ(power(three, -1) * three, 1);
    // Zero needs its own treatment, as Fermat's theorem does not cover it: an exponent reduced to
    // 0 would turn a zero power into 1.
    EXPECT_TRUE(IsZero(power(zero(F), big)));
    // With all three operands at p - 1, the sum before reduction is (p - 1) + (p - 1)^2 = p(p -
    // 1), the largest the kernel can meet, and a multiple of p.
    RingElem acc(F, LargestPrime - 1);
    EXPECT_TRUE(F->myAddMulIsZero(raw(acc), raw(top), raw(top)));
    EXPECT_TRUE(IsZero(acc));
}

TEST(RingFpDouble, PrintsAndExportsResiduesAsTheSettingSays)
{
    // The two neighbours at the split, 33554429 and 33554430. The symmetric setting keeps the
    // first and turns the second into 33554430 - p = -33554429.
    const std::int32_t halfBelow = (LargestPrime - 1) / 2;
    const std::int32_t halfAbove = (LargestPrime + 1) / 2;
    for (const ResidueSetting setting : {Symmetric, NonNegative}) {
        SCOPED_TRACE(static_cast<std::int32_t>(setting));
        // The setting is fixed when the manager is made, hence a new one for each round. The
        // factory call below names no setting and so takes this one.
        const GlobalManager manager(GlobalSettings().mySetResidueSetting(setting));
        const ring F = NewRingFpDouble(ZZ(LargestPrime));
        const RingElem x(F, halfAbove);
        const RingElem y(F, halfBelow);
        const std::string xText =
            setting == Symmetric ? std::to_string(-halfBelow) : std::to_string(halfAbove);
        EXPECT_EQ(Text(x), xText);
        EXPECT_EQ(Text(y), std::to_string(halfBelow));
        EXPECT_EQ(F->myIsOutputWithMinus(raw(x)), setting == Symmetric);
        EXPECT_EQ(F->myIsOutputAtom(raw(x)), setting != Symmetric);
        EXPECT_FALSE(F->myIsOutputWithMinus(raw(y)));
        ZZ N;
        EXPECT_TRUE(IsInteger(N, x));
        EXPECT_EQ(Text(N), xText);
        QQ q;
        EXPECT_TRUE(IsRational(q, x));
        EXPECT_EQ(Text(q), xText);
        double d = 0;
        EXPECT_TRUE(IsDouble(d, x));
        // Exact comparison is right here, because an integer this small converts to double without
        // rounding.
        EXPECT_EQ(d, std::stod(xText));
        EXPECT_EQ(Text(CanonicalRepr(x)), xText);
        EXPECT_EQ(OpenMathText(x), "( zarta.RingElem ( setname2.GFp 67108859 ) " + xText + " )");
        // Modulo 2 the symmetric residues are 0 and 1, so no minus sign appears in either setting.
        EXPECT_EQ(Text(RingElem(NewRingFpDouble(ZZ(2)), 1)), "1");
    }
}

TEST(RingFpDouble, QuotientingAndInducedMaps)
{
    const GlobalManager manager;
    const QuotientRing F(NewRingFpDouble(ZZ(46349)));
    const RingHom& pi = QuotientingHom(F);
    EXPECT_EQ(pi(RingElem(RingZ(), 46350)), one(F));
    EXPECT_EQ(Text(pi), "RingHom(ZZ --> FFp(46349) canonical quotient)");
    const QuotientRing G(NewRingFpDouble(MachineInteger(46349), NonNegative));
    // The map from the integers to G sends 46349 to zero, so it factors through F. F has the
    // default symmetric residues and G non-negative ones, so the map must carry classes over, not
    // copy representatives.
    const RingHom phi = InducedHom(F, QuotientingHom(G));
    EXPECT_EQ(Text(phi), "RingHom(FFp(46349) --> FFp(46349))");
    // 23174 and 23175 lie on either side of the split: the second is exported as -23174 from F but
    // is 23175 in G.
    for (const long a : {0L, 1L, -1L, 23174L, 23175L, 46348L}) {
        SCOPED_TRACE(a);
        EXPECT_EQ(phi(RingElem(F, a)), RingElem(G, a));
    }
    // A composite made by the field: F -> G -> F.
    const RingHom back = InducedHom(G, QuotientingHom(F));
    const RingHom round = back(phi);
    EXPECT_TRUE(domain(round) == F);
    EXPECT_TRUE(codomain(round) == F);
    EXPECT_EQ(round(RingElem(F, -5)), RingElem(F, -5));
    // A nonzero element of a field is a unit, so the ideal it generates is the whole ring.
    EXPECT_TRUE(IsOne(ideal(RingElem(F, 3))));
    EXPECT_TRUE(IsZero(ideal(zero(F))));
}

} // namespace
} // namespace Zarta

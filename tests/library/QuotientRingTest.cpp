// Tests of the general quotient ring over the integers, its handle, the quotienting map and
// the induced homomorphisms.
#include "Zarta/QuotientRing.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/OpenMath.h"
#include "Zarta/RingHom.h"
#include "Zarta/RingZ.h"
#include "Zarta/error.h"
#include "Zarta/ideal.h"
#include "Zarta/ring.h"
#include "Zarta/symbol.h"

#include "LibraryTesting.h"
#include "ResidueRing.h"
#include "RingAxioms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// The integers modulo n, as a general quotient ring of RingZ().
QuotientRing NewZmodGeneral(long n)
{
    // The implementation class is built directly, so each test here exercises it for n = 0, prime
    // n and composite n alike. RingZ() is called inside, which is why the tests create their
    // GlobalManager before calling this.
    return QuotientRing(new GeneralQuotientRingImpl(RingZ(), ideal(RingElem(RingZ(), n))));
}

// An OpenMath writer that records what it is sent, one entry per call.
class RecordingOpenMath : public OpenMathOutputBase
{
public:
    // Only a reference to the log is kept, so the string must outlive the writer.
    explicit RecordingOpenMath(std::string& log) : myLog(log) {}

    void mySend(MachineInteger n) override { myAppend(Text(AsWideInteger(n))); }
    void mySend(const ZZ& N) override { myAppend(Text(N)); }
    void mySend(const OpenMathSymbol& s) override { myAppend(s.myCD() + "." + s.myName()); }
    void mySendApplyStart() override { myAppend("("); }
    void mySendApplyEnd() override { myAppend(")"); }
    void mySendObjectStart() override { myAppend("object("); }
    void mySendObjectEnd() override { myAppend(")object"); }

private:
    // A space goes before each item except the first, so the log reads as one line of separated
    // tokens and can be compared with a single string.
    void myAppend(const std::string& item) { myLog += (myLog.empty() ? "" : " ") + item; }
    std::string& myLog;
};

// The three moduli cover the three kinds of quotient: 12 has zero divisors, 7 gives a field, and 0
// leaves the integers themselves, a domain that is not a field.
TEST(QuotientRing, PropertiesOfTheIntegersModulo12And7)
{
    const GlobalManager manager;
    const QuotientRing Z12 = NewZmodGeneral(12);
    EXPECT_EQ(Text(Z12), "QuotientRing(ZZ, ideal(12))");
    EXPECT_EQ(characteristic(Z12), 12);
    EXPECT_FALSE(IsIntegralDomain(Z12));
    EXPECT_FALSE(IsField(Z12));
    EXPECT_FALSE(IsGCDDomain(Z12));
    EXPECT_TRUE(IsCommutative(Z12));
    EXPECT_TRUE(BaseRing(Z12) == RingZ());
    EXPECT_TRUE(ReprRing(Z12) == RingZ());
    EXPECT_EQ(Text(DefiningIdeal(Z12)), "ideal(12)");
    EXPECT_EQ(Text(ReducingIdeal(Z12)), "ideal(12)");

    const QuotientRing Z7 = NewZmodGeneral(7);
    EXPECT_EQ(characteristic(Z7), 7);
    EXPECT_TRUE(IsIntegralDomain(Z7));
    EXPECT_TRUE(IsField(Z7));
    EXPECT_TRUE(IsGCDDomain(Z7));
    // In a field any two elements that are not both zero have gcd 1; two zeros give 0.
    EXPECT_EQ(gcd(RingElem(Z7, 3), RingElem(Z7, 5)), 1);
    EXPECT_EQ(gcd(zero(Z7), zero(Z7)), 0);
    // Every non-zero class is a unit, and x / y times y is x.
    for (long a = 1; a < 7; ++a) {
        SCOPED_TRACE(a);
        const RingElem x(Z7, a);
        EXPECT_TRUE(IsInvertible(x));
        EXPECT_EQ((one(Z7) / x) * x, 1);
    }

    const QuotientRing Z0 = NewZmodGeneral(0);
    EXPECT_EQ(characteristic(Z0), 0);
    EXPECT_TRUE(IsIntegralDomain(Z0));
    EXPECT_FALSE(IsField(Z0));
    ExpectError([&] { gcd(RingElem(Z0, 2), RingElem(Z0, 3)); }, ERR::NYI,
                "gcd in generic quotient ring which is not a field");
}

TEST(QuotientRing, ValuesAreReducedRepresentatives)
{
    const GlobalManager manager;
    const QuotientRing Z12 = NewZmodGeneral(12);
    const RingElem x(Z12, 29);
    EXPECT_EQ(CanonicalRepr(x), RingElem(RingZ(), 5));
    EXPECT_TRUE(owner(CanonicalRepr(x)) == RingZ());
    EXPECT_EQ(CanonicalRepr(RingElem(Z12, -1)), RingElem(RingZ(), 11));
    // From 10^2 on, each power of ten is 4 modulo 12, so 10^21 + 1 reduces to 5. The value does
    // not fit a 64-bit integer, so it also covers construction from a big ZZ.
    EXPECT_EQ(CanonicalRepr(RingElem(Z12, ZZ("1000000000000000000001"))), RingElem(RingZ(), 5));
    EXPECT_EQ(RingElem(Z12, 5) + 7, 0);
    EXPECT_EQ(RingElem(Z12, 5) * 5, 1);
    EXPECT_EQ(-RingElem(Z12, 5), 7);
    EXPECT_EQ(RingElem(Z12, 5) - 7, 10);
    EXPECT_EQ(power(RingElem(Z12, 2), 5), 8);
    // 5^2 = 25 is 1 modulo 12, so an odd exponent gives 5 again. This exponent exceeds 64 bits and
    // needs the ZZ overload of power.
    EXPECT_EQ(power(RingElem(Z12, 5), ZZ("100000000000000000001")), 5);
    ZZ N;
    // The integer returned is the reduced representative: 17 was put in and 5 comes out.
    EXPECT_TRUE(IsInteger(N, RingElem(Z12, 17)));
    EXPECT_EQ(N, 5);
    QQ q;
    EXPECT_TRUE(IsRational(q, RingElem(Z12, 17)));
    EXPECT_EQ(q, QQ(5));
    EXPECT_TRUE(IsOne(RingElem(Z12, 13)));
    EXPECT_TRUE(IsZero(RingElem(Z12, 24)));
    RingElem y(Z12, 3);
    // Assigning an integer keeps y in Z12 and reduces the new value: 30 becomes 6, and 14 below
    // becomes 2.
    y = ZZ(30);
    EXPECT_EQ(CanonicalRepr(y), RingElem(RingZ(), 6));
    y = 14;
    EXPECT_EQ(CanonicalRepr(y), RingElem(RingZ(), 2));
}

TEST(QuotientRing, MinusOneIsRecognisedThroughTheIdeal)
{
    const GlobalManager manager;
    const QuotientRing Z12 = NewZmodGeneral(12);
    // The class of a is minus one exactly when a + 1 lies in the ideal: 11 + 1 = 12 does, while 10
    // + 1 = 11 and 1 + 1 = 2 do not.
    EXPECT_TRUE(IsMinusOne(RingElem(Z12, 11)));
    EXPECT_TRUE(IsMinusOne(RingElem(Z12, -1)));
    EXPECT_FALSE(IsMinusOne(RingElem(Z12, 10)));
    EXPECT_FALSE(IsMinusOne(one(Z12)));
}

TEST(QuotientRing, DivisionAndUnitsModulo6)
{
    const GlobalManager manager;
    const QuotientRing Z6 = NewZmodGeneral(6);
    EXPECT_TRUE(IsInvertible(RingElem(Z6, 5)));
    EXPECT_FALSE(IsInvertible(RingElem(Z6, 2)));
    EXPECT_TRUE(IsDivisible(RingElem(Z6, 4), RingElem(Z6, 2)));
    const RingElem q = RingElem(Z6, 4) / RingElem(Z6, 2);
    // 2 is a zero divisor modulo 6, so 2 * q = 4 has two solutions, 2 and 5. The test therefore
    // checks the product and does not fix which quotient is returned.
    EXPECT_EQ(RingElem(Z6, 2) * q, 4);
    // 2 * q is even modulo 6 for each q, so it can't be 3.
    EXPECT_FALSE(IsDivisible(RingElem(Z6, 3), RingElem(Z6, 2)));
    EXPECT_TRUE(IsDivisible(zero(Z6), RingElem(Z6, 2)));
    EXPECT_EQ(RingElem(Z6, 1) / RingElem(Z6, 5), 5);
    const RingElem two(Z6, 2);
    // The gcd function and the ring's member myGcd both refuse a ring that is no GCD domain, each
    // with its own where text. The call below goes to the member directly to reach the second one.
    ExpectError([&] { gcd(two, two); }, ERR::NotGCDDomain, "gcd(x,y)");
    ExpectError(
        [&] {
            RingElem g(Z6);
            Z6->myGcd(raw(g), raw(two), raw(two));
        },
        ERR::NotGCDDomain, "gcd(lhs, x, y) in a quotient ring");
}

TEST(QuotientRing, ResiduesPrintAsTheSettingSays)
{
    struct Case
    {
        long value;
        const char* symmetric;
        const char* nonNegative;
        bool withMinus;
    };
    // Modulo 6 the symmetric residues run from -2 to 3, so 3 stays positive while 4 prints as -2.
    // The value -7 is in the class of 5 and prints as -1 or 5.
    const Case cases[] = {{5, "-1", "5", true},
                          {3, "3", "3", false},
                          {4, "-2", "4", true},
                          {0, "0", "0", false},
                          {-7, "-1", "5", true}};
    {
        // The default settings give symmetric residues. The block ends the life of this manager,
        // and of the ring made under it, before a manager with the other setting is created.
        const GlobalManager manager;
        const QuotientRing Z6 = NewZmodGeneral(6);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.value);
            const RingElem x(Z6, c.value);
            EXPECT_EQ(Text(x), c.symmetric);
            EXPECT_EQ(Z6->myIsOutputWithMinus(raw(x)), c.withMinus);
            // In this ring a value is an atom for printing exactly when it has no leading minus.
            EXPECT_EQ(Z6->myIsOutputAtom(raw(x)), !c.withMinus);
        }
    }
    {
        const GlobalManager manager(
            GlobalSettings().mySetResidueSetting(ResidueSetting::NonNegativeResidues));
        const QuotientRing Z6 = NewZmodGeneral(6);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.value);
            const RingElem x(Z6, c.value);
            EXPECT_EQ(Text(x), c.nonNegative);
            EXPECT_FALSE(Z6->myIsOutputWithMinus(raw(x)));
        }
    }
}

TEST(QuotientRing, SatisfiesTheRingAxioms)
{
    const GlobalManager manager;
    for (long n : {12L, 7L, 0L}) {
        SCOPED_TRACE(n);
        const QuotientRing Q = NewZmodGeneral(n);
        CheckRingAxioms(
            Q,
            [&](std::mt19937_64& gen) {
                // The remainder is unsigned, so it is cast to long before 1000 is subtracted; the
                // values then run from -1000 to 1000 and include negative ones.
                return RingElem(Q, static_cast<long>(gen() % 2001) - 1000);
            },
            20261221 + static_cast<std::uint64_t>(n), 50);
    }
}

TEST(QuotientRing, QuotientOfAQuotientIsFlattened)
{
    const GlobalManager manager;
    const QuotientRing Z7 = NewZmodGeneral(7);
    // Z7 is a field, so its ideals exist: (0) and (1).
    const QuotientRing Q(new GeneralQuotientRingImpl(Z7, ideal(zero(Z7))));
    // BaseRing is the ring the quotient was made from, while ReprRing goes down to the integers.
    // In the same way DefiningIdeal lies in Z7 and ReducingIdeal in RingZ().
    EXPECT_TRUE(BaseRing(Q) == Z7);
    EXPECT_TRUE(ReprRing(Q) == RingZ());
    EXPECT_TRUE(RingOf(ReducingIdeal(Q)) == RingZ());
    EXPECT_TRUE(RingOf(DefiningIdeal(Q)) == Z7);
    EXPECT_EQ(characteristic(Q), 7);
    EXPECT_TRUE(IsField(Q));
    EXPECT_EQ(CanonicalRepr(RingElem(Q, 9)), RingElem(RingZ(), 2));
    EXPECT_EQ(Text(Q), "QuotientRing(QuotientRing(ZZ, ideal(7)), ideal(0))");
    // 3 and 10 differ by 7, so they name the same class.
    EXPECT_EQ(QuotientingHom(Q)(RingElem(Z7, 3)), RingElem(Q, 10));

    // 3 is a unit modulo 7, so its ideal is the whole ring. Lifted to the integers it holds 7 and
    // 3, hence 1 = 7 - 2 * 3. The quotient is the zero ring, where each element equals one.
    const QuotientRing Q1(new GeneralQuotientRingImpl(Z7, ideal(RingElem(Z7, 3))));
    EXPECT_TRUE(IsOne(ReducingIdeal(Q1)));
    EXPECT_EQ(characteristic(Q1), 1);
    EXPECT_TRUE(IsOne(RingElem(Q1, 5)));
}

TEST(QuotientRing, QuotientingAndInducedHoms)
{
    const GlobalManager manager;
    const QuotientRing Z12 = NewZmodGeneral(12);
    const RingHom& pi = QuotientingHom(Z12);
    EXPECT_TRUE(domain(pi) == RingZ());
    EXPECT_TRUE(codomain(pi) == Z12);
    EXPECT_EQ(pi(RingElem(RingZ(), 29)), RingElem(Z12, 5));
    EXPECT_EQ(pi(-1), RingElem(Z12, 11));
    EXPECT_EQ(Text(pi), "RingHom(ZZ --> QuotientRing(ZZ, ideal(12)) canonical quotient)");

    const QuotientRing Z4 = NewZmodGeneral(4);
    // An induced map exists only if the given map sends the ideal of Z12 to zero. It does here, as
    // 12 is a multiple of 4.
    const RingHom phi = InducedHom(Z12, QuotientingHom(Z4));
    EXPECT_TRUE(domain(phi) == Z12);
    EXPECT_TRUE(codomain(phi) == Z4);
    for (long a = 0; a < 12; ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(phi(RingElem(Z12, a)), RingElem(Z4, a));
    }
    EXPECT_EQ(Text(phi), "RingHom(QuotientRing(ZZ, ideal(12)) --> QuotientRing(ZZ, ideal(4)) "
                         "induced by RingHom(ZZ --> QuotientRing(ZZ, ideal(4)) canonical "
                         "quotient))");

    // Composition made by the quotient ring: Z12 -> Z4 -> Z2.
    const QuotientRing Z2 = NewZmodGeneral(2);
    const RingHom psi = InducedHom(Z4, QuotientingHom(Z2));
    // Applying a homomorphism to another one composes them, the inner one acting first: 7 goes to
    // 3 in Z4 and then to 1 in Z2.
    const RingHom composite = psi(phi);
    EXPECT_TRUE(domain(composite) == Z12);
    EXPECT_TRUE(codomain(composite) == Z2);
    for (long a = 0; a < 12; ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(composite(RingElem(Z12, a)), RingElem(Z2, a));
    }
}

TEST(QuotientRing, ErrorsAndTheirWhereTexts)
{
    const GlobalManager manager;
    const QuotientRing Z12 = NewZmodGeneral(12);
    ExpectError([] { const QuotientRing Q(RingZ()); }, ERR::NotQuotientRing, "QuotientRing(ring)");
    ExpectError([] { CanonicalRepr(RingElem(RingZ(), 3)); }, ERR::NotElemQuotientRing,
                "CanonicalRepr(r)");
    // A map out of another copy of the integers has the wrong domain.
    const ring otherZZ = NewRingZZ();
    // Rings are compared by identity, not by structure. Since 12 is zero modulo 4, the kernel
    // condition would hold, and only the domain is wrong.
    const QuotientRing Z4other(new GeneralQuotientRingImpl(otherZZ, ideal(RingElem(otherZZ, 4))));
    ExpectError([&] { InducedHom(Z12, QuotientingHom(Z4other)); }, ERR::BadInducingHom,
                "InducedHom(QuotientRing,hom)");
    // Z -> Z/5 does not vanish on 12.
    const QuotientRing Z5 = NewZmodGeneral(5);
    // Here the domain is right, but 12 maps to 2 modulo 5.
    ExpectError([&] { InducedHom(Z12, QuotientingHom(Z5)); }, ERR::BadInducingHomKer,
                "InducedHom(QuotientRing,hom)");
    // Both rings represent their values by integers, yet their elements do not mix.
    ExpectError([&] { RingElem(Z12, 1) + RingElem(Z5, 1); }, ERR::MixedRings,
                "RingElem + RingElem");
    // Z12 is not a field, so making an ideal in it is refused, unlike in Z7 above.
    ExpectError([&] { ideal(RingElem(Z12, 2)); }, ERR::NYI, "GeneralQuotientRingImpl::myNewIdeal");
}

TEST(QuotientRing, ResidueRingBaseIsNotFlattened)
{
    const GlobalManager manager;
    // A ring that is not a quotient ring is its own representation ring, even when it is one
    // mathematically; values there print in brackets.
    const ring Z12 = NewResidueRing(12);
    const QuotientRing Q(new GeneralQuotientRingImpl(Z12, ideal(RingElem(Z12, 4))));
    EXPECT_TRUE(ReprRing(Q) == Z12);
    // 7 reduces to 3 modulo 4. The brackets belong to the printed form.
    EXPECT_EQ(Text(RingElem(Q, 7)), "(3)");
    EXPECT_FALSE(Q->myIsOutputWithMinus(raw(RingElem(Q, 7))));
    // 3 * 3 = 9 is 1 modulo 4, so 3 is its own inverse; the multiples of 2 stay even and never
    // reach 1.
    EXPECT_TRUE(IsInvertible(RingElem(Q, 3)));
    EXPECT_FALSE(IsInvertible(RingElem(Q, 2)));
    ExpectError([&] { characteristic(Q); }, ERR::NYI, "GeneralQuotientRingImpl::characteristic");
}

TEST(QuotientRing, OpenMathFormsAndSymbols)
{
    const GlobalManager manager;
    const QuotientRing Z12 = NewZmodGeneral(12);
    std::string log;
    // The log is declared before the output object, so it is destroyed after the writer that
    // refers to it.
    OpenMathOutput om(new RecordingOpenMath(log));
    om << Z12;
    // The bar is added by hand to part the two outputs; the next item sent brings its own space.
    log += " |";
    om << RingElem(Z12, 17);
    const std::string self = "( zarta.QuotientRing setname1.Z ( zarta.ideal setname1.Z ( "
                             "zarta.ideal 1 ( zarta.RingElem setname1.Z 12 ) ) ) )";
    // An element is written with the full form of its ring in front, followed by the reduced
    // representative, 5 for 17.
    EXPECT_EQ(log, self + " | ( zarta.RingElem " + self + " 5 )");
    EXPECT_TRUE(symbols(Z12).empty());
    // The symbols are the integers', so their error comes through.
    ExpectError([&] { Z12->mySymbolValue(symbol("x")); }, ERR::nonstandard,
                "RingZImpl::mySymbolValue");
}

} // namespace
} // namespace Zarta

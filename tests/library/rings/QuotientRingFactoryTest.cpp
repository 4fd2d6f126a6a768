// Tests of the quotient-ring factories: the representation chosen for each kind of ideal, and
// the refusals of unsuitable arguments.
#include "Zarta/QuotientRing.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingFpDouble.h"
#include "Zarta/RingHom.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/error.h"
#include "Zarta/ideal.h"
#include "Zarta/ring.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace Zarta {
namespace {

using namespace Testing;

// Builds quotient rings through NewZmod and NewQuotientRing and inspects which implementation
// object comes back. KindOf does the classifying; the tests compare its answer, together with the
// printed form and the base ring, with fixed expectations. One test varies the size, sign and
// primality of an integer modulus, the other varies the ideal and the ring it lives in. Both
// construct a GlobalManager before they make a ring. Refusals are matched by error code and by the
// text naming the place that raised them.
enum class Kind
{
    Fp,
    FpDouble,
    General
};

// Looks at the implementation behind the handle, not at its mathematics. A ring that is none of
// the three still returns General, but the failed expectation prints that ring.
Kind KindOf(const ring& R)
{
    if (IsRingFp(R))
        return Kind::Fp;
    if (dynamic_cast<const RingFpDoubleImpl*>(R.myRawPtr()) != nullptr)
        return Kind::FpDouble;
    EXPECT_NE(dynamic_cast<const GeneralQuotientRingImpl*>(R.myRawPtr()), nullptr) << Text(R);
    return Kind::General;
}

TEST(QuotientRingFactory, NewZmodChoosesTheRepresentation)
{
    struct Case
    {
        const char* n;
        Kind kind;
        const char* printed;
    };
    // The primes 46337 and 46349 lie on either side of one change of representation, 67108859 and
    // 67108879 on either side of the next. Size alone does not decide: 46339 lies between the
    // first pair but is composite, so it stays general. A prime field prints its modulus without
    // the sign, while the general ring keeps the generator as given, as in ideal(-6).
    const Case cases[] = {
        {"7", Kind::Fp, "FFp(7)"},
        {"-7", Kind::Fp, "FFp(7)"},
        {"2", Kind::Fp, "FFp(2)"},
        {"46337", Kind::Fp, "FFp(46337)"},
        {"46349", Kind::FpDouble, "FFp(46349)"},
        {"-65521", Kind::FpDouble, "FFp(65521)"},
        {"67108859", Kind::FpDouble, "FFp(67108859)"},
        {"67108879", Kind::General, "QuotientRing(ZZ, ideal(67108879))"},
        {"2305843009213693951", Kind::General, "QuotientRing(ZZ, ideal(2305843009213693951))"},
        {"6", Kind::General, "QuotientRing(ZZ, ideal(6))"},
        {"-6", Kind::General, "QuotientRing(ZZ, ideal(-6))"},
        {"46339", Kind::General, "QuotientRing(ZZ, ideal(46339))"}, // 149 * 311
    };
    const GlobalManager manager;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const ring R = NewZmod(ZZ(c.n));
        EXPECT_EQ(KindOf(R), c.kind);
        EXPECT_EQ(Text(R), c.printed);
        EXPECT_EQ(characteristic(R), abs(ZZ(c.n)));
        EXPECT_TRUE(BaseRing(QuotientRing(R)) == RingZ());
        EXPECT_EQ(RingElem(R, -1) + 1, 0);
    }
    EXPECT_EQ(KindOf(NewZmod(MachineInteger(7))), Kind::Fp);
    EXPECT_EQ(KindOf(NewZmod(MachineInteger(12))), Kind::General);
    // Rings compare by identity, so two calls with the same modulus give different rings.
    EXPECT_TRUE(NewZmod(7) != NewZmod(7));

    // NewZmod refuses 0 as well as the units, in both overloads, although NewQuotientRing accepts
    // the zero ideal.
    for (const long n : {0L, 1L, -1L}) {
        SCOPED_TRACE(n);
        ExpectError([n] { NewZmod(MachineInteger(n)); }, ERR::BadQuotRing, "NewZmod");
        ExpectError([n] { NewZmod(ZZ(n)); }, ERR::BadQuotRing, "NewZmod");
    }
}

TEST(QuotientRingFactory, NewQuotientRingChecksAndChooses)
{
    const GlobalManager manager;
    const ring& Z = RingZ();
    // The ideal (14, 21) is (7): a small prime field whose defining ideal keeps its generators.
    const ring F = NewQuotientRing(Z, ideal(RingElem(Z, 14), RingElem(Z, 21)));
    EXPECT_EQ(KindOf(F), Kind::Fp);
    EXPECT_EQ(Text(F), "FFp(7)");
    EXPECT_EQ(Text(DefiningIdeal(QuotientRing(F))), "ideal(14, 21)");

    // Modulo zero: a general quotient ring, a GCD domain that is no field, whose gcd is not
    // provided.
    const ring Z0 = NewQuotientRing(Z, ideal(zero(Z)));
    EXPECT_EQ(KindOf(Z0), Kind::General);
    EXPECT_EQ(characteristic(Z0), 0);
    EXPECT_TRUE(IsIntegralDomain(Z0));
    EXPECT_TRUE(IsGCDDomain(Z0));
    EXPECT_FALSE(IsField(Z0));
    ExpectError([&] { gcd(RingElem(Z0, 4), RingElem(Z0, 6)); }, ERR::NYI,
                "gcd in generic quotient ring which is not a field");

    // A quotient of the rationals or of another quotient ring is a general one.
    const ring Q0 = NewQuotientRing(RingQ(), ideal(zero(RingQ())));
    EXPECT_EQ(KindOf(Q0), Kind::General);
    EXPECT_EQ(Text(RingElem(Q0, QQ(ZZ(1), ZZ(2)))), "(1/2)");
    const ring Z12 = NewZmod(12);
    // With 12 added, 8 generates gcd(8, 12) = 4, hence characteristic 4 and 7 reducing to 3. The
    // name shows -4 because the generator 8 prints as a symmetric residue modulo 12.
    const ring Z4 = NewQuotientRing(Z12, ideal(RingElem(Z12, 8)));
    EXPECT_EQ(KindOf(Z4), Kind::General);
    EXPECT_EQ(characteristic(Z4), 4);
    EXPECT_TRUE(ReprRing(QuotientRing(Z4)) == Z);
    EXPECT_EQ(Text(Z4), "QuotientRing(QuotientRing(ZZ, ideal(12)), ideal(-4))");
    EXPECT_EQ(CanonicalRepr(RingElem(Z4, 7)), RingElem(Z, 3));

    // These four ideals are the whole ring: -1 and 2 are units, gcd(4, 9) = 1 and gcd(5, 12) = 1.
    ExpectError([&] { NewQuotientRing(Z, ideal(RingElem(Z, -1))); }, ERR::BadQuotRing,
                "NewQuotientRing");
    ExpectError([&] { NewQuotientRing(Z, ideal(RingElem(Z, 4), RingElem(Z, 9))); },
                ERR::BadQuotRing, "NewQuotientRing");
    ExpectError([&] { NewQuotientRing(RingQ(), ideal(RingElem(RingQ(), 2))); }, ERR::BadQuotRing,
                "NewQuotientRing");
    ExpectError([&] { NewQuotientRing(Z12, ideal(RingElem(Z12, 5))); }, ERR::BadQuotRing,
                "NewQuotientRing");
    // A field over another copy of the integers is a quotient of that copy.
    const ring otherZ = NewRingZZ();
    const QuotientRing F7other(NewQuotientRing(otherZ, ideal(RingElem(otherZ, 7))));
    EXPECT_EQ(KindOf(F7other), Kind::Fp);
    EXPECT_TRUE(BaseRing(F7other) == otherZ);
    EXPECT_TRUE(ReprRing(F7other) == otherZ);
    EXPECT_TRUE(domain(QuotientingHom(F7other)) == otherZ);
    EXPECT_TRUE(owner(CanonicalRepr(RingElem(F7other, 3))) == otherZ);
    EXPECT_EQ(QuotientingHom(F7other)(RingElem(otherZ, 10)), RingElem(F7other, 3));
    const QuotientRing F46349other(NewQuotientRing(otherZ, ideal(RingElem(otherZ, 46349))));
    EXPECT_EQ(KindOf(F46349other), Kind::FpDouble);
    EXPECT_TRUE(BaseRing(F46349other) == otherZ);

    // The ring check comes first, even for the whole ring of another ring.
    ExpectError([&] { NewQuotientRing(Z, ideal(RingElem(otherZ, 7))); }, ERR::IdealNotInRing,
                "NewQuotientRing");
    ExpectError([&] { NewQuotientRing(Z, ideal(one(RingQ()))); }, ERR::IdealNotInRing,
                "NewQuotientRing");
    // Caught by hand to reach myFile(); ADD_FAILURE covers a call that returns without throwing.
    try {
        NewZmod(1);
        ADD_FAILURE() << "NewZmod(1) accepted";
    } catch (const ErrorInfo& err) {
        EXPECT_NE(err.myFile().find("QuotientRing"), std::string::npos) << err.myFile();
    }
}

} // namespace
} // namespace Zarta

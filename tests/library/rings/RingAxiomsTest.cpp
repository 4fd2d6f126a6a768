// The ring axioms, operand aliasing, division, powers and printing, checked over every concrete
// ring of the library by one typed suite. A new ring joins by adding a case: a type with a
// name, the printed form of the ring, a factory and a random element generator.
#include "RingAxioms.h"
#include "LibraryTesting.h"

#include "Zarta/FractionField.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingFpDouble.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/ideal.h"
#include "Zarta/ring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace Zarta {
namespace {

using namespace Testing;

// A machine integer in [-limit, limit].
long SmallInteger(std::mt19937_64& gen, long limit)
{
    return static_cast<long>(gen() % static_cast<std::uint64_t>(2 * limit + 1)) - limit;
}

// An integer that is small, or of up to 63 or up to 320 bits, with either sign.
ZZ MixedSizeInteger(std::mt19937_64& gen)
{
    const std::uint64_t kind = gen() % 3;
    if (kind == 0)
        return ZZ(SmallInteger(gen, 10));
    ZZ N;
    const int chunks = kind == 1 ? 2 : 10;
    for (int i = 0; i < chunks; ++i)
        N = N * ZZ(4294967295u) + ZZ(static_cast<std::uint32_t>(gen()));
    return (gen() % 2 == 0) ? N : -N;
}

// A nonzero machine integer in [-limit, limit].
long NonzeroSmallInteger(std::mt19937_64& gen, long limit)
{
    const long n = SmallInteger(gen, limit);
    return n == 0 ? 1 : n;
}

struct IntegersCase
{
    static std::string printed() { return "ZZ"; }
    static ring make() { return RingZ(); }
    static RingElem random(const ring& R, std::mt19937_64& gen)
    {
        return RingElem(R, MixedSizeInteger(gen));
    }
};

struct RationalsCase
{
    static std::string printed() { return "QQ"; }
    static ring make() { return RingQ(); }
    static RingElem random(const ring& R, std::mt19937_64& gen)
    {
        return RingElem(R, QQ(MixedSizeInteger(gen), ZZ(NonzeroSmallInteger(gen, 1000))));
    }
};

// The general fraction field over a ring of integers of its own (the factory would give QQ).
struct FractionsOfIntegersCase
{
    static std::string printed() { return "FractionField(ZZ)"; }
    static ring make() { return FractionField(new FractionFieldImpl(NewRingZZ())); }
    static RingElem random(const ring& R, std::mt19937_64& gen)
    {
        return RingElem(R, SmallInteger(gen, 50)) / RingElem(R, NonzeroSmallInteger(gen, 50));
    }
};

// Quotients of the integers by a composite, a prime and the zero ideal, in the general
// representation that works over any ring and ideal.
template <long modulus> struct GeneralIntegersModuloCase
{
    static std::string printed()
    {
        return "QuotientRing(ZZ, ideal(" + std::to_string(modulus) + "))";
    }
    static ring make()
    {
        return QuotientRing(
            new GeneralQuotientRingImpl(RingZ(), ideal(RingElem(RingZ(), modulus))));
    }
    static RingElem random(const ring& R, std::mt19937_64& gen)
    {
        return RingElem(R, MixedSizeInteger(gen));
    }
};

// The small prime fields, on 32-bit residues and on doubles, at their largest primes.
struct PrimeFieldCase
{
    static std::string printed() { return "FFp(46337)"; }
    static ring make() { return NewRingFp(ZZ(46337)); }
    static RingElem random(const ring& R, std::mt19937_64& gen)
    {
        return RingElem(R, MixedSizeInteger(gen));
    }
};

struct PrimeFieldOnDoublesCase
{
    static std::string printed() { return "FFp(67108859)"; }
    static ring make() { return NewRingFpDouble(ZZ(67108859)); }
    static RingElem random(const ring& R, std::mt19937_64& gen)
    {
        return RingElem(R, MixedSizeInteger(gen));
    }
};

// What the factory makes for a composite modulus.
struct FactoryIntegersModuloCase
{
    static std::string printed() { return "QuotientRing(ZZ, ideal(36))"; }
    static ring make() { return NewZmod(ZZ(36)); }
    static RingElem random(const ring& R, std::mt19937_64& gen)
    {
        return RingElem(R, MixedSizeInteger(gen));
    }
};

template <typename Case> class RingAxioms : public testing::Test
{
protected:
    RingAxioms() : manager(std::make_unique<GlobalManager>()), ring_(Case::make()) {}

    // NB: declared first, so that it outlives the ring; held by pointer because the manager's
    // destructor may throw, which a test fixture's destructor may not.
    std::unique_ptr<GlobalManager> manager;
    const ring ring_;
};

using RingCases = testing::Types<IntegersCase, RationalsCase, FractionsOfIntegersCase,
                                 GeneralIntegersModuloCase<12>, GeneralIntegersModuloCase<7>,
                                 GeneralIntegersModuloCase<0>, PrimeFieldCase,
                                 PrimeFieldOnDoublesCase, FactoryIntegersModuloCase>;
TYPED_TEST_SUITE(RingAxioms, RingCases);

TYPED_TEST(RingAxioms, HoldOnRandomElements)
{
    const ring& R = this->ring_;
    CheckRingAxioms(
        R, [&](std::mt19937_64& gen) { return TypeParam::random(R, gen); }, 20261221, 60);
}

TYPED_TEST(RingAxioms, DivisionPowersAndPrintingAgree)
{
    const ring& R = this->ring_;
    CheckDivisionPowersAndPrinting(
        R, [&](std::mt19937_64& gen) { return TypeParam::random(R, gen); }, 20261222, 60);
}

TYPED_TEST(RingAxioms, PrintsItselfAndItsSmallElements)
{
    const ring& R = this->ring_;
    EXPECT_EQ(Text(R), TypeParam::printed());
    EXPECT_EQ(Text(zero(R)), "0");
    EXPECT_EQ(Text(one(R)), "1");
    EXPECT_TRUE(IsZero(RingElem(R, 0)));
    EXPECT_TRUE(IsOne(RingElem(R, 1)));
}

} // namespace
} // namespace Zarta

// The cases of the typed ring-axiom suite: every concrete ring of the library with its name, its
// printed form, what it offers for gcds, a factory, a random element generator and a few pairwise
// different elements; and the suite itself, which each RingAxioms*Test.cpp instantiates for one
// family of cases, so that no translation unit compiles them all. A new ring joins by adding a
// case here and to its family's list.
#ifndef ZARTA_TESTS_RINGAXIOMSCASES_H
#define ZARTA_TESTS_RINGAXIOMSCASES_H

#include "LibraryTesting.h"
#include "RingAxioms.h"

#include "Zarta/DenseUPolyRing.h"
#include "Zarta/FractionField.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/PolyRing.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingDistrMPolyClean.h"
#include "Zarta/RingDistrMPolyInlFpPP.h"
#include "Zarta/RingDistrMPolyInlPP.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingFpDouble.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingTwinFloat.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/ideal.h"
#include "Zarta/ring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace Zarta::Testing {

inline constexpr ResidueSetting Symmetric = ResidueSetting::SymmetricResidues;
inline constexpr ResidueSetting NonNegative = ResidueSetting::NonNegativeResidues;

// A machine integer in [-limit, limit].
inline long SmallInteger(std::mt19937_64& gen, long limit)
{
    return static_cast<long>(gen() % static_cast<std::uint64_t>(2 * limit + 1)) - limit;
}

// An integer that is small, or of up to 63 or up to 320 bits, with either sign.
inline ZZ MixedSizeInteger(std::mt19937_64& gen)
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
inline long NonzeroSmallInteger(std::mt19937_64& gen, long limit)
{
    const long n = SmallInteger(gen, limit);
    return n == 0 ? 1 : n;
}

// Integers that differ in sign, in one word of several, or only beyond a machine word.
inline const char* const DistinctIntegers[] = {"0",
                                               "1",
                                               "-1",
                                               "2",
                                               "-2",
                                               "3",
                                               "4294967296",
                                               "4294967297",
                                               "18446744073709551616",
                                               "-18446744073709551616",
                                               "18446744073709551617",
                                               "18446744078004518912",
                                               "1000000000000000000000000000000",
                                               "-1000000000000000000000000000000"};

// The images in R of those of DistinctIntegers that differ modulo modulus (all for modulus 0).
inline std::vector<RingElem> DistinctResidues(const ring& R, const ZZ& modulus)
{
    std::vector<ZZ> seen;
    std::vector<RingElem> elems;
    for (const char* n : DistinctIntegers) {
        ZZ N(n);
        if (!IsZero(modulus))
            N = N % modulus; // in [0, modulus)
        bool isNew = true;
        for (const ZZ& M : seen)
            isNew = isNew && M != N;
        if (isNew) {
            seen.push_back(N);
            elems.emplace_back(R, ZZ(n));
        }
    }
    return elems;
}

// Fractions that differ in sign, numerator or denominator only, or beyond a machine word, made
// by the ring's own division.
inline std::vector<RingElem> DistinctFractions(const ring& R)
{
    const char* const big = "1000000000000000000000000000000";
    const char* const bigPlusOne = "1000000000000000000000000000001";
    const std::pair<const char*, const char*> values[] = {
        {"0", "1"}, {"1", "1"}, {"-1", "1"}, {"1", "2"},  {"-1", "2"}, {"2", "1"},       {"2", "3"},
        {"3", "2"}, {"1", "3"}, {big, "7"},  {big, "11"}, {"-1", big}, {bigPlusOne, "7"}};
    std::vector<RingElem> elems;
    for (const auto& [n, d] : values)
        elems.push_back(RingElem(R, ZZ(n)) / RingElem(R, ZZ(d)));
    return elems;
}

struct IntegersCase
{
    static std::string name() { return "ZZ"; }
    static std::string printed() { return "ZZ"; }
    static constexpr GcdSupport gcds = GcdSupport::GcdAndCofactors;
    static ring make() { return RingZ(); }
    static RingElem random(const ring& R, std::mt19937_64& gen)
    {
        return RingElem(R, MixedSizeInteger(gen));
    }
    static std::vector<RingElem> distinct(const ring& R) { return DistinctResidues(R, ZZ(0)); }
};

struct RationalsCase
{
    static std::string name() { return "QQ"; }
    static std::string printed() { return "QQ"; }
    static constexpr GcdSupport gcds = GcdSupport::Gcd;
    static ring make() { return RingQ(); }
    static RingElem random(const ring& R, std::mt19937_64& gen)
    {
        return RingElem(R, QQ(MixedSizeInteger(gen), ZZ(NonzeroSmallInteger(gen, 1000))));
    }
    static std::vector<RingElem> distinct(const ring& R) { return DistinctFractions(R); }
};

// The general fraction field over a ring of integers of its own (the factory would give QQ).
struct FractionsOfIntegersCase
{
    static std::string name() { return "FractionFieldOfZZ"; }
    static std::string printed() { return "FractionField(ZZ)"; }
    static constexpr GcdSupport gcds = GcdSupport::Gcd;
    static ring make() { return FractionField(new FractionFieldImpl(NewRingZZ())); }
    static RingElem random(const ring& R, std::mt19937_64& gen)
    {
        return RingElem(R, SmallInteger(gen, 50)) / RingElem(R, NonzeroSmallInteger(gen, 50));
    }
    static std::vector<RingElem> distinct(const ring& R) { return DistinctFractions(R); }
};

// Quotients of the integers by a composite, a prime and the zero ideal, in the general
// representation that works over any ring and ideal.
template <long modulus, GcdSupport gcdSupport> struct GeneralIntegersModuloCase
{
    static std::string name() { return "GeneralZmod" + std::to_string(modulus); }
    static std::string printed()
    {
        return "QuotientRing(ZZ, ideal(" + std::to_string(modulus) + "))";
    }
    static constexpr GcdSupport gcds = gcdSupport;
    static ring make()
    {
        return QuotientRing(
            new GeneralQuotientRingImpl(RingZ(), ideal(RingElem(RingZ(), modulus))));
    }
    static RingElem random(const ring& R, std::mt19937_64& gen)
    {
        return RingElem(R, MixedSizeInteger(gen));
    }
    static std::vector<RingElem> distinct(const ring& R)
    {
        return DistinctResidues(R, ZZ(modulus));
    }
};

// The small prime fields, on 32-bit residues and on doubles, from the smallest prime to the
// largest each allows, in both residue settings.
enum class Residues
{
    Words,
    Doubles
};

template <Residues kind, std::int32_t p, ResidueSetting setting> struct SmallPrimeFieldCase
{
    static std::string name()
    {
        return std::string(kind == Residues::Words ? "RingFp" : "RingFpDouble") +
               std::to_string(p) + (setting == Symmetric ? "Symmetric" : "NonNegative");
    }
    static std::string printed() { return "FFp(" + std::to_string(p) + ")"; }
    static constexpr GcdSupport gcds = GcdSupport::Gcd;
    static ring make()
    {
        return kind == Residues::Words ? NewRingFp(MachineInteger(p), setting)
                                       : NewRingFpDouble(MachineInteger(p), setting);
    }
    static RingElem random(const ring& R, std::mt19937_64& gen)
    {
        return RingElem(R, MixedSizeInteger(gen));
    }
    static std::vector<RingElem> distinct(const ring& R) { return DistinctResidues(R, ZZ(p)); }
};

// What the quotient-ring factory chooses for the integers modulo a small prime, a prime too
// large for words, one too large for doubles, a composite and zero: a small prime field for the
// first two, else the general quotient ring.
template <long modulus, bool isSmallPrimeField, GcdSupport gcdSupport>
struct FactoryIntegersModuloCase
{
    static std::string name() { return "FactoryZmod" + std::to_string(modulus); }
    static std::string printed()
    {
        return isSmallPrimeField ? "FFp(" + std::to_string(modulus) + ")"
                                 : "QuotientRing(ZZ, ideal(" + std::to_string(modulus) + "))";
    }
    static constexpr GcdSupport gcds = gcdSupport;
    static ring make() { return NewQuotientRing(RingZ(), ideal(RingElem(RingZ(), modulus))); }
    static RingElem random(const ring& R, std::mt19937_64& gen)
    {
        return RingElem(R, MixedSizeInteger(gen));
    }
    static std::vector<RingElem> distinct(const ring& R)
    {
        return DistinctResidues(R, ZZ(modulus));
    }
};

// Twin floats on small dyadic values: their sums and products are exact in the first twins, so
// equal expressions compare equal and the axioms hold exactly.
struct TwinFloatCase
{
    static std::string name() { return "RingTwinFloat64"; }
    static std::string printed()
    {
        return "RingTwinFloat(AccuracyBits=64, BufferBits=64, NoiseBits=32)";
    }
    static constexpr GcdSupport gcds = GcdSupport::Gcd;
    static ring make() { return NewRingTwinFloat(64); }
    static RingElem random(const ring& R, std::mt19937_64& gen)
    {
        const long numerator = SmallInteger(gen, 40);
        const long shift = static_cast<long>(gen() % 5);
        return RingElem(R, QQ(ZZ(numerator), ZZ(1L << shift)));
    }
    static std::vector<RingElem> distinct(const ring& R)
    {
        std::vector<RingElem> elems;
        for (const char* n : {"0", "1", "-1", "2", "3", "1099511627776", "1099511627777"})
            elems.emplace_back(R, ZZ(n));
        for (const long d : {2L, 4L, 1048576L})
            elems.push_back(RingElem(R, 1) / RingElem(R, d));
        elems.push_back(RingElem(R, 1) + RingElem(R, 1) / RingElem(R, 1048576L));
        return elems;
    }
};

// Polynomial rings: the three sparse representations in x, y over the integers, the rationals,
// a prime field and the general quotient ring of the integers by 7, where each applies, and the
// dense univariate rings over a field.  (Over coefficients with zero divisors a leading term may
// vanish in a product, so that division by leading terms cannot recover every exact quotient:
// those rings are tested with the polynomial rings themselves.)  Random elements have a few terms
// of low degree, with coefficients drawn as for the coefficient ring's own case.
enum class SparseKind
{
    Clean,
    InlinePP,
    InlineFpPP
};

enum class Coefficients
{
    Integers,
    Rationals,
    Prime101,
    GeneralModulo7
};

inline ring CoefficientRing(Coefficients K)
{
    switch (K) {
    case Coefficients::Integers:
        return RingZ();
    case Coefficients::Rationals:
        return RingQ();
    case Coefficients::Prime101:
        return NewRingFp(ZZ(101));
    case Coefficients::GeneralModulo7:
        break;
    }
    return QuotientRing(new GeneralQuotientRingImpl(RingZ(), ideal(RingElem(RingZ(), 7))));
}

inline std::string CoefficientName(Coefficients K)
{
    switch (K) {
    case Coefficients::Integers:
        return "ZZ";
    case Coefficients::Rationals:
        return "QQ";
    case Coefficients::Prime101:
        return "FFp(101)";
    case Coefficients::GeneralModulo7:
        break;
    }
    return "QuotientRing(ZZ, ideal(7))";
}

inline RingElem RandomCoefficient(Coefficients K, const ring& R, std::mt19937_64& gen)
{
    if (K == Coefficients::Rationals)
        return RingElem(R, QQ(MixedSizeInteger(gen), ZZ(NonzeroSmallInteger(gen, 1000))));
    return RingElem(R, MixedSizeInteger(gen));
}

// Polynomials with up to four terms of degree at most three.
inline RingElem RandomPolynomial(Coefficients K, const ring& P, std::mt19937_64& gen)
{
    const PolyRing R(P);
    const std::vector<RingElem>& x = indets(R);
    RingElem f(P);
    const std::uint64_t terms = gen() % 5;
    for (std::uint64_t i = 0; i < terms; ++i) {
        RingElem t = CoeffEmbeddingHom(R)(RandomCoefficient(K, CoeffRing(R), gen));
        for (std::uint64_t d = gen() % 4; d > 0; --d)
            t *= x[static_cast<std::size_t>(gen() % x.size())];
        f += t;
    }
    return f;
}

// Pairwise different polynomials: constants, indeterminates and their small combinations.
inline std::vector<RingElem> DistinctPolynomials(const ring& P)
{
    const std::vector<RingElem>& x = indets(PolyRing(P));
    const RingElem& a = x.front();
    const RingElem& b = x.back();
    std::vector<RingElem> elems{RingElem(P), RingElem(P, 1), RingElem(P, -1), RingElem(P, 2), a, -a,
                                a + 1,       2 * a + 3,      a * a,           a * a * a + a};
    if (x.size() > 1) {
        elems.push_back(b);
        elems.push_back(a * b);
        elems.push_back(b * b - a);
    }
    return elems;
}

template <SparseKind kind, Coefficients K, GcdSupport gcdSupport> struct SparsePolyCase
{
    static std::string KindName()
    {
        switch (kind) {
        case SparseKind::Clean:
            return "Clean";
        case SparseKind::InlinePP:
            return "InlPP";
        case SparseKind::InlineFpPP:
            break;
        }
        return "InlFpPP";
    }
    static std::string name()
    {
        const char* names[] = {"ZZ", "QQ", "FFp101", "GeneralZmod7"};
        return "Sparse" + KindName() + names[static_cast<int>(K)];
    }
    static std::string printed()
    {
        return "RingDistrMPoly" + KindName() + "(" + CoefficientName(K) + ", 2)";
    }
    static constexpr GcdSupport gcds = gcdSupport;
    static ring make()
    {
        const std::vector<symbol> names = SymbolList("x", "y");
        const ring R = CoefficientRing(K);
        switch (kind) {
        case SparseKind::Clean:
            return NewPolyRing_DMP(R, names);
        case SparseKind::InlinePP:
            return NewPolyRing_DMPI(R, names);
        case SparseKind::InlineFpPP:
            break;
        }
        return NewPolyRing_DMPII(R, names);
    }
    static RingElem random(const ring& P, std::mt19937_64& gen)
    {
        return RandomPolynomial(K, P, gen);
    }
    static std::vector<RingElem> distinct(const ring& P) { return DistinctPolynomials(P); }
};

template <Coefficients K> struct DenseUPolyCase
{
    static std::string name() { return K == Coefficients::Rationals ? "DenseQQ" : "DenseFFp101"; }
    static std::string printed() { return "RingDenseUPolyClean(" + CoefficientName(K) + ")"; }
    static constexpr GcdSupport gcds = GcdSupport::GcdAndCofactorsUpToUnits;
    static ring make() { return NewPolyRing_DUP(CoefficientRing(K)); }
    static RingElem random(const ring& P, std::mt19937_64& gen)
    {
        return RandomPolynomial(K, P, gen);
    }
    static std::vector<RingElem> distinct(const ring& P) { return DistinctPolynomials(P); }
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

TYPED_TEST_SUITE_P(RingAxioms);

TYPED_TEST_P(RingAxioms, HoldOnRandomElements)
{
    const ring& R = this->ring_;
    CheckRingAxioms(
        R, [&](std::mt19937_64& gen) { return TypeParam::random(R, gen); }, 20261221);
}

TYPED_TEST_P(RingAxioms, DistinctElementsCompareUnequal)
{
    CheckDistinctElements(this->ring_, TypeParam::distinct(this->ring_));
}

TYPED_TEST_P(RingAxioms, DivisionGcdsPowersAndPrintingAgree)
{
    const ring& R = this->ring_;
    CheckDivisionPowersAndPrinting(
        R, [&](std::mt19937_64& gen) { return TypeParam::random(R, gen); }, 20261222,
        TypeParam::gcds);
}

TYPED_TEST_P(RingAxioms, PrintsItselfAndItsSmallElements)
{
    const ring& R = this->ring_;
    EXPECT_EQ(Text(R), TypeParam::printed());
    EXPECT_EQ(Text(zero(R)), "0");
    EXPECT_EQ(Text(one(R)), "1");
    EXPECT_TRUE(IsZero(RingElem(R, 0)));
    EXPECT_TRUE(IsOne(RingElem(R, 1)));
}

REGISTER_TYPED_TEST_SUITE_P(RingAxioms, HoldOnRandomElements, DistinctElementsCompareUnequal,
                            DivisionGcdsPowersAndPrintingAgree, PrintsItselfAndItsSmallElements);

// Names the typed tests by their family and case, Integers/RingAxioms/ZZ.HoldOnRandomElements and
// so on.
struct CaseNames
{
    template <typename Case> static std::string GetName(int /*index*/) { return Case::name(); }
};

} // namespace Zarta::Testing

#endif

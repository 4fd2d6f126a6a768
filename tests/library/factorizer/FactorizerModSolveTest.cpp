// Tests of the factorizer's exact computations over the rationals by small primes: rational
// polynomial reconstruction, extended gcds and linear systems.
#include "factorizer/FactorizerModSolve.h"
#include "factorizer/FactorizerErrors.h"
#include "factorizer/FactorizerFp.h"
#include "factorizer/FactorizerHolders.h"

#include "FactorizerTesting.h"
#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace FactorizerNS;
using namespace Testing;

struct QQmatDeleter
{
    void operator()(QQmat* m) const noexcept { QQmatFree(m); }
};
using QQMatrix = std::unique_ptr<QQmat, QQmatDeleter>;

// Checks s*f + t*g == h, h a positive multiple of a monic polynomial dividing f and g, and the
// cofactor degrees below those of the other polynomial.
void ExpectExgcd(const DUPZ* f, const DUPZ* g, const DUPZ* s, const DUPZ* t, const DUPZ* h)
{
    UPoly sf(DUPZmul(s, f)), tg(DUPZmul(t, g));
    UPoly sum(DUPZadd(sf.get(), tg.get()));
    EXPECT_TRUE(DUPZequal(sum.get(), h)) << ShowU(sum.get()) << " != " << ShowU(h);
    ASSERT_GE(DUPZdeg(h), 0);
    EXPECT_GT(mpz_sgn(h->myCoeffs[h->myDeg]), 0);
    for (const DUPZ* p : {f, g}) {
        UPoly r(DUPZcopy(p));
        // h is a multiple of the gcd: h divides p times its leading coefficient^deg.
        ZZ lc(CopyFromMPZ(), h->myCoeffs[h->myDeg]);
        ZZ scale(1);
        for (std::int32_t k = 0; k <= p->myDeg; ++k)
            scale *= lc;
        DUPZmul_scalar(r.get(), mpzref(scale));
        DUPZexact_rem(r.get(), h);
        EXPECT_EQ(DUPZdeg(r.get()), -1) << ShowU(h) << " does not divide " << ShowU(p);
    }
    EXPECT_LT(DUPZdeg(s), std::max(DUPZdeg(g), 1));
    EXPECT_LT(DUPZdeg(t), std::max(DUPZdeg(f), 1));
}

TEST(FactorizerModSolve, ExtendedGcdKnownAnswersAndRandomPairs)
{
    struct Case
    {
        const char* myF;
        const char* myG;
        std::int32_t myGcdDeg;
    };
    const std::vector<Case> cases = {
        {"x + 1", "x - 1", 0},
        {"3*x^2 - 1", "(3*x^2 - 1)*(2*x + 5)", 2},
        {"(4*x - 3)*(x^3 + 7)", "(4*x - 3)*(5*x^2 - 2)", 1},
        {"7", "x^3 - x + 11", 0},
        {"123456789*x^4 - 987654321*x + 1", "-55555*x^3 + 2*x^2 - 77777", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.myF) + ", " + c.myG);
        UPoly f = ReadUPoly(c.myF), g = ReadUPoly(c.myG);
        UPoly s(DUPZnew(std::max(DUPZdeg(g.get()) - 1, 0)));
        UPoly t(DUPZnew(std::max(DUPZdeg(f.get()) - 1, 0)));
        UPoly h(DUPZexgcdQ(s.get(), t.get(), f.get(), g.get()));
        EXPECT_EQ(DUPZdeg(h.get()), c.myGcdDeg);
        ExpectExgcd(f.get(), g.get(), s.get(), t.get(), h.get());
    }
    std::mt19937_64 gen(17);
    for (int round = 0; round < 5; ++round) {
        const Dense a = RandomEisenstein(gen, 5 + round, 30, 3);
        const Dense b = RandomEisenstein(gen, 7, 50, 5);
        UPoly f = ToUPoly(a), g = ToUPoly(b);
        UPoly s(DUPZnew(DUPZdeg(g.get()) - 1)), t(DUPZnew(DUPZdeg(f.get()) - 1));
        UPoly h(DUPZexgcdQ(s.get(), t.get(), f.get(), g.get()));
        EXPECT_EQ(DUPZdeg(h.get()), 0);
        ExpectExgcd(f.get(), g.get(), s.get(), t.get(), h.get());
    }
}

// The resultant route and the images modulo primes give the same h, s and t exactly: coprime
// pairs with leading coefficients other than 1, constants, large coefficients, common factors
// (which only the images take) and random pairs.
TEST(FactorizerModSolve, ExtendedGcdRoutesAgree)
{
    struct Route
    {
        explicit Route(bool byResultant) : myPrevious(DUPZexgcdByResultantAllowed)
        {
            DUPZexgcdByResultantAllowed = byResultant;
        }
        Route(const Route&) = delete;
        Route& operator=(const Route&) = delete;
        ~Route() { DUPZexgcdByResultantAllowed = myPrevious; }
        bool myPrevious;
    };
    std::vector<std::pair<UPoly, UPoly>> pairs;
    for (const auto& [f, g] : std::vector<std::pair<const char*, const char*>>{
             {"x + 1", "x - 1"},
             {"6*x^2 - 4", "9*x^3 + 3*x - 12"},
             {"7", "x^3 - x + 11"},
             {"x^3 - x + 11", "-14"},
             {"5", "3"},
             {"2*x + 2", "4*x^2 + 6"},
             {"(4*x - 3)*(x^3 + 7)", "(4*x - 3)*(5*x^2 - 2)"},
             {"123456789123456789*x^4 - 987654321*x + 1", "-55555*x^3 + 2*x^2 - 77777"},
         })
        pairs.emplace_back(ReadUPoly(f), ReadUPoly(g));
    std::mt19937_64 gen(20261228);
    for (int round = 0; round < 12; ++round) {
        const Dense a = RandomEisenstein(gen, 1 + round % 9, 10 + 20 * (round % 4), 3);
        const Dense b = RandomEisenstein(gen, 1 + round % 5, 120, 5);
        pairs.emplace_back(ToUPoly(a), ToUPoly(b));
    }
    for (const auto& [f, g] : pairs) {
        SCOPED_TRACE(ShowU(f.get()) + ", " + ShowU(g.get()));
        std::string shown[2];
        for (const bool byResultant : {true, false}) {
            const Route route(byResultant);
            UPoly s(DUPZnew(std::max(DUPZdeg(g.get()) - 1, 0)));
            UPoly t(DUPZnew(std::max(DUPZdeg(f.get()) - 1, 0)));
            UPoly h(DUPZexgcdQ(s.get(), t.get(), f.get(), g.get()));
            ExpectExgcd(f.get(), g.get(), s.get(), t.get(), h.get());
            shown[byResultant ? 1 : 0] =
                ShowU(h.get()) + " | " + ShowU(s.get()) + " | " + ShowU(t.get());
        }
        EXPECT_EQ(shown[1], shown[0]);
    }
}

TEST(FactorizerModSolve, ExtendedGcdRefusesSmallDestinationsAndZero)
{
    UPoly f = ReadUPoly("x^2 + 1"), g = ReadUPoly("x^3 + 2");
    UPoly small(DUPZnew(1)), enough(DUPZnew(2));
    Quietly([&] {
        ExpectError([&] { UPoly h(DUPZexgcdQ(small.get(), enough.get(), f.get(), g.get())); },
                    ERR::BadArraySize, "DUPZexgcdQ");
    });
    EXPECT_EQ(FactorizerLastError(), FactorizerErr::DestTooSmall);
    UPoly zero(DUPZnew(0));
    ExpectError([&] { UPoly h(DUPZexgcdQ(enough.get(), enough.get(), f.get(), zero.get())); },
                ERR::BadArg, "DUPZexgcdQ");
}

TEST(FactorizerModSolve, RationalPolynomialReconstruction)
{
    // (1/3)x^2 - (5/7)x + 2 = (7x^2 - 15x + 42)/21, known modulo M = 2^64 + 13.
    ZZ M = power(ZZ(2), 64) + 13;
    UPoly F(DUPZnew(2));
    const ZZ inv3 = InvMod(ZZ(3), M), inv7 = InvMod(ZZ(7), M);
    mpz_set(F->myCoeffs[2], mpzref(inv3));
    mpz_set(F->myCoeffs[1], mpzref((M - 5) * inv7 % M));
    mpz_set_ui(F->myCoeffs[0], 2);
    F->myDeg = 2;
    UPoly R(DUPZnew(2));
    ZZ d;
    ASSERT_EQ(DUPZratrecon(R.get(), mpzref(d), F.get(), mpzref(M)), 1);
    EXPECT_EQ(d, 21);
    EXPECT_EQ(ShowU(R.get()), "7*x^2 - 15*x + 42");
    // A modulus of 21 bits or fewer is refused.
    EXPECT_EQ(DUPZratrecon(R.get(), mpzref(d), F.get(), mpzref(ZZ(2097143))), 0);
    UPoly tiny(DUPZnew(1));
    Quietly([&] {
        ExpectError([&] { DUPZratrecon(tiny.get(), mpzref(d), F.get(), mpzref(M)); },
                    ERR::BadArraySize, "DUPZratrecon");
    });
}

QQMatrix Q(const std::vector<std::vector<std::pair<long, long>>>& rows, std::int32_t cols)
{
    QQMatrix m(QQmatNew(static_cast<std::int32_t>(rows.size()), cols));
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j) {
            mpq_set_si(m->myRows[i][j], rows[i][j].first,
                       static_cast<unsigned long>(rows[i][j].second));
            mpq_canonicalize(m->myRows[i][j]);
        }
    return m;
}

TEST(FactorizerModSolve, LinearSystemsKnownAnswers)
{
    // 3 X = 1.
    QQMatrix A = Q({{{3, 1}}}, 1), B = Q({{{1, 1}}}, 1), X(QQmatNew(1, 1));
    EXPECT_EQ(QQmatSolve(X.get(), A.get(), B.get()), 1);
    EXPECT_EQ(mpq_cmp_si(X->myRows[0][0], 1, 3), 0);
    // A singular square matrix: rank 1; the consistent column is solved, the other marked.
    QQMatrix S = Q({{{1, 2}, {1, 3}}, {{3, 2}, {1, 1}}}, 2);
    QQMatrix SB = Q({{{1, 1}, {1, 1}}, {{3, 1}, {0, 1}}}, 2), SX(QQmatNew(2, 2));
    EXPECT_EQ(QQmatSolve(SX.get(), S.get(), SB.get()), 1);
    EXPECT_FALSE(QQmatSolveIsUnsolvable(SX.get(), 0));
    EXPECT_TRUE(QQmatSolveIsUnsolvable(SX.get(), 1));
    // (1/2) x + (1/3) y = 1 with the other unknown 0: x = 2.
    EXPECT_EQ(mpq_cmp_si(SX->myRows[0][0], 2, 1), 0);
    EXPECT_EQ(mpq_sgn(SX->myRows[1][0]), 0);
    QQMatrix wrong(QQmatNew(3, 1));
    Quietly([&] {
        ExpectError([&] { QQmatSolve(wrong.get(), A.get(), B.get()); }, ERR::BadMatrixSize,
                    "QQmatSolve");
    });
}

TEST(FactorizerModSolve, LinearSystemsOnRandomRationalMatrices)
{
    std::mt19937 gen(4);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const std::int32_t n = 2 + round;
        const std::int32_t c = 1 + round % 3;
        QQMatrix A(QQmatNew(n, n)), B(QQmatNew(n, c)), X(QQmatNew(n, c));
        for (std::int32_t i = 0; i < n; ++i) {
            for (std::int32_t j = 0; j < n; ++j) {
                mpq_set_si(A->myRows[i][j], static_cast<long>(gen() % 2001) - 1000, 1 + gen() % 50);
                mpq_canonicalize(A->myRows[i][j]);
            }
            for (std::int32_t j = 0; j < c; ++j) {
                mpq_set_si(B->myRows[i][j], static_cast<long>(gen() % 201) - 100, 1 + gen() % 9);
                mpq_canonicalize(B->myRows[i][j]);
            }
        }
        EXPECT_EQ(QQmatSolve(X.get(), A.get(), B.get()), n);
        QQMatrix AX(QQmatNew(n, c));
        QQmatMul(AX.get(), A.get(), X.get());
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t j = 0; j < c; ++j)
                EXPECT_TRUE(mpq_equal(AX->myRows[i][j], B->myRows[i][j]));
    }
}

TEST(FactorizerModSolve, IntegerSystemsAgreeWithTheReconstruction)
{
    // An integer system whose solution is integral stops once its residues settle and the
    // integers solve it exactly; halving A and B keeps the solution but leaves the integers, so
    // the reconstruction of rationals solves it: both must agree, singular systems, rational and
    // huge solutions included.
    const unsigned seed = 20261231;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 gen(seed);
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const std::int32_t n = 1 + round % 7;
        const std::int32_t c = 1 + round % 4;
        QQMatrix A(QQmatNew(n, n)), X0(QQmatNew(n, c)), B(QQmatNew(n, c));
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t j = 0; j < n; ++j)
                mpq_set_si(A->myRows[i][j], static_cast<long>(gen() % 199) - 99, 1);
        // Every fourth round a singular A (two equal rows).
        if (round % 4 == 3 && n > 1)
            for (std::int32_t j = 0; j < n; ++j)
                mpq_set(A->myRows[n - 1][j], A->myRows[0][j]);
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t j = 0; j < c; ++j) {
                mpz_ptr x = mpq_numref(X0->myRows[i][j]);
                mpz_set_si(x, static_cast<long>(gen() % 2001) - 1000);
                // Some solutions of 200 bits, some rational (B not a multiple of A's columns).
                if (round % 5 == 1)
                    mpz_mul_2exp(x, x, 200);
                if (round % 6 == 2)
                    mpz_set_ui(mpq_denref(X0->myRows[i][j]), 1 + gen() % 7);
                mpq_canonicalize(X0->myRows[i][j]);
            }
        QQmatMul(B.get(), A.get(), X0.get());
        QQMatrix halfA(QQmatNew(n, n)), halfB(QQmatNew(n, c));
        const auto halve = [](QQmat* dst, const QQmat* src) {
            for (std::int32_t i = 0; i < src->myNumRows; ++i)
                for (std::int32_t j = 0; j < src->myNumCols; ++j)
                    mpq_div_2exp(dst->myRows[i][j], src->myRows[i][j], 1);
        };
        halve(halfA.get(), A.get());
        halve(halfB.get(), B.get());
        QQMatrix X(QQmatNew(n, c)), Y(QQmatNew(n, c));
        const std::int32_t rank = QQmatSolve(X.get(), A.get(), B.get());
        EXPECT_EQ(rank, QQmatSolve(Y.get(), halfA.get(), halfB.get()));
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t j = 0; j < c; ++j) {
                EXPECT_TRUE(mpq_equal(X->myRows[i][j], Y->myRows[i][j])) << i << ", " << j;
                if (rank == n) {
                    EXPECT_TRUE(mpq_equal(X->myRows[i][j], X0->myRows[i][j])) << i << ", " << j;
                }
            }
    }
}

TEST(FactorizerModSolve, SettledResiduesThatDoNotSolveTheSystemAreNotTaken)
{
    // x = 5 + p1*p2*2^100 leaves its residue 5 unchanged by the second prime p2 of the sequence:
    // 5 looks settled but does not solve x*1 = x, and the solving must go on to x itself.
    PrimeSeqHolder primes(PrimeSeqCtor());
    const std::uint32_t p1 = PrimeSeqNext(primes.get());
    const std::uint32_t p2 = PrimeSeqNext(primes.get());
    QQMatrix A(QQmatNew(1, 1)), B(QQmatNew(1, 1)), X(QQmatNew(1, 1));
    mpq_set_ui(A->myRows[0][0], 1, 1);
    mpz_ptr x = mpq_numref(B->myRows[0][0]);
    mpz_set_ui(x, p1);
    mpz_mul_ui(x, x, p2);
    mpz_mul_2exp(x, x, 100);
    mpz_add_ui(x, x, 5);
    EXPECT_EQ(QQmatSolve(X.get(), A.get(), B.get()), 1);
    EXPECT_TRUE(mpq_equal(X->myRows[0][0], B->myRows[0][0]));
}

} // namespace
} // namespace Zarta

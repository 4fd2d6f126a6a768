// Tests of the factorizer's dense polynomials over a small prime field and of their conversions
// and Chinese remaindering with integer polynomials.
#include "factorizer/FactorizerDUPFp.h"
#include "factorizer/FactorizerDUPZZ.h"
#include "factorizer/FactorizerErrors.h"
#include "factorizer/FactorizerFp.h"
#include "factorizer/FactorizerFpFlint.h"

#include "Zarta/ZZ.h"
#include "Zarta/error.h"
#include "Zarta/factor.h"

#include "LibraryTesting.h"
#include "MemoryLimitTesting.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace Zarta {
namespace {

using namespace FactorizerNS;
using namespace Testing;

// One deleter serves all three holders, as the pointer's type picks the overload.
struct Deleter
{
    void operator()(FF* F) const noexcept { FFdtor(F); }
    void operator()(DUPFF* f) const noexcept { DUPFFfree(f); }
    void operator()(DUPZ* f) const noexcept { DUPZfree(f); }
};
using FFHolder = std::unique_ptr<FF, Deleter>;
using Poly = std::unique_ptr<DUPFF, Deleter>;
using ZPoly = std::unique_ptr<DUPZ, Deleter>;

// Makes the field of p current for the lifetime of the object.
class Field
{
public:
    // The arithmetic works in whichever field was selected last, so a Field has to be alive, and
    // be the latest one made, while polynomials modulo its p are used.
    explicit Field(std::uint32_t p) : myField(FFctor(p)) { FFselect(myField.get()); }

private:
    FFHolder myField;
};

// The polynomial with coefficients c (lowest first, already residues), of capacity cap (at least
// its length - 1).
Poly P(const std::vector<std::uint32_t>& c, std::int32_t cap = -2)
{
    // The default capacity is -2 because -1 is a real one, that of a zero polynomial without
    // coefficients. An empty c gives n = 0 and capacity -1.
    const std::int32_t n = static_cast<std::int32_t>(c.size());
    Poly f(DUPFFnew(cap == -2 ? n - 1 : cap));
    for (std::int32_t i = 0; i < n; ++i)
        f->myCoeffs[i] = c[static_cast<std::size_t>(i)];
    // The degree must name a nonzero coefficient, so zeros at the top are dropped; if all are zero
    // it ends at -1.
    f->myDeg = n - 1;
    while (f->myDeg >= 0 && f->myCoeffs[f->myDeg] == 0)
        --f->myDeg;
    return f;
}

std::vector<std::uint32_t> Coeffs(const DUPFF* f)
{
    // Degree -1 gives an empty range, so zero becomes an empty vector, the same form that
    // NaiveProduct and Sum return.
    return std::vector<std::uint32_t>(f->myCoeffs, f->myCoeffs + (f->myDeg + 1));
}

// A random polynomial of degree deg; with extreme set, every coefficient is p-1, so that every
// product of two coefficients is as large as possible.
Poly RandomPoly(std::mt19937& gen, std::int32_t deg, std::uint32_t p, bool extreme = false)
{
    std::vector<std::uint32_t> c(static_cast<std::size_t>(deg) + 1);
    for (auto& x : c)
        x = extreme ? p - 1 : gen() % p;
    // The leading coefficient is drawn from 1 to p-1, so that the degree is exactly deg; for p = 2
    // it is 1. The extreme case needs no such care, as p-1 is not zero.
    if (!extreme)
        c.back() = 1 + gen() % (p - 1);
    return P(c);
}

// Schoolbook product modulo p in 64-bit arithmetic, independent of the kernel.
std::vector<std::uint32_t> NaiveProduct(const DUPFF* f, const DUPFF* g, std::uint32_t p)
{
    if (f->myDeg < 0 || g->myDeg < 0)
        return {};
    // Reducing after each term keeps every sum small: for p = 46337 a product is at most 46336^2 =
    // 2147024896, to which a residue is added. Since p is prime the top coefficient cannot vanish,
    // so nothing has to be trimmed.
    std::vector<std::uint64_t> acc(static_cast<std::size_t>(f->myDeg + g->myDeg) + 1, 0);
    for (std::int32_t i = 0; i <= f->myDeg; ++i)
        for (std::int32_t j = 0; j <= g->myDeg; ++j)
            acc[static_cast<std::size_t>(i + j)] =
                (acc[static_cast<std::size_t>(i + j)] +
                 std::uint64_t{f->myCoeffs[i]} * g->myCoeffs[j]) %
                p;
    return std::vector<std::uint32_t>(acc.begin(), acc.end());
}

// a + b as coefficient vectors modulo p, without trailing zeros.
std::vector<std::uint32_t> Sum(std::vector<std::uint32_t> a, const std::vector<std::uint32_t>& b,
                               std::uint32_t p)
{
    // The shorter vector is padded with zeros first, so that the loop over b stays within a.
    if (a.size() < b.size())
        a.resize(b.size(), 0);
    for (std::size_t i = 0; i < b.size(); ++i)
        a[i] = static_cast<std::uint32_t>((std::uint64_t{a[i]} + b[i]) % p);
    // Top terms may cancel modulo p; they are removed so that the result compares equal to what
    // Coeffs returns.
    while (!a.empty() && a.back() == 0)
        a.pop_back();
    return a;
}

// Whether g divides f over the current field.
bool Divides(const DUPFF* g, const DUPFF* f)
{
    // DUPFFrem2 overwrites its first argument with the remainder, so it works on a copy. g must
    // not be zero.
    Poly r(DUPFFcopy(f));
    DUPFFrem2(r.get(), g);
    return r->myDeg < 0;
}

TEST(FactorizerDUPFp, AllocationCopiesAndAccess)
{
    Field field(7);
    // Capacity -1 is the zero polynomial with no coefficient array at all; copying it and asking
    // for its leading coefficient must cope with the null pointer.
    Poly zero(DUPFFnew(-1));
    Poly zeroCopy(DUPFFcopy(zero.get()));
    EXPECT_EQ(zeroCopy->myMaxDeg, -1);
    EXPECT_EQ(zeroCopy->myCoeffs, nullptr);
    EXPECT_EQ(DUPFFlc(zero.get()), 0u);

    // The capacity of 5 exceeds the degree of 2; the copy gets only the room its degree needs.
    Poly f = P({1, 2, 3}, 5);
    Poly copy(DUPFFcopy(f.get()));
    EXPECT_EQ(copy->myMaxDeg, 2);
    EXPECT_EQ(Coeffs(copy.get()), Coeffs(f.get()));
    EXPECT_EQ(DUPFFlc(f.get()), 3u);

    // Room for degree 1 only, so copying a polynomial of degree 2 into it must fail before
    // anything is written.
    Poly small = P({1}, 1);
    testing::internal::CaptureStderr();
    ExpectError([&] { DUPFFcopy2(small.get(), f.get()); }, ERR::BadArraySize, "DUPFFcopy2");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: maximum deg in destination polynomial too low\n");
    EXPECT_EQ(FactorizerLastError(), 4);
    EXPECT_EQ(Coeffs(small.get()), (std::vector<std::uint32_t>{1})) << "left unchanged";

    // small had no room for three coefficients, so the swap has to exchange storage and capacity
    // along with the degrees.
    DUPFFswap(small.get(), f.get());
    EXPECT_EQ(DUPFFdeg(small.get()), 2);
    EXPECT_EQ(DUPFFdeg(f.get()), 0);
    ExpectError([] { DUPFFnew(DUPFFMaxCapacity + 1); }, ERR::ArgTooBig, "DUPFFnew");
}

TEST(FactorizerDUPFp, ScalarsAndShiftedAddition)
{
    Field field(7);
    Poly f = P({1, 2, 3});
    // Modulo 7 the coefficients 3, 6, 9 become 3, 6, 2, and dividing by 3 restores them.
    DUPFFmul_scalar(f.get(), 3);
    EXPECT_EQ(Coeffs(f.get()), (std::vector<std::uint32_t>{3, 6, 2}));
    DUPFFdiv_scalar(f.get(), 3);
    EXPECT_EQ(Coeffs(f.get()), (std::vector<std::uint32_t>{1, 2, 3}));
    // The inverse of 3 modulo 7 is 5, so 1, 2, 3 becomes 5, 10, 15, that is 5, 3, 1.
    DUPFFmake_monic(f.get());
    EXPECT_EQ(DUPFFlc(f.get()), 1u);
    EXPECT_EQ(Coeffs(f.get()), (std::vector<std::uint32_t>{5, 3, 1}));
    // Multiplying by zero has to lower the degree to -1 as well, not just clear the coefficients.
    DUPFFmul_scalar(f.get(), 0);
    EXPECT_EQ(DUPFFdeg(f.get()), -1);
    testing::internal::CaptureStderr();
    // A zero polynomial has leading coefficient 0, so making it monic is a division by zero; the
    // error carries the name of DUPFFdiv_scalar, which does the division.
    ExpectError([&] { DUPFFmake_monic(f.get()); }, ERR::DivByZero, "DUPFFdiv_scalar");
    testing::internal::GetCapturedStderr();

    // (1 + x) + 2 x^2 (3 + x) = 1 + x + 6x^2 + 2x^3; the old degree 1 grows to 3.
    Poly g = P({1, 1}, 4);
    // The capacity of 4 leaves room for the growth to degree 3, and is what the shift by 4 further
    // down exceeds.
    Poly h = P({3, 1});
    DUPFFshift_add(g.get(), h.get(), 2, 2);
    EXPECT_EQ(Coeffs(g.get()), (std::vector<std::uint32_t>{1, 1, 6, 2}));
    // Adding 6 x^2 (6 + 2x) = 1x^2 + 5x^3 cancels the top two terms.
    Poly top = P({6, 2});
    DUPFFshift_add(g.get(), top.get(), 2, 6);
    EXPECT_EQ(Coeffs(g.get()), (std::vector<std::uint32_t>{1, 1}));
    // Source and destination are the same here, so the sum must use the old coefficients: reading
    // the already updated 2 for the x term would give 2 x^2 instead of x^2.
    DUPFFshift_add(g.get(), g.get(), 1, 1); // g += x*g
    EXPECT_EQ(Coeffs(g.get()), (std::vector<std::uint32_t>{1, 2, 1}));
    testing::internal::CaptureStderr();
    // h has degree 1, so the shift by 4 would need degree 5 where g has room for 4; g must be left
    // as it was.
    ExpectError([&] { DUPFFshift_add(g.get(), h.get(), 4, 1); }, ERR::BadArraySize,
                "DUPFFshift_add");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Coeffs(g.get()), (std::vector<std::uint32_t>{1, 2, 1}));
}

TEST(FactorizerDUPFp, ProductsAgreeWithSchoolbookIncludingAliasing)
{
    const unsigned seed = 424242;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    // Delayed-product counts: 46337 reduces after every product, 32003 after 2, 4099 after 127;
    // 2, 3 and 101 never reduce within these degrees.
    for (std::uint32_t p : {2u, 3u, 101u, 4099u, 32003u, 46337u}) {
        SCOPED_TRACE(p);
        Field field(p);
        for (int k = 0; k < 6; ++k) {
            // The first round takes all coefficients as p-1, which puts the most strain on sums
            // whose reduction is delayed; the other rounds are random.
            Poly f = RandomPoly(gen, static_cast<std::int32_t>(gen() % 300), p, k == 0);
            Poly g = RandomPoly(gen, static_cast<std::int32_t>(gen() % 300), p, k == 0);
            const auto expected = NaiveProduct(f.get(), g.get(), p);
            // The capacity is exactly the degree of the product, so a kernel asking for more room
            // would fail here.
            Poly h(DUPFFnew(f->myDeg + g->myDeg));
            DUPFFmul3(h.get(), f.get(), g.get());
            ASSERT_EQ(Coeffs(h.get()), expected);

            // The aliased operand must already have room for the whole product. DUPFFcopy would
            // give it only its own degree, hence the larger allocation and DUPFFcopy2.
            Poly fAlias(DUPFFnew(f->myDeg + g->myDeg));
            DUPFFcopy2(fAlias.get(), f.get());
            DUPFFmul3(fAlias.get(), fAlias.get(), g.get());
            ASSERT_EQ(Coeffs(fAlias.get()), expected) << "h = f*g with h the same as f";

            Poly square(DUPFFnew(2 * f->myDeg));
            DUPFFcopy2(square.get(), f.get());
            DUPFFmul3(square.get(), square.get(), square.get());
            ASSERT_EQ(Coeffs(square.get()), NaiveProduct(f.get(), f.get(), p));
        }
    }
    Field field(7);
    Poly f = P({1, 1});
    Poly zero(DUPFFnew(-1));
    // h starts as the constant 3, so the product with zero must really overwrite it; a zero
    // product needs no more room than h has.
    Poly h = P({3}, 0);
    DUPFFmul3(h.get(), f.get(), zero.get());
    EXPECT_EQ(DUPFFdeg(h.get()), -1);
    testing::internal::CaptureStderr();
    // (1 + x)^2 has degree 2 and the destination room for degree 1 only; its old coefficient must
    // survive the refusal.
    Poly small = P({2}, 1);
    ExpectError([&] { DUPFFmul3(small.get(), f.get(), f.get()); }, ERR::BadArraySize, "DUPFFmul3");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Coeffs(small.get()), (std::vector<std::uint32_t>{2}));
}

TEST(FactorizerDUPFp, DivisionGivesQuotientAndReducedRemainder)
{
    const unsigned seed = 77;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    // Divisors of degree above the delayed-product count (1 for 46337, 2 for 32003, 127 for
    // 4099) exercise the block reduction; for 2, 3 and 101 it never triggers.
    for (std::uint32_t p : {2u, 3u, 101u, 4099u, 32003u, 46337u}) {
        SCOPED_TRACE(p);
        Field field(p);
        for (int k = 0; k < 6; ++k) {
            // The divisor may be a nonzero constant, whose remainder is zero. As dn is never below
            // dd, the quotient's capacity dn - dd is never negative.
            const std::int32_t dd = static_cast<std::int32_t>(gen() % 260);
            const std::int32_t dn = dd + static_cast<std::int32_t>(gen() % 300);
            Poly d = RandomPoly(gen, dd, p, k == 0);
            Poly n = RandomPoly(gen, dn, p, k == 0);
            Poly q(DUPFFnew(dn - dd));
            Poly r(DUPFFnew(dd)); // smaller than n: a fresh work array is used
            DUPFFdiv4(q.get(), r.get(), n.get(), d.get());
            ASSERT_LT(r->myDeg, d->myDeg);
            // Together with the degree bound above, n = q*d + r determines q and r uniquely, so
            // this checks the division without a second implementation of it.
            ASSERT_EQ(Sum(NaiveProduct(q.get(), d.get(), p), Coeffs(r.get()), p), Coeffs(n.get()));

            // The remainder overwriting the numerator works in place.
            Poly nr(DUPFFcopy(n.get()));
            Poly q2(DUPFFnew(dn - dd));
            DUPFFdiv4(q2.get(), nr.get(), nr.get(), d.get());
            ASSERT_EQ(Coeffs(q2.get()), Coeffs(q.get()));
            ASSERT_EQ(Coeffs(nr.get()), Coeffs(r.get()));

            // The quotient overwriting the numerator works too.
            Poly nq(DUPFFcopy(n.get()));
            Poly r2(DUPFFnew(dd));
            DUPFFdiv4(nq.get(), r2.get(), nq.get(), d.get());
            ASSERT_EQ(Coeffs(nq.get()), Coeffs(q.get()));
            ASSERT_EQ(Coeffs(r2.get()), Coeffs(r.get()));

            // DUPFFrem2 computes the remainder alone, so it has to agree with the full division.
            Poly rem(DUPFFcopy(n.get()));
            DUPFFrem2(rem.get(), d.get());
            ASSERT_EQ(Coeffs(rem.get()), Coeffs(r.get()));
        }
    }
}

TEST(FactorizerDUPFp, LargeOperandsTakeTheFastPathsWithTheSameResults)
{
    // Products with both degrees, and remainders with divisor and quotient degrees, at or above
    // FlintMinDeg are taken by FLINT: they must equal the schoolbook product and the remainder
    // of the division's word loop, on both sides of the threshold.
    const unsigned seed = 2718;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    // The degrees below are built around this threshold, so they follow it if its value changes.
    const std::int32_t t = FlintMinDeg;
    for (std::uint32_t p : {2u, 3u, 17u, 32003u, 46337u}) {
        SCOPED_TRACE(p);
        Field field(p);
        for (std::int32_t df : {t - 1, t, t + 1, 3 * t, 600}) {
            for (std::int32_t dg : {t - 1, t, 2 * t + 5}) {
                SCOPED_TRACE(testing::Message() << df << " " << dg);
                Poly f = RandomPoly(gen, df, p);
                Poly g = RandomPoly(gen, dg, p);
                Poly h(DUPFFnew(df + dg));
                DUPFFmul3(h.get(), f.get(), g.get());
                ASSERT_EQ(Coeffs(h.get()), NaiveProduct(f.get(), g.get(), p));
                Poly n(DUPFFnew(df + dg));
                DUPFFmul3(n.get(), f.get(), g.get());
                // n becomes f*g + 1, so for g of positive degree the quotient is f and the
                // remainder 1. The constant term may wrap from p-1 to 0, which would matter to the
                // degree only if n were a constant; the loop covers that.
                n->myCoeffs[0] = (n->myCoeffs[0] + 1) % p; // not a multiple of g
                while (n->myDeg >= 0 && n->myCoeffs[n->myDeg] == 0)
                    --n->myDeg;
                // The quotient needs degree df, while r gets room for the whole numerator.
                Poly q(DUPFFnew(df)), r(DUPFFnew(df + dg));
                DUPFFdiv4(q.get(), r.get(), n.get(), g.get());
                Poly rem(DUPFFcopy(n.get()));
                DUPFFrem2(rem.get(), g.get());
                ASSERT_EQ(Coeffs(rem.get()), Coeffs(r.get()));
            }
        }
    }
}

TEST(FactorizerDUPFp, DivisionEdgeCasesAndErrors)
{
    Field field(7);
    Poly n = P({1, 0, 1});
    Poly d = P({6, 1}); // x - 1
    Poly q(DUPFFnew(2));
    Poly r(DUPFFnew(2));
    // Numerator and divisor are exchanged on purpose: x - 1 divided by x^2 + 1.
    DUPFFdiv4(q.get(), r.get(), d.get(), n.get()); // lower degree: q = 0, r = numerator
    EXPECT_EQ(DUPFFdeg(q.get()), -1);
    EXPECT_EQ(Coeffs(r.get()), Coeffs(d.get()));

    struct Case
    {
        const char* name;
        DUPFF* q;
        DUPFF* r;
        DUPFF* d;
    };
    // Each case makes two outputs, or an output and the divisor, the same object. Sharing the
    // numerator with one output is allowed, as the preceding division test relies on.
    const Case sharing[] = {{"q = r", q.get(), q.get(), d.get()},
                            {"q = d", d.get(), r.get(), d.get()},
                            {"r = d", q.get(), d.get(), d.get()}};
    for (const Case& c : sharing) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        ExpectError([&] { DUPFFdiv4(c.q, c.r, n.get(), c.d); }, ERR::BadArg, "DUPFFdiv4");
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "ERROR: DUPFFdiv4, illegal arg sharing\n");
        EXPECT_EQ(FactorizerLastError(), 7);
    }
    Poly zero(DUPFFnew(-1));
    testing::internal::CaptureStderr();
    ExpectError([&] { DUPFFdiv4(q.get(), r.get(), n.get(), zero.get()); }, ERR::DivByZero,
                "DUPFFdiv4");
    ExpectError([&] { DUPFFrem2(n.get(), zero.get()); }, ERR::DivByZero, "DUPFFrem2");
    // (x^2 + 1)/(x - 1) has a quotient of degree 1, one more than this capacity of 0 allows.
    Poly tinyQ(DUPFFnew(0));
    ExpectError([&] { DUPFFdiv4(tinyQ.get(), r.get(), n.get(), d.get()); }, ERR::BadArraySize,
                "DUPFFdiv4");
    testing::internal::GetCapturedStderr();
    // The last error code is that of the latest failure, the lack of room, and not of the two
    // divisions by zero before it.
    EXPECT_EQ(FactorizerLastError(), 4);
}

TEST(FactorizerDUPFp, GcdKnownAnswers)
{
    Field field(7);
    Poly f = P({6, 0, 1}); // x^2 - 1
    Poly g = P({6, 1});    // x - 1
    // The gcd replaces the first argument and is determined only up to a nonzero constant, so it
    // is made monic before it is compared.
    DUPFFgcd2(f.get(), g.get());
    ASSERT_EQ(DUPFFdeg(f.get()), 1);
    DUPFFmake_monic(f.get());
    EXPECT_EQ(Coeffs(f.get()), (std::vector<std::uint32_t>{6, 1}));

    Poly x = P({0, 1});
    Poly x1 = P({1, 1});
    // x and x + 1 are coprime: the result is some nonzero constant, not necessarily 1.
    DUPFFgcd2(x.get(), x1.get());
    EXPECT_EQ(DUPFFdeg(x.get()), 0);
    EXPECT_NE(DUPFFlc(x.get()), 0u);

    Poly h = P({1, 2, 3});
    Poly zero(DUPFFnew(-1));
    // With a zero second argument the first comes back unchanged, its leading coefficient 3
    // included.
    DUPFFgcd2(h.get(), zero.get());
    EXPECT_EQ(Coeffs(h.get()), (std::vector<std::uint32_t>{1, 2, 3}));
}

TEST(FactorizerDUPFp, GcdAndExtendedGcdProperties)
{
    const unsigned seed = 9001;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (std::uint32_t p : {2u, 5u, 32003u}) {
        SCOPED_TRACE(p);
        Field field(p);
        for (int k = 0; k < 10; ++k) {
            // c is the planted common factor. a and b may happen to share more, so the gcd can
            // have a higher degree than c but never a lower one.
            Poly c = RandomPoly(gen, static_cast<std::int32_t>(gen() % 6), p);
            Poly a = RandomPoly(gen, static_cast<std::int32_t>(gen() % 12), p);
            Poly b = RandomPoly(gen, static_cast<std::int32_t>(gen() % 12), p);
            Poly f(DUPFFnew(c->myDeg + a->myDeg));
            Poly g(DUPFFnew(c->myDeg + b->myDeg));
            DUPFFmul3(f.get(), a.get(), c.get());
            DUPFFmul3(g.get(), b.get(), c.get());

            DUPFF* s = nullptr;
            DUPFF* t = nullptr;
            Poly d(DUPFFexgcd(&s, &t, f.get(), g.get()));
            // s and t come back through raw pointers that the caller must free, so holders take
            // them at once, before an assertion can leave the loop.
            Poly sHeld(s), tHeld(t);
            ASSERT_GE(d->myDeg, c->myDeg);
            ASSERT_TRUE(Divides(d.get(), f.get()));
            ASSERT_TRUE(Divides(d.get(), g.get()));
            ASSERT_TRUE(Divides(c.get(), d.get()));
            const auto combination =
                Sum(NaiveProduct(s, f.get(), p), NaiveProduct(t, g.get(), p), p);
            // A common divisor that is also a combination of f and g is a greatest one, so this
            // and the divisibility checks above settle the result.
            ASSERT_EQ(combination, Coeffs(d.get())) << "d = s*f + t*g";

            Poly f2(DUPFFcopy(f.get()));
            Poly g2(DUPFFcopy(g.get()));
            DUPFFgcd2(f2.get(), g2.get());
            // Equal degree and divisibility mean that the two gcds differ by a constant factor
            // only, which is all that both routines have to agree on.
            ASSERT_EQ(f2->myDeg, d->myDeg);
            ASSERT_TRUE(Divides(f2.get(), d.get()));
        }
    }
}

TEST(FactorizerDUPFp, ConversionsWithIntegerPolynomials)
{
    Field field(7);
    ZPoly F(DUPZnew(3));
    // Modulo 7 the values -1, 15, 3 and -14 become 6, 1, 3 and 0, so the image has degree 2
    // although F has degree 3.
    mpz_set_si(F->myCoeffs[0], -1);
    mpz_set_si(F->myCoeffs[1], 15);
    mpz_set_si(F->myCoeffs[2], 3);
    mpz_set_si(F->myCoeffs[3], -14);
    F->myDeg = 3;
    Poly f(DUPZtoDUPFF(F.get()));
    EXPECT_EQ(Coeffs(f.get()), (std::vector<std::uint32_t>{6, 1, 3})) << "top coefficient vanishes";
    Poly small(DUPFFnew(1));
    testing::internal::CaptureStderr();
    ExpectError([&] { DUPZtoDUPFF2(small.get(), F.get()); }, ERR::BadArraySize, "DUPZtoDUPFF2");
    testing::internal::GetCapturedStderr();

    // The way back takes the residues as they are, from 0 to 6: the 6 that came from -1 stays 6.
    ZPoly back(DUPFFtoDUPZ(f.get()));
    ASSERT_EQ(DUPZdeg(back.get()), 2);
    EXPECT_EQ(ZZ(CopyFromMPZ(), back->myCoeffs[0]), 6);
    EXPECT_EQ(ZZ(CopyFromMPZ(), back->myCoeffs[2]), 3);
}

TEST(FactorizerDUPFp, ChineseRemainderingOfCoefficients)
{
    Field field(7);
    ZZ x;
    // x starts at 0, known modulo 1, and gets the residue 5 modulo 7, whose symmetric form is 5 -
    // 7 = -2. The result is true because x changed.
    EXPECT_TRUE(CRAword(mpzref(x), mpzref(ZZ(1)), 5, 7));
    EXPECT_EQ(x, -2) << "m = 1 gives the symmetric residue";
    // The prime passed must be that of the current field, which is 7 here, and the residue must be
    // below it, so both 11 and the residue 7 are refused.
    ExpectError([&] { CRAword(mpzref(x), mpzref(ZZ(1)), 5, 11); }, ERR::BadArg, "CRAword");
    ExpectError([&] { CRAword(mpzref(x), mpzref(ZZ(1)), 7, 7); }, ERR::BadArg, "CRAword");
    testing::internal::CaptureStderr();
    // 14 is a multiple of 7 and has no inverse modulo 7, so the two moduli cannot be combined.
    ExpectError([&] { CRAword(mpzref(x), mpzref(ZZ(14)), 1, 7); }, ERR::DivByZero, "CRAword");
    testing::internal::GetCapturedStderr();

    // Known modulo 5*11 = 55 and then modulo 7: every value in the symmetric range of 385 comes
    // back from its residues.
    const std::uint32_t primes[] = {5, 11, 7};
    // The product 385 is odd, so the symmetric range holds exactly the 385 values from -192 to
    // 192.
    for (std::int32_t v = -192; v <= 192; ++v) {
        ZZ value;
        ZZ m(1);
        for (std::uint32_t p : primes) {
            // CRAword needs the field of p to be current, so each step selects its own in place of
            // the outer one.
            Field f(p);
            // The remainder of a negative v is negative or zero in C++, so p is added before
            // reducing again: -3 modulo 5 gives -3 + 5 = 2. The casts keep the arithmetic signed.
            const std::uint32_t rp = static_cast<std::uint32_t>(
                ((v % static_cast<std::int32_t>(p)) + static_cast<std::int32_t>(p)) %
                static_cast<std::int32_t>(p));
            CRAword(mpzref(value), mpzref(m), rp, p);
            // m has to be the product of the primes already used, so it grows only after the step
            // that uses p.
            m *= p;
        }
        ASSERT_EQ(value, v);
    }
}

TEST(FactorizerDUPFp, ChineseRemainderingOfPolynomials)
{
    // 1000 - 12345 x + 3 x^2 - 98765432 x^3 from its images modulo three primes; the last
    // coefficient needs all three.
    const std::vector<std::int64_t> target = {1000, -12345, 3, -98765432};
    ZPoly F(DUPZnew(3));
    ZZ m(1);
    // Each round overwrites the flag, so after the loop it tells whether the third prime still
    // changed F.
    bool changedLast = true;
    for (std::uint32_t p : {1009u, 1013u, 1019u}) {
        Field field(p);
        // c has 64 bits and is signed, so p is converted to its type and a negative c keeps a
        // negative remainder until p is added.
        std::vector<std::uint32_t> image;
        for (std::int64_t c : target)
            image.push_back(static_cast<std::uint32_t>(((c % p) + p) % p));
        Poly g = P(image);
        changedLast = DUPZcra(F.get(), mpzref(m), g.get(), p);
        m *= p;
    }
    // The first two primes multiply to 1022117, whose symmetric range ends at 511058, far short of
    // 98765432; the third raises the product to 1041537223, which is enough.
    EXPECT_TRUE(changedLast);
    ASSERT_EQ(DUPZdeg(F.get()), 3);
    for (std::size_t i = 0; i < target.size(); ++i)
        EXPECT_EQ(ZZ(CopyFromMPZ(), F->myCoeffs[i]), ZZ(target[i])) << i;
    // A fourth prime changes nothing.
    Field field(1021);
    std::vector<std::uint32_t> image;
    for (std::int64_t c : target)
        image.push_back(static_cast<std::uint32_t>(((c % 1021) + 1021) % 1021));
    Poly g = P(image);
    // F already agrees with this image modulo 1021, so there is nothing to correct and the result
    // is false.
    EXPECT_FALSE(DUPZcra(F.get(), mpzref(m), g.get(), 1021));

    ZPoly small(DUPZnew(1));
    testing::internal::CaptureStderr();
    // The image has degree 3, more than the capacity of 1 can take.
    ExpectError([&] { DUPZcra(small.get(), mpzref(m), g.get(), 1021); }, ERR::BadArraySize,
                "DUPZcra");
    testing::internal::GetCapturedStderr();
}

TEST(FactorizerDUPFp, FactorListsAppendSortAndFree)
{
    Field field(7);
    // Degrees 2, 1, 2, 1 with multiplicities naming the nodes 1..4.
    const std::int32_t degrees[] = {2, 1, 2, 1};
    DUPFFlist list = nullptr;
    EXPECT_EQ(DUPFFlist_length(list), 0);
    for (std::int32_t i = 0; i < 4; ++i) {
        // The holder owns the polynomial until release() hands it to the node. Only the leading
        // coefficient is set, since the sort is judged by degree alone.
        Poly f(DUPFFnew(degrees[i]));
        f->myCoeffs[degrees[i]] = 1;
        f->myDeg = degrees[i];
        // Appending returns the head, which must be stored again: on the empty list the head is
        // the new node itself.
        list = DUPFFlist_append(list, DUPFFlist_node(f.release(), i + 1));
    }
    EXPECT_EQ(DUPFFlist_length(list), 4);
    // The sort relinks the nodes and returns a new head. Nodes of equal degree do not keep the
    // order in which they were appended: 1, 2, 3, 4 comes back as 4, 2, 3, 1.
    list = DUPFFlist_sort(list);
    std::vector<std::int32_t> order, sortedDegrees;
    for (DUPFFlist node = list; node != nullptr; node = node->myNext) {
        order.push_back(node->myMultiplicity);
        sortedDegrees.push_back(node->myPoly->myDeg);
    }
    EXPECT_EQ(sortedDegrees, (std::vector<std::int32_t>{1, 1, 2, 2}));
    // Within each degree the node of the later half comes first.
    EXPECT_EQ(order, (std::vector<std::int32_t>{4, 2, 3, 1}));
    DUPFFlist_free(list);

    // Appending to an empty list makes the node its head, and the second one must follow it, as
    // the multiplicity 1 of the next node shows.
    DUPZlist zlist = DUPZlist_append(nullptr, DUPZlist_node(DUPZconst(3), 2));
    zlist = DUPZlist_append(zlist, DUPZlist_node(DUPZconst(5), 1));
    ASSERT_NE(zlist->myNext, nullptr);
    EXPECT_EQ(zlist->myNext->myMultiplicity, 1);
    DUPZlist_free(zlist);
}

#ifndef ZARTA_TEST_WITH_ASAN
// Run in a child process: a new thread that has prepared for the factorizer uses up the memory,
// then reduces a polynomial, whose scratch words are the thread's own. Exits with 0 when that
// raises an error of memory instead of ending the process.
[[noreturn]] void ReduceWithNoMemoryLeft()
{
    const Field F(101);
    // Exit status: 0 for an error of memory, 1 if the limit could not be set, 2 if the reduction
    // succeeded after all, 3 for some other error.
    int outcome = 1;
    std::thread thread([&outcome] {
        // The preparation and both polynomials come before the limit, so that the reduction is
        // left as the first step of the library to meet the lack of memory.
        PrepareThreadForFactorizer();
        Poly f = P({1, 2, 3, 4, 5, 6});
        const Poly g = P({3, 1});
        if (!LimitAddressSpaceGrowth(0))
            return;
        // The limit has to be in force first, so that filling up stops there instead of taking the
        // memory of the machine.
        UseUpTheMemory();
        try {
            DUPFFrem2(f.get(), g.get());
            outcome = 2;
        } catch (const ErrorInfo& err) {
            outcome = IsNotEnoughMemory(err) ? 0 : 3;
        } catch (const std::bad_alloc&) {
            // The error itself found no memory for its texts.
            outcome = 0;
        }
    });
    // The thread writes outcome through a reference; joining it first makes the value final and
    // keeps the variable alive long enough.
    thread.join();
    // std::_Exit skips destructors and exit handlers, which might themselves fail with the memory
    // used up and change the status.
    std::_Exit(outcome);
}
#endif

TEST(FactorizerDUPFp, AThreadThatRunsOutOfMemoryGetsAnErrorFromTheReduction)
{
#ifdef ZARTA_TEST_WITH_ASAN
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit a small address-space limit";
#else
    // The statement runs in a child process, so the limit and the exhausted memory do not touch
    // the other tests. The empty pattern accepts whatever the child prints.
    EXPECT_EXIT(ReduceWithNoMemoryLeft(), testing::ExitedWithCode(0), "");
#endif
}

} // namespace
} // namespace Zarta

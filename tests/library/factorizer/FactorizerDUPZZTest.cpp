// Tests of the factorizer's dense univariate integer polynomials.
#include "factorizer/FactorizerDUPZZ.h"
#include "factorizer/FactorizerErrors.h"

#include "Zarta/ZZ.h"
#include "Zarta/error.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace FactorizerNS;
using namespace Testing;

// These tests build small integer polynomials from coefficient lists, run the DUPZ functions on
// them and check both the results and the reported errors. Poly owns each polynomial and frees it
// through DUPZfree; P builds one, ExpectPoly compares and Show prints. Known-answer tests use
// hand-worked values, while the random ones check an identity or a second way to compute the same
// result, with fixed seeds so that a failing round can be repeated. A recurring theme is capacity:
// a destination must have room for the true degree of the result, and a failing call is expected
// to leave its operands as they were.
struct Deleter
{
    void operator()(DUPZ* f) const noexcept { DUPZfree(f); }
};
using Poly = std::unique_ptr<DUPZ, Deleter>;

// A coefficient written as a machine integer or a ZZ in brace lists.
struct C
{
    // Both constructors are implicit on purpose: a brace list can then mix plain integers with ZZ
    // values, and a range of ZZ converts to Coeffs element by element.
    C(int n) : myValue(n) {}
    C(const ZZ& n) : myValue(n) {}
    ZZ myValue;
};
using Coeffs = std::vector<C>;

// The polynomial with the given coefficients (lowest first) and capacity cap (at least its
// length - 1; the default is exactly that).
Poly P(const Coeffs& c, std::int32_t cap = -2)
{
    const std::int32_t n = static_cast<std::int32_t>(c.size());
    // The default is marked by -2 because -1 is itself a valid capacity, that of a polynomial
    // without a coefficient array. An empty list therefore gives capacity -1.
    Poly f(DUPZnew(cap == -2 ? n - 1 : cap));
    for (std::int32_t i = 0; i < n; ++i)
        mpz_set(f->myCoeffs[i], mpzref(c[static_cast<std::size_t>(i)].myValue));
    f->myDeg = n - 1;
    // Strips leading zeros so that myDeg is the index of the last nonzero coefficient, or -1 for
    // zero. P({0}, 1) is thus the zero polynomial with room for degree 1.
    while (f->myDeg >= 0 && mpz_sgn(f->myCoeffs[f->myDeg]) == 0)
        --f->myDeg;
    return f;
}

// The coefficients of f, lowest first, for readable comparisons.
std::string Show(const DUPZ* f)
{
    std::string text = "[";
    for (std::int32_t i = 0; i <= f->myDeg; ++i)
        text += (i > 0 ? ", " : "") + Text(ZZ(CopyFromMPZ(), f->myCoeffs[i]));
    return text + "]";
}

// Building the expected value through P normalises it too, so zeros at the end of the list do not
// matter. The checks are non-fatal, and the test goes on after a mismatch.
void ExpectPoly(const DUPZ* f, const Coeffs& expected)
{
    const Poly e = P(expected);
    EXPECT_TRUE(DUPZequal(f, e.get())) << Show(f) << " != " << Show(e.get());
    EXPECT_EQ(DUPZdeg(f), DUPZdeg(e.get()));
}

// Returns a polynomial of degree exactly deg, which must be at least 0. Callers rely on this when
// they index the leading coefficient by the degree they asked for.
Poly RandomPoly(std::mt19937_64& gen, std::int32_t deg, int maxBits)
{
    std::vector<ZZ> c(static_cast<std::size_t>(deg) + 1);
    for (ZZ& x : c) {
        const int bits = static_cast<int>(gen() % static_cast<unsigned>(maxBits)) + 1;
        x = 0;
        // The value grows in chunks of 30 bits, so the size is rounded up: bits = 31 runs the loop
        // for b = 0 and b = 30 and can give up to 60 bits.
        for (int b = 0; b < bits; b += 30)
            x = x * 1073741824 + static_cast<std::int32_t>(gen() % 1073741824u);
        if (gen() & 1u)
            x = -x;
    }
    // A zero on top would make P lower the degree, so it is replaced by 1.
    if (IsZero(c.back()))
        c.back() = 1;
    return P(Coeffs(c.begin(), c.end()));
}

Poly Mul(const DUPZ* f, const DUPZ* g)
{
    return Poly(DUPZmul(f, g));
}

// Whether g divides f over the integers.
bool Divides(const DUPZ* g, const DUPZ* f)
{
    // DUPZexact_rem overwrites its first argument with the remainder, hence the copy. Divisibility
    // shows as degree -1. g must not be zero, which that function reports as an error.
    Poly r(DUPZcopy(f));
    DUPZexact_rem(r.get(), g);
    return DUPZdeg(r.get()) < 0;
}

// Runs f with the standard error stream captured, so expected reports do not clutter the log.
template <typename F> void Quietly(F f)
{
    // googletest allows one stderr capture at a time, so calls must not be nested, nor made while
    // a test captures by hand.
    testing::internal::CaptureStderr();
    f();
    testing::internal::GetCapturedStderr();
}

TEST(FactorizerDUPZZ, AllocationCopiesAndConstants)
{
    // The capacity 6 exceeds the degree 2; the copy is expected to get only the room it needs, so
    // its myMaxDeg is 2.
    Poly f = P({1, 2, 3}, 6);
    Poly copy(DUPZcopy(f.get()));
    EXPECT_EQ(copy->myMaxDeg, 2);
    ExpectPoly(copy.get(), {1, 2, 3});
    Poly zero(DUPZconst(0));
    EXPECT_EQ(DUPZdeg(zero.get()), -1);
    Poly seven(DUPZconst(-7));
    ExpectPoly(seven.get(), {-7});
    // The smallest 32-bit value is an edge case because its magnitude, 2147483648, does not fit in
    // the same type.
    Poly big(DUPZconst(std::numeric_limits<std::int32_t>::min()));
    ExpectPoly(big.get(), {Z("-2147483648")});

    Quietly([&] {
        // The constant has no room for degree 2, so the copy must be refused and its old value -7
        // must survive, which is checked below.
        ExpectError([&] { DUPZcopy2(seven.get(), f.get()); }, ERR::BadArraySize, "DUPZcopy2");
    });
    EXPECT_EQ(FactorizerLastError(), 4);
    ExpectPoly(seven.get(), {-7});
    DUPZcopy2(f.get(), f.get());
    ExpectPoly(f.get(), {1, 2, 3});
    // The copy into this constant failed for lack of room, yet the swap succeeds: it has to
    // exchange the storage along with the values.
    DUPZswap(f.get(), seven.get());
    ExpectPoly(f.get(), {-7});
    ExpectPoly(seven.get(), {1, 2, 3});
    ExpectError([] { DUPZnew(DUPZMaxCapacity + 1); }, ERR::ArgTooBig, "DUPZnew");
    // Capacity -1 means no array at all. Code that reads myCoeffs must look at the degree first,
    // and such a polynomial still compares equal to a constant zero.
    Poly none(DUPZnew(-1));
    EXPECT_EQ(none->myCoeffs, nullptr);
    EXPECT_TRUE(DUPZequal(none.get(), zero.get()));
}

TEST(FactorizerDUPZZ, AdditionSubtractionAndCancellation)
{
    Poly f = P({1, 2, 3});
    Poly g = P({5, 0, -3});
    // The x^2 terms 3 and -3 cancel, so the sum is 6 + 2x and its degree has to drop from 2 to 1.
    Poly sum(DUPZadd(f.get(), g.get()));
    ExpectPoly(sum.get(), {6, 2});
    Poly diff(DUPZsub(f.get(), g.get()));
    ExpectPoly(diff.get(), {-4, 2, 6});

    // The cancelling top terms are skipped before the capacity test.
    Poly h = P({0}, 1);
    // h has room for degree 1 only, less than either operand, but enough for the sum 6 + 2x.
    DUPZadd3(h.get(), f.get(), g.get());
    ExpectPoly(h.get(), {6, 2});
    Poly same = P({0}, 0);
    DUPZsub3(same.get(), f.get(), f.get());
    EXPECT_EQ(DUPZdeg(same.get()), -1);
    Quietly([&] {
        // The difference -4 + 2x + 6x^2 has no cancelling top term and needs capacity 2, so h is
        // too small and must keep the earlier sum.
        ExpectError([&] { DUPZsub3(h.get(), f.get(), g.get()); }, ERR::BadArraySize, "DUPZsub3");
    });
    ExpectPoly(h.get(), {6, 2});

    // Destination and both operands are one object here, so each coefficient must be read before
    // it is replaced.
    DUPZadd3(f.get(), f.get(), f.get());
    ExpectPoly(f.get(), {2, 4, 6});
    DUPZneg(f.get());
    ExpectPoly(f.get(), {-2, -4, -6});
}

TEST(FactorizerDUPZZ, ProductsWithAliasing)
{
    Poly f = P({1, 1});
    Poly g = P({-1, 1});
    Poly prod = Mul(f.get(), g.get());
    ExpectPoly(prod.get(), {-1, 0, 1});

    Poly h = P({1, 1}, 2);
    // A product written over its own factor needs the old coefficients until the end; a version
    // that wrote directly into h would multiply by values already changed.
    DUPZmul3(h.get(), h.get(), g.get());
    ExpectPoly(h.get(), {-1, 0, 1});
    Poly s = P({1, 2}, 2);
    DUPZsquare(s.get());
    ExpectPoly(s.get(), {1, 4, 4});
    // Squaring degree 2 needs room for degree 4 and s has room for 2. The error carries the name
    // DUPZmul3, not DUPZsquare, so that is the name to expect.
    Quietly([&] { ExpectError([&] { DUPZsquare(s.get()); }, ERR::BadArraySize, "DUPZmul3"); });
    ExpectPoly(s.get(), {1, 4, 4});

    Poly zero(DUPZnew(-1));
    Poly z = Mul(f.get(), zero.get());
    EXPECT_EQ(DUPZdeg(z.get()), -1);
    Poly tiny = P({3}, 0);
    // tiny holds 3 beforehand, which shows that a zero factor really clears the destination. The
    // zero result fits although 1 + x has a higher degree than tiny can hold.
    DUPZmul3(tiny.get(), zero.get(), f.get());
    EXPECT_EQ(DUPZdeg(tiny.get()), -1);
}

TEST(FactorizerDUPZZ, LargeProductsAgreeWithTheSchoolbookProduct)
{
    // Degrees and sizes on both sides of the switch to one big-integer product, with mixed signs,
    // zero coefficients and aliasing.
    std::mt19937_64 gen(31);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // Degrees run from 0 to 69 and the requested sizes from 1 to 300 bits, drawn separately
        // for f and g, so unbalanced products occur too.
        const std::int32_t df = static_cast<std::int32_t>(gen() % 70);
        const std::int32_t dg = static_cast<std::int32_t>(gen() % 70);
        Poly f = RandomPoly(gen, df, 1 + static_cast<int>(gen() % 300));
        Poly g = RandomPoly(gen, dg, 1 + static_cast<int>(gen() % 300));
        // Every fourth round clears the even coefficients of f. The loop stops before index df,
        // because a zero leading coefficient would break the rule that myDeg points at a nonzero
        // one.
        if (round % 4 == 0)
            for (std::int32_t i = 0; i < df; i += 2)
                mpz_set_ui(f->myCoeffs[i], 0);
        // The reference result is the plain double sum: entry i + j collects f_i * g_j, using ZZ
        // arithmetic instead of the polynomial code under test.
        std::vector<ZZ> expected(static_cast<std::size_t>(df + dg) + 1, ZZ(0));
        for (std::int32_t i = 0; i <= df; ++i)
            for (std::int32_t j = 0; j <= dg; ++j)
                expected[static_cast<std::size_t>(i + j)] +=
                    ZZ(CopyFromMPZ(), f->myCoeffs[i]) * ZZ(CopyFromMPZ(), g->myCoeffs[j]);
        Poly h = Mul(f.get(), g.get());
        ExpectPoly(h.get(), Coeffs(expected.begin(), expected.end()));
        if (round % 5 == 0) {
            // f = f*f in place.
            std::vector<ZZ> square(static_cast<std::size_t>(2 * df) + 1, ZZ(0));
            for (std::int32_t i = 0; i <= df; ++i)
                for (std::int32_t j = 0; j <= df; ++j)
                    square[static_cast<std::size_t>(i + j)] +=
                        ZZ(CopyFromMPZ(), f->myCoeffs[i]) * ZZ(CopyFromMPZ(), f->myCoeffs[j]);
            // The square has degree 2 * df, but f was made with room for df only, so it is first
            // copied into a wider polynomial.
            Poly wide(DUPZnew(2 * df));
            DUPZcopy2(wide.get(), f.get());
            DUPZsquare(wide.get());
            ExpectPoly(wide.get(), Coeffs(square.begin(), square.end()));
        }
    }
}

TEST(FactorizerDUPZZ, ScalarsAndModularReduction)
{
    Poly f = P({7, -7, 3});
    DUPZmul_scalar(f.get(), mpzref(ZZ(-2)));
    ExpectPoly(f.get(), {-14, 14, -6});
    // Negative values show the rounding: -14/4 = -3.5 becomes -4, 14/4 = 3.5 becomes 3 and -6/4 =
    // -1.5 becomes -2.
    DUPZdiv_scalar(f.get(), mpzref(ZZ(4)));
    ExpectPoly(f.get(), {-4, 3, -2}); // floor division
    // Again the quotients go down: -4/5 gives -1, 3/5 gives 0 and -2/5 gives -1. Rounding toward
    // zero would leave the zero polynomial here.
    DUPZdiv_scalar(f.get(), mpzref(ZZ(5)));
    ExpectPoly(f.get(), {-1, 0, -1});
    // The scalar -1 sits in the array being overwritten. If it were read again after coefficient 0
    // became 1, the top coefficient would stay -1 instead of turning into 1.
    DUPZmul_scalar(f.get(), f->myCoeffs[0]); // the scalar is a coefficient of f
    ExpectPoly(f.get(), {1, 0, 1});
    Quietly([&] {
        ExpectError([&] { DUPZdiv_scalar(f.get(), mpzref(ZZ(0))); }, ERR::DivByZero,
                    "DUPZdiv_scalar");
    });
    EXPECT_EQ(FactorizerLastError(), 1);
    DUPZmul_scalar(f.get(), mpzref(ZZ(0)));
    EXPECT_EQ(DUPZdeg(f.get()), -1);

    Poly g = P({-1, 5, 10, 7});
    Poly h(DUPZnew(3));
    // Results are the residues from 0 to 4: doubling gives -2, 10, 20, 14, which reduce to 3, 0,
    // 0, 4.
    DUPZmul_scalar_mod(h.get(), g.get(), mpzref(ZZ(2)), mpzref(ZZ(5)));
    ExpectPoly(h.get(), {3, 0, 0, 4});
    // Multiplying by the modulus makes every coefficient vanish, so the degree must fall to -1 and
    // the earlier contents of h must not show through.
    DUPZmul_scalar_mod(h.get(), g.get(), mpzref(ZZ(5)), mpzref(ZZ(5)));
    EXPECT_EQ(DUPZdeg(h.get()), -1);
    // Here -1 becomes 4 and 7 becomes 2, while 5 and 10 vanish inside the polynomial without
    // affecting its degree.
    DUPZreduce_mod(g.get(), mpzref(ZZ(5)));
    ExpectPoly(g.get(), {4, 0, 0, 2});
    Poly small(DUPZnew(1));
    Quietly([&] {
        ExpectError([&] { DUPZmul_scalar_mod(small.get(), g.get(), mpzref(ZZ(1)), mpzref(ZZ(5))); },
                    ERR::BadArraySize, "DUPZmul_scalar_mod");
    });
    ExpectError([&] { DUPZreduce_mod(g.get(), mpzref(ZZ(0))); }, ERR::BadModulus, "DUPZreduce_mod");
    ExpectError([&] { DUPZmul_scalar_mod(h.get(), g.get(), mpzref(ZZ(1)), mpzref(ZZ(-3))); },
                ERR::BadModulus, "DUPZmul_scalar_mod");
}

TEST(FactorizerDUPZZ, ShiftsKnownAnswers)
{
    Poly f = P({0, 1, 0, 1});
    DUPZshift(f.get(), -1);
    ExpectPoly(f.get(), {1, 0, 1});
    Poly g = P({2, 0, 0, 1});
    DUPZshift(g.get(), -1);
    ExpectPoly(g.get(), {0, 0, 1}); // the constant is dropped
    // Shifting down by more than the degree drops every coefficient and leaves zero; it is not an
    // error.
    DUPZshift(g.get(), -5);
    EXPECT_EQ(DUPZdeg(g.get()), -1);
    Poly h = P({1, 2}, 4);
    // 1 + 2x moved up by 3 has degree 4, exactly the capacity of h, so one further step must fail.
    DUPZshift(h.get(), 3);
    ExpectPoly(h.get(), {0, 0, 0, 1, 2});
    Quietly([&] {
        ExpectError([&] { DUPZshift(h.get(), 1); }, ERR::BadArraySize, "DUPZshift");
        // The degree 4 plus this shift does not fit in 32 bits, so a capacity test that simply
        // added the two would overflow instead of reporting the error.
        ExpectError([&] { DUPZshift(h.get(), std::numeric_limits<std::int32_t>::max()); },
                    ERR::BadArraySize, "DUPZshift");
    });
    // The negation of this shift does not fit in 32 bits either; the result must still be the zero
    // polynomial.
    DUPZshift(h.get(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(DUPZdeg(h.get()), -1);

    // (1 + x) + 3 x^2 (1 + x) = 1 + x + 3x^2 + 3x^3, then g -= x*g in place.
    Poly a = P({1, 1}, 4);
    Poly b = P({1, 1});
    DUPZshift_add(a.get(), b.get(), 2, mpzref(ZZ(3)));
    ExpectPoly(a.get(), {1, 1, 3, 3});
    // Operand and destination are the same, so the order of updates matters: the x^2 coefficient
    // is 3 - 1 = 2 using the old x coefficient, and would be 3 if that had already been reduced to
    // 0.
    DUPZshift_sub(a.get(), a.get(), 1, mpzref(ZZ(1)));
    ExpectPoly(a.get(), {1, 0, 2, 0, -3});
    DUPZshift_sub(a.get(), a.get(), 0, mpzref(ZZ(1)));
    EXPECT_EQ(DUPZdeg(a.get()), -1);
    Quietly([&] {
        // a is zero but still has capacity 4, and x^4 * (1 + x) needs degree 5.
        ExpectError([&] { DUPZshift_add(a.get(), b.get(), 4, mpzref(ZZ(1))); }, ERR::BadArraySize,
                    "DUPZshift_add");
    });
    // A result that does not fit is reported as failure 4, not dropped silently.
    EXPECT_EQ(FactorizerLastError(), FactorizerErr::DestTooSmall);
    ExpectError([&] { DUPZshift_add(a.get(), b.get(), -1, mpzref(ZZ(1))); }, ERR::BadArg,
                "DUPZshift_add");
}

TEST(FactorizerDUPZZ, DerivativeTranslateAndReverse)
{
    Poly f = P({5, 3, 0, 2});
    Poly d(DUPZderiv(f.get()));
    ExpectPoly(d.get(), {3, 0, 6});
    // The derivative is written over its source: coefficient i comes from i + 1, so working
    // upwards reads each value before it is lost.
    DUPZderiv2(f.get(), f.get());
    ExpectPoly(f.get(), {3, 0, 6});
    Poly c = P({9});
    Poly dc(DUPZderiv(c.get()));
    EXPECT_EQ(DUPZdeg(dc.get()), -1);
    Poly small(DUPZnew(0));
    Quietly([&] {
        // f is now 3 + 6x^2, whose derivative 12x needs degree 1, while small has room for a
        // constant only.
        ExpectError([&] { DUPZderiv2(small.get(), f.get()); }, ERR::BadArraySize, "DUPZderiv2");
    });

    Poly t = P({0, 0, 1});
    DUPZtranslate(t.get(), mpzref(ZZ(1)));
    ExpectPoly(t.get(), {1, 2, 1});
    // (x + 2^65536)^65537 would need coefficients of more than 2^32 bits: refused before any
    // work.
    const ZZ huge = power(ZZ(2), 65536);
    Poly xPower(DUPZnew(65537));
    // Set by hand instead of through P, which would need a list of 65538 entries. myDeg has to be
    // set as well, since the functions go by it and not by the array.
    mpz_set_ui(xPower->myCoeffs[65537], 1);
    xPower->myDeg = 65537;
    // The constant term alone would be 2^(65536 * 65537) = 2^4295032832, beyond 2^32 bits. The
    // checks below confirm that x^65537 is left untouched.
    ExpectError([&] { DUPZtranslate(xPower.get(), mpzref(huge)); }, ERR::ArgTooBig,
                "DUPZtranslate");
    EXPECT_EQ(DUPZdeg(xPower.get()), 65537);
    EXPECT_EQ(mpz_sgn(xPower->myCoeffs[0]), 0);

    Poly r = P({3, 2, 1});
    DUPZreverse(r.get());
    ExpectPoly(r.get(), {1, 2, 3});
    // Reversing x + 2x^3 would put the zero constant on top and lower the degree, so a second
    // reversal could not restore it.
    Poly bad = P({0, 1, 0, 2});
    // The capture is done by hand here, since Quietly discards the text and this test compares it.
    testing::internal::CaptureStderr();
    ExpectError([&] { DUPZreverse(bad.get()); }, ERR::BadArg, "DUPZreverse");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: DUPZreverse: polynomial has zero constant coefficient\n");
    // ERR::BadArg stands for several numbered failures: here the last error is 10, while forbidden
    // sharing in DUPZdiv4 gives 7.
    EXPECT_EQ(FactorizerLastError(), 10);
    ExpectPoly(bad.get(), {0, 1, 0, 2});
}

TEST(FactorizerDUPZZ, TranslationAndReversalRoundTrip)
{
    const unsigned seed = 5150;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (int k = 0; k < 20; ++k) {
        Poly f = RandomPoly(gen, static_cast<std::int32_t>(gen() % 15), 80);
        Poly g(DUPZcopy(f.get()));
        // The shift lies between -1000 and 1000. Substituting x + a and then x - a must give back
        // f exactly, whatever the sign of a.
        const ZZ a(static_cast<std::int32_t>(gen() % 2001) - 1000);
        DUPZtranslate(g.get(), mpzref(a));
        DUPZtranslate(g.get(), mpzref(-a));
        ASSERT_TRUE(DUPZequal(f.get(), g.get())) << Show(f.get());
        // Reversal is its own inverse only when the constant coefficient is nonzero; otherwise
        // DUPZreverse reports an error.
        if (mpz_sgn(f->myCoeffs[0]) != 0) {
            DUPZreverse(g.get());
            DUPZreverse(g.get());
            ASSERT_TRUE(DUPZequal(f.get(), g.get()));
        }
    }
}

TEST(FactorizerDUPZZ, DivisionKnownAnswersAndErrors)
{
    // The floor quotient of 2 by 3 is 0 with remainder 2: the division stops at once.
    Poly f = P({1, 0, 2});
    Poly g = P({0, 3});
    Poly q(DUPZnew(1));
    Poly r(DUPZnew(2));
    // The remainder keeps degree 2 although the divisor has degree 1. Over the integers with a
    // non-monic divisor, callers cannot assume that the remainder has a lower degree than g.
    DUPZdiv4(q.get(), r.get(), f.get(), g.get());
    EXPECT_EQ(DUPZdeg(q.get()), -1);
    ExpectPoly(r.get(), {1, 0, 2});
    Poly rem(DUPZrem(f.get(), g.get()));
    ExpectPoly(rem.get(), {1, 0, 2});

    // (x^3 - 1) = (x^2 + x + 1)(x - 1), and (x^3 + 2) by (x - 1) leaves 3.
    Poly cube = P({-1, 0, 0, 1});
    Poly lin = P({-1, 1});
    Poly quot(DUPZdiv(cube.get(), lin.get()));
    ExpectPoly(quot.get(), {1, 1, 1});
    Poly cube2 = P({2, 0, 0, 1});
    Poly rem2(DUPZrem(cube2.get(), lin.get()));
    ExpectPoly(rem2.get(), {3});
    DUPZdiv4(cube2.get(), r.get(), cube2.get(), lin.get()); // f is q
    ExpectPoly(cube2.get(), {1, 1, 1});
    ExpectPoly(r.get(), {3});

    struct Case
    {
        const char* name;
        DUPZ* q;
        DUPZ* r;
        DUPZ* g;
    };
    // These three ways of sharing are refused, because each would let one output overwrite the
    // other or the divisor. Sharing f with q or with r is allowed and tested separately.
    const Case sharing[] = {{"q = r", q.get(), q.get(), g.get()},
                            {"q = g", g.get(), r.get(), g.get()},
                            {"r = g", q.get(), g.get(), g.get()}};
    for (const Case& c : sharing) {
        SCOPED_TRACE(c.name);
        Quietly([&] {
            ExpectError([&] { DUPZdiv4(c.q, c.r, f.get(), c.g); }, ERR::BadArg, "DUPZdiv4");
        });
        EXPECT_EQ(FactorizerLastError(), 7);
    }
    Poly zero(DUPZnew(-1));
    Quietly([&] {
        ExpectError([&] { DUPZdiv4(q.get(), r.get(), f.get(), zero.get()); }, ERR::DivByZero,
                    "DUPZdiv4");
        ExpectError([&] { DUPZdiv(f.get(), zero.get()); }, ERR::DivByZero, "DUPZdiv");
        ExpectError([&] { DUPZrem(f.get(), zero.get()); }, ERR::DivByZero, "DUPZrem");
        ExpectError([&] { DUPZexact_rem(f.get(), zero.get()); }, ERR::DivByZero, "DUPZexact_rem");
        // Dividing x^3 - 1 by x - 1 gives a quotient of degree 2, too large for capacity 0. This
        // call comes last in the block so that the code 4 checked afterwards is its own.
        Poly tinyQ(DUPZnew(0));
        ExpectError([&] { DUPZdiv4(tinyQ.get(), r.get(), cube.get(), lin.get()); },
                    ERR::BadArraySize, "DUPZdiv4");
    });
    EXPECT_EQ(FactorizerLastError(), 4);
    Poly zq(DUPZdiv(zero.get(), lin.get()));
    EXPECT_EQ(DUPZdeg(zq.get()), -1);
}

TEST(FactorizerDUPZZ, DivisionIdentityOnRandomPolynomials)
{
    const unsigned seed = 31337;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (int k = 0; k < 40; ++k) {
        Poly f = RandomPoly(gen, static_cast<std::int32_t>(gen() % 20), 100);
        Poly g = RandomPoly(gen, static_cast<std::int32_t>(gen() % 8), 60);
        if (k % 2 == 0)
            mpz_set_ui(g->myCoeffs[g->myDeg], 1); // monic: always a full division
        // Capacity deg f is enough for both results: the quotient cannot have a higher degree than
        // f, and the remainder starts as f and only shrinks.
        Poly q(DUPZnew(f->myDeg));
        Poly r(DUPZnew(f->myDeg));
        DUPZdiv4(q.get(), r.get(), f.get(), g.get());
        // The identity f = q*g + r has to hold even when the division stops early, so it is
        // checked for monic and non-monic divisors alike.
        Poly back = Mul(q.get(), g.get());
        Poly sum(DUPZadd(back.get(), r.get()));
        ASSERT_TRUE(DUPZequal(sum.get(), f.get())) << "f = q*g + r for " << Show(f.get());
        Poly fr(DUPZnew(f->myDeg));
        DUPZcopy2(fr.get(), f.get());
        Poly q2(DUPZnew(f->myDeg));
        DUPZdiv4(q2.get(), fr.get(), fr.get(), g.get()); // the remainder overwrites f
        ASSERT_TRUE(DUPZequal(q2.get(), q.get()));
        ASSERT_TRUE(DUPZequal(fr.get(), r.get()));
        // Only the even rounds have a monic divisor, and only then is the remainder sure to have a
        // lower degree than g.
        if (k % 2 == 0) {
            ASSERT_LT(DUPZdeg(r.get()), DUPZdeg(g.get()));
        }

        // An exact product is divided exactly.
        Poly fg = Mul(f.get(), g.get());
        Poly exact(DUPZdiv(fg.get(), g.get()));
        ASSERT_TRUE(DUPZequal(exact.get(), f.get()));
        ASSERT_TRUE(Divides(g.get(), fg.get()));
        ASSERT_TRUE(Divides(f.get(), fg.get()));
    }
}

TEST(FactorizerDUPZZ, MonicDivisionModulo)
{
    const unsigned seed = 2718;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const ZZ m(1000003);
    for (int k = 0; k < 20; ++k) {
        Poly f = RandomPoly(gen, static_cast<std::int32_t>(gen() % 15), 70);
        Poly g = RandomPoly(gen, static_cast<std::int32_t>(gen() % 6), 70);
        mpz_set_ui(g->myCoeffs[g->myDeg], 1);
        // Exact quotient and remainder over the integers, reduced modulo m, are the answers.
        Poly q(DUPZnew(f->myDeg));
        Poly r(DUPZnew(f->myDeg));
        // With a monic g the integer division never stops early, so its reduced results can serve
        // as reference for the modular functions.
        DUPZdiv4(q.get(), r.get(), f.get(), g.get());
        DUPZreduce_mod(q.get(), mpzref(m));
        DUPZreduce_mod(r.get(), mpzref(m));
        // Both modular functions replace their first argument, one by the quotient and the other
        // by the remainder, so each gets its own copy of f.
        Poly qm(DUPZcopy(f.get()));
        DUPZdiv_monic_mod(qm.get(), g.get(), mpzref(m));
        Poly rm(DUPZcopy(f.get()));
        DUPZrem_monic_mod(rm.get(), g.get(), mpzref(m));
        ASSERT_TRUE(DUPZequal(qm.get(), q.get())) << Show(qm.get()) << " vs " << Show(q.get());
        ASSERT_TRUE(DUPZequal(rm.get(), r.get())) << Show(rm.get()) << " vs " << Show(r.get());
    }
    Poly f = P({1, 2, 3});
    Poly notMonic = P({1, 2});
    ExpectError([&] { DUPZrem_monic_mod(f.get(), notMonic.get(), mpzref(m)); }, ERR::BadArg,
                "DUPZrem_monic_mod");
    Poly monic = P({1, 2, 1});
    // Dividend and divisor are the same object, so the divisor changes while it is in use. The
    // remainder must be 0, and below the quotient must be 1.
    DUPZrem_monic_mod(monic.get(), monic.get(), mpzref(ZZ(1000)));
    EXPECT_EQ(DUPZdeg(monic.get()), -1);
    Poly quotient = P({1, 2, 1});
    DUPZdiv_monic_mod(quotient.get(), quotient.get(), mpzref(ZZ(1000)));
    ExpectPoly(quotient.get(), {1});
}

TEST(FactorizerDUPZZ, MonicDivisionModuloOfLargePolynomials)
{
    // Large divisors and quotients take a fast division: its quotient q and remainder r must be
    // the unique ones, f = q*g + r modulo m with deg r < deg g and every coefficient in 0..m-1,
    // on both sides of the size where the fast division starts.
    const unsigned seed = 1618;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    // Becomes 17^40, about 164 bits, so that a modulus wider than a machine word is tested next to
    // the tiny modulus 2 and a medium one.
    ZZ big(1);
    for (int i = 0; i < 40; ++i)
        big *= 17;
    for (const ZZ& m : {ZZ(2), ZZ(1000003), big}) {
        for (std::int32_t dg : {63, 64, 150}) {
            // extra is the degree of the quotient, since f has degree dg + extra and g is monic.
            for (std::int32_t extra : {63, 64, 200}) {
                SCOPED_TRACE(testing::Message() << m << " " << dg << " " << extra);
                Poly f = RandomPoly(gen, dg + extra, 300);
                Poly g = RandomPoly(gen, dg, 200);
                mpz_set_ui(g->myCoeffs[dg], 1);
                Poly q(DUPZcopy(f.get()));
                DUPZdiv_monic_mod(q.get(), g.get(), mpzref(m));
                Poly r(DUPZcopy(f.get()));
                DUPZrem_monic_mod(r.get(), g.get(), mpzref(m));
                ASSERT_LT(DUPZdeg(r.get()), dg);
                // The identity below holds only modulo m and would accept unreduced coefficients,
                // so the range 0..m-1 needs its own check.
                for (const DUPZ* h : {q.get(), r.get()})
                    for (std::int32_t i = 0; i <= h->myDeg; ++i) {
                        ASSERT_GE(mpz_sgn(h->myCoeffs[i]), 0);
                        ASSERT_LT(mpz_cmp(h->myCoeffs[i], mpzref(m)), 0);
                    }
                Poly sum(DUPZnew(dg + extra));
                Poly product = Mul(q.get(), g.get());
                DUPZadd3(sum.get(), product.get(), r.get());
                // sum becomes q*g + r - f over the integers, which need not be zero; it must
                // vanish only after the reduction modulo m.
                DUPZsub3(sum.get(), sum.get(), f.get());
                DUPZreduce_mod(sum.get(), mpzref(m));
                ASSERT_EQ(DUPZdeg(sum.get()), -1) << "f != q*g + r modulo m";
            }
        }
    }
}

TEST(FactorizerDUPZZ, RemaindersByOneMonicPolynomialAgreeWithTheDivision)
{
    // MonicRemainder divides by a large g with a precomputed inverse: every remainder must be
    // DUPZrem_monic_mod's, for dividends of every length around the ones it takes.
    const unsigned seed = 1414;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    ZZ big(1);
    for (int i = 0; i < 30; ++i)
        big *= 23;
    for (const ZZ& m : {ZZ(2), ZZ(1000003), big}) {
        for (std::int32_t dg : {5, 63, 64, 150}) {
            Poly g = RandomPoly(gen, dg, 200);
            mpz_set_ui(g->myCoeffs[dg], 1);
            DUPZreduce_mod(g.get(), mpzref(m));
            // One object serves all dividends in the loop below, so a call that disturbed its
            // stored data would show up in a later remainder.
            const MonicRemainder byG(g.get(), mpzref(m));
            // The degrees surround two limits: dg - 1 needs no division but still a reduction
            // modulo m, and 2 * dg - 2 is the highest degree of a product of two remainders.
            for (std::int32_t df : {dg - 1, dg, 2 * dg - 2, 2 * dg - 1, 2 * dg, 3 * dg}) {
                SCOPED_TRACE(testing::Message() << m << " " << dg << " " << df);
                Poly f = RandomPoly(gen, df, 300);
                Poly expected(DUPZcopy(f.get()));
                DUPZrem_monic_mod(expected.get(), g.get(), mpzref(m));
                // myRem overwrites f, which is why the expected value was computed from a copy
                // beforehand.
                byG.myRem(f.get());
                ASSERT_TRUE(DUPZequal(f.get(), expected.get()))
                    << Show(f.get()) << " vs " << Show(expected.get());
            }
        }
    }
    Poly notMonic = P({1, 2});
    // The divisor is checked on construction, before any remainder is asked for, and the error
    // carries the name DUPZrem_monic_mod.
    ExpectError([&] { MonicRemainder r(notMonic.get(), mpzref(ZZ(7))); }, ERR::BadArg,
                "DUPZrem_monic_mod");
}

TEST(FactorizerDUPZZ, ContentKnownAnswersAndPrimitivePart)
{
    struct Case
    {
        Coeffs poly;
        C content;
    };
    // The content is positive for degree 1 and above, even with a negative leading coefficient:
    // -3x gives 3. A constant keeps its sign, so -5 gives -5.
    const Case cases[] = {
        {{0, 4, 6}, 2},      {{-5}, -5},      {{0, -3}, 3},        {{-6, 0, -4}, 2},
        {{12, 18, 0, 9}, 3}, {{7, 1, 49}, 1}, {{0, 0, -8, 12}, 4},
    };
    for (const Case& c : cases) {
        Poly f = P(c.poly);
        ZZ N;
        DUPZcontent(mpzref(N), f.get());
        EXPECT_EQ(N, c.content.myValue) << Show(f.get());
    }
    Poly zero(DUPZnew(-1));
    // Starting from 5 proves that the call stores 0 for the zero polynomial and does not just
    // leave N alone.
    ZZ N(5);
    DUPZcontent(mpzref(N), zero.get());
    EXPECT_EQ(N, 0);

    const unsigned seed = 1618;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (int k = 0; k < 30; ++k) {
        // The degree is at least 1 because a negative constant would have negative content and
        // fail the check below.
        Poly f = RandomPoly(gen, 1 + static_cast<std::int32_t>(gen() % 10), 60);
        const ZZ factor(static_cast<std::int32_t>(gen() % 1000) + 1);
        DUPZmul_scalar(f.get(), mpzref(factor));
        ZZ content;
        DUPZcontent(mpzref(content), f.get());
        ASSERT_GT(content, 0);
        ASSERT_TRUE(IsZero(content % factor));
        Poly prim(DUPZcopy(f.get()));
        // The content divides each coefficient, so the floor division is exact and the
        // multiplication further down restores f.
        DUPZdiv_scalar(prim.get(), mpzref(content));
        ZZ one;
        DUPZcontent(mpzref(one), prim.get());
        ASSERT_EQ(one, 1);
        DUPZmul_scalar(prim.get(), mpzref(content));
        ASSERT_TRUE(DUPZequal(prim.get(), f.get())) << "content * primitive part == f";
    }
}

TEST(FactorizerDUPZZ, GcdKnownAnswers)
{
    struct Case
    {
        const char* name;
        Coeffs f, g, gcd;
    };
    // The expected gcd includes the common integer factor and has a positive leading coefficient:
    // 6 + 6x and -4 + 4x share no linear factor but give 2.
    const Case cases[] = {
        {"2x, 4x^2", {0, 2}, {0, 0, 4}, {0, 2}},
        {"x^2-1, x^2+2x+1", {-1, 0, 1}, {1, 2, 1}, {1, 1}},
        {"-x-1, x+1", {-1, -1}, {1, 1}, {1, 1}},
        {"coprime", {1, 0, 1}, {-2, 1}, {1}},
        {"contents 6 and 4", {6, 6}, {-4, 4}, {2}},
        {"(2x+3)(5x+1), (2x+3)(7x+1)", {3, 17, 10}, {3, 23, 14}, {3, 2}},
        {"reversed: (3x+2)(5x+1), (3x+2)(7x+1)", {2, 13, 15}, {2, 17, 21}, {2, 3}},
        {"unit constant: (2x+1)(3x+1), (2x+1)(5x-1)", {1, 5, 6}, {-1, 3, 10}, {1, 2}},
        {"x powers", {0, 0, 0, 2, 2}, {0, 0, -4, 4}, {0, 0, 2}},
        {"constant", {12}, {0, 18, 6}, {6}},
        {"6(10^20 x + 7)(x + 2), 4(10^20 x + 7)(x - 3)",
         {84, Z("1200000000000000000042"), Z("600000000000000000000")},
         {-84, Z("-1199999999999999999972"), Z("400000000000000000000")},
         {14, Z("200000000000000000000")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Poly f = P(c.f);
        Poly g = P(c.g);
        Poly h(DUPZgcd(f.get(), g.get()));
        ExpectPoly(h.get(), c.gcd);
        // Swapping the arguments must not change the result, not even its sign.
        Poly h2(DUPZgcd(g.get(), f.get()));
        ExpectPoly(h2.get(), c.gcd);
    }
}

TEST(FactorizerDUPZZ, GcdWithZeroCopiesTheOtherAndAliases)
{
    Poly f = P({-6, -3});
    Poly zero(DUPZnew(-1));
    Poly h(DUPZnew(3));
    // With one operand zero the other is copied as it is, so the leading -3 stays negative, unlike
    // the positive sign expected of other gcds.
    DUPZgcd2(h.get(), zero.get(), f.get());
    ExpectPoly(h.get(), {-6, -3}); // sign included
    DUPZgcd2(h.get(), f.get(), zero.get());
    ExpectPoly(h.get(), {-6, -3});
    Poly z(DUPZgcd(zero.get(), zero.get()));
    EXPECT_EQ(DUPZdeg(z.get()), -1);

    Poly a = P({-1, 0, 1}, 2);
    Poly b = P({1, 2, 1});
    DUPZgcd2(a.get(), a.get(), b.get());
    ExpectPoly(a.get(), {1, 1});

    Poly none(DUPZnew(-1));
    Quietly([&] {
        // The gcd of -3(x + 2) and (x + 1)^2 is 1, but even a constant does not fit into capacity
        // -1.
        ExpectError([&] { DUPZgcd2(none.get(), f.get(), b.get()); }, ERR::BadArraySize, "DUPZgcd2");
    });
    Poly tiny(DUPZnew(0));
    Poly c = P({0, 0, 1, 1});
    Poly d = P({0, 0, 2, 2});
    Quietly([&] {
        // The gcd x^2 + x^3 has degree 3, so a destination with room for a constant must be
        // refused.
        ExpectError([&] { DUPZgcd2(tiny.get(), c.get(), d.get()); }, ERR::BadArraySize, "DUPZgcd2");
    });
    EXPECT_EQ(DUPZdeg(tiny.get()), -1) << "left unchanged";
}

TEST(FactorizerDUPZZ, GcdPropertiesOnRandomPolynomials)
{
    const unsigned seed = 8675309;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (int k = 0; k < 25; ++k) {
        SCOPED_TRACE(k);
        // c is the planted common factor of f and g. The gcd may be larger, since a and b can
        // share factors by chance, so the checks below are properties and not an exact value.
        Poly c = RandomPoly(gen, static_cast<std::int32_t>(gen() % 5), 40);
        Poly a = RandomPoly(gen, static_cast<std::int32_t>(gen() % 7), 40);
        Poly b = RandomPoly(gen, static_cast<std::int32_t>(gen() % 7), 40);
        Poly f = Mul(a.get(), c.get());
        Poly g = Mul(b.get(), c.get());
        if (k % 4 == 1) {
            // Multiplies f by x^2 in every fourth round, so that the two operands usually carry
            // different powers of x. The wider copy is needed because the shift raises the degree
            // by 2.
            Poly xf(DUPZnew(f->myDeg + 2));
            DUPZcopy2(xf.get(), f.get());
            DUPZshift(xf.get(), 2);
            f = std::move(xf);
        }
        Poly h(DUPZgcd(f.get(), g.get()));
        ASSERT_GE(DUPZdeg(h.get()), DUPZdeg(c.get()));
        ASSERT_GT(mpz_sgn(h->myCoeffs[h->myDeg]), 0) << "positive leading coefficient";
        ASSERT_TRUE(Divides(h.get(), f.get())) << Show(h.get()) << " | " << Show(f.get());
        ASSERT_TRUE(Divides(h.get(), g.get())) << Show(h.get()) << " | " << Show(g.get());
        // The cofactors have no common factor left: their gcd is 1.
        Poly fh(DUPZdiv(f.get(), h.get()));
        // The divisions are exact, since h was just shown to divide both f and g, so these are
        // true cofactors.
        Poly gh(DUPZdiv(g.get(), h.get()));
        Poly one(DUPZgcd(fh.get(), gh.get()));
        ExpectPoly(one.get(), {1});
        // The primitive part of c divides the gcd.
        ZZ content;
        DUPZcontent(mpzref(content), c.get());
        // A negative constant c has its own value as content, so it becomes 1 here.
        DUPZdiv_scalar(c.get(), mpzref(content));
        ASSERT_TRUE(Divides(c.get(), h.get()));
    }
}

} // namespace
} // namespace Zarta

// Tests of the checked conversions IsConvertible and convert.
#include "Zarta/convert.h"

#include "Zarta/error.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace Zarta {
namespace {

using namespace Testing;

// Each row runs against both a signed and an unsigned 32-bit target, since the two ranges overlap
// only from 0 to 2147483647. For example, 2147483648 must fail for the signed target yet succeed
// for the unsigned one, and -1 the reverse.
TEST(Convert, ZZToMachineWordsAtTheEdges)
{
    struct Case
    {
        const char* N;
        bool signedOk;
        std::int32_t signedValue;
        bool unsignedOk;
        std::uint32_t unsignedValue;
    };
    // The signed minimum is spelled -2147483647 - 1 because the literal 2147483648 does not fit a
    // 32-bit int. The rows 4294967296 (2^32) and -18446744073709551616 (-2^64) have all-zero low
    // 32 bits, so a conversion that merely truncated would report success with 0.
    const Case cases[] = {
        {"-2147483648", true, -2147483647 - 1, false, 0u},
        {"2147483647", true, 2147483647, true, 2147483647u},
        {"-2147483649", false, 0, false, 0u},
        {"2147483648", false, 0, true, 2147483648u},
        {"-1", true, -1, false, 0u},
        {"0", true, 0, true, 0u},
        {"4294967295", false, 0, true, 4294967295u},
        {"4294967296", false, 0, false, 0u},
        {"-18446744073709551616", false, 0, false, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.N);
        const ZZ N(c.N);
        // No row expects 99, so a write made before the range check fails would show up here.
        std::int32_t s = 99;
        EXPECT_EQ(IsConvertible(s, N), c.signedOk);
        EXPECT_EQ(s, c.signedOk ? c.signedValue : 99) << "a failure leaves the target unchanged";
        std::uint32_t u = 99;
        EXPECT_EQ(IsConvertible(u, N), c.unsignedOk);
        EXPECT_EQ(u, c.unsignedOk ? c.unsignedValue : 99u);
    }
    // convert reports a failed conversion by raising BadConvert instead of returning false. The
    // minimum stored first must still be in n after the failed call.
    std::int32_t n = 0;
    convert(n, Z("-2147483648"));
    EXPECT_EQ(n, -2147483647 - 1);
    ExpectError([&] { convert(n, Z("2147483648")); }, ERR::BadConvert,
                "convert(ToType&, const FromType&)");
    EXPECT_EQ(n, -2147483647 - 1);
}

TEST(Convert, QQToDouble)
{
    double d = -1.0;
    ASSERT_TRUE(IsConvertible(d, QQ(ZZ(1), ZZ(3))));
    EXPECT_DOUBLE_EQ(d, 1.0 / 3.0);
    // -7/2 has a finite binary expansion, so exact equality is required here, while 1/3 has to be
    // rounded and is compared with a tolerance.
    ASSERT_TRUE(IsConvertible(d, QQ(ZZ(-7), ZZ(2))));
    EXPECT_EQ(d, -3.5);
    ASSERT_TRUE(IsConvertible(d, QQ()));
    EXPECT_EQ(d, 0.0);
    // 1/2^1100 is below the normal doubles: zero and success.
    d = -1.0;
    ASSERT_TRUE(IsConvertible(d, QQ(ZZ(1), power(ZZ(2), 1100))));
    EXPECT_EQ(d, 0.0);
    // 2^1024 is above the largest double: failure, target unchanged.
    d = -1.0;
    EXPECT_FALSE(IsConvertible(d, QQ(power(ZZ(2), 1024))));
    // 3^700 is about 2^1109, so dividing by 7 still leaves a magnitude far above the double range.
    // This covers overflow for a negative value whose denominator is not 1.
    EXPECT_FALSE(IsConvertible(d, QQ(-power(ZZ(3), 700), ZZ(7))));
    EXPECT_EQ(d, -1.0);
    // The extreme normal doubles must survive the trip through QQ: DBL_MAX must not count as
    // overflow, and DBL_MIN must not be flushed to zero like the smaller values.
    QQ largest;
    ASSERT_TRUE(IsConvertible(largest, DBL_MAX));
    ASSERT_TRUE(IsConvertible(d, largest));
    EXPECT_EQ(d, DBL_MAX);
    QQ smallest;
    ASSERT_TRUE(IsConvertible(smallest, DBL_MIN));
    ASSERT_TRUE(IsConvertible(d, smallest));
    EXPECT_EQ(d, DBL_MIN);
}

TEST(Convert, DoubleToQQIsExact)
{
    QQ q;
    ASSERT_TRUE(IsConvertible(q, 0.5));
    EXPECT_EQ(Text(q), "1/2");
    ASSERT_TRUE(IsConvertible(q, -0.0));
    EXPECT_TRUE(IsZero(q));
    // The result is the exact value of the stored double, not the decimal 1/10: the denominator
    // 36028797018963968 is 2^55.
    ASSERT_TRUE(IsConvertible(q, 0.1));
    EXPECT_EQ(Text(q), "3602879701896397/36028797018963968");
    ASSERT_TRUE(IsConvertible(q, -1e300));
    EXPECT_TRUE(IsIntegral(q));
    // A double this large has no fractional bits, so it is an integer, but not exactly 10^300. The
    // full digits pin down the value actually stored.
    EXPECT_EQ(num(q), -ZZ(std::string("10000000000000000525047602552044202487044685811081591549"
                                      "15854115511802457988908195786371375080447864043704443832"
                                      "88387817694252323536043057564479218478670698284838720092"
                                      "65758037378302337947880900593689532349707999450811190389"
                                      "67640880074652742780142494579258788820056842838115669472"
                                      "196386865459400540160")));
    // Non-finite doubles have no exact rational value.
    q = 7;
    EXPECT_FALSE(IsConvertible(q, std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(IsConvertible(q, -std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(IsConvertible(q, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(q, 7);
    ExpectError([&] { convert(q, std::numeric_limits<double>::infinity()); }, ERR::BadConvert,
                "convert(ToType&, const FromType&)");
    convert(q, 0.25);
    EXPECT_EQ(Text(q), "1/4");
}

TEST(Convert, DoublesRoundTripThroughQQ)
{
    const std::uint64_t seed = 1414213562;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    // With |m| at most 1 and an exponent of at most 1023, x cannot overflow. At the low end it can
    // drop below DBL_MIN, which is 2^-1022: m = 0.1 with exponent -1020 does so and reaches the
    // zero case below.
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-1020, 1023);
    for (int i = 0; i < 2000; ++i) {
        const double m = mantissa(gen);
        const double x = std::ldexp(m, exponent(gen));
        QQ q;
        ASSERT_TRUE(IsConvertible(q, x));
        double back = 0.0;
        ASSERT_TRUE(IsConvertible(back, q)) << x;
        // Values below the normal doubles come back as 0.
        EXPECT_EQ(back, std::fabs(x) < DBL_MIN ? 0.0 : x);
    }
}

TEST(Convert, ZZToDigitText)
{
    struct Case
    {
        const char* N;
        int base;
        const char* expected;
    };
    // Digits above 9 are lowercase, the sign comes first and no base prefix is written. 1295 is 35
    // * 36 + 35, hence "zz", and 18446744073709551616 is 16^16, hence a 1 followed by sixteen
    // zeros.
    const Case cases[] = {
        {"0", 10, "0"},
        {"-255", 16, "-ff"},
        {"255", 2, "11111111"},
        {"1295", 36, "zz"},
        {"-8", 8, "-10"},
        {"35", 36, "z"},
        {"18446744073709551616", 16, "10000000000000000"},
        {"-123456789012345678901234567890", 10, "-123456789012345678901234567890"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.N << " base " << c.base);
        // The old content must be replaced, not appended to.
        std::string text = "junk";
        ASSERT_TRUE(IsConvertible(text, Z(c.N), c.base));
        EXPECT_EQ(text, c.expected);
    }
    // A base outside 2 to 36 raises an error instead of returning false. Base 0 is rejected too,
    // although the text-to-number direction accepts it.
    std::string text;
    ExpectError([&] { IsConvertible(text, ZZ(5), 1); }, ERR::BadNumBase,
                "IsConvertible(string,ZZ,int)");
    ExpectError([&] { IsConvertible(text, ZZ(5), 37); }, ERR::BadNumBase,
                "IsConvertible(string,ZZ,int)");
    ExpectError([&] { IsConvertible(text, ZZ(5), 0); }, ERR::BadNumBase,
                "IsConvertible(string,ZZ,int)");
}

TEST(Convert, TextToZZ)
{
    struct Case
    {
        // A std::string rather than a C string, so that a row can hold an embedded NUL.
        std::string text;
        int base;
        bool ok;
        const char* expected;
    };
    // Spaces before the sign and between digits are skipped, but a space right after the minus or
    // a leading plus is refused. Base 0 takes the base from the prefix, so "017" is octal, 1 * 8 +
    // 7 = 15. The literal with the NUL is split because "\03" would be read as one octal escape.
    const Case cases[] = {
        {" -12 3", 10, true, "-123"},
        {"- 123", 10, false, ""},
        {"+123", 10, false, ""},
        {"0x1f", 0, true, "31"},
        {"0X1F", 0, true, "31"},
        {"0x1f", 10, false, ""},
        {"0b101", 0, true, "5"},
        {"017", 0, true, "15"},
        {"17", 0, true, "17"},
        {"-0x10", 0, true, "-16"},
        {"ZZ", 36, true, "1295"},
        {"zz", 36, true, "1295"},
        {"12", 2, false, ""},
        {"", 10, false, ""},
        {" ", 10, false, ""},
        {"12a", 10, false, ""},
        {std::string("12\0"
                     "3",
                     4),
         10, false, ""},
        {"123456789012345678901234567890", 10, true, "123456789012345678901234567890"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.text << "\" base " << c.base);
        ZZ N(77);
        EXPECT_EQ(IsConvertible(N, c.text, c.base), c.ok);
        // The expected text is parsed only for rows that succeed; the others must leave 77 in
        // place.
        EXPECT_EQ(N, c.ok ? Z(c.expected) : ZZ(77));
        ZZ M(77);
        EXPECT_EQ(IsConvertible(M, c.text.c_str(), c.base),
                  c.ok || c.text.find('\0') != std::string::npos)
            << "a C string ends at its NUL";
    }
    // The cast selects the C string overload; a null pointer is an ordinary failure, not an error.
    ZZ N(77);
    EXPECT_FALSE(IsConvertible(N, static_cast<const char*>(nullptr)));
    EXPECT_EQ(N, 77);
    ExpectError([&] { IsConvertible(N, std::string("1"), 1); }, ERR::BadNumBase,
                "IsConvertible(ZZ,string,int)");
    ExpectError([&] { IsConvertible(N, "1", 37); }, ERR::BadNumBase,
                "IsConvertible(ZZ,string,int)");
    ExpectError([&] { IsConvertible(N, std::string("1"), -1); }, ERR::BadNumBase,
                "IsConvertible(ZZ,string,int)");
}

TEST(Convert, DigitTextRoundTripsInEveryBase)
{
    const std::uint64_t seed = 299792458;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (int i = 0; i < 300; ++i) {
        // gen() % 35 gives 0 to 34, so the base covers the whole range 2 to 36.
        const int base = 2 + static_cast<int>(gen() % 35);
        ZZ N(static_cast<std::uint32_t>(gen()));
        // The power of ten stretches N well past machine words, and the subtraction fills its low
        // digits. It can also make N negative, for instance when the power is 10^0 and the second
        // number is larger.
        N = N * power(ZZ(10), static_cast<std::uint32_t>(gen() % 60)) - ZZ(std::uint32_t(gen()));
        SCOPED_TRACE(testing::Message() << N << " base " << base);
        std::string text;
        ASSERT_TRUE(IsConvertible(text, N, base));
        ZZ back;
        ASSERT_TRUE(IsConvertible(back, text, base));
        EXPECT_EQ(back, N);
        // NumDigits is checked only as an upper bound on the digit count, so the minus sign is
        // taken off first: "-42" counts as 2.
        EXPECT_LE(static_cast<std::int32_t>(text.size()) - (sign(N) < 0 ? 1 : 0),
                  NumDigits(N, base));
    }
}

TEST(Convert, TextToQQ)
{
    struct Case
    {
        const char* text;
        int base;
        bool ok;
        const char* expected;
    };
    // Results are in lowest terms with the sign on the numerator, so 6/-4 becomes -3/2. In base 0
    // each side has its own prefix: 0x10/0b11 is 16/3. A zero denominator is a plain failure.
    const Case cases[] = {
        {"6/-4", 10, true, "-3/2"},
        {"-6/4", 10, true, "-3/2"},
        {"3", 10, true, "3"},
        {"10/5", 10, true, "2"},
        {"0/7", 10, true, "0"},
        {"1/0", 10, false, ""},
        {"0x10/0b11", 0, true, "16/3"},
        {"ff/f", 16, true, "17"},
        {"1/2/3", 10, false, ""},
        {"1/", 10, false, ""},
        {"/2", 10, false, ""},
        {"1.5", 10, false, ""},
        {"", 10, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.text << "\" base " << c.base);
        // No row yields 5. Both overloads write to the same q, so a failing row shows that neither
        // of them touched it.
        QQ q(5);
        EXPECT_EQ(IsConvertible(q, c.text, c.base), c.ok);
        EXPECT_EQ(IsConvertible(q, std::string(c.text), c.base), c.ok);
        if (c.ok) {
            EXPECT_EQ(Text(q), c.expected);
        } else {
            EXPECT_EQ(q, 5) << "a failure leaves the target unchanged";
        }
    }
    QQ q;
    ExpectError([&] { IsConvertible(q, "1/2", 1); }, ERR::BadNumBase,
                "IsConvertible(QQ,string,int)");
    ExpectError([&] { IsConvertible(q, std::string("1/2"), 37); }, ERR::BadNumBase,
                "IsConvertible(QQ,string,int)");
}

// Bad text raises BadConvert from convert itself, whereas a bad base raises BadNumBase from the
// IsConvertible call underneath and passes through. The function name in the error also tells the
// form with a base from the generic one.
TEST(Convert, ConvertRaisesBadConvert)
{
    ZZ N;
    convert(N, std::string("ff"), 16);
    EXPECT_EQ(N, 255);
    ExpectError([&] { convert(N, std::string("fg"), 16); }, ERR::BadConvert,
                "convert(ZZ,string,base)");
    ExpectError([&] { convert(N, std::string("1"), 99); }, ERR::BadNumBase,
                "IsConvertible(ZZ,string,int)");
    convert(N, "-42");
    EXPECT_EQ(N, -42);
    // The space alone would be accepted, so the x causes the failure. The digits already read must
    // not reach N, which keeps -42.
    ExpectError([&] { convert(N, "4 2x"); }, ERR::BadConvert, "convert(ToType&, const FromType&)");
    EXPECT_EQ(N, -42);
    QQ q;
    convert(q, "-10/4");
    EXPECT_EQ(Text(q), "-5/2");
    ExpectError([&] { convert(q, "1/0"); }, ERR::BadConvert, "convert(ToType&, const FromType&)");
    EXPECT_EQ(Text(q), "-5/2");
}

} // namespace
} // namespace Zarta

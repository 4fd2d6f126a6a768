// Tests of the factorizer kernels' numbered failure reports.
#include "factorizer/FactorizerErrors.h"

#include "Zarta/error.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <string>

namespace Zarta {
namespace {

using namespace FactorizerNS;
using namespace Testing;

// What FactorizerError(number) writes on the standard error stream.
std::string ReportText(int number)
{
    // Capturing has to begin before the call, and fetching the text also ends it. The recorded
    // number is left in place, so callers can query FactorizerLastError afterwards.
    testing::internal::CaptureStderr();
    FactorizerError(number);
    return testing::internal::GetCapturedStderr();
}

TEST(FactorizerErrors, MessageTableHasSixteenEntries)
{
    struct Case
    {
        int number;
        const char* message;
    };
    const Case cases[] = {
        {0, "no error has occurred"},
        {1, "division by zero"},
        {2, "argument to FFctor not an odd prime or greater than 65535"},
        {4, "maximum deg in destination polynomial too low"},
        {7, "DUPFFdiv4, illegal arg sharing"},
        {10, "DUPZreverse: polynomial has zero constant coefficient"},
        {11, "Hensel error: factors not coprime"},
        {15, "CRA failed: prime list exhausted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // The pointer is checked first because a null message is a valid answer for numbers
        // outside the table.
        ASSERT_NE(FactorizerErrorMessage(c.number), nullptr);
        EXPECT_STREQ(FactorizerErrorMessage(c.number), c.message);
    }
    // Covers the numbers without a text in the cases above, such as 3 and 5. The valid range is 0
    // to 15, and -1 and 16 test both of its edges.
    for (int number = 0; number <= 15; ++number)
        EXPECT_NE(FactorizerErrorMessage(number), nullptr) << number;
    EXPECT_EQ(FactorizerErrorMessage(-1), nullptr);
    EXPECT_EQ(FactorizerErrorMessage(16), nullptr);
}

TEST(FactorizerErrors, ReportPrintsTheMessageAndRecordsTheNumber)
{
    EXPECT_EQ(ReportText(11), "ERROR: Hensel error: factors not coprime\n");
    EXPECT_EQ(FactorizerLastError(), 11);
    EXPECT_EQ(ReportText(1), "ERROR: division by zero\n");
    EXPECT_EQ(ReportText(15), "ERROR: CRA failed: prime list exhausted\n");
    // Only the latest number is kept: 15 has replaced both the 11 and the 1 reported before it.
    EXPECT_EQ(FactorizerLastError(), 15);
}

TEST(FactorizerErrors, UnknownNumbersAreReportedAndRecordedToo)
{
    struct Case
    {
        int number;
        const char* text;
    };
    // Number 0 has a message in the table, yet reporting it counts as unknown, since it stands for
    // the absence of an error.
    const Case cases[] = {
        {0, "ERROR: unknown error number, 0\n"},
        {16, "ERROR: unknown error number, 16\n"},
        {-3, "ERROR: unknown error number, -3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(ReportText(c.number), c.text);
        EXPECT_EQ(FactorizerLastError(), c.number);
    }
}

TEST(FactorizerErrors, FailMacroReportsThenRaises)
{
    // The capture surrounds ExpectError because the macro prints before it raises, and the text
    // must still be there once the exception has been caught.
    testing::internal::CaptureStderr();
    ExpectError([] { ZARTA_FACTORIZER_FAIL(4, ERR::BadArraySize, "SomeKernel"); },
                ERR::BadArraySize, "SomeKernel");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: maximum deg in destination polynomial too low\n");
    EXPECT_EQ(FactorizerLastError(), 4);
}

TEST(FactorizerErrors, EveryReportIsCounted)
{
    // Other tests in the same process may have reported errors already, so only the increase is
    // compared.
    const std::uint64_t before = FactorizerErrorCount();
    testing::internal::CaptureStderr();
    FactorizerError(3);
    FactorizerError(0);
    // Ends the capture and discards the text; the count must rise for the unknown number 0 as well
    // as for 3.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(FactorizerErrorCount(), before + 2);
}

} // namespace
} // namespace Zarta

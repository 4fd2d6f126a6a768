// Tests of OpenMath symbols, the output and input bases through their handles, and sending ZZ.
#include "Zarta/OpenMath.h"

#include "Zarta/ZZ.h"
#include "Zarta/error.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// Checks how symbols print, then drives the output and input handles against two small in-memory
// implementations of their bases. On the output side a handle owns a heap-allocated writer, whose
// calls become lines in a log and whose deletion bumps a counter. On the input side a reader hands
// out queued values and returns false when it has none, which the extraction operators turn into
// errors. The log and counter belong to the test and are held by reference, so the output handles
// live in inner scopes and the final checks run after those close.
TEST(OpenMath, SymbolsPrintTheirDictionaryAndName)
{
    EXPECT_EQ(Text(OpenMathSymbol()), "OpenMathSymbol(--unset--, --unset--)");
    EXPECT_EQ(Text(OpenMathSymbol("linalg2", "matrix")), "OpenMathSymbol(linalg2, matrix)");
    const OpenMathSymbol fromStrings(std::string("setname2"), std::string("GFp"));
    OpenMathSymbol copy;
    copy = fromStrings;
    EXPECT_EQ(copy.myCD(), "setname2");
    EXPECT_EQ(copy.myName(), "GFp");
}

// A writer that implements only the pure operations, logging every call; it counts its own
// destruction so tests can see the handles delete it exactly once.
class LoggingWriter : public OpenMathOutputBase
{
public:
    // Both arguments are kept as references and the destructor still writes to the counter, so
    // they must outlive the last handle that owns this writer.
    LoggingWriter(std::vector<std::string>& log, int& destroyed)
        : myLog(log), myDestroyed(destroyed)
    {}

    void mySend(MachineInteger n) override
    {
        // Widening first lets one conversion print both -2147483648 and 4294967295 correctly.
        myLog.push_back("int " + std::to_string(AsWideInteger(n)));
    }
    void mySend(const ZZ& N) override
    {
        std::ostringstream out;
        out << N;
        myLog.push_back("ZZ " + out.str());
    }
    void mySend(const OpenMathSymbol& symbol) override
    {
        myLog.push_back("symbol " + symbol.myCD() + " " + symbol.myName());
    }
    void mySendApplyStart() override { myLog.push_back("apply start"); }
    void mySendApplyEnd() override { myLog.push_back("apply end"); }
    void mySendObjectStart() override { myLog.push_back("object start"); }
    void mySendObjectEnd() override { myLog.push_back("object end"); }

private:
    // Being private, this rules out local LoggingWriter objects: they must be made with new, and
    // the handles delete them through the virtual destructor of the base.
    ~LoggingWriter() override { ++myDestroyed; }

    std::vector<std::string>& myLog;
    int& myDestroyed;
};

TEST(OpenMath, OutputDeliversCallsInOrder)
{
    std::vector<std::string> log;
    int destroyed = 0;
    {
        OpenMathOutput out(new LoggingWriter(log, destroyed));
        out->mySendApplyStart();
        // This class does not override mySendSymbol; the call reaches the log through mySend(const
        // OpenMathSymbol&), so it leaves the same kind of entry as an inserted symbol.
        out->mySendSymbol("polyd", "poly_ring_d");
        // Subtraction binds tighter than <<, so the first item sent is -2147483648. It is spelled
        // as a difference because 2147483648 does not fit in a 32-bit int.
        out << -2147483647 - 1 << 4294967295u << ZZ("-123456789012345678901234567890")
            << OpenMathSymbol("linalg2", "matrixrow");
        out->mySendApplyEnd();
    }
    const std::vector<std::string> expected = {
        "apply start",    "symbol polyd poly_ring_d",           "int -2147483648",
        "int 4294967295", "ZZ -123456789012345678901234567890", "symbol linalg2 matrixrow",
        "apply end",
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(destroyed, 1);
}

TEST(OpenMath, HandlesShareOneWriter)
{
    std::vector<std::string> log;
    int destroyed = 0;
    {
        OpenMathOutput first(new LoggingWriter(log, destroyed));
        {
            OpenMathOutput second(first);
            OpenMathOutput third(new LoggingWriter(log, destroyed));
            // The third handle was the sole owner of its writer, so rebinding it must delete that
            // writer at once and raise the count from 0 to 1.
            third = second;
            EXPECT_EQ(destroyed, 1) << "assignment released the third writer";
            const OpenMathOutput& alias = third;
            // Self-assignment through a reference must leave the handle attached to the shared
            // writer; the insertion that follows shows that it still is.
            third = alias;
            third << 7;
        }
        EXPECT_EQ(destroyed, 1) << "the first handle still holds the shared writer";
        first << 8;
    }
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"int 7", "int 8"}));
}

// A reader that answers from fixed queues; an empty queue means the input does not hold the
// requested item.
class QueueReader : public OpenMathInputBase
{
public:
    QueueReader(std::vector<std::int32_t> integers, std::vector<OpenMathSymbol> symbols)
        : myIntegers(std::move(integers)), mySymbols(std::move(symbols))
    {}

    bool myRecvObjectStart() override { return false; }
    bool myRecvApplyStart() override { return false; }
    bool myRecvApplyEnd() override { return false; }
    bool myRecv(std::int32_t& n) override
    {
        // Returning before n is written is what lets a failed read leave the caller's variable
        // unchanged.
        if (myIntegers.empty())
            return false;
        n = myIntegers.front();
        myIntegers.erase(myIntegers.begin());
        return true;
    }
    bool myRecv(ZZ&) override { return false; }
    bool myRecv(OpenMathSymbol& symbol) override
    {
        if (mySymbols.empty())
            return false;
        symbol = mySymbols.front();
        mySymbols.erase(mySymbols.begin());
        return true;
    }

private:
    ~QueueReader() override = default;

    std::vector<std::int32_t> myIntegers;
    std::vector<OpenMathSymbol> mySymbols;
};

TEST(OpenMath, InputReadsIntegersAndSymbols)
{
    // The integers are the two ends of the std::int32_t range, and they come out in queue order.
    OpenMathInput in(new QueueReader({-2147483647 - 1, 2147483647}, {{"setname2", "GFp"}}));
    std::int32_t a = 0, b = 0;
    OpenMathSymbol symbol;
    in >> a >> b >> symbol;
    EXPECT_EQ(a, -2147483647 - 1);
    EXPECT_EQ(b, 2147483647);
    EXPECT_EQ(Text(symbol), "OpenMathSymbol(setname2, GFp)");
}

TEST(OpenMath, InputWithoutTheExpectedItemIsAnError)
{
    OpenMathInput in(new QueueReader({}, {}));
    // A recognisable starting value, so that the check after the failed read can tell "untouched"
    // from "reset to zero".
    std::int32_t n = 42;
    try {
        in >> n;
        ADD_FAILURE() << "no error";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myCode(), ERR::BadOpenMath);
        EXPECT_EQ(err.myWhere(), "reading machine integer");
    }
    EXPECT_EQ(n, 42);
    OpenMathSymbol symbol("cd", "name");
    try {
        in >> symbol;
        ADD_FAILURE() << "no error";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myCode(), ERR::BadOpenMath);
        EXPECT_EQ(err.myWhere(), "reading OM symbol");
    }
    EXPECT_EQ(Text(symbol), "OpenMathSymbol(cd, name)");
}

} // namespace
} // namespace Zarta

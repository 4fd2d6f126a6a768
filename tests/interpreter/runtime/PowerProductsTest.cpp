// Tests of the power-product route of products: every power and product the route takes is the
// one the operators give, on both sides of the exponent range of the monoid; every operand it
// must refuse (numbers, polynomials with other coefficients or more terms, other rings, tagged
// values, rings that are no commutative sparse polynomial rings) is refused and leaves the
// product as it was; typed chains give the operators' values, errors, positions and interrupt
// polls; a sum takes over only the elements nobody else holds.
#include "runtime/PowerProducts.h"

#include "InterpreterTesting.h"
#include "ValuesTesting.h"
#include "runtime/Operators.h"

#include "Zarta/QuotientRing.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/convert.h"
#include "Zarta/symbol.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Zarta::InterpreterNS::Testing {
namespace {

using O = BinaryOperator;

RightValuePtr value(RingElem f)
{
    return new RingElemValue(std::move(f));
}

// left op right as the operators give it: the value's text, or the error's message.
std::string operatorResult(O op, const RightValuePtr& left, const RightValuePtr& right)
{
    RecordingRuntime runtime;
    const SourceText source("A op B");
    try {
        return toString(
            *binaryOperator(op, runtime, left, right, source.begin("op"), source.end("op")));
    } catch (const RuntimeException& error) {
        return std::string("error: ") + error.what();
    }
}

class PowerProducts : public WithGlobalManager
{
protected:
    const SparsePolyRing P = NewPolyRing(RingQ(), SymbolList("x", "y"));
    const SparsePolyRing S = NewPolyRing(RingQ(), SymbolList("a"));
    const SparsePolyRing Z6 =
        NewPolyRing(NewQuotientRing(RingZ(), ideal(RingElem(RingZ(), 6))), SymbolList("u"));
    const RingElem x = indet(P, 0);
    const RingElem y = indet(P, 1);
};

TEST_F(PowerProducts, PowersAreTheOperatorsPowersOnBothSidesOfTheExponentRange)
{
    const ring Q = NewQuotientRing(P, ideal(x * x - 1));
    const RingElem u = indet(Z6, 0);
    struct Base
    {
        std::string name;
        RightValuePtr base;
        // Whether the route must take its powers (whenever the operator gives one).
        bool powerProduct;
    };
    const std::vector<Base> bases = {
        {"x", value(x), true},
        {"x*y^3", value(x * power(y, 3)), true},
        {"1 of P", value(one(P)), true},
        {"x^65535", value(power(x, 65535)), true},
        {"u modulo 6", value(u), true},
        {"2*x", value(2 * x), false},
        {"x+y", value(x + y), false},
        {"0 of P", value(zero(P)), false},
        {"3*u modulo 6", value(3 * u), false},
        {"x in a quotient ring", value(RingElem(Q, symbol("x"))), false},
        {"an integer", Int(3), false},
        {"a rational", Rat(1, 2), false},
        {"a string", Str("x"), false},
    };
    const std::vector<RightValuePtr> exponents = {
        Int(0),     Int(1),          Int(2),
        Int(32767), Int(65534),      Int(65535),
        Int(65536), Int(2147483647), BigInt("2147483648"),
        Int(-1),    Rat(1, 2),       BigInt("-2147483648")};
    // NB: the other bases only with exponents whose powers the operator finds or refuses at
    // once: (x+y)^65535 would be expanded, 3^(2^31) be computed.
    const std::vector<RightValuePtr> smallExponents = {Int(0),     Int(1),  Int(2),
                                                       Int(65536), Int(-1), Rat(1, 2)};
    for (const Base& b : bases) {
        for (const RightValuePtr& n : b.powerProduct ? exponents : smallExponents) {
            SCOPED_TRACE(b.name + " ^ " + toString(*n));
            const std::string expected = operatorResult(O::Power, b.base, n);
            const bool failed = expected.rfind("error: ", 0) == 0;
            std::int32_t exponent = 0;
            const bool machineExponent =
                n->getTypeIndex() == static_cast<std::int32_t>(ValueType::INT) &&
                IsConvertible(exponent, static_cast<const ZZValue&>(*n).getZZ()) && exponent >= 0;
            PowerProductProduct product;
            const bool taken = product.multiplyByPower(*b.base, *n);
            EXPECT_EQ(taken, product.isCollecting());
            // Taken exactly when the operator gives a power of a power product by an exponent
            // of 32 bits; then with the operator's value.
            EXPECT_EQ(taken, b.powerProduct && machineExponent && !failed) << expected;
            if (taken) {
                EXPECT_EQ(toString(*product.take()), expected);
            }
        }
    }
}

TEST_F(PowerProducts, ARefusedFactorLeavesTheProductAsItWas)
{
    const RightValuePtr a = value(indet(S, 0));
    PowerProductProduct product;
    ASSERT_TRUE(product.multiplyByPower(*value(x), *Int(65534)));
    // x^65534 * x^2 leaves the range, x^65534 * x does not.
    EXPECT_FALSE(product.multiplyByPower(*value(x), *Int(2)));
    EXPECT_FALSE(product.multiplyBy(*a));
    EXPECT_FALSE(product.multiplyBy(*value(2 * y)));
    EXPECT_FALSE(product.multiplyBy(*Int(1)));
    EXPECT_TRUE(product.multiplyBy(*value(x)));
    EXPECT_FALSE(product.multiplyBy(*value(x)));
    EXPECT_TRUE(product.multiplyByPower(*value(y * x), *Int(0)));
    EXPECT_TRUE(product.multiplyByPower(*value(y), *Int(65535)));
    const std::string expected =
        operatorResult(O::Times, value(power(x, 65535)), value(power(y, 65535)));
    EXPECT_EQ(expected, "x^65535*y^65535");
    EXPECT_EQ(toString(*product.take()), expected);
    EXPECT_FALSE(product.isCollecting());
    // The product of another ring's indeterminates starts afresh.
    EXPECT_TRUE(product.multiplyByPower(*a, *Int(3)));
    EXPECT_FALSE(product.multiplyBy(*value(x)));
    EXPECT_EQ(toString(*product.take()), "a^3");
}

TEST_F(PowerProducts, TheOverflowOfAProductIsTheOperatorsError)
{
    PowerProductProduct product;
    ASSERT_TRUE(product.multiplyByPower(*value(x), *Int(40000)));
    EXPECT_FALSE(product.multiplyByPower(*value(x), *Int(40000)));
    const RightValuePtr collected = product.take();
    EXPECT_EQ(toString(*collected), "x^40000");
    EXPECT_EQ(operatorResult(O::Times, collected, collected),
              operatorResult(O::Times, value(power(x, 40000)), value(power(x, 40000))));
    EXPECT_EQ(operatorResult(O::Times, collected, collected).rfind("error: ", 0), 0u);
}

// A sum of products just computed, which only the chain holds, and of a value held elsewhere.
TEST_F(PowerProducts, ASumTakesOverOnlyTheElementsNobodyElseHolds)
{
    RecordingRuntime runtime;
    const SourceText source("A + B");
    const RightValuePtr held = value(x * y);
    OperatorChain chain(value(x));
    for (std::int64_t i = 0; i < 5; ++i) {
        chain.apply(runtime, operatorTable(O::Plus), value(power(y, i)), source.begin("+"),
                    source.begin("+"));
        chain.apply(runtime, operatorTable(O::Minus), held, source.begin("+"), source.begin("+"));
    }
    EXPECT_EQ(toString(*chain.result()),
              toString(*value(x + 1 + y + y * y + power(y, 3) + power(y, 4) - 5 * x * y)));
    EXPECT_EQ(toString(*held), "x*y");
}

// ---------------------------------------------------------------------------------------------
// Typed chains

class PowerProductChains : public Interpreting
{
protected:
    // How statement fails: the message of its parse error, or of its run-time error with the
    // columns of its range; empty when it runs.
    std::string failure(const std::string& statement)
    {
        ParserNS::Testing::Harness harness(statement);
        const ParserNS::Testing::Outcome parsed = ParserNS::Testing::parseTopLevel(harness);
        if (!parsed.statement)
            return parsed.thrown;
        try {
            myInterpreter->checkAndExecute(parsed.statement);
        } catch (const RuntimeException& error) {
            return error.what() + std::string(" at ") +
                   std::to_string(error.from.getPositionInLine()) + ".." +
                   std::to_string(error.to.getPositionInLine());
        }
        return "";
    }
};

TEST_F(PowerProductChains, AnInterruptStopsALongChainOfProducts)
{
    run("Use R ::= QQ[x,y,z];");
    std::string chain = "A := x^0*y^0*z^0";
    for (std::int32_t i = 1; i < 60000; ++i)
        chain += " + x^" + std::to_string(i % 37) + "*y^" + std::to_string(i % 41) + "*z^" +
                 std::to_string(i % 43);
    chain += ";\n";
    std::atomic<bool> done{false};
    std::thread interrupter([&] {
        while (!done.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            myInterpreter->interruptRequested.store(true);
        }
    });
    run(chain);
    done.store(true);
    interrupter.join();
    EXPECT_NE(myErrors.str().find("*** Interrupted ***"), std::string::npos) << myErrors.str();
    EXPECT_EQ(run("PrintLn IsDefined(A);\n"), "false\n");
}

TEST_F(PowerProductChains, ValuesAndErrorsAreTheOperatorsInLongAndDeepChains)
{
    run("Use R ::= QQ[x,y,z];");
    // 100000 terms x^(i%7)*y*z^(i%5), in a sum, a list and a function body, against their sum
    // made by the library.
    const SparsePolyRing P3 = NewPolyRing(RingQ(), SymbolList("x", "y", "z"));
    RingElem total(P3);
    std::string sum = "x^0*y^1*z^0";
    for (std::int32_t i = 1; i < 100000; ++i) {
        sum += " + x^" + std::to_string(i % 7) + "*y*z^" + std::to_string(i % 5);
        total += power(indet(P3, 0), i % 7) * indet(P3, 1) * power(indet(P3, 2), i % 5);
    }
    total += indet(P3, 1);
    const std::string expected = toString(*value(total)) + "\n";
    EXPECT_EQ(run("PrintLn " + sum + ";\n"), expected);
    EXPECT_TRUE(errors().empty()) << myErrors.str().substr(0, 2000);
    EXPECT_EQ(run("L := [" + sum + "]; PrintLn L[1];\n"), expected);
    EXPECT_EQ(run("Define F() TopLevel x, y, z; Return " + sum + "; EndDefine;\nPrintLn F();\n"),
              expected);
    EXPECT_TRUE(errors().empty()) << myErrors.str().substr(0, 2000);

    // 100000 factors x: the product leaves the exponent range at its 65535th "*", where x^65535
    // meets x (the columns as the operators one at a time gave them).
    std::string product = "A := x";
    for (std::int32_t i = 1; i < 100000; ++i)
        product += "*x";
    const std::string tooLarge = "Exponent is too large at " + std::to_string(6 + 2 * 65534) +
                                 ".." + std::to_string(6 + 2 * 65534);
    EXPECT_EQ(failure(product + ";"), tooLarge);
    EXPECT_EQ(failure("A := x^65535*" + product.substr(5) + ";"),
              "Exponent is too large at 12..12");

    // An undefined name, a string, a non-unit and a power out of range in the middle of a long
    // chain are reported where they stand.
    const std::vector<std::pair<std::string, std::string>> faults = {
        {" + x*Undefined^2*y", "Cannot find a variable named \"Undefined\" in scope"},
        {" + x^2*\"a\"*y", "I don't know how to evaluate operator * between RINGELEM and STRING"},
        {" + y*x^(-1)", "Cannot invert non-unit"},
        {" + x^2*y^70000", "Exponent is too large"}};
    for (const auto& [fault, message] : faults) {
        SCOPED_TRACE(fault);
        std::string broken = "A := x";
        for (std::int32_t i = 1; i < 5000; ++i)
            broken += i == 2500 ? fault : " + x^2*y";
        const std::string reported = failure(broken + ";");
        EXPECT_EQ(reported.substr(0, message.size()), message) << reported;
        // The range lies in the faulty term.
        const std::size_t term = broken.find(fault);
        const std::size_t at = reported.rfind(" at ");
        ASSERT_NE(at, std::string::npos) << reported;
        const std::size_t column = std::stoul(reported.substr(at + 4));
        EXPECT_GT(column, term) << reported;
        EXPECT_LT(column, term + fault.size()) << reported;
    }

    // Parentheses and powers nested past the parser's bound are an error, not an overflow of
    // the stack.
    EXPECT_EQ(failure("A := " + std::string(100000, '(') + "x" + std::string(100000, ')') + ";"),
              "Too many nested expressions or statements");
    std::string powers = "A := x";
    for (std::int32_t i = 0; i < 100000; ++i)
        powers += "^1";
    EXPECT_EQ(failure(powers + ";"), "Too many nested expressions or statements");
}

} // namespace
} // namespace Zarta::InterpreterNS::Testing

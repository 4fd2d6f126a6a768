// Tests of the fold of operator chains: a table of chains mixing numbers, polynomials, ring
// elements of other kinds, twin floats and errors, each folded by OperatorChain and by plain
// evalBinaryOperator, with the cases each check of the one-pass sum must refuse; its interrupt
// polls.
#include "runtime/Operators.h"

#include "InterpreterTesting.h"
#include "ValuesTesting.h"

#include "Zarta/DenseMatrix.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingTwinFloat.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"

#include "InterruptTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Zarta::InterpreterNS::Testing {
namespace {

using O = BinaryOperator;

// One operator and its right operand. Step i acts on the result of the steps before it, so the
// order of a chain's steps matters.
struct Step
{
    O op;
    RightValuePtr operand;
    // Whether the chain collects a one-pass sum after the step (when it raises no error).
    bool summing;
};

struct Chain
{
    std::string name;
    RightValuePtr first;
    std::vector<Step> steps;
    // Whether two evaluations print alike: twin floats draw random perturbations, so two folds
    // agree only in their leading digits.
    bool reproducible = true;
};

// How a fold ended: the result's text and type, or the error with its range, and what the
// runtime was told on the way.
struct Outcome
{
    std::string text;
    // The -1 here and in the columns below stays where a fold did not get that far: a result
    // leaves the columns at -1, an error leaves the type at -1, so the two endings cannot compare
    // equal.
    std::int32_t type = -1;
    std::string error;
    // The columns of the error's range.
    std::int32_t from = -1;
    std::int32_t to = -1;
    std::vector<std::string> warnings;
    std::vector<std::string> libraryErrors;
};

// Compares with EXPECT and not ASSERT, so that one run shows all the fields in which two folds
// differ.
void expectEqual(const Outcome& a, const Outcome& b)
{
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.error, b.error);
    EXPECT_EQ(a.from, b.from);
    EXPECT_EQ(a.to, b.to);
    EXPECT_EQ(a.warnings, b.warnings);
    EXPECT_EQ(a.libraryErrors, b.libraryErrors);
}

// The chain's source "A op B op C ..." with one range per operator.
class ChainSource
{
public:
    // Operands, symbols and blanks take one column each, so operator i stands at column 2 + 4 * i:
    // in "A + A - A" the operators are at 2 and 6. A symbol of two characters would shift the
    // columns after it.
    explicit ChainSource(const std::vector<Step>& steps) : mySource(textOf(steps))
    {
        for (std::size_t i = 0; i < steps.size(); ++i)
            myColumns.push_back(2 + 4 * i);
    }
    SourcePosition at(std::size_t step) const { return mySource.at(myColumns[step]); }

private:
    // Static because it runs in the initializer of mySource, when myColumns is not yet
    // constructed.
    static std::string textOf(const std::vector<Step>& steps)
    {
        std::string text = "A";
        for (const Step& step : steps)
            text += std::string(" ") + binaryOperatorSymbol(step.op) + " A";
        return text;
    }

    SourceText mySource;
    std::vector<std::size_t> myColumns;
};

class OperatorChains : public WithGlobalManager
{
protected:
    // Folds the chain through one OperatorChain when oneChain is set, otherwise by one
    // evalBinaryOperator call per step, and records the ending in the same form, so that the
    // caller can compare both.
    Outcome folded(const Chain& chain, bool oneChain)
    {
        // A runtime per call keeps the warnings and library errors of the two folds apart.
        RecordingRuntime runtime;
        const ChainSource source(chain.steps);
        Outcome outcome;
        try {
            RightValuePtr result;
            if (oneChain) {
                OperatorChain fold(chain.first);
                for (std::size_t i = 0; i < chain.steps.size(); ++i) {
                    const Step& step = chain.steps[i];
                    SCOPED_TRACE("step " + std::to_string(i));
                    fold.apply(runtime, operatorTable(step.op), step.operand, source.at(i),
                               source.at(i));
                    // An apply that throws skips this check and the later steps, so the summing
                    // flag of a failing step, and of those after it, is not compared.
                    EXPECT_EQ(fold.isSumming(), step.summing);
                }
                // Taken inside the try block, so an error raised while the result is formed would
                // count as the chain's ending too.
                result = fold.result();
            } else {
                result = chain.first;
                for (std::size_t i = 0; i < chain.steps.size(); ++i) {
                    // A copy of the pointer, so the entry in the table stays as it is whatever the
                    // call does with its argument.
                    RightValuePtr operand = chain.steps[i].operand;
                    result = evalBinaryOperator(runtime, result, operand,
                                                operatorTable(chain.steps[i].op), source.at(i),
                                                source.at(i));
                }
            }
            outcome.text = toString(*result);
            outcome.type = result->getTypeIndex();
        } catch (const RuntimeException& error) {
            outcome.error = error.what();
            // Each call builds its own source text, so columns are what the ranges of two folds
            // have in common.
            outcome.from = error.from.getPositionInLine();
            outcome.to = error.to.getPositionInLine();
        }
        // Read after the try block, because a fold that ends in an error may have warned or
        // reported before it.
        outcome.warnings = runtime.warnings;
        outcome.libraryErrors = runtime.libraryErrors;
        return outcome;
    }

    static RightValuePtr value(RingElem f) { return new RingElemValue(std::move(f)); }
};

TEST_F(OperatorChains, FoldAsThePlainOperatorsDoAndSumOnlyWhereTheFoldWouldAdd)
{
    const SparsePolyRing P = NewPolyRing(RingQ(), SymbolList("x", "y"));
    const RingElem& x = indet(P, 0);
    const RingElem& y = indet(P, 1);
    const SparsePolyRing Zx = NewPolyRing(RingZ(), SymbolList("x"));
    const SparsePolyRing Qa = NewPolyRing(RingQ(), SymbolList("a"));
    // Here nonzero summands can cancel without a minus sign: 3w + 3w is 6w = 0, and then 2 + 4 is
    // 0 as well, so the sum has to drop terms whose coefficients vanish modulo 6.
    const SparsePolyRing Z6 =
        NewPolyRing(NewQuotientRing(RingZ(), ideal(RingElem(RingZ(), 6))), SymbolList("w"));
    const SparsePolyRing T = NewPolyRing(NewRingTwinFloat(64), SymbolList("u"));
    const RingElem& u = indet(T, 0);
    // In this quotient x * x is 1, so the chain below that starts with x and adds x * x and 1
    // gives x + 2.
    const ring S = NewQuotientRing(P, ideal(x * x - 1));
    const RingElem xs = RingElem(S, symbol("x"));
    // This one object is the first value of a chain and also the operand of its later steps. A
    // fold that added into it in place would then subtract the wrong value: the steps must give
    // x^2 + x + y, then x^2 + y + x - (x^2 + y) = x, then x^2 + x + y again.
    const RightValuePtr shared = value(x * x + y);
    const std::string sharedText = toString(*shared);
    const RightValuePtr M(new MatrixValue(NewDenseMat(RingQ(), 1, 1)));

    // The first chain runs x + y - x + 3 - 1/2 + y^2 - (y^2 + y) = 5/2, a constant that is still a
    // polynomial, so it goes on summing. Summing depends on the left value reached so far and on
    // the operand: 1 + x is added plainly, but the next + y starts a sum, and a tagged operand
    // ends a sum that the following untagged one may start again. A step marked false after an
    // error is there to show that nothing past the error is evaluated.
    const std::vector<Chain> chains = {
        {"polynomials, numbers and cancellations",
         value(x),
         {{O::Plus, value(y), true},
          {O::Minus, value(x), true},
          {O::Plus, Int(3), true},
          {O::Minus, Rat(1, 2), true},
          {O::Plus, value(y * y), true},
          {O::Minus, value(y * y + y), true}}},
        {"a sum that cancels to zero", value(x), {{O::Minus, value(x), true}}},
        {"a number first", Int(1), {{O::Plus, value(x), false}, {O::Plus, value(y), true}}},
        {"a left value held elsewhere",
         shared,
         {{O::Plus, value(x), true}, {O::Minus, shared, true}, {O::Plus, shared, true}}},
        {"integers", Int(1), {{O::Plus, Int(2), false}, {O::Minus, Int(3), false}}},
        {"rationals", Rat(1, 2), {{O::Plus, Int(2), false}, {O::Minus, Rat(1, 2), false}}},
        {"strings", Str("a"), {{O::Plus, Str("b"), false}, {O::Plus, Str("c"), false}}},
        {"lists",
         List({Int(1), value(x)}),
         {{O::Plus, List({Int(2), value(y)}), false}, {O::Minus, List({Int(3), Int(4)}), false}}},
        {"twin floats, whose additions round",
         value(u),
         {{O::Plus, Rat(1, 3), false},
          {O::Plus, value(u / 7), false},
          {O::Plus, Rat(1, 3), false},
          {O::Minus, value(u), false}},
         false},
        {"a quotient ring, not a polynomial ring",
         value(xs),
         {{O::Plus, value(xs * xs), false}, {O::Plus, Int(1), false}}},
        {"residues modulo 6",
         value(3 * indet(Z6, 0)),
         {{O::Plus, value(3 * indet(Z6, 0)), true},
          {O::Plus, Int(2), true},
          {O::Plus, Int(4), true}}},
        {"a rational that ZZ[x] cannot hold",
         value(indet(Zx, 0)),
         {{O::Plus, Int(1), true}, {O::Plus, Rat(1, 2), false}, {O::Plus, Int(1), false}}},
        {"a rational that ZZ[x] cannot hold, first",
         value(indet(Zx, 0)),
         {{O::Plus, Rat(1, 2), false}}},
        {"an element of another ring",
         value(x),
         {{O::Plus, value(y), true},
          {O::Plus, value(indet(Qa, 0)), false},
          {O::Plus, value(y), false}}},
        {"a string in the middle",
         value(x),
         {{O::Plus, value(y), true}, {O::Minus, Str("s"), false}, {O::Plus, value(y), false}}},
        {"a matrix in the middle", value(x), {{O::Plus, value(y), true}, {O::Plus, M, false}}},
        {"an ideal in the middle",
         value(x),
         {{O::Plus, value(y), true}, {O::Plus, new IdealValue(ideal(x)), false}}},
        {"a tagged polynomial, untagged by the fold",
         value(x),
         {{O::Plus, value(y), true},
          {O::Plus, new TaggedValue(value(x), "T"), false},
          {O::Minus, value(y), true},
          {O::Plus, new TaggedValue(Int(1), "T"), false}}},
        {"a multiplication chain",
         value(x + 1),
         {{O::Times, value(y), false}, {O::Divide, Int(2), false}, {O::Times, Int(0), false}}}};
    for (const Chain& chain : chains) {
        SCOPED_TRACE(chain.name);
        // The one-pass fold goes first, over the same operand objects that the plain fold then
        // reads.
        Outcome one = folded(chain, true);
        Outcome plain = folded(chain, false);
        if (!chain.reproducible) {
            // Only the leading 20 characters can be compared for these chains. Copying the text
            // afterwards lets expectEqual check the type, error and warnings as for the others.
            EXPECT_EQ(one.text.substr(0, 20), plain.text.substr(0, 20));
            one.text = plain.text;
        }
        expectEqual(one, plain);
    }
    // The chains only read their operands.
    EXPECT_EQ(toString(*shared), sharedText);
    // The left value of the first chain is checked too, since a sum built directly in it would
    // leave another polynomial behind.
    EXPECT_EQ(toString(*chains[0].first), "x");
}

TEST_F(OperatorChains, SeeAnInterruptAtEveryOperator)
{
    const SparsePolyRing P = NewPolyRing(RingQ(), SymbolList("x", "y"));
    const RightValuePtr x(new RingElemValue(indet(P, 0)));
    const SourceText source("A + B + C - D");
    const std::vector<std::pair<SourcePosition, SourcePosition>> ranges = {
        {source.begin("+ B"), source.begin("+ B")},
        {source.begin("+ C"), source.begin("+ C")},
        {source.begin("- D"), source.begin("- D")}};
    // The two starting values take the two ways through apply: the polynomial is collected in a
    // sum, the integer is added by the plain operator. Each serves as its own right operand as
    // well.
    for (const RightValuePtr& first : {x, RightValuePtr(Int(1))}) {
        for (std::size_t interrupted = 0; interrupted < ranges.size(); ++interrupted) {
            SCOPED_TRACE(toString(*first) + ", interrupted at operator " +
                         std::to_string(interrupted));
            RecordingRuntime runtime;
            OperatorChain chain(first);
            try {
                for (std::size_t i = 0; i < ranges.size(); ++i) {
                    // The request is raised just before one operator, so the operators before it
                    // must pass and that one must stop.
                    runtime.interruptRequested = i == interrupted;
                    chain.apply(runtime, operatorTable(i == 2 ? O::Minus : O::Plus), first,
                                ranges[i].first, ranges[i].second);
                }
                ADD_FAILURE() << "not interrupted";
            } catch (const InterruptException& stop) {
                EXPECT_TRUE(stop.from == ranges[interrupted].first);
                // The request has to be used up by the exception, or it would stop the next
                // evaluation too.
                EXPECT_FALSE(runtime.interruptRequested);
            }
        }
    }
}

// The runtime's services, measuring the longest CPU time between two polls.
class TimingRuntime : public RecordingRuntime
{
public:
    // The first stretch is measured from the construction of the runtime. The fields are mutable
    // because pollInterrupt is const.
    mutable double last = Zarta::Testing::ThreadSeconds();
    mutable double longest = 0;
    mutable std::int64_t polls = 0;

    void pollInterrupt(const SourcePosition& from, const SourcePosition& to) const override
    {
        // The time is taken and the poll counted before the base class is called, since that call
        // may throw.
        const double now = Zarta::Testing::ThreadSeconds();
        longest = std::max(longest, now - last);
        last = now;
        ++polls;
        RecordingRuntime::pollInterrupt(from, to);
    }
};

TEST_F(OperatorChains, PollOftenInALongSum)
{
    // 16384 monomials in three indeterminates, and 2048 in as many indeterminates, whose power
    // products cost as much to compare as there are indeterminates.
    const SparsePolyRing P = NewPolyRing(RingQ(), SymbolList("x", "y", "z"));
    const SparsePolyRing Many = NewPolyRing(RingQ(), 2048);
    std::vector<RightValuePtr> monomials;
    // The 32 * 32 * 16 = 16384 exponent triples are all different, so no two monomials merge and
    // the sum keeps one term per operand.
    for (std::int64_t a = 0; a < 32; ++a)
        for (std::int64_t b = 0; b < 32; ++b)
            for (std::int64_t c = 0; c < 16; ++c)
                monomials.push_back(new RingElemValue(
                    power(indet(P, 0), a) * power(indet(P, 1), b) * power(indet(P, 2), c)));
    std::vector<RightValuePtr> indets;
    for (std::int64_t i = 0; i < 2048; ++i)
        indets.push_back(new RingElemValue(indet(Many, i)));
    const SourceText source("A + B");
    for (const auto* operands : {&monomials, &indets}) {
        SCOPED_TRACE(operands->size());
        TimingRuntime runtime;
        OperatorChain chain(operands->front());
        // Starts at 1 because the first operand is already the chain's left value.
        for (std::size_t i = 1; i < operands->size(); ++i)
            chain.apply(runtime, operatorTable(O::Plus), (*operands)[i], source.begin("+"),
                        source.begin("+"));
        EXPECT_TRUE(chain.isSumming());
        const RightValuePtr sum = chain.result();
        // A last poll by hand closes the stretch that began at the last operator, so the time
        // spent in result() is measured as well.
        runtime.pollInterrupt(source.begin("+"), source.begin("+"));
        EXPECT_EQ(NumTerms(static_cast<const RingElemValue&>(*sum).getRingElem()),
                  static_cast<std::int32_t>(operands->size()));
        // There is one apply fewer than operands, and the poll by hand makes up the difference:
        // 16383 + 1 = 16384. The bound thus asks for a poll at each operator.
        EXPECT_GE(runtime.polls, static_cast<std::int64_t>(operands->size()));
        EXPECT_LT(runtime.longest, Zarta::Testing::LongestStretchAllowed);
    }
}

// A chain typed in a program: 1501 operands, polynomials of two indeterminates, integers and
// rationals joined by "+" and "-", against the same operands added one at a time.
std::string typedChain(std::string& operands)
{
    // Returns the chain and writes its terms, without the leading x, to operands as a list. For i
    // = 5 the chain gets " - x^5*y^5" and the list "-(x^5*y^5)", so a loop that starts at x and
    // only adds gives the same sum.
    std::string chain = "x";
    operands = "[";
    for (std::int32_t i = 1; i <= 1500; ++i) {
        std::string term;
        // Multiples of 7 are tested first, so 77 gives the integer 77 and not 1/77. The other
        // terms have different power products for i up to 1500, because a pair of remainders
        // modulo 97 and 89 first repeats after 97 * 89 = 8633.
        if (i % 7 == 0)
            term = std::to_string(i);
        else if (i % 11 == 0)
            term = "1/" + std::to_string(i);
        else
            term = "x^" + std::to_string(i % 97) + "*y^" + std::to_string(i % 89);
        const bool minus = i % 5 == 0;
        chain += (minus ? " - " : " + ") + term;
        operands += (i > 1 ? ", " : "") + (minus ? "-(" + term + ")" : term);
    }
    operands += "]";
    return chain;
}

class TypedChains : public Interpreting
{};

TEST_F(TypedChains, GiveTheElementOfTheOperatorsOneAtATime)
{
    std::string operands;
    const std::string chain = typedChain(operands);
    // The terms with indeterminates number 1500 - 214 - 136 + 19 = 1169, which is why len(A) >
    // 1000 must hold. It guards against both sums agreeing merely because they are short.
    EXPECT_EQ(run("Use P ::= QQ[x,y];\nA := " + chain + ";\nL := " + operands +
                  ";\nB := x; For I := 1 To len(L) Do B := B + L[I]; EndFor;\n"
                  "PrintLn A = B, \" \", len(A) = len(B), \" \", len(A) > 1000, \" \", type(A);\n"),
              "true true true RINGELEM\n");
    EXPECT_TRUE(errors().empty()) << myErrors.str();
}

TEST_F(TypedChains, ReportAnErrorAtItsOperatorAfterTheOperandsBeforeIt)
{
    // The operands are evaluated up to the failing operator's, and no further.
    const std::string chain = "x + Say(1) + y^2 - Say(2) + Say(\"s\") + Say(3) - x";
    // Say prints its argument before returning it, so the output lists the operands evaluated: 1,
    // 2 and s appear, 3 does not.
    EXPECT_EQ(run("Use P ::= QQ[x,y];\nDefine Say(N) PrintLn N; Return N; EndDefine;\n"
                  "A := " +
                  chain + ";\n"),
              "1\n2\ns\n");
    // The left type is RINGELEM, although numbers were added before, because the part of the chain
    // folded so far is a polynomial.
    EXPECT_EQ(errors(), std::vector<std::string>{
                            "I don't know how to evaluate operator + between RINGELEM and STRING"});
    // The excerpt marks the operator.
    const std::size_t column = std::string("A := ").size() + chain.find("+ Say(\"s\")");
    EXPECT_NE(myErrors.str().find("A := " + chain + ";\n" + std::string(column, ' ') + "^\n"),
              std::string::npos)
        << myErrors.str();
}

} // namespace
} // namespace Zarta::InterpreterNS::Testing

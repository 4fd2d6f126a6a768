// The two-operand operators of the language: one dispatch table per operator indexed by the two
// operands' type ids, the dispatch with untagging and promotion, and the conversion of lists
// into ring elements for the built-ins.
#ifndef ZARTA_INTERPRETER_OPERATORS_H
#define ZARTA_INTERPRETER_OPERATORS_H

#include "core/Value.h"
#include "frontend/Lexer.h"

#include "Zarta/ring.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Zarta::AST {
class Expression;
} // namespace Zarta::AST

namespace Zarta::InterpreterNS {

class ListValue;
class PolynomialSum;

// The thirteen operators that have a table, in table order.
enum class BinaryOperator : std::uint8_t
{
    Plus,           // +
    Minus,          // -
    Times,          // *
    Divide,         // /
    Less,           // <
    LessOrEqual,    // <=
    Equal,          // =
    NotEqual,       // <>
    GreaterOrEqual, // >=
    Greater,        // >
    Power,          // ^
    Modulo,         // % (no cell is filled)
    Colon           // :
};
inline constexpr std::int32_t numberOfBinaryOperators = 13;

// The operator's text: "+" for Plus.
const char* binaryOperatorSymbol(BinaryOperator op);
// The operator of a chain of additive operands: TT_PLUS or TT_MINUS (asserted
// "tt==TT_PLUS || tt==TT_MINUS").
BinaryOperator additiveOperator(LexerNS::TokenType tt);
// The operator of a chain of multiplicative operands: TT_STAR, TT_SLASH, TT_MOD or TT_COLON
// (asserted).
BinaryOperator multiplicativeOperator(LexerNS::TokenType tt);

// Computes left op right for operands of the cell's types (already untagged and promoted),
// with begin..end the range to which errors are attributed. Returns a new value, or a shared
// boolean for comparisons. Library errors leave as ErrorInfo; the dispatcher converts them.
using BinaryOperatorHandler = RightValuePtr (*)(RuntimeServices& runtime, const RightValuePtr& left,
                                                const RightValuePtr& right,
                                                const LexerNS::SourcePosition& begin,
                                                const LexerNS::SourcePosition& end);

// The handlers of one operator: cells[left type id][right type id], null where the pair has
// none.
struct BinaryOperatorTable
{
    BinaryOperator op;
    BinaryOperatorHandler cells[TypeValue::NUM_OF_DISPATCHABLE_TYPES]
                               [TypeValue::NUM_OF_DISPATCHABLE_TYPES];
};

// Fills the thirteen process-wide tables once (76 cells); later calls do nothing. The tables
// are read-only afterwards. operatorTable fills them too, so calling this is optional.
void fillOperatorTables();
// The table of op.
const BinaryOperatorTable& operatorTable(BinaryOperator op);
// The number of filled cells of op's table.
std::int32_t numberOfFilledCells(BinaryOperator op);

// The dispatch: polls the interrupt; untags tagged operands (warning "I'm implicitly untagging
// the left operand; use untagged() to avoid this warning", and the same for the right one);
// calls the cell's handler, or promotes one number operand (the left one first) to the other's
// type when that type's diagonal cell is filled. No handler: RuntimeException "I don't know how
// to evaluate operator <source text of begin..end> between <TYPE> and <TYPE>" at begin..end.
// A library error of the handler or of a promotion is reported through runtime and becomes a
// RuntimeException with its message at begin..end. left and right may be replaced by their
// untagged or promoted values.
RightValuePtr evalBinaryOperator(RuntimeServices& runtime, RightValuePtr& left,
                                 RightValuePtr& right, const BinaryOperatorTable& table,
                                 const LexerNS::SourcePosition& begin,
                                 const LexerNS::SourcePosition& end);
// The same, by operator.
RightValuePtr binaryOperator(BinaryOperator op, RuntimeServices& runtime, RightValuePtr left,
                             RightValuePtr right, const LexerNS::SourcePosition& begin,
                             const LexerNS::SourcePosition& end);

// The left-to-right fold of a chain of operands joined by operators of one precedence, each
// step as evalBinaryOperator gives it. A run of "+" and "-" over polynomials of a sparse
// polynomial ring with exact additions is summed in one pass instead (PolynomialSum), since the
// fold copies its ever longer accumulator at every operator. The run lasts while, at each
// operator, the operand is a polynomial of the same ring, an INT, or a RAT that the ring holds,
// which the fold would add without an error; at any other operator the run's sum becomes the
// accumulator again and the operator is evaluated as in the fold. Values that anybody else holds
// are never changed: the run adds copies of them, and takes over the element of an operand that
// only it holds. The result, the warnings, the errors with their ranges and the interrupt
// polls at every operator, before and after it, are those of the fold; the run also polls
// before every merge of two partial sums.
class OperatorChain
{
public:
    explicit OperatorChain(RightValuePtr first);
    OperatorChain(const OperatorChain&) = delete;
    OperatorChain& operator=(const OperatorChain&) = delete;
    ~OperatorChain();

    // accumulator := accumulator op operand, with op the operator of table, over begin..end
    // (positions that outlive the chain).
    void apply(RuntimeServices& runtime, const BinaryOperatorTable& table, RightValuePtr operand,
               const LexerNS::SourcePosition& begin, const LexerNS::SourcePosition& end);
    // Whether the accumulator is a sum being collected in one pass.
    bool isSumming() const { return mySum != nullptr; }
    // The accumulator. The last merges of a sum being collected, and the end of its
    // collection, poll the interrupt over the last operator's range.
    RightValuePtr result();

    // Whether operand, a value of the fold's operand type, is a summand the fold adds to an
    // element of summand's ring without an error or a warning: a polynomial of that ring, an
    // INT, or a RAT the ring holds; then summand is it as an element of that ring.
    static bool isSummand(const RightValue& operand, RingElem& summand);

private:
    // The ring of the sum being collected, or of the accumulator when a sum of it can start;
    // null otherwise.
    const ring* mySummableRing() const;
    // Starts a sum with a copy of the accumulator.
    void myStartSum();
    // Makes the sum being collected, if any, the accumulator again.
    void myEndSum();

    RightValuePtr myAccumulator;
    // While a sum is collected it is the accumulator, and myAccumulator is null.
    std::unique_ptr<PolynomialSum> mySum;
    // The runtime and the range of the operator that polls next.
    RuntimeServices* myRuntime = nullptr;
    const LexerNS::SourcePosition* myBegin = nullptr;
    const LexerNS::SourcePosition* myEnd = nullptr;
};

// from converted to the type of to: INT to RAT, INT or RAT to an element of to's ring, RINGHOM
// to FUNCTION (unchanged). Precondition (asserted): from's type is a proper subtype of to's. A
// rational that to's ring cannot hold raises the library's error.
RightValuePtr convertToTypeOf(const RightValuePtr& from, const RightValuePtr& to);

// Element-wise list operators recurse once per level of nested lists; beyond this much native
// stack, counted from the outermost of them, they stop with a run-time error instead of
// exhausting the stack. "=" and "<>" on lists and records need no recursion and have no limit.
inline constexpr std::size_t maxOperatorStackBytes = std::size_t{2} << 20;

// Appends to result one ring element per element of list: a RINGELEM unchanged, an INT or a
// RAT as the element of R it names (library errors pass through); RuntimeException "A list
// containing RINGELEM, ZZ or QQ values is required" at expression for any other element.
void listToRingElems(std::vector<RingElem>& result, const ListValue& list,
                     const AST::Expression& expression, const ring& R);

} // namespace Zarta::InterpreterNS

#endif

// The expression nodes of the syntax tree: literals, operators, names, access and calls,
// collections and records, and the declarations inside ring definitions.
#ifndef ZARTA_INTERPRETER_ASTEXPRESSIONS_H
#define ZARTA_INTERPRETER_ASTEXPRESSIONS_H

#include "frontend/ASTBase.h"

namespace Zarta::AST {

// ---------------------------------------------------------------------------------------------
// Expression nodes: abstract intermediate classes

// Base of the four literal classes, which hold the run-time value the literal stands for.
class LiteralExpression : public Expression
{
public:
    ~LiteralExpression() override;
    // The literal's own source text, unchanged; shared by the four literal classes.
    std::ostream& dumpAsString(std::ostream& out) const override;

protected:
    LiteralExpression(LexerNS::SourcePosition beginSourcePosition,
                      LexerNS::SourcePosition endSourcePosition);
};

// Base of the two-operand operator classes; the range runs from leftExp's begin to rightExp's
// end.
class BinaryExpression : public Expression
{
public:
    boost::intrusive_ptr<Expression> leftExp;
    boost::intrusive_ptr<Expression> rightExp;
    // The operator token's first and last character.
    LexerNS::SourcePosition beginOperatorSourcePosition;
    LexerNS::SourcePosition endOperatorSourcePosition;
    // The operator token's type.
    LexerNS::TokenType operatorType;

    ~BinaryExpression() override;
    void accept(ParsedObjectVisitor* visitor) override;
    // Shared by every two-operand operator class.
    std::ostream& dumpAsString(std::ostream& out) const override;

protected:
    // Preconditions (asserted in this order): "leftExp", "rightExp", and
    // "beginOperatorSourcePosition.stringTo(endOperatorSourcePosition).length()>0".
    BinaryExpression(boost::intrusive_ptr<Expression> leftExp,
                     LexerNS::SourcePosition beginOperatorSourcePosition,
                     LexerNS::SourcePosition endOperatorSourcePosition,
                     LexerNS::TokenType operatorType, boost::intrusive_ptr<Expression> rightExp);
};

// Base of the three prefix operator classes; the range runs from the operator's begin to exp's
// end.
class UnaryExpression : public Expression
{
public:
    // The operand.
    boost::intrusive_ptr<Expression> exp;
    // The operator's text.
    std::string op;

    ~UnaryExpression() override;
    void accept(ParsedObjectVisitor* visitor) override;
    // Shared by every prefix operator class.
    std::ostream& dumpAsString(std::ostream& out) const override;

protected:
    // Preconditions (asserted): "exp", "op.length()>0".
    UnaryExpression(LexerNS::SourcePosition beginSourcePosition,
                    boost::intrusive_ptr<Expression> exp, std::string op);
};

// ---------------------------------------------------------------------------------------------
// Expression nodes: literals

// An integer literal; value holds the integer whose decimal digits are the token's text.
class IntLiteral : public LiteralExpression
{
public:
    boost::intrusive_ptr<InterpreterNS::ZZValue> value;

    // Spans the token. Precondition: the token's text is a decimal integer (the lexer's
    // integer literals all are).
    explicit IntLiteral(const LexerNS::Token& token);
    // Spans the token, whose value the caller has: a value it may share with other literals of
    // that value. Precondition (asserted "value"): value is not empty.
    IntLiteral(const LexerNS::Token& token, boost::intrusive_ptr<InterpreterNS::ZZValue> value);
    ~IntLiteral() override;

    // The value of an integer-literal token: from its digits in a machine integer when there
    // are at most 18 of them, else from its decimal text; 0 and 1 are the shared values. Each
    // call makes a new value for any other integer.
    static boost::intrusive_ptr<InterpreterNS::ZZValue> valueOf(const LexerNS::Token& token);
    // The value of a token of at most 18 digits as a machine integer; -1 for a longer one.
    static std::int64_t smallValueOf(const LexerNS::Token& token);
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
};

// A decimal literal; value holds its exact rational value: a ZZValue when that is an integer
// (2.0 is 2), else a QQValue (0.25 is 1/4).
class FloatLiteral : public LiteralExpression
{
public:
    boost::intrusive_ptr<InterpreterNS::ImmutableRightValue> value;

    // Spans the token. Preconditions: the text is digits, ".", digits; asserted: it has a "."
    // ("dotPos!=l.npos") that is not its last character ("l.length()-dotPos>0").
    explicit FloatLiteral(const LexerNS::Token& token);
    ~FloatLiteral() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
};

// A string literal; value holds the text, which the parser has unescaped and concatenated.
class StringLiteral : public LiteralExpression
{
public:
    boost::intrusive_ptr<InterpreterNS::StringValue> value;

    StringLiteral(LexerNS::SourcePosition beginSourcePosition,
                  LexerNS::SourcePosition endSourcePosition, std::string text);
    ~StringLiteral() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
};

// True or False; value is the shared BoolValue.
class BoolLiteral : public LiteralExpression
{
public:
    boost::intrusive_ptr<InterpreterNS::BoolValue> value;

    // Precondition (asserted): tokenType is TT_TRUE or TT_FALSE
    // ("tokenType==LexerNS::TT_TRUE || tokenType==LexerNS::TT_FALSE").
    BoolLiteral(LexerNS::SourcePosition beginSourcePosition,
                LexerNS::SourcePosition endSourcePosition, LexerNS::TokenType tokenType);
    ~BoolLiteral() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
};

// ---------------------------------------------------------------------------------------------
// Expression nodes: two-operand and prefix operators

// Declares a two-operand operator class; its constructor is that of BinaryExpression, with the
// same preconditions.
#define ZARTA_AST_BINARY_EXPRESSION(Class)                                                         \
    class Class : public BinaryExpression                                                          \
    {                                                                                              \
    public:                                                                                        \
        Class(boost::intrusive_ptr<Expression> leftExp,                                            \
              LexerNS::SourcePosition beginOperatorSourcePosition,                                 \
              LexerNS::SourcePosition endOperatorSourcePosition, LexerNS::TokenType operatorType,  \
              boost::intrusive_ptr<Expression> rightExp);                                          \
        ~Class() override;                                                                         \
        void accept(ParsedObjectVisitor* visitor) override;                                        \
        InterpreterNS::ValuePtr                                                                    \
        eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;                        \
    }

// The class, its operator and the operatorType the parser passes.
ZARTA_AST_BINARY_EXPRESSION(OrExpression);             // "Or", TT_OR
ZARTA_AST_BINARY_EXPRESSION(AndExpression);            // "And", TT_AND
ZARTA_AST_BINARY_EXPRESSION(EqualExpression);          // "=", TT_EQUAL
ZARTA_AST_BINARY_EXPRESSION(NotEqualExpression);       // "<>", TT_NOT_EQUAL
ZARTA_AST_BINARY_EXPRESSION(IsInExpression);           // "IsIn", TT_ISIN
ZARTA_AST_BINARY_EXPRESSION(LessThanExpression);       // "<", TT_LT
ZARTA_AST_BINARY_EXPRESSION(LessOrEqualExpression);    // "<=", TT_LE
ZARTA_AST_BINARY_EXPRESSION(GreaterThanExpression);    // ">", TT_GT
ZARTA_AST_BINARY_EXPRESSION(GreaterOrEqualExpression); // ">=", TT_GE
ZARTA_AST_BINARY_EXPRESSION(DotDotExpression);         // "..", TT_DOTDOT
ZARTA_AST_BINARY_EXPRESSION(SumExpression);            // "+", TT_PLUS
ZARTA_AST_BINARY_EXPRESSION(SubtractionExpression);    // "-", TT_MINUS
ZARTA_AST_BINARY_EXPRESSION(ProductExpression);        // "*", TT_STAR (also implicit products)
ZARTA_AST_BINARY_EXPRESSION(DivisionExpression);       // "/", TT_SLASH
ZARTA_AST_BINARY_EXPRESSION(ModuloExpression);         // "%", TT_MOD
ZARTA_AST_BINARY_EXPRESSION(ColonExpression);          // ":", TT_COLON
ZARTA_AST_BINARY_EXPRESSION(PowerExpression);          // "^", TT_POWER
ZARTA_AST_BINARY_EXPRESSION(ScopedExpression);         // "::", TT_COLONCOLON

#undef ZARTA_AST_BINARY_EXPRESSION

// Declares a prefix operator class; its constructor is that of UnaryExpression, with the same
// preconditions.
#define ZARTA_AST_UNARY_EXPRESSION(Class)                                                          \
    class Class : public UnaryExpression                                                           \
    {                                                                                              \
    public:                                                                                        \
        Class(LexerNS::SourcePosition beginSourcePosition, boost::intrusive_ptr<Expression> exp,   \
              std::string op);                                                                     \
        ~Class() override;                                                                         \
        void accept(ParsedObjectVisitor* visitor) override;                                        \
        InterpreterNS::ValuePtr                                                                    \
        eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;                        \
    }

ZARTA_AST_UNARY_EXPRESSION(UnaryMinusExpression); // "-"
ZARTA_AST_UNARY_EXPRESSION(UnaryPlusExpression);  // "+"
ZARTA_AST_UNARY_EXPRESSION(NotExpression);        // "Not"

#undef ZARTA_AST_UNARY_EXPRESSION

// ---------------------------------------------------------------------------------------------
// Expression nodes: names

// A variable name; spans its token.
class Identifier : public Expression
{
public:
    // The token's text.
    std::string identifier;
    // Where the variable lives; not resolved (VarData()) until the name check stores it.
    VarData varData;
    // The number of arguments when the name is the target of a call, set by the parser; -1
    // when it is never called.
    std::int32_t callArity;

    // Precondition (asserted): the token's text is not empty ("this->identifier.length()>0").
    explicit Identifier(const LexerNS::Token& token);
    ~Identifier() override;
    // The token the node was made from: its type and the node's range, which is the token's.
    LexerNS::Token token() const;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    InterpreterNS::RightValuePtr
    evalToRightValue(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
    // True.
    bool isLeftValue() const override;

private:
    // NB: the token's type alone; a whole token would repeat the node's range.
    LexerNS::TokenType tokenType;
};

// A package member written as $Package.name; spans from the package token to the member token.
class FullyQualifiedIdentifier : public Expression
{
public:
    // The package name with its leading "$".
    std::string pkgName;
    // The member name, idToken's text.
    std::string id;
    LexerNS::Token pkgToken;
    LexerNS::Token idToken;

    // pkgName is the package name as the parser resolved it. Preconditions (asserted):
    // "this->pkgName.length()>0", "this->id.length()>0".
    FullyQualifiedIdentifier(const LexerNS::Token& pkgToken, std::string pkgName,
                             const LexerNS::Token& idToken);
    ~FullyQualifiedIdentifier() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    InterpreterNS::RightValuePtr
    evalToRightValue(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
    // True.
    bool isLeftValue() const override;
};

// ---------------------------------------------------------------------------------------------
// Expression nodes: access and calls

// targetExp.field; spans from targetExp's begin to the field token's end.
class FieldAccessExpression : public Expression
{
public:
    boost::intrusive_ptr<Expression> targetExp;
    LexerNS::Token fieldToken;
    // fieldToken's text.
    std::string fieldName;

    // Precondition (asserted): "targetExp".
    FieldAccessExpression(boost::intrusive_ptr<Expression> targetExp,
                          const LexerNS::Token& fieldToken);
    ~FieldAccessExpression() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    InterpreterNS::RightValuePtr
    evalToRightValue(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
    // The answer of targetExp.
    bool isLeftValue() const override;
};

// targetExp[index, ...]; spans from targetExp's begin to the given end (the "]").
class IndexedAccessExpression : public Expression
{
public:
    boost::intrusive_ptr<Expression> targetExp;
    std::vector<boost::intrusive_ptr<Expression>> indexes;

    // Preconditions (asserted): "targetExp", "indexes.size()>0".
    IndexedAccessExpression(boost::intrusive_ptr<Expression> targetExp,
                            std::vector<boost::intrusive_ptr<Expression>> indexes,
                            LexerNS::SourcePosition endSourcePosition);
    ~IndexedAccessExpression() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    InterpreterNS::RightValuePtr
    evalToRightValue(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
    // The answer of targetExp.
    bool isLeftValue() const override;
};

// One argument of a call.
struct Argument
{
    // Written with "Ref".
    bool byRef;
    boost::intrusive_ptr<Expression> exp;
    // False for arguments the parser builds; true for those the interpreter builds around
    // values it already holds, which are exempt from the warning about a missing "Ref".
    bool synthetic;
};

// A call targetExp(args) or targetExp(...); spans from targetExp's begin to the given end (the
// ")").
class InvocationExpression : public Expression
{
public:
    boost::intrusive_ptr<Expression> targetExp;
    // A copy of the call's "(" token, present only for a call written with "...".
    std::shared_ptr<LexerNS::Token> ellipsis;
    // Whether ellipsis is present.
    bool hasEllipsis;
    // Empty for a call with "...".
    std::vector<Argument> args;
    // The package in which the call was written; "$TopLevel" at top level.
    std::string packageName;

    // An empty packageName is stored as "$TopLevel". Precondition (asserted): "targetExp".
    InvocationExpression(boost::intrusive_ptr<Expression> targetExp,
                         std::shared_ptr<LexerNS::Token> ellipsis, std::vector<Argument> args,
                         LexerNS::SourcePosition endSourcePosition, std::string packageName);
    ~InvocationExpression() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
    // The answer of targetExp, so a call is a pause point exactly when its target is.
    bool skipDebugging() const override;
};

// ---------------------------------------------------------------------------------------------
// Expression nodes: collections, records and comprehensions

// [exp, ...]; the range is given ("[" to "]").
class ListExpression : public Expression
{
public:
    // Possibly empty.
    std::vector<boost::intrusive_ptr<Expression>> exps;

    ListExpression(LexerNS::SourcePosition beginSourcePosition,
                   LexerNS::SourcePosition endSourcePosition,
                   std::vector<boost::intrusive_ptr<Expression>> exps);
    ~ListExpression() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// Record[name := exp, ...]; the range is given ("Record" to "]").
class RecordExpression : public Expression
{
public:
    // Each field's name and value, in source order.
    std::vector<std::pair<boost::intrusive_ptr<Identifier>, boost::intrusive_ptr<Expression>>>
        fields;

    RecordExpression(
        LexerNS::SourcePosition beginSourcePosition, LexerNS::SourcePosition endSourcePosition,
        std::vector<std::pair<boost::intrusive_ptr<Identifier>, boost::intrusive_ptr<Expression>>>
            fields);
    ~RecordExpression() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// a >< b >< ...; spans from the first operand's begin to the last operand's end.
class CartesianProductExpression : public Expression
{
public:
    std::vector<boost::intrusive_ptr<Expression>> operands;

    // Precondition (asserted): "operands.size()>0".
    explicit CartesianProductExpression(std::vector<boost::intrusive_ptr<Expression>> operands);
    ~CartesianProductExpression() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// A flat chain of three or more operands joined by "+" and "-"; spans from the first operand's
// begin to the last operand's end.
class SummationExpression : public Expression
{
public:
    std::vector<boost::intrusive_ptr<Expression>> operands;
    // operators[i] stands between operands[i] and operands[i+1].
    std::vector<LexerNS::Token> operators;

    // Preconditions (asserted in this order): "operands.size()>2",
    // "operators.size()==(operands.size()-1)", and for every operator
    // "tt==LexerNS::TT_PLUS || tt==LexerNS::TT_MINUS".
    SummationExpression(std::vector<boost::intrusive_ptr<Expression>> operands,
                        std::vector<LexerNS::Token> operators);
    ~SummationExpression() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// A flat chain of three or more operands joined by "*", "/", "%" and ":"; as
// SummationExpression.
class MultiplicationExpression : public Expression
{
public:
    std::vector<boost::intrusive_ptr<Expression>> operands;
    // operators[i] stands between operands[i] and operands[i+1].
    std::vector<LexerNS::Token> operators;

    // Preconditions (asserted in this order): "operands.size()>2",
    // "operators.size()==(operands.size()-1)", and for every operator
    // "tt==LexerNS::TT_STAR || tt==LexerNS::TT_SLASH || tt==LexerNS::TT_MOD ||
    // tt==LexerNS::TT_COLON".
    MultiplicationExpression(std::vector<boost::intrusive_ptr<Expression>> operands,
                             std::vector<LexerNS::Token> operators);
    ~MultiplicationExpression() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// [x In L | C]: the elements x of the list L for which C holds; the range is given.
class IdInExpSuchThatExp : public Expression
{
public:
    LexerNS::Token identifierToken;
    // identifierToken's text.
    std::string identifier;
    // The list.
    boost::intrusive_ptr<Expression> exp1;
    // The condition.
    boost::intrusive_ptr<Expression> exp2;

    // Preconditions (asserted): "identifier.length()>0", "exp1", "exp2".
    IdInExpSuchThatExp(LexerNS::SourcePosition beginSourcePosition,
                       LexerNS::SourcePosition endSourcePosition,
                       const LexerNS::Token& identifierToken, boost::intrusive_ptr<Expression> exp1,
                       boost::intrusive_ptr<Expression> exp2);
    ~IdInExpSuchThatExp() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// [E | x In L] or [E | x In L And C]; the range is given.
class ExpSuchThatIdInExpAndExp : public Expression
{
public:
    LexerNS::Token identifierToken;
    // identifierToken's text.
    std::string identifier;
    // The expression computed per element.
    boost::intrusive_ptr<Expression> exp1;
    // The list.
    boost::intrusive_ptr<Expression> exp2;
    // The condition written after "And"; optional.
    boost::intrusive_ptr<Expression> exp3;

    // Preconditions (asserted): "identifier.length()>0", "exp1", "exp2".
    ExpSuchThatIdInExpAndExp(LexerNS::SourcePosition beginSourcePosition,
                             LexerNS::SourcePosition endSourcePosition,
                             const LexerNS::Token& identifierToken,
                             boost::intrusive_ptr<Expression> exp1,
                             boost::intrusive_ptr<Expression> exp2,
                             boost::intrusive_ptr<Expression> exp3);
    ~ExpSuchThatIdInExpAndExp() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// ---------------------------------------------------------------------------------------------
// Expression nodes: others

// Lambda(...) ... EndLambda; the range is given, and the function declaration takes it over.
class LambdaExpression : public Expression
{
public:
    boost::intrusive_ptr<FunctionDeclaration> fnDecl;

    // Sets fnDecl's range to this node's. Precondition (asserted): "fnDecl".
    LambdaExpression(LexerNS::SourcePosition beginSourcePosition,
                     LexerNS::SourcePosition endSourcePosition,
                     boost::intrusive_ptr<FunctionDeclaration> fnDecl);
    ~LambdaExpression() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// An expression written between backward-compatibility markers; the range is given.
class BackwardCompatibleExp : public Expression
{
public:
    boost::intrusive_ptr<Expression> innerExp;

    // Precondition (asserted): "innerExp".
    BackwardCompatibleExp(LexerNS::SourcePosition beginSourcePosition,
                          LexerNS::SourcePosition endSourcePosition,
                          boost::intrusive_ptr<Expression> innerExp);
    ~BackwardCompatibleExp() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    InterpreterNS::RightValuePtr
    evalToRightValue(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// IsDefined(name); the range is given.
class IsDefinedExp : public Expression
{
public:
    // The name tested.
    boost::intrusive_ptr<Identifier> expId;

    IsDefinedExp(LexerNS::SourcePosition beginSourcePosition,
                 LexerNS::SourcePosition endSourcePosition, boost::intrusive_ptr<Identifier> expId);
    ~IsDefinedExp() override;
    void accept(ParsedObjectVisitor* visitor) override;
    InterpreterNS::ValuePtr eval(InterpreterNS::RuntimeEnvironment* runtimeEnv) const override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// ---------------------------------------------------------------------------------------------
// Declarations inside ring definitions

// An indeterminate name with its optional index ranges, as in x[1..n, 2]; spans from expId's
// begin to the given end.
class IndeterminateDeclaration : public ParsedObject
{
public:
    // The indeterminate's name.
    boost::intrusive_ptr<Identifier> expId;
    // Each index range's from and optional to (empty for a single index); empty when the name
    // has no indices.
    std::vector<std::pair<boost::intrusive_ptr<Expression>, boost::intrusive_ptr<Expression>>>
        indexRanges;

    // Precondition (asserted): "expId".
    IndeterminateDeclaration(
        boost::intrusive_ptr<Identifier> expId,
        std::vector<std::pair<boost::intrusive_ptr<Expression>, boost::intrusive_ptr<Expression>>>
            indexRanges,
        LexerNS::SourcePosition endSourcePosition);
    ~IndeterminateDeclaration() override;
    void accept(ParsedObjectVisitor* visitor) override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

// A ring definition such as QQ[x, y] or ZZ/(7)[x[1..3]], Lex; spans from baseRing's begin to
// the given end.
class RingDefinition : public ParsedObject
{
public:
    // The coefficient ring's name.
    boost::intrusive_ptr<Identifier> baseRing;
    // Written between "/(" and ")"; optional.
    boost::intrusive_ptr<Expression> characteristic;
    std::vector<boost::intrusive_ptr<IndeterminateDeclaration>> indeterminates;
    // The token the parser records for the ordering.
    LexerNS::Token orderingToken;
    // orderingToken's type: TT_LEX, TT_DEGLEX and TT_DEGREVLEX choose an ordering, any other
    // type the default.
    LexerNS::TokenType orderingType;

    // Precondition (asserted): "baseRing".
    RingDefinition(boost::intrusive_ptr<Identifier> baseRing,
                   boost::intrusive_ptr<Expression> characteristic,
                   std::vector<boost::intrusive_ptr<IndeterminateDeclaration>> indeterminates,
                   const LexerNS::Token& orderingToken, LexerNS::SourcePosition endSourcePosition);
    ~RingDefinition() override;
    void accept(ParsedObjectVisitor* visitor) override;
    std::ostream& dumpAsString(std::ostream& out) const override;
};

} // namespace Zarta::AST

#endif

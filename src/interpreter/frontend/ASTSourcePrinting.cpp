// Source printing of the syntax tree: every node writes itself back as the source text it
// stands for.
#include "frontend/AST.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>

namespace Zarta::AST {

using LexerNS::isAsciiLetter;
using LexerNS::SourcePosition;
using LexerNS::Token;

namespace {

// Writes the source text from begin through end inclusive, as SourcePosition::stringTo gives
// it. Writes nothing when end does not follow begin along the chain of lines, which no tree
// that the parser builds has, so that printing never fails a consistency check.
void writeSourceText(std::ostream& out, const SourcePosition& begin, const SourcePosition& end)
{
    // Walks the chain from begin's line by pointer identity, since a line is known only by its
    // place in the chain. A null line, whether at the start or past the last one, ends the walk.
    const LexerNS::Line* line = begin.getLine().get();
    std::int32_t first = begin.getPositionInLine();
    while (line != nullptr && line != end.getLine().get()) {
        line = line->next.get();
        // Once the walk leaves begin's line, any column from 0 on follows begin, so the column
        // test below compares begin's own column only when both positions share a line. With begin
        // at column 5 and end at column 3, nothing is written on one line, but the text is written
        // if end lies on a later line.
        first = 0;
    }
    // A null line here means that the chain ran out before reaching end's line. Both tests must
    // come before stringTo, which is called only for an ordered pair of positions.
    if (line == nullptr || first > end.getPositionInLine())
        return;
    out << begin.stringTo(end);
}

// Writes an operator's text: with one blank on either side when it begins with a letter (a
// keyword such as "Or" or "IsIn", in the letters written), otherwise with no blanks.
void writeOperator(std::ostream& out, const SourcePosition& begin, const SourcePosition& end)
{
    // The text is collected first because its first letter decides whether a blank goes out ahead
    // of it.
    std::ostringstream text;
    writeSourceText(text, begin, end);
    const std::string op = text.str();
    // The empty test guards front(), which must not be called on an empty string; text that
    // writeSourceText declined to write arrives here as one. "Or" becomes " Or ", while "+" stays
    // as it is, giving a+b.
    if (!op.empty() && isAsciiLetter(op.front()))
        out << ' ' << op << ' ';
    else
        out << op;
}

// Writes each element of elements through writeElement, with ", " between consecutive ones.
template <typename Container, typename WriteElement>
void writeList(std::ostream& out, const Container& elements, WriteElement writeElement)
{
    // A flag rather than an index, so that a container needs only to support range iteration. An
    // empty container writes nothing at all, and no separator trails the last element.
    bool first = true;
    for (const auto& element : elements) {
        if (!first)
            out << ", ";
        first = false;
        writeElement(element);
    }
}

// Writes the child nodes with ", " between consecutive ones.
template <typename T>
void writeNodes(std::ostream& out, const std::vector<boost::intrusive_ptr<T>>& nodes)
{
    writeList(out, nodes, [&out](const boost::intrusive_ptr<T>& node) { out << node; });
}

// Writes the operands with the text of operators[i] between operands i and i+1, no blanks.
void writeChain(std::ostream& out, const std::vector<boost::intrusive_ptr<Expression>>& operands,
                const std::vector<Token>& operators)
{
    // With operands a, b, c and operators + and -, i = 0 writes a, i = 1 writes operators[0] and
    // b, and i = 2 writes operators[1] and c, giving a+b-c. The bound on i - 1 keeps a list of
    // operators that is too short from being read past its end; the operands left over are then
    // written side by side.
    for (std::size_t i = 0; i < operands.size(); ++i) {
        if (i > 0 && i - 1 < operators.size())
            writeSourceText(out, operators[i - 1].getBegin(), operators[i - 1].getEnd());
        out << operands[i];
    }
}

} // namespace

// The call is virtual, so a reference to the base class still prints the text of the node's actual
// class.
std::ostream& operator<<(std::ostream& out, const ParsedObject& node)
{
    return node.dumpAsString(out);
}

// The fallback for node classes without a printing of their own: it copies the node's span of the
// source as written, blanks included, whereas most overrides rebuild the text from their children
// with fixed spacing.
std::ostream& ParsedObject::dumpAsString(std::ostream& out) const
{
    writeSourceText(out, beginSourcePosition, endSourcePosition);
    return out;
}

// Expressions

std::ostream& BinaryExpression::dumpAsString(std::ostream& out) const
{
    // No parentheses are added around the operands, so grouping shows only where an operand's own
    // text has it. The operator is copied from the source through its positions, not from a stored
    // name.
    out << leftExp;
    writeOperator(out, beginOperatorSourcePosition, endOperatorSourcePosition);
    return out << rightExp;
}

std::ostream& UnaryExpression::dumpAsString(std::ostream& out) const
{
    out << op;
    // A keyword operator needs the blank, or it would run into the operand and read as one name:
    // "Not" before x gives "Not x", whereas "-" gives "-x".
    if (!op.empty() && isAsciiLetter(op.front()))
        out << ' ';
    return out << exp;
}

// Copied from the source rather than rebuilt from a value, so that the literal keeps the spelling
// it was written with.
std::ostream& LiteralExpression::dumpAsString(std::ostream& out) const
{
    writeSourceText(out, beginSourcePosition, endSourcePosition);
    return out;
}

// Adds the variable's resolution data to the name, so the result is not plain source text. With
// depth 1, index 2 and all flags false, x prints as "x{1, 2, isCap=0, isIt=0, isII=0}", or with
// "false" for 0 if the stream has boolalpha set.
std::ostream& Identifier::dumpAsString(std::ostream& out) const
{
    // The integers go through to_string, so that they are decimal whatever the stream's base;
    // the flags use the stream's own Boolean output.
    return out << identifier << '{' << std::to_string(varData.depth) << ", "
               << std::to_string(varData.index) << ", isCap=" << varData.isCapturedValue
               << ", isIt=" << varData.isIterationVar << ", isII=" << varData.isImplictlyImported
               << '}';
}

std::ostream& FullyQualifiedIdentifier::dumpAsString(std::ostream& out) const
{
    return out << pkgName << '.' << id;
}

std::ostream& FieldAccessExpression::dumpAsString(std::ostream& out) const
{
    return out << targetExp << '.' << fieldName;
}

std::ostream& IndexedAccessExpression::dumpAsString(std::ostream& out) const
{
    out << targetExp << '[';
    writeNodes(out, indexes);
    return out << ']';
}

std::ostream& InvocationExpression::dumpAsString(std::ostream& out) const
{
    out << targetExp << '(';
    // The ellipsis stands for the whole argument list: args is not looked at, and the call prints
    // as f(...). Otherwise a by-reference argument carries its prefix, as in f(Ref x, 2).
    if (hasEllipsis) {
        out << "...";
    } else {
        writeList(out, args, [&out](const Argument& arg) {
            if (arg.byRef)
                out << "Ref ";
            out << arg.exp;
        });
    }
    return out << ')';
}

std::ostream& ListExpression::dumpAsString(std::ostream& out) const
{
    out << '[';
    writeNodes(out, exps);
    return out << ']';
}

std::ostream& RecordExpression::dumpAsString(std::ostream& out) const
{
    out << "Record[";
    writeList(out, fields,
              [&out](const auto& field) { out << field.first << " := " << field.second; });
    return out << ']';
}

std::ostream& CartesianProductExpression::dumpAsString(std::ostream& out) const
{
    // The separator is fixed text, so unlike writeChain this loop needs no operator tokens.
    for (std::size_t i = 0; i < operands.size(); ++i) {
        if (i > 0)
            out << "><";
        out << operands[i];
    }
    return out;
}

std::ostream& SummationExpression::dumpAsString(std::ostream& out) const
{
    // Operators come from the source because one chain can mix them, and the operand list alone
    // would not tell a+b from a-b.
    writeChain(out, operands, operators);
    return out;
}

std::ostream& MultiplicationExpression::dumpAsString(std::ostream& out) const
{
    writeChain(out, operands, operators);
    return out;
}

std::ostream& IdInExpSuchThatExp::dumpAsString(std::ostream& out) const
{
    return out << '[' << identifier << " In " << exp1 << " | " << exp2 << ']';
}

std::ostream& ExpSuchThatIdInExpAndExp::dumpAsString(std::ostream& out) const
{
    out << '[' << exp1 << " | " << identifier << " In " << exp2;
    // The condition is optional: without it the text is "[e | x In L]", with it "[e | x In L And
    // c]".
    if (exp3)
        out << " And " << exp3;
    return out << ']';
}

std::ostream& LambdaExpression::dumpAsString(std::ostream& out) const
{
    // The declaration brings its own parentheses and writes a blank after them and after each
    // statement, which is why no blank stands before the closing keyword.
    return out << "Lambda " << fnDecl << "EndLambda";
}

std::ostream& BackwardCompatibleExp::dumpAsString(std::ostream& out) const
{
    return out << "${" << innerExp << "}$";
}

std::ostream& IsDefinedExp::dumpAsString(std::ostream& out) const
{
    return out << "IsDefined(" << expId << ')';
}

// Declarations

std::ostream& IndeterminateDeclaration::dumpAsString(std::ostream& out) const
{
    out << expId;
    // Returns before the bracket, so that an indeterminate without indexes prints as x and not as
    // x[].
    if (indexRanges.empty())
        return out;
    out << '[';
    writeList(out, indexRanges, [&out](const auto& range) {
        out << range.first;
        // A range without a second bound is a single index, so the ranges (1, 3) and (5, none)
        // print as x[1..3, 5].
        if (range.second)
            out << ".." << range.second;
    });
    return out << ']';
}

std::ostream& RingDefinition::dumpAsString(std::ostream& out) const
{
    // The ordering is not part of the text.
    out << baseRing;
    // The characteristic and the indeterminates are independent options, written in this order
    // after the base ring: K, K/(p), K[x, y] or K/(p)[x, y].
    if (characteristic)
        out << "/(" << characteristic << ')';
    if (!indeterminates.empty()) {
        out << '[';
        writeNodes(out, indeterminates);
        out << ']';
    }
    return out;
}

std::ostream& FunctionDeclaration::dumpAsString(std::ostream& out) const
{
    out << '(';
    // As in a call, the ellipsis replaces the list and params is ignored. For a parameter that is
    // both, "Ref " comes before "Opt ".
    if (hasVariableNumberOfArgs) {
        out << "...";
    } else {
        writeList(out, params, [&out](const Param& param) {
            if (param.byRef)
                out << "Ref ";
            if (param.opt)
                out << "Opt ";
            out << param.name;
        });
    }
    out << ") ";
    // The imports are written between the parameter list and the body, each closed by "; ". An
    // import of a type other than the three tested gets its name without a prefix.
    for (const Import& import : imports) {
        if (import.type == Import::IT_TOPLEVEL)
            out << "TopLevel ";
        else if (import.type == Import::IT_BYREF)
            out << "ImportByRef ";
        else if (import.type == Import::IT_BYVALUE)
            out << "ImportByValue ";
        // Marks an import that was not written by the user; being in comment form, the mark stays
        // apart from the import's own text.
        if (import.implicit)
            out << "/* (inferred) */ ";
        out << import.name << "; ";
        // Only by-value imports carry an index and a source, written as a comment after the name.
        // The index goes through to_string so that it is decimal whatever the stream's base.
        if (import.type == Import::IT_BYVALUE)
            out << "/* byValueIndex=" << std::to_string(import.byValueIndex)
                << " source=" << import.expId << " */";
    }
    return out << statements;
}

// Statements

std::ostream& Statements::dumpAsString(std::ostream& out) const
{
    // Every statement is followed by a blank, the last one included, so that enclosing nodes can
    // write their closing keyword straight after the body. As simple statements end in "; "
    // themselves, two blanks follow them. An empty sequence writes nothing.
    for (const boost::intrusive_ptr<Statement>& statement : statements)
        out << statement << ' ';
    return out;
}

std::ostream& EvalStatement::dumpAsString(std::ostream& out) const
{
    return out << exp << "; ";
}

std::ostream& AssignmentStatement::dumpAsString(std::ostream& out) const
{
    return out << leftExp << " := " << rightExp << "; ";
}

std::ostream& RingAssignStatement::dumpAsString(std::ostream& out) const
{
    return out << leftExp << " ::= " << ringDefinition << "; ";
}

std::ostream& ReturnStatement::dumpAsString(std::ostream& out) const
{
    return out << "Return " << exp << "; ";
}

std::ostream& SourceStatement::dumpAsString(std::ostream& out) const
{
    if (ttype == LexerNS::TT_SOURCE)
        out << "Source ";
    else if (ttype == LexerNS::TT_LOAD)
        out << "Load";
    else
        out << "<< ";
    return out << exp << "; ";
}

std::ostream& DescribeStatement::dumpAsString(std::ostream& out) const
{
    return out << "Describe " << exp << "; ";
}

std::ostream& EmptyStatement::dumpAsString(std::ostream& out) const
{
    return out << "; ";
}

std::ostream& BreakStatement::dumpAsString(std::ostream& out) const
{
    // The label is not part of the text.
    return out << "Break; ";
}

std::ostream& ContinueStatement::dumpAsString(std::ostream& out) const
{
    // The label is not part of the text.
    return out << "Continue; ";
}

std::ostream& SkipStatement::dumpAsString(std::ostream& out) const
{
    return out << "Skip; ";
}

std::ostream& ProtectStatement::dumpAsString(std::ostream& out) const
{
    out << "Protect " << expId;
    if (reason)
        out << " : " << reason;
    return out << "; ";
}

std::ostream& UnprotectStatement::dumpAsString(std::ostream& out) const
{
    return out << "Unprotect " << expId << "; ";
}

std::ostream& CiaoOrQuitStatement::dumpAsString(std::ostream& out) const
{
    // Any type other than TT_CIAO prints as Quit; the node is meant to hold only these two.
    return out << (ttype == LexerNS::TT_CIAO ? "Ciao; " : "Quit; ");
}

std::ostream& TryStatement::dumpAsString(std::ostream& out) const
{
    return out << "Try " << tryStatements << "UponError " << varName << " Do "
               << uponErrorStatements << "EndTry ";
}

std::ostream& UseStatement::dumpAsString(std::ostream& out) const
{
    out << "Use " << expId;
    // The "::=" belongs to the named form alone, as in "Use R ::= K[x]; ", and is left out unless
    // both sides are present.
    if (expId && ringDefinition)
        out << " ::= ";
    return out << ringDefinition << "; ";
}

std::ostream& TimeStatement::dumpAsString(std::ostream& out) const
{
    // The timed statement writes its own terminator.
    return out << "Time " << stmt;
}

std::ostream& ForStatement::dumpAsString(std::ostream& out) const
{
    // The label is not part of the text.
    out << "For " << varName << ":=" << beginExp << " To " << endExp;
    // The step appears only if the loop has one: "For i:=1 To 9 Step 2 Do ". The variable is
    // written from its plain name, without the data that an Identifier node adds.
    if (stepExp)
        out << " Step " << stepExp;
    return out << " Do " << body << "EndFor ";
}

std::ostream& ForeachStatement::dumpAsString(std::ostream& out) const
{
    return out << "Foreach " << varName << " In " << inExp << " Do " << body << "EndForeach ";
}

std::ostream& WhileStatement::dumpAsString(std::ostream& out) const
{
    return out << "While " << exp << " Do " << body << "EndWhile ";
}

std::ostream& RepeatUntilStatement::dumpAsString(std::ostream& out) const
{
    out << "Repeat " << body;
    // The condition selects the closing form: with one the loop ends in "Until c; ", without one
    // in EndRepeat.
    if (exp)
        return out << "Until " << exp << "; ";
    return out << "EndRepeat";
}

std::ostream& IfStatement::dumpAsString(std::ostream& out) const
{
    // Tells the first condition, written with If, from later ones, written with Elif. Branches
    // with conditions a, b and none print as "If a Then ... Elif b Then ... Else ... EndIf ".
    bool seenCondition = false;
    for (const auto& [condition, statements] : branches) {
        // A branch without a condition is the Else branch. The order of the vector is the order of
        // the text, so that branch has to be last for the text to read correctly.
        if (condition) {
            out << (seenCondition ? "Elif " : "If ") << condition << " Then ";
            seenCondition = true;
        } else {
            out << "Else ";
        }
        out << statements;
    }
    return out << "EndIf ";
}

std::ostream& UsingStatement::dumpAsString(std::ostream& out) const
{
    return out << "Using " << ringExp << " Do " << body << "EndUsing ";
}

std::ostream& AliasStatement::dumpAsString(std::ostream& out) const
{
    out << "Alias ";
    writeList(out, bindings,
              [&out](const auto& binding) { out << binding.first << " := " << binding.second; });
    return out << "; ";
}

std::ostream& BlockStatement::dumpAsString(std::ostream& out) const
{
    return out << "Block " << body << "EndBlock ";
}

std::ostream& DefineStatement::dumpAsString(std::ostream& out) const
{
    // The declaration brings the "(" that follows the name.
    return out << "Define " << name << fnDecl << "EndDefine";
}

std::ostream& PackageStatement::dumpAsString(std::ostream& out) const
{
    // The exports are not part of the text.
    return out << "Package " << pkgName << ' ' << statements << "EndPackage ";
}

std::ostream& PrintStatement::dumpAsString(std::ostream& out) const
{
    // Any type other than TT_PRINT prints as PrintLn. The type changes only the keyword; the
    // expressions and the optional stream are written alike for both.
    out << (ttype == LexerNS::TT_PRINT ? "Print " : "PrintLn ");
    writeNodes(out, exps);
    if (onExp)
        out << " On " << onExp;
    return out << "; ";
}

std::ostream& HelpStatement::dumpAsString(std::ostream& out) const
{
    // The only node whose text ends a line.
    return out << lexeme << '\n';
}

} // namespace Zarta::AST

// The default bodies of the syntax-tree visitor: each walks the children of its node in source
// order.
#include "frontend/AST.h"

#include <cstddef>
#include <vector>

namespace Zarta::AST {

namespace {

// Walks a required or optional child, holding a counted reference to it while it is visited.
template <typename T> void walk(ParsedObjectVisitor* visitor, boost::intrusive_ptr<T> child)
{
    // An empty pointer is skipped here, so the visit bodies below can pass optional children
    // without testing them. Because child is a by-value copy, its object stays alive until accept
    // returns, even if the visitor replaces the field in the parent that pointed to it.
    if (child)
        child->accept(visitor);
}

// Walks each element of children in order, each held by a counted reference while it is
// visited. NB: indexes rather than iterators, so that a visitor may change the vector.
template <typename T>
void walkEach(ParsedObjectVisitor* visitor, const std::vector<boost::intrusive_ptr<T>>& children)
{
    // The size is read again on each pass, so elements appended during the walk are visited too.
    // Removing elements shifts the rest: if the visitor erases element 0 while i is 0, the old
    // element 1 moves into slot 0 and is missed, and the next pass reaches the old element 2. The
    // vector is held by reference only, so the node that owns it must outlive the loop.
    for (std::size_t i = 0; i < children.size(); ++i)
        walk(visitor, children[i]);
}

} // namespace

ParsedObjectVisitor::~ParsedObjectVisitor() = default;

// Descent happens only in these default bodies. An override that does not call back to its base
// version stops the walk at that node; work placed before that call runs ahead of the children,
// and work placed after it runs once they are done.
void ParsedObjectVisitor::visit(BinaryExpression* node)
{
    walk(this, node->leftExp);
    walk(this, node->rightExp);
}

void ParsedObjectVisitor::visit(UnaryExpression* node)
{
    walk(this, node->exp);
}

void ParsedObjectVisitor::visit(LiteralExpression*) {}

// The literal and operator classes forward to the overload of their base class.
#define ZARTA_AST_FORWARD_VISIT(Class, Base)                                                       \
    void ParsedObjectVisitor::visit(Class* node)                                                   \
    {                                                                                              \
        visit(static_cast<Base*>(node));                                                           \
    }
// The cast selects the base class overload; a plain visit(node) would pick the same overload again
// and recurse without end. A SumExpression thus goes to visit(BinaryExpression*), which walks
// leftExp and then rightExp, so a visitor can treat all the binary operators in one override and
// still single out one of them.
ZARTA_AST_FORWARD_VISIT(IntLiteral, LiteralExpression)
ZARTA_AST_FORWARD_VISIT(FloatLiteral, LiteralExpression)
ZARTA_AST_FORWARD_VISIT(StringLiteral, LiteralExpression)
ZARTA_AST_FORWARD_VISIT(BoolLiteral, LiteralExpression)
ZARTA_AST_FORWARD_VISIT(UnaryMinusExpression, UnaryExpression)
ZARTA_AST_FORWARD_VISIT(NotExpression, UnaryExpression)
ZARTA_AST_FORWARD_VISIT(UnaryPlusExpression, UnaryExpression)
ZARTA_AST_FORWARD_VISIT(OrExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(PowerExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(DotDotExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(SumExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(SubtractionExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(ProductExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(DivisionExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(ColonExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(ModuloExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(AndExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(EqualExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(NotEqualExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(IsInExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(LessThanExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(LessOrEqualExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(GreaterThanExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(GreaterOrEqualExpression, BinaryExpression)
ZARTA_AST_FORWARD_VISIT(ScopedExpression, BinaryExpression)
#undef ZARTA_AST_FORWARD_VISIT

void ParsedObjectVisitor::visit(IdInExpSuchThatExp* node)
{
    walk(this, node->exp1);
    walk(this, node->exp2);
}

void ParsedObjectVisitor::visit(ExpSuchThatIdInExpAndExp* node)
{
    walk(this, node->exp1);
    walk(this, node->exp2);
    walk(this, node->exp3);
}

void ParsedObjectVisitor::visit(ListExpression* node)
{
    walkEach(this, node->exps);
}

void ParsedObjectVisitor::visit(InvocationExpression* node)
{
    walk(this, node->targetExp);
    // Each argument keeps its expression in the member exp, so walkEach does not fit. The loop
    // follows the same scheme, with an index and a fresh size on each pass, and an argument whose
    // exp is empty is skipped by walk.
    for (std::size_t i = 0; i < node->args.size(); ++i)
        walk(this, node->args[i].exp);
}

void ParsedObjectVisitor::visit(IndexedAccessExpression* node)
{
    walk(this, node->targetExp);
    walkEach(this, node->indexes);
}

void ParsedObjectVisitor::visit(CartesianProductExpression* node)
{
    walkEach(this, node->operands);
}

void ParsedObjectVisitor::visit(SummationExpression* node)
{
    walkEach(this, node->operands);
}

void ParsedObjectVisitor::visit(MultiplicationExpression* node)
{
    walkEach(this, node->operands);
}

void ParsedObjectVisitor::visit(Statements* node)
{
    walkEach(this, node->statements);
}

void ParsedObjectVisitor::visit(EvalStatement* node)
{
    walk(this, node->exp);
}

void ParsedObjectVisitor::visit(ReturnStatement* node)
{
    walk(this, node->exp);
}

void ParsedObjectVisitor::visit(SourceStatement* node)
{
    walk(this, node->exp);
}

void ParsedObjectVisitor::visit(DescribeStatement* node)
{
    walk(this, node->exp);
}

void ParsedObjectVisitor::visit(EmptyStatement*) {}

void ParsedObjectVisitor::visit(BreakStatement*) {}

void ParsedObjectVisitor::visit(ContinueStatement*) {}

void ParsedObjectVisitor::visit(SkipStatement*) {}

void ParsedObjectVisitor::visit(ProtectStatement* node)
{
    walk(this, node->expId);
    walk(this, node->reason);
}

void ParsedObjectVisitor::visit(UnprotectStatement* node)
{
    walk(this, node->expId);
}

void ParsedObjectVisitor::visit(CiaoOrQuitStatement*) {}

// Both sides are walked alike, so a visitor that must tell the assigned expression from the value
// has to override this overload.
void ParsedObjectVisitor::visit(AssignmentStatement* node)
{
    walk(this, node->leftExp);
    walk(this, node->rightExp);
}

// Both blocks are walked, one after the other; the walk follows the structure of the tree, not the
// path that execution would take.
void ParsedObjectVisitor::visit(TryStatement* node)
{
    walk(this, node->tryStatements);
    walk(this, node->uponErrorStatements);
}

void ParsedObjectVisitor::visit(Identifier*) {}

void ParsedObjectVisitor::visit(FullyQualifiedIdentifier*) {}

// Accepting a declaration directly does not reach its indexRanges; visit(RingDefinition*) walks
// those itself.
void ParsedObjectVisitor::visit(IndeterminateDeclaration*) {}

void ParsedObjectVisitor::visit(RingDefinition* node)
{
    walk(this, node->baseRing);
    walk(this, node->characteristic);
    // The declarations themselves are not accepted: only their index expressions are walked.
    for (std::size_t i = 0; i < node->indeterminates.size(); ++i) {
        // The counted copy keeps the declaration alive through the inner loop even if a visitor
        // changes node->indeterminates. It is dereferenced without a test, so the vector must hold
        // no empty pointers.
        const boost::intrusive_ptr<IndeterminateDeclaration> declaration = node->indeterminates[i];
        // With two ranges the order is first and second of range 0, then first and second of range
        // 1. An empty half is skipped by walk.
        for (std::size_t r = 0; r < declaration->indexRanges.size(); ++r) {
            walk(this, declaration->indexRanges[r].first);
            walk(this, declaration->indexRanges[r].second);
        }
    }
}

void ParsedObjectVisitor::visit(RingAssignStatement* node)
{
    walk(this, node->leftExp);
    walk(this, node->ringDefinition);
}

void ParsedObjectVisitor::visit(FieldAccessExpression* node)
{
    walk(this, node->targetExp);
}

void ParsedObjectVisitor::visit(RecordExpression* node)
{
    // Only the second half of each field is walked; a visitor that needs the first half must
    // override this overload and read it from the node.
    for (std::size_t i = 0; i < node->fields.size(); ++i)
        walk(this, node->fields[i].second);
}

void ParsedObjectVisitor::visit(UseStatement* node)
{
    walk(this, node->expId);
    walk(this, node->ringDefinition);
}

void ParsedObjectVisitor::visit(TimeStatement* node)
{
    walk(this, node->stmt);
}

// Each child is walked once, however often the loop would run, and an empty stepExp is skipped.
void ParsedObjectVisitor::visit(ForStatement* node)
{
    walk(this, node->beginExp);
    walk(this, node->endExp);
    walk(this, node->stepExp);
    walk(this, node->body);
}

void ParsedObjectVisitor::visit(ForeachStatement* node)
{
    walk(this, node->inExp);
    walk(this, node->body);
}

void ParsedObjectVisitor::visit(WhileStatement* node)
{
    walk(this, node->exp);
    walk(this, node->body);
}

// The body comes before the condition here, unlike in WhileStatement, to keep to source order.
void ParsedObjectVisitor::visit(RepeatUntilStatement* node)
{
    walk(this, node->body);
    walk(this, node->exp);
}

void ParsedObjectVisitor::visit(IfStatement* node)
{
    for (std::size_t i = 0; i < node->branches.size(); ++i) {
        // The pair is copied, so both halves stay alive and belong together even if visiting the
        // first one changes node->branches. A branch with an empty first half still has its second
        // half walked.
        const auto branch = node->branches[i];
        walk(this, branch.first);
        walk(this, branch.second);
    }
}

void ParsedObjectVisitor::visit(UsingStatement* node)
{
    walk(this, node->ringExp);
    walk(this, node->body);
}

void ParsedObjectVisitor::visit(AliasStatement*) {}

void ParsedObjectVisitor::visit(BlockStatement* node)
{
    walk(this, node->body);
}

void ParsedObjectVisitor::visit(FunctionDeclaration* node)
{
    walk(this, node->statements);
}

void ParsedObjectVisitor::visit(DefineStatement* node)
{
    walk(this, node->expId);
    walk(this, node->fnDecl);
}

void ParsedObjectVisitor::visit(LambdaExpression* node)
{
    walk(this, node->fnDecl);
}

void ParsedObjectVisitor::visit(PackageStatement* node)
{
    walk(this, node->statements);
}

// The printed expressions come first and onExp last; an empty onExp is skipped.
void ParsedObjectVisitor::visit(PrintStatement* node)
{
    walkEach(this, node->exps);
    walk(this, node->onExp);
}

void ParsedObjectVisitor::visit(HelpStatement*) {}

void ParsedObjectVisitor::visit(BackwardCompatibleExp* node)
{
    walk(this, node->innerExp);
}

void ParsedObjectVisitor::visit(IsDefinedExp* node)
{
    walk(this, node->expId);
}

} // namespace Zarta::AST

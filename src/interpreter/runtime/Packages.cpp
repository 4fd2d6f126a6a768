// Packages of the language: the package value, the Package statement, the top-level functions
// list and the printing of tagged values through printing procedures.
#include "runtime/Packages.h"

#include "core/FrontEndAssert.h"
#include "core/OutputStream.h"
#include "core/ValuesContainers.h"
#include "runtime/CheckNames.h"
#include "runtime/Evaluation.h"
#include "runtime/Functions.h"
#include "runtime/Interpreter.h"
#include "runtime/LeftValues.h"

#include <set>
#include <utility>

namespace Zarta::InterpreterNS {

namespace {

// Running a Package statement turns it into top-level variables: the package value under its own
// name, one slot per member under the prefixed name, and one short name per accepted export that
// refers to the member's slot. The package value records the indices of member and export slots,
// and that list is what lets a later definition with the same name empty them first. Slot flags
// carry state between the parts: they decide whether an export is refused and what the list of
// top-level functions shows as exported. Tagged values are printed by finding a record of
// procedures through the same prefixed names and calling the matching field.
const std::string ownedByPackage = "Owned by package ";

// The package value held by a top-level slot, or null.
const PackageValue* packageIn(const VariableSlot& slot)
{
    // A slot may be empty or hold a place, which is not a RightValue, so both are ruled out before
    // the static_cast below; the type index then justifies the second cast.
    if (!slot.value || isPlace(slot.value.get()))
        return nullptr;
    const auto& value = static_cast<const RightValue&>(*slot.value);
    if (value.getTypeIndex() != static_cast<std::int32_t>(ValueType::PACKAGE))
        return nullptr;
    return static_cast<const PackageValue*>(&value);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The package value

PackageValue::PackageValue(boost::intrusive_ptr<AST::PackageStatement> statement)
    : myStatement(std::move(statement)), myName(myStatement->pkgName), myPrefix(myName + ".")
{}

PackageValue::~PackageValue() = default;

bool PackageValue::exports(const std::string& name) const
{
    // Compares the lexemes as written in the statement, so this tells what the package asks to
    // export, not whether the export was accepted.
    for (const LexerNS::Token& token : myStatement->exports)
        if (token.getLexeme() == name)
            return true;
    return false;
}

std::ostream& PackageValue::dump(std::ostream& out) const
{
    return out << myName;
}

const TypeValuePtr& PackageValue::getType() const
{
    return TypeValue::get(ValueType::PACKAGE);
}

void PackageValue::describe(const OutputStreamPtr& stream) const
{
    // NB: the statement's defined names hold its variables too, which are no members here.
    std::set<std::string> functions;
    // Only Define statements count as members here. The set sorts the names and drops repeats,
    // which gives the byte-wise order of the listing.
    for (const boost::intrusive_ptr<AST::Statement>& member : myStatement->statements->statements)
        if (const auto* define = dynamic_cast<const AST::DefineStatement*>(member.get()))
            functions.insert(define->name);
    // The test looks at functions alone, so a package holding just variables is described as empty
    // and its exports are not listed.
    if (functions.empty()) {
        stream->print("An empty package");
        stream->newline();
        return;
    }
    stream->print("The package " + myName + " has the following members:\n");
    for (const std::string& function : functions)
        stream->print("* " + myPrefix + function + "\n");
    if (!myStatement->exports.empty()) {
        stream->print("And exports the following ones:\n");
        std::set<std::string> exported;
        for (const LexerNS::Token& token : myStatement->exports)
            exported.insert(token.getLexeme());
        for (const std::string& name : exported)
            stream->print("* " + name + "\n");
    }
}

// ---------------------------------------------------------------------------------------------
// The Package statement

namespace {

// Empties the slots of the previous version of the package named like statement, after the
// redefinition warning.
void releasePreviousVersion(const AST::PackageStatement& statement, RuntimeEnvironment* runtimeEnv)
{
    // The lookup goes by name, so this must run before the new package value is stored under that
    // name; afterwards the old list of member slots could no longer be reached from here.
    const std::int32_t index = runtimeEnv->findTopLevelVariable(statement.pkgName);
    if (index < 0)
        return;
    const VariableSlot& slot = runtimeEnv->getTopLevelSlot(index);
    if (!slot.value)
        return;
    // Holding a counted reference keeps the old package value, and with it the list walked below,
    // alive while slots are emptied.
    const boost::intrusive_ptr<PackageValue> previous(const_cast<PackageValue*>(packageIn(slot)));
    ZARTA_FRONT_END_ASSERT_NAMED(previous != nullptr, "boost::dynamic_pointer_cast<PackageValue>");
    runtimeEnv->reportWarning("Redefinition of package " + statement.pkgName,
                              statement.beginSourcePosition, statement.pkgToken.getEnd());
    for (const std::int32_t member : previous->getMemberSlots()) {
        VariableSlot& memberSlot = runtimeEnv->getTopLevelSlot(member);
        // The slot is emptied but its name and index remain. A member that the new version lacks
        // therefore stays as a name without a value, which lookups have to treat like a missing
        // variable.
        memberSlot.value.reset();
        // Clearing the flags drops protection and export marks along with the value. When the new
        // version exports F again, defineExport finds neither PACKAGE_EXPORT nor a value in the
        // old slot, and so gives neither an error nor a warning.
        memberSlot.flags = 0;
    }
}

// The package that exports name, other than package: the first in top-level slot order.
const PackageValue* exporterOf(const std::string& name, const PackageValue& package,
                               RuntimeEnvironment* runtimeEnv)
{
    for (const VariableSlot& slot : runtimeEnv->getTopLevelFrame()->varSlots) {
        const PackageValue* candidate = packageIn(slot);
        // The package being defined is already in its own slot and lists the name too, so it has
        // to be skipped by address for the message to name another one.
        if (candidate != nullptr && candidate != &package && candidate->exports(name))
            return candidate;
    }
    return nullptr;
}

// Makes the short name of export stand for the package's variable of the same name.
void defineExport(const LexerNS::Token& token, PackageValue& package,
                  RuntimeEnvironment* runtimeEnv)
{
    Interpreter& interpreter = *runtimeEnv->getInterpreter();
    const std::string name = token.getLexeme();
    const std::int32_t existing = runtimeEnv->findTopLevelVariable(name);
    if (existing >= 0) {
        const VariableSlot& slot = runtimeEnv->getTopLevelSlot(existing);
        // Protection is tested first, then an earlier export, and only then an ordinary variable.
        // The first two report an error and leave the existing slot untouched; returning here
        // skips just this export, and the caller goes on with the next.
        if (slot.isProtected()) {
            interpreter.reportError("Cannot export the name \"" + name +
                                        "\" because there is a top-level protected variable with "
                                        "the same name",
                                    token.getBegin(), token.getEnd());
            return;
        }
        if ((slot.flags & VariableSlot::PACKAGE_EXPORT) != 0) {
            const PackageValue* other = exporterOf(name, package, runtimeEnv);
            ZARTA_FRONT_END_ASSERT_NAMED(other != nullptr, "exporter");
            interpreter.reportError("Cannot export the name \"" + name +
                                        "\" because the same name was already exported by "
                                        "package " +
                                        other->getName(),
                                    token.getBegin(), token.getEnd());
            return;
        }
        // NB: a user's variable of that name is replaced, which the user should hear of.
        if (slot.value)
            runtimeEnv->reportWarning("The export of \"" + name + "\" by package " +
                                          package.getName() +
                                          " replaces the top-level variable with the same name",
                                      token.getBegin(), token.getEnd());
    }
    // For package $p and export F this looks up "$p.F", so the package's members must have been
    // defined before any export is handled.
    const std::int32_t member = runtimeEnv->findTopLevelVariable(package.getPrefix() + name);
    ZARTA_FRONT_END_ASSERT_NAMED(member >= 0, "exported member");
    // The short name first gets a void value, because the reference stored below needs nothing
    // from this slot but its index. Recording the index among the member slots makes a
    // redefinition empty the short name too.
    const std::int32_t index =
        runtimeEnv->defineTopLevelVariable(name, voidValue(), VariableSlot::PACKAGE_EXPORT);
    package.addMemberSlot(index);
    const boost::intrusive_ptr<AST::Identifier> identifier(new AST::Identifier(token));
    // The identifier is bound directly to the member's top-level index, so the short name refers
    // to the member's slot and not to a copy of its value. An exported variable can thus be
    // defined here while its initial value is still to be evaluated.
    identifier->varData = AST::VarData(AST::StaticEnv::TOP_LEVEL, member, false, false, false);
    runtimeEnv->getTopLevelSlot(index).value = new VariableName(
        runtimeEnv, FramePointer(runtimeEnv->getTopLevelFrame()), member, identifier);
    // The mark goes on the member's slot, not on the short name's, since getTopLevelFunctions
    // reads it from the slot that holds the function itself.
    runtimeEnv->getTopLevelSlot(member).flags |= VariableSlot::EXPORTED_MEMBER;
}

} // namespace

ExecStatus executePackage(const AST::PackageStatement& statement, RuntimeEnvironment* runtimeEnv)
{
    const std::string& name = statement.pkgName;
    releasePreviousVersion(statement, runtimeEnv);
    // NB: the tree is not const, only the execution's view of it; the resolver rewrites the
    // package's calls of its own functions once, before they first run.
    auto& tree = const_cast<AST::PackageStatement&>(statement);
    // The package value shares ownership of the tree, which keeps the statement's members and
    // exports available to describe and exports later on.
    const boost::intrusive_ptr<PackageValue> package(new PackageValue(&tree));
    const std::int32_t packageSlot =
        runtimeEnv->defineTopLevelVariable(name, package, VariableSlot::SYSTEM_PROTECTED);
    runtimeEnv->getTopLevelSlot(packageSlot).protectionReason = ownedByPackage + name;

    ResolvePackageNamesVisitor resolver(statement);
    // Initial values are put off until the members and exports exist, so an initialiser may call a
    // function defined further down in the package. The raw pointers stay valid because the
    // package value owns the tree.
    std::vector<std::pair<std::string, AST::Expression*>> initialisers;
    for (const boost::intrusive_ptr<AST::Statement>& member : tree.statements->statements) {
        // An alias makes no top-level variable, so it leaves no slot to record.
        if (dynamic_cast<const AST::AliasStatement*>(member.get()) != nullptr)
            continue;
        // A variable starts as void and without protection flags, unlike the functions below,
        // which are defined as SYSTEM_PROTECTED.
        if (auto* assignment = dynamic_cast<AST::AssignmentStatement*>(member.get())) {
            const auto* target = dynamic_cast<const AST::Identifier*>(assignment->leftExp.get());
            ZARTA_FRONT_END_ASSERT_NAMED(target != nullptr, "package variable");
            const std::string variable = package->getPrefix() + target->identifier;
            package->addMemberSlot(runtimeEnv->defineTopLevelVariable(variable, voidValue(), 0));
            initialisers.emplace_back(variable, assignment->rightExp.get());
            continue;
        }
        auto* define = dynamic_cast<AST::DefineStatement*>(member.get());
        ZARTA_FRONT_END_ASSERT_NAMED(define != nullptr, "package member");
        define->fnDecl->accept(&resolver);
        const boost::intrusive_ptr<UserDefinedFunction> function(
            new UserDefinedFunction(runtimeEnv, define->fnDecl));
        const std::int32_t index = runtimeEnv->defineTopLevelVariable(
            package->getPrefix() + define->name, function, VariableSlot::SYSTEM_PROTECTED);
        runtimeEnv->getTopLevelSlot(index).protectionReason = ownedByPackage + name;
        package->addMemberSlot(index);
    }
    // Exports come after the loop because defineExport asserts that the prefixed member is already
    // there.
    for (const LexerNS::Token& token : statement.exports)
        defineExport(token, *package, runtimeEnv);
    for (const auto& [variable, initialiser] : initialisers) {
        initialiser->accept(&resolver);
        // An error thrown here leaves the loop: earlier variables keep their values, while this
        // one and those after it remain void.
        const RightValuePtr value = evalRightValue(*initialiser, runtimeEnv);
        runtimeEnv->defineTopLevelVariable(variable, value, 0);
    }
    return ExecStatus::Normal;
}

// ---------------------------------------------------------------------------------------------
// The list of top-level functions

boost::intrusive_ptr<ListValue> RuntimeEnvironment::getTopLevelFunctions() const
{
    const boost::intrusive_ptr<ListValue> functions(new ListValue());
    const std::vector<VariableSlot>& slots = getTopLevelFrame()->varSlots;
    for (const auto& [name, index] : myTopLevelNames) {
        const VariableSlot& slot = slots[static_cast<std::size_t>(index)];
        // The short name of an exported function holds a VariableName and not a function, so it
        // gets no record. An exported F of $p is listed once, as "$p.F" with IsExported true.
        if (!slot.value || isPlace(slot.value.get()))
            continue;
        // NB: every function value counts, ring homomorphisms (of type RINGHOM) included.
        if (dynamic_cast<const FunctionValue*>(slot.value.get()) == nullptr)
            continue;
        const boost::intrusive_ptr<RecordValue> record(new RecordValue());
        record->setField("Name", new StringValue(name));
        record->setField("IsExported",
                         BoolValue::fromBool((slot.flags & VariableSlot::EXPORTED_MEMBER) != 0));
        functions->addValue(record);
    }
    return functions;
}

// ---------------------------------------------------------------------------------------------
// Printing tagged values

std::string printingProcedurePrefix(const std::string& tag)
{
    // Searching backwards from position 0 can match only at the start, which makes this a plain
    // prefix test.
    if (tag.rfind("$TopLevel", 0) == 0)
        return std::string();
    // The first dot ends the package part: in "$p.Point" it is at index 2, and the three
    // characters "$p." are returned.
    const std::size_t dot = tag.find('.');
    ZARTA_FRONT_END_ASSERT_NAMED(dot != std::string::npos, "dotPos!=tag.npos");
    return tag.substr(0, dot + 1);
}

void printTagged(RuntimeEnvironment& runtimeEnv, const TaggedValue& value,
                 const OutputStreamPtr& stream, const LexerNS::SourceRange& expression)
{
    const std::string& tag = value.getTag();
    // The tag "$p.Point" gives the field "Point" of the variable "$p.PrintTagged", and
    // "$TopLevel.Point" gives the same field of plain "PrintTagged". A tag without a dot is used
    // whole as the field name and must not reach printingProcedurePrefix, which asserts that there
    // is a dot.
    const std::size_t dot = tag.find('.');
    const std::string tagName = dot == std::string::npos ? tag : tag.substr(dot + 1);
    const std::string variable =
        (dot == std::string::npos ? std::string() : printingProcedurePrefix(tag)) + "PrintTagged";
    // Each fallback below returns through this, so an unusable procedure costs a warning and the
    // tag, but the value is still printed.
    const auto untag = [&](const std::string& why) {
        runtimeEnv.reportWarning(why + ", so I'm implicitly untagging the value",
                                 expression.beginSourcePosition, expression.endSourcePosition);
        stream->printValue(runtimeEnv, value.untagged(), expression);
    };

    const std::int32_t index = runtimeEnv.findTopLevelVariable(variable);
    const VariableSlot* slot = index < 0 ? nullptr : &runtimeEnv.getTopLevelSlot(index);
    // A name can exist with an empty slot, for instance after a redefinition of its package
    // without that member, so finding the index is not enough.
    if (slot == nullptr || !slot->value)
        return untag("Cannot find \"" + variable + "\"");
    // The slot may hold a reference instead of a record, as when PrintTagged is the short name of
    // an export, so the value behind it is fetched before its type is tested.
    const RightValuePtr procedures = slot->value->asRightValue();
    if (procedures->getTypeIndex() != static_cast<std::int32_t>(ValueType::RECORD))
        return untag("The variable \"" + variable + "\" is not a record");
    const RightValuePtr field = static_cast<const RecordValue&>(*procedures).getField(tagName);
    if (!field)
        return untag("The variable \"" + variable + "\" does not contain a field named \"" +
                     tagName + "\"");
    const std::string qualified = variable + "." + tagName;
    const auto* function = dynamic_cast<const FunctionValue*>(field.get());
    if (function == nullptr)
        return untag(qualified + " does not contain a function");
    // The two arguments are the output stream and the untagged value, in that order.
    if (!function->canBeCalledWith(2))
        return untag("The function " + qualified + " cannot receive two arguments");
    if (const auto* user = dynamic_cast<const UserDefinedFunction*>(function)) {
        const std::vector<AST::Param>& params = user->getDeclaration().params;
        // By-ref parameters are refused because the arguments passed below are ready values and
        // not variables. The size is tested as well, in case a function that accepts two arguments
        // declares fewer parameters.
        for (std::size_t i = 0; i < params.size() && i < 2; ++i)
            if (params[i].byRef)
                return untag("The function " + qualified + " expects a by-ref argument");
    }

    const LexerNS::SourcePosition& begin = expression.beginSourcePosition;
    const LexerNS::SourcePosition& end = expression.endSourcePosition;
    // The call is built as a syntax tree whose function and arguments are values already at hand.
    // They all carry the position of the printed expression, since the procedure call has no
    // source text of its own.
    std::vector<AST::Argument> arguments;
    arguments.push_back(AST::Argument{false, new FakeExpression(stream, begin, end), true});
    arguments.push_back(
        AST::Argument{false, new FakeExpression(value.untagged(), begin, end), true});
    const boost::intrusive_ptr<AST::InvocationExpression> call(new AST::InvocationExpression(
        new FakeExpression(field, begin, end), nullptr, std::move(arguments), end, std::string()));
    const ValuePtr result = evalWithDebugHook(*call, &runtimeEnv);
    // The result can be checked only after the procedure has run, so whatever it wrote to the
    // stream comes before this error.
    if (!isVoid(result.get()))
        throw RuntimeException("Printing-procedures must not return any value", expression);
}

void RuntimeEnvironment::printTaggedValue(const OutputStreamPtr& stream, const TaggedValue& value,
                                          const LexerNS::SourceRange& expression)
{
    printTagged(*this, value, stream, expression);
}

} // namespace Zarta::InterpreterNS

// The grammar rules of fn-proc definitions (Define and Lambda) and of package declarations.
#include "frontend/Parser.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Zarta::ParserNS {

using LexerNS::Token;
using LexerNS::TokenType;

namespace {

// Accepts the keyword that closes a construct: the proper one silently, End with a level-2
// warning naming the proper one. Any other token is given back and reported as unexpected.
Token acceptClosingKeyword(Parser& parser, TokenType closer, const std::string& closerName)
{
    // The token is read here, unlike the variant in the compound-statement rules that takes one
    // already read, because no caller in these rules needs to look at the closing keyword first.
    const Token token = parser.readToken();
    if (token.getType() == LexerNS::TT_END) {
        parser.reportWarning("Interpreting End as " + closerName, token.getBegin(), token.getEnd(),
                             2);
        // The End token itself is returned, so the caller's node ends where End ends, just as it
        // would with the proper keyword.
        return token;
    }
    if (token.getType() == closer)
        return token;
    // The token goes back before the throw, so whoever handles the exception can still read it. It
    // may be the closer of an enclosing construct, which would be lost if it stayed consumed.
    parser.ungetToken(token);
    throw UnexpectedTokenException(closer, token);
}

// Sets the name of the package being declared for its lifetime. NB: the previous name comes
// back afterwards rather than an empty one, so that a misplaced package parsed inside another
// package's member does not make the outer package's later "$" look like one outside a package.
class CurrentPackageGuard
{
public:
    // The previous name is copied in the initializer list, before the body replaces it. Reading it
    // after setCurrentPackageName would save the new name and the destructor would restore
    // nothing.
    CurrentPackageGuard(Parser& parser, const std::string& name)
        : myParser(parser), myPreviousName(parser.getCurrentPackageName())
    {
        myParser.setCurrentPackageName(name);
    }
    // Restoring in the destructor covers the exits by exception too, such as a missing EndPackage,
    // so a failed package does not leave its name behind for the code parsed after it.
    ~CurrentPackageGuard() { myParser.setCurrentPackageName(myPreviousName); }
    // A copy would restore the saved name a second time, at the end of its own lifetime, possibly
    // while another package is being parsed.
    CurrentPackageGuard(const CurrentPackageGuard&) = delete;
    CurrentPackageGuard& operator=(const CurrentPackageGuard&) = delete;

private:
    // This is a plain reference, so the guard must not outlive the parser; it is meant to be a
    // local variable of a grammar rule.
    Parser& myParser;
    const std::string myPreviousName;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Fn-procs

// define -> "Define" identifier fnProcDeclaration ("EndDefine" | "End")
boost::intrusive_ptr<AST::DefineStatement> Parser::parseDefine(const Token& keyword)
{
    const NestingGuard nesting(*this, keyword);
    const Token name = expect(LexerNS::TT_IDENTIFIER);
    const std::string fnName = name.getLexeme();
    // The scope must be open before the parameters are parsed: the variadic flag, the names
    // assigned and called and the return flag are all read from the innermost ScopeData. Being
    // declared before the block guard, it is also destroyed after it.
    const ScopeDataGuard scope(*this, ScopeData::ST_DEFINE);
    const BlockGuard block(*this, "Define", false);

    // Parsing and completion are two steps that share this scope. The first builds the parameters,
    // imports and body; the second turns the names gathered on the way into local slots and
    // implicit imports, so it cannot run before the body has been read.
    const boost::intrusive_ptr<AST::FunctionDeclaration> declaration =
        parseFnProcDeclaration(fnName);
    completeFnProcDeclaration(*declaration, fnName);
    const Token closer = acceptClosingKeyword(*this, LexerNS::TT_ENDDEFINE, "EndDefine");

    // A variadic fn-proc sees its arguments as the local ARGV, which its own name would hide.
    if (declaration->hasVariableNumberOfArgs && fnName == "ARGV")
        reportError("An fn-proc with a variable named of arguments cannot be called ARGV",
                    name.getBegin(), name.getEnd());

    // Constructs nested in the body, such as a Lambda, open scopes of their own. Finding a Define
    // scope on top here confirms that they were closed again and that the data used above belonged
    // to this fn-proc.
    ZARTA_FRONT_END_ASSERT_NAMED(getScopeData().type == ScopeData::ST_DEFINE,
                                 "this->scopeDataStack.top().type==ScopeData::ST_DEFINE");
    return new AST::DefineStatement(keyword.getBegin(), closer.getEnd(), new AST::Identifier(name),
                                    declaration);
}

// lambda -> "Lambda" fnProcDeclaration ("EndLambda" | "End")
boost::intrusive_ptr<AST::LambdaExpression> Parser::parseLambda(const Token& keyword)
{
    // This follows the same sequence as parseDefine: open the scope, parse the declaration,
    // complete it, accept the closer. Changes to the order of these steps have to be made in both.
    const NestingGuard nesting(*this, keyword);
    const ScopeDataGuard scope(*this, ScopeData::ST_LAMBDA);
    const BlockGuard block(*this, "Lambda", false);

    // A name written before "(" is dropped after the error, so that the rest still parses.
    const Token next = readToken();
    // The reported range runs from the Lambda keyword to the end of the stray name. Any other
    // token is given back, since parseFnProcDeclaration expects to read the opening parenthesis
    // itself.
    if (next.getType() == LexerNS::TT_IDENTIFIER)
        reportError("Unexpected identifier; lambda expressions define anonymous fn-procs",
                    keyword.getBegin(), next.getEnd());
    else
        ungetToken(next);

    const boost::intrusive_ptr<AST::FunctionDeclaration> declaration = parseFnProcDeclaration("");
    completeFnProcDeclaration(*declaration, "");
    const Token closer = acceptClosingKeyword(*this, LexerNS::TT_ENDLAMBDA, "EndLambda");

    ZARTA_FRONT_END_ASSERT_NAMED(getScopeData().type == ScopeData::ST_LAMBDA,
                                 "this->scopeDataStack.top().type==ScopeData::ST_LAMBDA");
    return new AST::LambdaExpression(keyword.getBegin(), closer.getEnd(), declaration);
}

// fnProcDeclaration -> "(" ( "..." | parameters ) ")" { imports } statements
boost::intrusive_ptr<AST::FunctionDeclaration>
Parser::parseFnProcDeclaration(const std::string& fnName)
{
    // The caller must already have opened the Define or Lambda scope, because the flags used below
    // are kept there and not passed as arguments. The result has no locals computed yet;
    // completeFnProcDeclaration adds them.
    const Token openParen = expect(LexerNS::TT_OPEN_PAREN);
    std::vector<AST::Param> params;
    // It stays 0 for a variadic fn-proc, whose parameter list is empty as well, so the variadic
    // flag is what tells it from one declared with "()".
    std::int32_t nMandatoryParams = 0;
    std::set<std::string> paramNames;

    const Token first = readToken();
    if (first.getType() == LexerNS::TT_DOTDOTDOT) {
        // The arguments of a variadic fn-proc arrive as the list ARGV.
        getScopeData().hasVariableNumberOfArgs = true;
        // ARGV is entered as if it were a parameter name, so that parseImports reports an import
        // called ARGV as a conflict. It is not added to params.
        paramNames.insert("ARGV");
    } else {
        ungetToken(first);
        params = parseFnProcParameters(nMandatoryParams, paramNames);
    }
    // After "..." the next token has to be the closing parenthesis, so "..." cannot be mixed with
    // named parameters. The token is kept because the body is parsed starting from it.
    const Token closeParen = expect(LexerNS::TT_CLOSED_PAREN);

    std::vector<AST::Import> imports;
    // Imports are read after the parameters because each imported name is checked against
    // paramNames, and before the body because import clauses are accepted only ahead of the first
    // statement.
    parseImports(fnName, paramNames, imports);
    const boost::intrusive_ptr<AST::Statements> body = parseStatements(closeParen);

    // Read after the body, which is where Return statements set the flag.
    const ScopeData& sd = getScopeData();
    return new AST::FunctionDeclaration(openParen.getBegin(), sd.returnWithValueFound,
                                        sd.hasVariableNumberOfArgs, nMandatoryParams,
                                        std::move(params), std::move(imports), body);
}

// parameters -> [ parameter { "," parameter } [ "," ] ]
// parameter -> identifier | "Ref" identifier | "Var" identifier | "Opt" identifier
std::vector<AST::Param> Parser::parseFnProcParameters(std::int32_t& nMandatoryParams,
                                                      std::set<std::string>& paramNames)
{
    // For "(a, Ref b, Opt c)" the result has three entries and nMandatoryParams grows by 2: a and
    // b are counted, c is not. The closing parenthesis is left unread for the caller on both ways
    // out of the loop.
    std::vector<AST::Param> params;
    bool optionalSeen = false;
    for (;;) {
        const Token token = readToken();
        const TokenType type = token.getType();
        // This test sits at the top of the loop, so it accepts both an empty list and a trailing
        // comma: in "(a, )" the comma starts another round, which then finds the parenthesis.
        if (type == LexerNS::TT_CLOSED_PAREN) {
            ungetToken(token);
            return params;
        }

        // It stays false for a mandatory parameter rejected after an optional one. Such a
        // parameter is neither stored nor counted, which keeps the mandatory parameters at the
        // front of the list.
        bool haveParam = false;
        AST::Param param{"", false, false};
        // It starts as the current token, which is right for a bare identifier, and is replaced by
        // the name after Opt, Ref or Var, so that a duplicate is reported at the name and not at
        // the keyword.
        Token nameToken = token;
        if (type == LexerNS::TT_IDENTIFIER) {
            if (optionalSeen) {
                reportError("Mandatory parameters cannot follow optional ones", token.getBegin(),
                            token.getEnd());
            } else {
                param.name = token.getLexeme();
                ++nMandatoryParams;
                haveParam = true;
            }
        } else if (type == LexerNS::TT_OPT) {
            nameToken = expect(LexerNS::TT_IDENTIFIER);
            param.name = nameToken.getLexeme();
            param.opt = true;
            optionalSeen = true;
            haveParam = true;
        } else if (type == LexerNS::TT_REF || type == LexerNS::TT_VAR) {
            // Var is only a warning and then takes the same path as Ref, so the resulting
            // parameter has byRef set in both cases.
            if (type == LexerNS::TT_VAR)
                reportWarning("Interpreting Var as Ref (use the latter one to avoid this warning)",
                              token.getBegin(), token.getEnd(), 1);
            if (optionalSeen) {
                // NB: the name after Ref stays unread, so the parameter list ends at it.
                reportError("Mandatory parameters cannot follow optional ones", token.getBegin(),
                            token.getEnd());
            } else {
                nameToken = expect(LexerNS::TT_IDENTIFIER);
                param.name = nameToken.getLexeme();
                param.byRef = true;
                ++nMandatoryParams;
                haveParam = true;
            }
        } else {
            throw UnexpectedTokenException("Expecting an identifier or a closed round parenthesis",
                                           token);
        }

        if (haveParam) {
            if (!paramNames.insert(param.name).second)
                reportError("Duplicated parameter name", nameToken.getBegin(), nameToken.getEnd());
            // A duplicated name is still stored after its error, so positions in params keep
            // matching the source. The token positions were taken from nameToken, which leaves
            // param free to be moved.
            params.push_back(std::move(param));
        }

        const Token next = readToken();
        if (next.getType() != LexerNS::TT_COMMA) {
            ungetToken(next);
            return params;
        }
    }
}

// imports -> { ( "TopLevel" | "ImportByRef" | "ImportByValue" ) identifier { "," identifier } ";" }
void Parser::parseImports(const std::string& fnName, const std::set<std::string>& paramNames,
                          std::vector<AST::Import>& imports)
{
    // The set lives across all clauses of the fn-proc, so a name imported once as TopLevel and
    // again as ImportByValue is reported as a duplicate too.
    std::set<std::string> importedNames;
    // By-value imports are numbered separately from the others and across clauses: "ImportByValue
    // a, b; TopLevel f; ImportByValue c;" gives a 0, b 1 and c 2, while f takes no number.
    std::int32_t byValueIndex = 0;
    for (;;) {
        const Token keyword = readToken();
        // No initial value is needed: each import keyword sets it, and any other token is given
        // back and ends the function, becoming the start of the body.
        std::int32_t kind;
        switch (keyword.getType()) {
        case LexerNS::TT_TOPLEVEL:
            kind = AST::Import::IT_TOPLEVEL;
            break;
        case LexerNS::TT_IMPORTBYREF:
            kind = AST::Import::IT_BYREF;
            break;
        case LexerNS::TT_IMPORTBYVALUE:
            kind = AST::Import::IT_BYVALUE;
            break;
        default:
            ungetToken(keyword);
            return;
        }

        for (;;) {
            const Token identifier = expect(LexerNS::TT_IDENTIFIER);
            const std::string name = identifier.getLexeme();
            // The checks are independent: one name can earn all three errors.
            if (kind == AST::Import::IT_BYVALUE && name == fnName)
                reportError("Importing by value the fn-proc name is not allowed",
                            identifier.getBegin(), identifier.getEnd());
            if (paramNames.count(name) != 0)
                reportError("The name conflicts with a parameter name", identifier.getBegin(),
                            identifier.getEnd());
            if (!importedNames.insert(name).second)
                reportError("Duplicated import", identifier.getBegin(), identifier.getEnd());

            // A name that failed a check is still added, so parsing goes on with the rest of the
            // clause. The last argument is false for imports written in the source;
            // completeFnProcDeclaration passes true for the ones it adds.
            AST::Import import(new AST::Identifier(identifier), name, kind, false);
            if (kind == AST::Import::IT_BYVALUE)
                import.byValueIndex = byValueIndex++;
            imports.push_back(std::move(import));

            const Token next = readToken();
            // Unlike a parameter list, an import list takes no trailing comma: after a comma the
            // loop goes straight back to expecting an identifier.
            if (next.getType() != LexerNS::TT_COMMA) {
                ungetToken(next);
                expectSemicolon(identifier.getEnd());
                break;
            }
        }
    }
}

void Parser::completeFnProcDeclaration(AST::FunctionDeclaration& declaration,
                                       const std::string& fnName)
{
    // The names come from the innermost scope, so this has to be called while the fn-proc's own
    // Define or Lambda scope is still open and after its body has been parsed.
    ScopeData& sd = getScopeData();
    ZARTA_FRONT_END_ASSERT_NAMED(sd.type == ScopeData::ST_DEFINE || sd.type == ScopeData::ST_LAMBDA,
                                 "sd.type==ScopeData::ST_DEFINE || sd.type==ScopeData::ST_LAMBDA");
    std::map<std::string, std::int32_t>& locals = declaration.locals;

    // The parameters take the first slots, in order; a repeated name keeps its first slot.
    if (declaration.hasVariableNumberOfArgs) {
        locals.emplace("ARGV", 0);
    } else {
        for (std::size_t a = 0; a < declaration.params.size(); ++a)
            locals.emplace(declaration.params[a].name, static_cast<std::int32_t>(a));
    }

    // A recursive call needs the fn-proc's own top-level name.
    if (!fnName.empty())
        sd.invokedNames.insert(fnName);

    // The names are collected before any implicit import is appended below, so the set holds just
    // the imports written in the source. Those win over both local slots and implicit imports.
    std::set<std::string> explicitImports;
    for (const AST::Import& import : declaration.imports)
        explicitImports.insert(import.name);

    // Assigned names become locals, numbered in name order after the parameters.
    for (const std::string& name : sd.assignedNames) {
        // Assigning to an imported name does not make it local, and assigning to a parameter
        // reuses the parameter's slot.
        if (explicitImports.count(name) != 0 || locals.count(name) != 0)
            continue;
        // The size before insertion is the next number. With parameters x and y and the assigned
        // names a, b and y, x and y hold 0 and 1, a gets 2, b gets 3 and y is skipped.
        const auto slot = static_cast<std::int32_t>(locals.size());
        locals.emplace(name, slot);
    }

    // Called names that are neither imported nor local come from the top level.
    for (const std::string& name : sd.invokedNames) {
        // This loop must follow the one for assigned names: a name that is both assigned and
        // called is in locals by now, so the call refers to the local and no top-level import is
        // made.
        if (explicitImports.count(name) != 0 || locals.count(name) != 0)
            continue;
        // There is no identifier node to pass, since the import does not appear in the source;
        // code that handles imports must allow for the null pointer.
        declaration.imports.emplace_back(nullptr, name, AST::Import::IT_TOPLEVEL, true);
    }
}

// ---------------------------------------------------------------------------------------------
// Packages

// package -> "Package" packageName { exports } { alias } { define | identifier ":=" expression ";"
//            | ";" } ( "EndPackage" | "End" )
// exports -> "Export" identifier { "," identifier } ";"
boost::intrusive_ptr<AST::PackageStatement> Parser::parsePackage(const Token& keyword)
{
    const NestingGuard nesting(*this, keyword);
    const Token packageName = expect(LexerNS::TT_PACKAGE_NAME);
    const std::string name = packageName.getLexeme();
    // Both name errors are reported without throwing, so the members are still parsed and their
    // own errors are found in the same run.
    if (name == "$")
        reportError("Invalid package name", packageName.getBegin(), packageName.getEnd());
    else if (name == "$TopLevel")
        reportError("Reserved package name", packageName.getBegin(), packageName.getEnd());

    const ScopeDataGuard scope(*this, ScopeData::ST_PACKAGE);
    const BlockGuard block(*this, "Package", false);
    const CurrentPackageGuard package(*this, name);

    // Exports come first, then aliases, then the other members in any mix.
    bool exportsAllowed = true;
    // The two flags only ever go from true to false. An accepted or misplaced alias ends the
    // exports; a Define or an assignment ends both. A lone semicolon changes neither.
    bool aliasesAllowed = true;
    // The vector keeps the tokens in source order, with the positions needed for later errors,
    // while the set beside it detects repeats.
    std::vector<Token> exports;
    std::set<std::string> exportedNames;
    std::set<std::string> aliasNames;
    std::set<std::string> definedNames;
    std::vector<boost::intrusive_ptr<AST::Statement>> members;

    // The initial value is a placeholder: the loop ends normally only through EndPackage or End,
    // and both set closer first.
    Token closer = keyword;
    for (bool inside = true; inside;) {
        const Token token = readToken();
        switch (token.getType()) {
        case LexerNS::TT_EXPORT: {
            if (!exportsAllowed)
                reportError("All exports must be declared at the beginning of the package",
                            token.getBegin(), token.getEnd());
            for (;;) {
                // A misplaced export is still read and collected after its error, so its name is
                // checked against the definitions like the others.
                const Token identifier = expect(LexerNS::TT_IDENTIFIER);
                if (exportedNames.insert(identifier.getLexeme()).second)
                    exports.push_back(identifier);
                else
                    reportError("Duplicated export", identifier.getBegin(), identifier.getEnd());
                const Token next = readToken();
                if (next.getType() != LexerNS::TT_COMMA) {
                    ungetToken(next);
                    expectSemicolon(identifier.getEnd());
                    break;
                }
            }
            break;
        }
        case LexerNS::TT_ALIAS: {
            const boost::intrusive_ptr<AST::Statement> statement = parseAlias(token);
            // Nothing comes back for a declaration rejected as a whole; its error is reported.
            if (!statement)
                break;
            const boost::intrusive_ptr<AST::AliasStatement> alias =
                AST::checkedPointerCast<AST::AliasStatement>(statement);
            // A misplaced alias is left out of members, so the aliases that are kept stand before
            // all other members.
            if (aliasesAllowed)
                members.push_back(alias);
            else
                reportError("All aliases must be declared at the beginning of the package, after "
                            "the export declarations (if any)",
                            alias->beginSourcePosition, alias->endSourcePosition);
            // A misplaced alias still claims its names, so that later members clash with them.
            for (const auto& binding : alias->bindings) {
                const AST::Identifier& aliasName = *binding.first;
                if (!aliasNames.insert(aliasName.identifier).second)
                    reportError("Duplicated alias", aliasName.beginSourcePosition,
                                aliasName.endSourcePosition);
            }
            exportsAllowed = false;
            break;
        }
        case LexerNS::TT_DEFINE: {
            const boost::intrusive_ptr<AST::DefineStatement> define = parseDefine(token);
            const AST::Identifier& defined = *define->expId;
            // The two checks are independent, and the Define joins members even if one fails. Its
            // name enters definedNames despite an alias clash, so exporting it does not cause a
            // second error.
            if (aliasNames.count(define->name) != 0)
                reportError("The function name conflicts with an alias",
                            defined.beginSourcePosition, defined.endSourcePosition);
            if (!definedNames.insert(define->name).second)
                reportError("The function name has been already used in this package",
                            defined.beginSourcePosition, defined.endSourcePosition);
            members.push_back(define);
            exportsAllowed = aliasesAllowed = false;
            break;
        }
        case LexerNS::TT_IDENTIFIER: {
            // The assignment sign must follow the name directly, so a target such as an indexed
            // access is refused here as a syntax error.
            expect(LexerNS::TT_ASSIGN);
            // The value and its semicolon are consumed before the name is checked, so a rejected
            // assignment leaves the parser at the next member.
            const boost::intrusive_ptr<AST::Expression> value = parseExpression();
            const Token semicolon = expectSemicolon(value->endSourcePosition);
            const boost::intrusive_ptr<AST::Identifier> variable = new AST::Identifier(token);
            if (aliasNames.count(variable->identifier) != 0)
                reportError("The variable name conflicts with an alias",
                            variable->beginSourcePosition, variable->endSourcePosition);
            else if (definedNames.insert(variable->identifier).second)
                members.push_back(
                    new AST::AssignmentStatement(variable, value, semicolon.getBegin()));
            else
                reportError("The variable name has been already used in this package",
                            variable->beginSourcePosition, variable->endSourcePosition);
            exportsAllowed = aliasesAllowed = false;
            break;
        }
        case LexerNS::TT_ENDPACKAGE:
            closer = token;
            inside = false;
            break;
        case LexerNS::TT_END:
            reportWarning("Interpreting End as EndPackage", token.getBegin(), token.getEnd(), 2);
            closer = token;
            inside = false;
            break;
        case LexerNS::TT_SEMICOLON:
            break;
        case LexerNS::TT_PACKAGE:
            // Throwing leaves the rule at once; the guards above then close the block and the
            // scope and restore the previous package name.
            throw UnexpectedTokenException("Package declarations cannot be nested", token);
        default:
            throw UnexpectedTokenException(
                "Package members can be Alias, Define and simple assignments", token);
        }
    }

    // A package without exports is valid, so this is a warning and not an error.
    if (exports.empty()) {
        reportWarning("No export declarations found inside the package declaration; no members "
                      "will be exported to top-level",
                      keyword.getBegin(), packageName.getEnd(), 2);
    } else {
        // An alias is no definition: the package would export a name it does not have.
        for (const Token& exported : exports) {
            // The check has to wait for the end of the package because exports precede the
            // definitions they name. With "Export f, g;" and only f defined, the error is reported
            // for g alone.
            const std::string exportedName = exported.getLexeme();
            if (definedNames.count(exportedName) == 0)
                reportError("Cannot find a definition for the exported name \"" + exportedName +
                                "\"",
                            exported.getBegin(), exported.getEnd());
        }
    }

    // The members are moved out here, and the exports and defined names just below, so none of the
    // three may be used afterwards; the export check above has to stay ahead of this.
    const boost::intrusive_ptr<AST::Statements> statements =
        new AST::Statements(packageName.getEnd(), std::move(members));
    return new AST::PackageStatement(keyword.getBegin(), closer.getEnd(), packageName, statements,
                                     std::move(exports), std::move(definedNames));
}

} // namespace Zarta::ParserNS

// The interpreter's read-parse loop: top-level statements one after another from one line
// provider, with the reporting of syntax errors and the recovery between statements.
#ifndef ZARTA_INTERPRETER_TOPLEVELREADER_H
#define ZARTA_INTERPRETER_TOPLEVELREADER_H

#include "core/Exceptions.h"
#include "core/LineProviders.h"
#include "frontend/AST.h"
#include "frontend/ErrorReporter.h"
#include "frontend/Lexer.h"
#include "frontend/Parser.h"
#include "frontend/ParserRecovery.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <functional>

namespace Zarta::InterpreterNS {

// Reads one input (the console, or one file being sourced) statement by statement and hands
// every statement that parsed without error to a handler, which checks names and executes it
// (the interpreter) or shows it (the terminal runner). Owns the input's lexer and parser.
//
// Per statement: the lexer's chain of lines is ended (and, for the console, the reporter's
// error and warning counts are cleared); one token is read, and the end of the input ends the
// loop; otherwise the token is given back and the parser's parseTopLevelStatement is called.
// A syntax error is reported through the lexer (without throwing) and the parser skips the
// rest of the failed statement when the error asks for it; a range at the end of the input is
// reported at the statement's last real input instead. A statement (there may be none) is
// handed over only when the reporter has counted no error.
//
// Console input, whose lexer throws its errors: an error found inside an open construct (the
// body or the header of an If, a loop, a Block, a Try, a Define and the like) skips the rest of
// the top-level statement, to the keyword that closes its outermost open construct or to the
// end of what the user typed, so that no statement from the middle of that construct runs.
//
// Typed input counts its errors per statement: a line of many statements that fail to parse
// (each abandoned at its first error, the next one beginning right after it) reports each of
// them and runs the statements after them, however many there are. Only a single statement
// that reaches "Too many errors, bailing out" drops the rest of its line; reading goes on with
// the next line.
//
// Script input, a file run as if it were typed: read as a file is, but with the counts cleared
// before each statement, so that every statement without errors of its own is handed over; a
// statement with too many errors is reported and the rest of it skipped.
//
// File input, whose lexer counts its errors and parses on: the counts are not cleared between
// statements, so after the first error the rest of the file is still parsed and its errors
// reported, but nothing more is handed over; a statement left open at the end of the file
// ends the reading with UnexpectedEndOfInput, and more than 14 errors with TooManyErrors.
//
// Used by one thread only.
class TopLevelReader
{
public:
    enum class InputKind
    {
        Console, // typed input: errors are thrown at once, counts cleared per statement
        File,    // a file being sourced: errors are counted, counts run on over the file
        Script   // a file run as typed input: errors are counted, counts cleared per statement
    };

    // What the handler asks the loop to do next.
    enum class HandlerResult
    {
        ReadOn,
        Stop,          // e.g. after Quit
        DropRestOfLine // the rest of the statement's last line is not read (after an interrupt)
    };

    // How reading ended, or that it may go on.
    enum class Outcome
    {
        ReadOn,               // readStatement only: one statement done, more input may follow
        EndOfInput,           // the input ended between statements
        Stopped,              // the handler returned Stop
        UnexpectedEndOfInput, // the input ended inside a statement (reported)
        TooManyErrors,        // file input only: "Too many errors, bailing out" (counted,
                              // left to the caller to report)
        InputFailed           // the line provider could not read on (reported)
    };

    // Receives each statement that parsed with no error counted; never an empty pointer. Its
    // exceptions are not caught: they leave readStatement and readAll unchanged.
    using StatementHandler =
        std::function<HandlerResult(const boost::intrusive_ptr<AST::Statement>&)>;

    // Builds the lexer (throwing its errors for Console input only) and the parser over it.
    // Preconditions (asserted by the lexer): both pointers are not empty.
    TopLevelReader(boost::intrusive_ptr<LexerNS::ErrorReporter> errorReporter,
                   boost::intrusive_ptr<LexerNS::LineProvider> lineProvider, InputKind inputKind,
                   bool warnAboutRemovableFeatures);

    // Reads, reports or hands over one top-level statement. Returns ReadOn when more input may
    // follow, otherwise how reading ended. Exceptions other than the front end's (those of the
    // handler, std::bad_alloc, ...) pass through.
    Outcome readStatement(const StatementHandler& handler);
    // readStatement until it returns anything but ReadOn, which is returned.
    Outcome readAll(const StatementHandler& handler);

    InputKind getInputKind() const { return myInputKind; }
    const boost::intrusive_ptr<LexerNS::Lexer>& getLexer() const { return myLexer; }
    const boost::intrusive_ptr<ParserNS::Parser>& getParser() const { return myParser; }
    const boost::intrusive_ptr<LexerNS::ErrorReporter>& getErrorReporter() const
    {
        return myLexer->getErrorReporter();
    }

private:
    // readStatement but for the rest of a typed line after a statement that bailed out.
    Outcome myReadStatement(const StatementHandler& handler);
    // Reports e over its range (moved off the end-of-input position onto the last real input
    // of the statement that began at statementStart), without throwing.
    void myReport(const LexerNS::ExceptionWithSourcePosition& e,
                  const LexerNS::SourcePosition& statementStart);
    // Skips the rest of the statement that began at statementStart and failed with e: for
    // console input inside an open construct the rest of the outermost one, otherwise, when e
    // asks for it, up to the start of the next statement.
    void myRecover(const LexerNS::ExceptionWithSourcePosition& e,
                   const LexerNS::SourcePosition& statementStart);

    const InputKind myInputKind;
    boost::intrusive_ptr<LexerNS::Lexer> myLexer;
    boost::intrusive_ptr<ParserNS::Parser> myParser;
    // The last typed statement already ended with "Too many errors, bailing out".
    bool myBailedOut = false;
};

} // namespace Zarta::InterpreterNS

#endif

// The debugger's controls, as a host (the IDE's buttons, the terminal's interrupt key) uses them
// from its own thread: pausing, the stepping commands that resume a paused interpreter, and the
// interrupt of a running computation.
#ifndef ZARTA_INTERPRETER_DEBUGGER_H
#define ZARTA_INTERPRETER_DEBUGGER_H

#include "runtime/Interpreter.h"

#include <boost/intrusive_ptr.hpp>

namespace Zarta::InterpreterNS {

// The commands of a debugger over one interpreter. Every command runs on the host's thread; the
// stepping commands act only while the interpreter is paused (IS_PAUSED), since only then may
// the host touch the frames, and do nothing otherwise.
class DebuggerControls
{
public:
    // Keeps interpreter alive while the controls exist.
    explicit DebuggerControls(boost::intrusive_ptr<Interpreter> interpreter);
    // Leaves interpreter's reference count alone, for a host whose interpreter another object
    // holds: interpreter must outlive the controls.
    explicit DebuggerControls(Interpreter& interpreter);

    // Stops the interpreter at the next statement or expression its hooks see.
    void pause();
    // Aborts the running computation at its next operator, assignment, loop iteration or pause
    // with "*** Interrupted ***"; forgotten when the interpreter waits for a command.
    void interrupt();

    // Goes on to the next node, inside the paused one.
    void stepInto();
    // Runs the paused node without stopping inside it, then stops at the next node.
    void stepOver();
    // Runs to the end of the innermost scope (loop, Try, function), then stops.
    void stepOut();
    // Runs to the end of the innermost user-function call, then stops; as continueRunning when
    // no user function is running.
    void stepOutOfFunction();
    // Runs on without stopping.
    void continueRunning();
    // Ends the computation at the paused node with "*** Interrupted ***".
    void stop();

private:
    bool isPaused() const;

    boost::intrusive_ptr<Interpreter> myKeptAlive;
    Interpreter* myInterpreter;
};

} // namespace Zarta::InterpreterNS

#endif

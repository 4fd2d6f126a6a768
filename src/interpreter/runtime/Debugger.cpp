// The debugger's controls over an interpreter, used from the host's thread.
#include "runtime/Debugger.h"

#include <utility>

namespace Zarta::InterpreterNS {

// myKeptAlive is declared before myInterpreter and so is initialised first; the pointer is read
// from it after the parameter has been moved away.
DebuggerControls::DebuggerControls(boost::intrusive_ptr<Interpreter> interpreter)
    : myKeptAlive(std::move(interpreter)), myInterpreter(myKeptAlive.get())
{}

DebuggerControls::DebuggerControls(Interpreter& interpreter) : myInterpreter(&interpreter) {}

bool DebuggerControls::isPaused() const
{
    return myInterpreter->getStatus() == IS_PAUSED;
}

void DebuggerControls::pause()
{
    // Needs no paused interpreter: the evaluation hooks read this flag before each node.
    myInterpreter->singleStepping.store(true);
}

void DebuggerControls::interrupt()
{
    myInterpreter->interruptRequested.store(true);
}

void DebuggerControls::stepInto()
{
    // singleStepping is left as it is, so the hooks stay active for the nodes inside the paused
    // one.
    if (isPaused())
        myInterpreter->resumeInterpreter();
}

void DebuggerControls::stepOver()
{
    if (!isPaused())
        return;
    // The flags are set before the resume, because the interpreter's thread may read them as soon
    // as it runs. With stepping off, nested nodes skip the hook; withDebugHook turns it on again
    // once the node has ended.
    myInterpreter->singleStepping.store(false);
    myInterpreter->stepOverRequested.store(true);
    myInterpreter->resumeInterpreter();
}

void DebuggerControls::stepOut()
{
    if (!isPaused())
        return;
    // NB: the frames are the interpreter thread's; they hold still only while it is paused.
    myInterpreter->getRuntimeEnvironment().getTopFrame()->stepOutRequested.store(true);
    myInterpreter->singleStepping.store(false);
    myInterpreter->resumeInterpreter();
}

void DebuggerControls::stepOutOfFunction()
{
    if (!isPaused())
        return;
    if (Frame* const function = myInterpreter->getRuntimeEnvironment().findInnermostFunctionFrame())
        function->stepOutRequested.store(true);
    myInterpreter->singleStepping.store(false);
    myInterpreter->resumeInterpreter();
}

void DebuggerControls::continueRunning()
{
    if (!isPaused())
        return;
    myInterpreter->singleStepping.store(false);
    myInterpreter->resumeInterpreter();
}

void DebuggerControls::stop()
{
    if (!isPaused())
        return;
    myInterpreter->singleStepping.store(false);
    // Set before resuming, so that the computation meets the request when it goes on.
    myInterpreter->interruptRequested.store(true);
    myInterpreter->resumeInterpreter();
}

} // namespace Zarta::InterpreterNS

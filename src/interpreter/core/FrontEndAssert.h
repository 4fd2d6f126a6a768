// The consistency check of the front end and the interpreter, which names its condition by a
// fixed text.
#ifndef ZARTA_INTERPRETER_FRONTENDASSERT_H
#define ZARTA_INTERPRETER_FRONTENDASSERT_H

#include "Zarta/error.h"

// Internal consistency check of the front end, as ZARTA_ASSERT but reporting the condition by
// a fixed text that formatting of the source cannot change. For programming errors only; no
// input of the language may fail one.
#define ZARTA_FRONT_END_ASSERT_NAMED(cond, text)                                                   \
    ((cond) ? static_cast<void>(0) : ::Zarta::AssertionFailed(text, __FILE__, __LINE__))

#endif

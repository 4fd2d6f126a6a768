// Whether the interpreter's own pools (of run-time values, of syntax-tree nodes) hand out
// memory: under AddressSanitizer or ThreadSanitizer every object takes a block of its own, so
// that a use after release is caught.
#ifndef ZARTA_INTERPRETER_CORE_POOLEDMEMORY_H
#define ZARTA_INTERPRETER_CORE_POOLEDMEMORY_H

namespace Zarta::InterpreterNS {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool poolMemory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool poolMemory = false;
#else
constexpr bool poolMemory = true;
#endif
#else
constexpr bool poolMemory = true;
#endif

} // namespace Zarta::InterpreterNS

#endif

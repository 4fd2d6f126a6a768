// The entry functions of the interpreter's fuzz target, which libFuzzer calls and the corpus
// replay test calls too.
#ifndef ZARTA_TESTS_FUZZ_INTERPRETERFUZZ_H
#define ZARTA_TESTS_FUZZ_INTERPRETERFUZZ_H

#include <cstddef>
#include <cstdint>

// Sets up the library's global state once per process; returns 0.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

// Runs data as a program the way zarta runs a script file: the first byte chooses the warning
// level (its two low bits) and the removable-feature warnings (bit 2), the rest is the text.
// A program that touches files or waits (see InterpreterFuzz.cpp) is not run, and one still
// running after a second is interrupted as Ctrl-C would.  Returns 0; any fault of the
// interpreter or the library shows as a crash, a sanitizer report or an escaping exception.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

#endif

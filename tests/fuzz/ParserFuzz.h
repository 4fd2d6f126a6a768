// The entry functions of the parser's fuzz target, which libFuzzer calls and the corpus replay
// test calls too.
#ifndef ZARTA_TESTS_FUZZ_PARSERFUZZ_H
#define ZARTA_TESTS_FUZZ_PARSERFUZZ_H

#include <cstddef>
#include <cstdint>

// Sets up the library's global state once per process; returns 0.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

// Reads data as a program, typed and as a sourced file: the first byte chooses the warning
// level (its two low bits) and the removable-feature warnings (bit 2), the rest is the text.
// Returns 0; any fault of the front end shows as a crash, a failed assertion or an exception.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

#endif

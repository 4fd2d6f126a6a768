// Replays the interpreter's checked-in fuzzing corpus through the fuzz target's entry function,
// so that every test run, with any compiler, runs the programs that once reached new code in
// fuzzing, those that crashed the interpreter among them.
#include "FuzzCorpusReplay.h"
#include "InterpreterFuzz.h"

#include <gtest/gtest.h>

namespace {

using Zarta::FuzzTesting::corpusFiles;
using Zarta::FuzzTesting::replay;

class InterpreterFuzzCorpus : public ::testing::TestWithParam<std::filesystem::path>
{
protected:
    static void SetUpTestSuite() { LLVMFuzzerInitialize(nullptr, nullptr); }
};

TEST_P(InterpreterFuzzCorpus, ProgramRunsWithoutAFault)
{
    replay(GetParam(), LLVMFuzzerTestOneInput);
}

INSTANTIATE_TEST_SUITE_P(Corpus, InterpreterFuzzCorpus,
                         ::testing::ValuesIn(corpusFiles(ZARTA_FUZZ_CORPUS_DIR)),
                         Zarta::FuzzTesting::nameOf);

} // namespace

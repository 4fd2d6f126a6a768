// Replays the checked-in fuzzing corpus through the fuzz target's entry function, so that
// every test run, with any compiler, checks the front end on the inputs that once reached new
// code in fuzzing, the inputs that crashed it among them.
#include "FuzzCorpusReplay.h"
#include "ParserFuzz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> corpusFiles()
{
    return Zarta::FuzzTesting::corpusFiles(ZARTA_FUZZ_CORPUS_DIR);
}

class ParserFuzzCorpus : public ::testing::TestWithParam<fs::path>
{
protected:
    static void SetUpTestSuite() { LLVMFuzzerInitialize(nullptr, nullptr); }
};

TEST_P(ParserFuzzCorpus, InputIsReadWithoutAFault)
{
    Zarta::FuzzTesting::replay(GetParam(), LLVMFuzzerTestOneInput);
}

INSTANTIATE_TEST_SUITE_P(Corpus, ParserFuzzCorpus, ::testing::ValuesIn(corpusFiles()),
                         Zarta::FuzzTesting::nameOf);

TEST(ParserFuzzCorpus, HoldsTheInputsThatOnceCrashed)
{
    // A comment right after a character that a failed typed statement gave back.
    const std::vector<std::string> crashers = {"crash-comment-after-given-back-dollar",
                                               "crash-comment-after-given-back-identifier",
                                               "crash-comment-after-unfinished-operator"};
    const std::vector<fs::path> files = corpusFiles();
    EXPECT_GT(files.size(), crashers.size()) << "the corpus also holds the fuzzer's inputs";
    for (const std::string& name : crashers)
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&name](const fs::path& f) {
            return f.filename() == name;
        })) << name;
}

} // namespace

// Replays the checked-in fuzzing corpus through the fuzz target's entry function, so that
// every test run, with any compiler, checks the front end on the inputs that once reached new
// code in fuzzing, the inputs that crashed it among them.
#include "ParserFuzz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The files of the corpus, in the order of their names.
std::vector<fs::path> corpusFiles()
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(ZARTA_FUZZ_CORPUS_DIR))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class ParserFuzzCorpus : public ::testing::TestWithParam<fs::path>
{
protected:
    static void SetUpTestSuite() { LLVMFuzzerInitialize(nullptr, nullptr); }
};

TEST_P(ParserFuzzCorpus, InputIsReadWithoutAFault)
{
    std::ifstream file(GetParam(), std::ios::binary);
    ASSERT_TRUE(file) << GetParam();
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    int result = -1;
    EXPECT_NO_THROW(result = LLVMFuzzerTestOneInput(
                        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(result, 0);
}

// The test is named after its file, with what a test name cannot hold replaced by "_".
std::string nameOf(const ::testing::TestParamInfo<fs::path>& info)
{
    std::string name = info.param.filename().string();
    for (char& c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) == 0)
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, ParserFuzzCorpus, ::testing::ValuesIn(corpusFiles()), nameOf);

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

// The replay of a fuzz target's checked-in corpus by a test: the corpus files, one input
// passed to the entry function, and the test names made of the file names.
#ifndef ZARTA_TESTS_FUZZ_FUZZCORPUSREPLAY_H
#define ZARTA_TESTS_FUZZ_FUZZCORPUSREPLAY_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Zarta::FuzzTesting {

// The files of the corpus directory, in the order of their names.
inline std::vector<std::filesystem::path> corpusFiles(const std::string& directory)
{
    std::vector<std::filesystem::path> files;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(directory))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Passes the bytes of file to the entry function testOneInput, which must return 0 and let no
// exception out.
inline void replay(const std::filesystem::path& file,
                   int (*testOneInput)(const std::uint8_t*, std::size_t))
{
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    int result = -1;
    EXPECT_NO_THROW(
        result = testOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(result, 0);
}

// The test is named after its file, with what a test name cannot hold replaced by "_".
inline std::string nameOf(const ::testing::TestParamInfo<std::filesystem::path>& info)
{
    std::string name = info.param.filename().string();
    for (char& c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) == 0)
            c = '_';
    return name;
}

} // namespace Zarta::FuzzTesting

#endif

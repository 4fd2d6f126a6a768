// Tests of the temporary directory that tests keep their files in.
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace Zarta::Testing {
namespace {

namespace fs = std::filesystem;

// Creates real directories, writes a file into one and reads it back, then checks that leaving the
// scope removes it all, and that a failed write throws. contentsOf reads in binary mode, so the
// bytes can be compared exactly.
std::string contentsOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TemporaryDirectory, HoldsFilesAndIsRemovedWithThem)
{
    // Declared outside the block because the path is needed after first is destroyed.
    fs::path kept;
    {
        const TemporaryDirectory first("zarta-support-");
        const TemporaryDirectory second("zarta-support-");
        kept = first.path();
        EXPECT_TRUE(fs::is_directory(first.path()));
        EXPECT_NE(first.path(), second.path()) << "each directory is new";
        EXPECT_EQ(first.path().parent_path(), fs::temp_directory_path());
        EXPECT_EQ(first.path().filename().string().rfind("zarta-support-", 0), 0u);

        // The length is given because construction from the literal alone would stop at the zero
        // byte, after 4 of the 6 characters.
        const std::string bytes("a\r\nb\0c", 6);
        const std::string path = first.writeFile("sub/dir/f.txt", bytes);
        EXPECT_EQ(path, (first.path() / "sub/dir/f.txt").string());
        EXPECT_EQ(contentsOf(path), bytes) << "written byte for byte";
        // A test may take the owner's permissions on the directory itself.
        fs::permissions(first.path(), fs::perms::owner_all, fs::perm_options::remove);
    }
    EXPECT_FALSE(fs::exists(kept));
}

TEST(TemporaryDirectory, UnwritableFileThrows)
{
    const TemporaryDirectory directory("zarta-support-");
    // A directory already has this name, so opening it as a file for writing fails.
    fs::create_directory(directory.path() / "taken");
    EXPECT_THROW(directory.writeFile("taken", "x"), std::runtime_error);
}

} // namespace
} // namespace Zarta::Testing

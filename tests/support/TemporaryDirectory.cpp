// A fresh directory for the files of one test, removed with everything in it at the end.
#include "TemporaryDirectory.h"

#include <fstream>
#include <stdexcept>
#include <stdlib.h>
#include <system_error>
#include <vector>

namespace Zarta::Testing {

namespace fs = std::filesystem;

TemporaryDirectory::TemporaryDirectory(const std::string& prefix)
{
    std::string pattern = (fs::temp_directory_path() / (prefix + "XXXXXX")).string();
    // mkdtemp picks a name that no other test running at the same time has.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary directory from " + pattern);
    myPath = name.data();
}

TemporaryDirectory::~TemporaryDirectory()
{
    std::error_code ignored;
    fs::permissions(myPath, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(myPath, ignored);
}

std::string TemporaryDirectory::writeFile(const std::string& relativePath,
                                          const std::string& contents) const
{
    const fs::path path = myPath / relativePath;
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << contents;
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
    return path.string();
}

} // namespace Zarta::Testing

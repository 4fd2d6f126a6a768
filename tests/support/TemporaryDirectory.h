// A fresh directory for the files of one test, removed with everything in it at the end.
#ifndef ZARTA_TESTS_TEMPORARYDIRECTORY_H
#define ZARTA_TESTS_TEMPORARYDIRECTORY_H

#include <filesystem>
#include <string>

namespace Zarta::Testing {

// Owns a new directory below the system's temporary directory; tests hold one as a member of
// their fixture. Not copyable.
class TemporaryDirectory
{
public:
    // Creates the directory, named prefix followed by six random characters. Throws
    // std::runtime_error when it cannot be created.
    explicit TemporaryDirectory(const std::string& prefix);
    // Gives the owner back all permissions on the directory itself (a test may have taken
    // them), then removes it with everything in it; failures are ignored.
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return myPath; }

    // Writes contents byte for byte to the file at relativePath below the directory, creating
    // the directories on the way, and returns the file's path. Throws std::runtime_error when
    // the file cannot be written.
    std::string writeFile(const std::string& relativePath, const std::string& contents) const;

private:
    std::filesystem::path myPath;
};

} // namespace Zarta::Testing

#endif

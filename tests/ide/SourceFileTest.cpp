// Tests of a source editor's file state without a window: reading with its limits, atomic
// saving, changes on disk, and the texts that name and run a file.
#include "editor/SourceFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace Zarta::IDE {
namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SourceFile, ReadsUtf8AndRefusesWhatItCannotKeep)
{
    const QTemporaryDir directory;
    const QString folder = directory.path();
    writeBytes(folder + "/plain.zarta5", "PrintLn \"Gr\xC3\xB6"
                                         "bner\";\n");
    writeBytes(folder + "/bom.zarta5", "\xEF\xBB\xBFX := 1;\n");
    writeBytes(folder + "/latin1.zarta5", "PrintLn \"Gr\xF6"
                                          "bner\";\n");
    QFile huge(folder + "/huge.zarta5");
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(maxSourceFileBytes + 1));
    huge.close();
    QDir(folder).mkdir("folder.zarta5");
    struct Case
    {
        const char* name;
        bool ok;
        QString textOrMessage;
    };
    const std::vector<Case> cases = {
        {"plain.zarta5", true,
         QString::fromUtf8("PrintLn \"Gr\xC3\xB6"
                           "bner\";\n")},
        {"bom.zarta5", true, "X := 1;\n"},
        {"latin1.zarta5", false, "the file is not valid UTF-8 text."},
        {"huge.zarta5", false, "the editor opens files of at most 32 MiB."},
        {"missing.zarta5", false, "the file does not exist."},
        {"folder.zarta5", false, "it is not a file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult result = readSourceFile(folder + "/" + c.name);
        EXPECT_EQ(result.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(result.text, c.textOrMessage);
            EXPECT_TRUE(result.message.isEmpty());
        } else {
            EXPECT_TRUE(result.message.endsWith(c.textOrMessage)) << result.message.toStdString();
            EXPECT_TRUE(result.message.contains(c.name));
            EXPECT_TRUE(result.text.isEmpty());
        }
    }
}

TEST(SourceFile, SavesByReplacingTheFileWithACompleteNewOne)
{
    const QTemporaryDir directory;
    // A name outside Latin-1, which must reach the file system unchanged.
    const QString path = directory.path() + QString::fromUtf8("/\xCE\xB1-Gr\xC3\xB6"
                                                              "bner.zarta5");
    writeBytes(path, "old\n");
    SourceFile file;
    ASSERT_TRUE(file.load(path).ok);
    EXPECT_EQ(file.path(), path);
    // A second name of the old file's contents: an atomic save leaves them as they were and
    // puts a new file in their place.
    const QString oldContents = directory.path() + "/old-link";
    ASSERT_EQ(
        ::link(QFile::encodeName(path).constData(), QFile::encodeName(oldContents).constData()), 0);
    EXPECT_EQ(file.save(QString::fromUtf8("new \xE2\x88\x9A\n")), QString());
    EXPECT_EQ(readBytes(path), "new \xE2\x88\x9A\n");
    EXPECT_EQ(readBytes(oldContents), "old\n");
    // Nothing else is left in the folder.
    EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // A folder that does not exist: a message, and the file keeps its name.
    const QString error = file.saveAs(directory.path() + "/no/such/folder/x.zarta5", "x");
    EXPECT_TRUE(error.startsWith("Cannot open")) << error.toStdString();
    EXPECT_EQ(file.path(), path);
}

TEST(SourceFile, NoticesChangesOthersMadeOnDisk)
{
    const QTemporaryDir directory;
    const QString path = directory.path() + "/a.zarta5";
    writeBytes(path, "A := 1;\n");
    SourceFile file;
    EXPECT_FALSE(file.isChangedOnDisk());
    ASSERT_TRUE(file.load(path).ok);
    EXPECT_FALSE(file.isChangedOnDisk());
    // Writing the same bytes again is no change.
    writeBytes(path, "A := 1;\n");
    EXPECT_FALSE(file.isChangedOnDisk());
    writeBytes(path, "A := 2;\n");
    EXPECT_TRUE(file.isChangedOnDisk());
    ASSERT_EQ(file.save("A := 3;\n"), QString());
    EXPECT_FALSE(file.isChangedOnDisk());
    QFile::remove(path);
    EXPECT_TRUE(file.isChangedOnDisk());
}

TEST(SourceFile, NamesTitlesAndRunCommands)
{
    const std::vector<std::pair<QString, QString>> extensions = {
        {"a", "a.zarta5"},         {"a.zarta5", "a.zarta5"},
        {"a.zpkg5", "a.zpkg5"},    {"a.ZARTA5", "a.ZARTA5.zarta5"},
        {"a.txt", "a.txt.zarta5"},
    };
    for (const auto& [name, expected] : extensions)
        EXPECT_EQ(withSourceExtension(name), expected) << name.toStdString();
    EXPECT_EQ(unnamedTitle(), "unnamed [*]");
    EXPECT_EQ(loadedTitle("/x/a.zarta5"), "/x/a.zarta5 [*]");
    EXPECT_EQ(savedAsTitle("/x/a.zarta5"), "[/x/a.zarta5[*]]");

    EXPECT_EQ(stringLiteral("a\a\t\n\r\"'\\b"), "\"a\\a\\t\\n\\r\\\"\\'\\\\b\"");
    EXPECT_EQ(runCommand("/x/a.zarta5", false), "Source \"/x/a.zarta5\";");
    EXPECT_EQ(runCommand("/x/a.zarta5", true), "debug(\"/x/a.zarta5\") ;");
    EXPECT_EQ(runCommand("C:\\x\\a.zarta5", false), "Source \"C:\\\\x\\\\a.zarta5\";");
    // Characters outside ASCII pass as their UTF-8 bytes.
    EXPECT_EQ(runCommand(QString::fromUtf8("/\xCE\xB1.zarta5"), false),
              QString::fromUtf8("Source \"/\xCE\xB1.zarta5\";"));
}

} // namespace
} // namespace Zarta::IDE

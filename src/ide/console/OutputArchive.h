// The earlier part of the console's output that the output window no longer shows, kept in
// order outside the window so that nothing printed is lost while the window stays small.
#ifndef ZARTA_IDE_CONSOLE_OUTPUTARCHIVE_H
#define ZARTA_IDE_CONSOLE_OUTPUTARCHIVE_H

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class QIODevice;
class QTemporaryFile;

namespace Zarta::IDE {

// Lines in the order they were archived, in a temporary file that is removed with the archive;
// should the file fail (no temporary folder, a full disk), the rest is kept in memory, after
// what the file holds. GUI thread only.
class OutputArchive
{
public:
    OutputArchive();
    ~OutputArchive();
    OutputArchive(const OutputArchive&) = delete;
    OutputArchive& operator=(const OutputArchive&) = delete;

    // Appends text, which holds lines whole lines (each ending with "\n").
    void append(const QString& text, std::int64_t lines);
    std::int64_t lineCount() const { return myLines; }
    bool isEmpty() const { return myLines == 0; }
    // Whether some of it is kept in memory because the temporary file failed.
    bool isInMemory() const { return !myMemory.isEmpty(); }

    // Writes everything archived (UTF-8), in order, to device; answers whether every write
    // succeeded.
    bool writeTo(QIODevice& device) const;
    void clear();

private:
    std::unique_ptr<QTemporaryFile> myFile;
    bool myFileFailed = false;
    QByteArray myMemory;
    std::int64_t myLines = 0;
};

} // namespace Zarta::IDE

#endif

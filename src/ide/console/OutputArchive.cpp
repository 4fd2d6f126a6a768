// The earlier part of the console's output, kept outside the output window.
#include "OutputArchive.h"

#include <QDir>
#include <QIODevice>
#include <QTemporaryFile>

#include <algorithm>

namespace Zarta::IDE {
namespace {

// The piece in which the archive is copied out: a few reads for a long output, little memory.
constexpr qint64 copyChunkBytes = qint64{1} << 20;

} // namespace

OutputArchive::OutputArchive() = default;

OutputArchive::~OutputArchive() = default;

void OutputArchive::append(const QString& text, std::int64_t lines)
{
    const QByteArray bytes = text.toUtf8();
    myLines += lines;
    if (!myFileFailed && !myFile) {
        // NB: the toolkit answers an empty folder for a temporary folder that does not exist,
        // which would put the file at the root.
        const QString folder = QDir::tempPath();
        myFile = std::make_unique<QTemporaryFile>(folder + "/z5-output-XXXXXX.txt");
        if (folder.isEmpty() || !myFile->open()) {
            myFile.reset();
            myFileFailed = true;
        }
    }
    if (!myFileFailed) {
        const qint64 before = myFile->pos();
        if (myFile->write(bytes) == bytes.size())
            return;
        // NB: what the failed write left half written is cut off, so that the file holds whole
        // pieces in order and memory goes on after them.
        myFileFailed = true;
        myFile->resize(before);
        myFile->seek(before);
    }
    myMemory += bytes;
}

bool OutputArchive::writeTo(QIODevice& device) const
{
    if (myFile) {
        if (!myFile->flush())
            return false;
        const qint64 end = myFile->pos();
        if (!myFile->seek(0))
            return false;
        bool ok = true;
        qint64 left = end;
        while (ok && left > 0) {
            const QByteArray chunk = myFile->read(std::min(left, copyChunkBytes));
            if (chunk.isEmpty())
                ok = false;
            left -= chunk.size();
            ok = ok && device.write(chunk) == chunk.size();
        }
        // NB: later appends go on at the end.
        ok = myFile->seek(end) && ok;
        if (!ok)
            return false;
    }
    return myMemory.isEmpty() || device.write(myMemory) == myMemory.size();
}

void OutputArchive::clear()
{
    myFile.reset();
    myFileFailed = false;
    myMemory.clear();
    myLines = 0;
}

} // namespace Zarta::IDE

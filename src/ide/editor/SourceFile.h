// The file behind a source editor, apart from the widget: reading it whole as UTF-8 with its
// limits, saving it atomically, noticing changes made by others on disk, and the texts that
// name it (titles, the file name rules of Save As, the command that runs it).
#ifndef ZARTA_IDE_EDITOR_SOURCEFILE_H
#define ZARTA_IDE_EDITOR_SOURCEFILE_H

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class QIODevice;

namespace Zarta::IDE {

// The largest file an editor opens. The editor keeps the whole text in memory and colours all
// of it; a source file is far below this, and a bigger file would keep the window busy for long
// without being a source file at all.
inline constexpr std::int64_t maxSourceFileBytes = std::int64_t{32} * 1024 * 1024;

// What the file looked like on disk when it was last read or written by us.
struct DiskStamp
{
    bool exists = false;
    std::int64_t size = 0;
    QByteArray hash; // of the contents

    // The stamp of contents read or written.
    static DiskStamp ofContents(const QByteArray& contents);

    // The file at path now.
    static DiskStamp of(const QString& path);
    bool operator==(const DiskStamp& other) const;
    bool operator!=(const DiskStamp& other) const { return !(*this == other); }
};

// The outcome of reading a file; the text and the stamp of the bytes read only when ok.
struct LoadResult
{
    bool ok = false;
    QString text;
    DiskStamp stamp;
    // Why the file could not be opened, as the user reads it; empty when ok.
    QString message;
    // The file is not valid UTF-8: each byte that is not part of UTF-8 is in the text as the
    // Latin-1 character of its code, and saving the text would change those bytes.
    bool notUtf8 = false;
};

// Reads path whole. Refuses, with a message naming the file, a file that does not exist (or
// vanished), is not a regular file, cannot be read, is larger than maxSourceFileBytes, or is
// not valid UTF-8 (the editor would otherwise change its bytes on the next save), unless
// acceptNotUtf8: then such a file is read as notUtf8 says. A UTF-8 byte order mark is dropped.
LoadResult readSourceFile(const QString& path, bool acceptNotUtf8 = false);

// Writes text as UTF-8 to path atomically: into a temporary file in the same folder, which then
// replaces path, so that a failed save leaves the old contents in place. Answers an empty
// text on success, else the reason.
QString writeFileAtomically(const QString& path, const QByteArray& contents);
// The same with the contents written by write, which answers whether all its writes succeeded.
QString writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write);

// The file state of one editor's document: its absolute path (empty while unnamed) and the disk
// stamp of its last load or save.
class SourceFile
{
public:
    const QString& path() const { return myPath; }
    bool isNamed() const { return !myPath.isEmpty(); }

    // Reads path (made absolute), as readSourceFile; on success the document is bound to it.
    LoadResult load(const QString& path, bool acceptNotUtf8 = false);
    // Writes text to the bound file; the same answer as writeFileAtomically. Precondition:
    // isNamed().
    QString save(const QString& text);
    // Writes text to path (made absolute), which becomes the bound file on success.
    QString saveAs(const QString& path, const QString& text);
    // Unbinds the document.
    void clear();

    // Whether someone else changed, replaced or removed the bound file since our last load or
    // save: saving now would overwrite their work. False while unnamed.
    bool isChangedOnDisk() const;

private:
    QString myPath;
    DiskStamp myStamp;
};

// The window titles of a document: "unnamed [*]" without a path, "<path> [*]" after a load, and
// "[<path>[*]]" after Save As; "[*]" is where the toolkit shows the modified mark.
QString loadedTitle(const QString& path);
QString savedAsTitle(const QString& path);
QString unnamedTitle();

// name unchanged when it ends with ".zarta5" or ".zpkg5" (case-sensitively), else name with
// ".zarta5" appended.
QString withSourceExtension(const QString& name);

// The bytes as a string literal of the language: in double quotes, with BEL, TAB, LF, CR, the
// two quotes and the backslash escaped; every other byte (UTF-8 ones too) unchanged.
QByteArray stringLiteral(const QByteArray& bytes);

// The command that runs the file at path (its UTF-8 bytes): "debug(<literal>) ;" under the
// debugger, else "Source <literal>;".
QString runCommand(const QString& path, bool underDebugger);

} // namespace Zarta::IDE

#endif

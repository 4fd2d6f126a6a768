// The file behind a source editor, apart from the widget.
#include "SourceFile.h"

#include "codeedit/LanguageText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace Zarta::IDE {
namespace {

// Reads and writes whole source files and remembers, per document, which contents were last seen
// on disk. A load runs through readSourceFile, which checks, decodes and stamps the bytes; a save
// encodes the text, writes it through a temporary file and stamps the same bytes. SourceFile
// changes its path and stamp only after such a step succeeds, and isChangedOnDisk later compares
// that stamp with a fresh one. Failures come back as message texts, with an empty text meaning
// that a write succeeded. The remaining functions build titles, file names and interpreter
// commands from a path.
QByteArray hashOf(const QByteArray& contents)
{
    return QCryptographicHash::hash(contents, QCryptographicHash::Sha1);
}

// An empty path stays empty, since that is how saveAs recognises a document without a name.
QString absolute(const QString& path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

QString cannotOpen(const QString& path, const QString& reason)
{
    // Both arguments go into one arg call, so a path that itself contains "%2" is not mistaken for
    // the place of the reason.
    return QStringLiteral("Cannot open \"%1\": %2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

DiskStamp DiskStamp::of(const QString& path)
{
    DiskStamp stamp;
    const QFileInfo info(path);
    // A missing file gives the default stamp, which differs from the stamp of anything loaded or
    // saved; a deletion is thus noticed as a change.
    if (!info.exists())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    QFile file(path);
    // A file that is too large or cannot be opened keeps an empty hash. ofContents always stores a
    // real one, so such a file counts as changed.
    if (stamp.size <= maxSourceFileBytes && file.open(QIODevice::ReadOnly))
        stamp.hash = hashOf(file.readAll());
    return stamp;
}

DiskStamp DiskStamp::ofContents(const QByteArray& contents)
{
    DiskStamp stamp;
    stamp.exists = true;
    stamp.size = contents.size();
    stamp.hash = hashOf(contents);
    return stamp;
}

bool DiskStamp::operator==(const DiskStamp& other) const
{
    // The contents decide: a touch that changes nothing is no change, and a change within the
    // clock's resolution still is one. Sources are small, so hashing them is cheap.
    return exists == other.exists && size == other.size && hash == other.hash;
}

// Each refusal returns early with ok still false and the text empty. The cheap checks on the
// file's properties come before it is opened.
LoadResult readSourceFile(const QString& path, bool acceptNotUtf8)
{
    LoadResult result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.message = cannotOpen(path, QStringLiteral("the file does not exist."));
        return result;
    }
    if (!info.isFile()) {
        result.message = cannotOpen(path, QStringLiteral("it is not a file."));
        return result;
    }
    // Checked before reading, so that a huge file is not pulled into memory just to be refused.
    if (info.size() > maxSourceFileBytes) {
        result.message = cannotOpen(
            path, QStringLiteral("the file has %1 bytes; the editor opens files of at most %2 "
                                 "MiB.")
                      .arg(info.size())
                      .arg(maxSourceFileBytes / (1024 * 1024)));
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.message = cannotOpen(path, file.errorString() + QLatin1Char('.'));
        return result;
    }
    // NB: read one byte more than allowed, since the file may have grown since it was measured.
    const QByteArray contents = file.read(maxSourceFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        result.message = cannotOpen(path, file.errorString() + QLatin1Char('.'));
        return result;
    }
    // Exactly 33554432 bytes pass; the one extra byte requested above shows up here as 33554433
    // and is refused.
    if (contents.size() > maxSourceFileBytes) {
        result.message = cannotOpen(path, QStringLiteral("the file is too large."));
        return result;
    }
    // Stateless makes a sequence cut off at the end of the file an error, rather than a state kept
    // for a next call: a file ending in the lone byte 0xC3 is not valid UTF-8.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens when the result is converted to QString, so the type must be spelled
    // out: with auto, hasError would be asked before any byte was decoded.
    QString text = decoder.decode(contents);
    if (decoder.hasError()) {
        if (!acceptNotUtf8) {
            result.message = cannotOpen(path, QStringLiteral("the file is not valid UTF-8 text."));
            return result;
        }
        result.notUtf8 = true;
        // Decodes the original bytes again from the start, because the first attempt has already
        // lost the invalid ones to replacement characters.
        text = CodeEdit::decodeLanguageText(contents);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    result.ok = true;
    result.text = std::move(text);
    // Stamped from the raw bytes, byte order mark included, because DiskStamp::of hashes the raw
    // file; a stamp of the decoded text would report a change where there is none.
    result.stamp = DiskStamp::ofContents(contents);
    return result;
}

QString writeFileAtomically(const QString& path, const QByteArray& contents)
{
    // A short write counts as a failure, so a full disk cannot put a truncated file in place of
    // the old one.
    return writeFileAtomically(
        path, [&contents](QIODevice& device) { return device.write(contents) == contents.size(); });
}

QString writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    QSaveFile file(path);
    // The temporary file must lie beside the target: a rename does not cross file systems, and
    // a copy would not be atomic.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot open \"%1\" for writing: %2")
            .arg(QDir::toNativeSeparators(path), file.errorString());
    if (!write(file)) {
        // The reason is fetched first, since cancelWriting replaces the error with its own. The
        // commit that follows then fails on purpose and discards the temporary file.
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit();
        return QStringLiteral("Error while writing \"%1\": %2")
            .arg(QDir::toNativeSeparators(path), reason);
    }
    // Until this call succeeds, path still has its old contents; commit is what renames the
    // temporary file over it.
    if (!file.commit())
        return QStringLiteral("Error while writing \"%1\": %2")
            .arg(QDir::toNativeSeparators(path), file.errorString());
    return QString();
}

LoadResult SourceFile::load(const QString& path, bool acceptNotUtf8)
{
    const QString absolutePath = absolute(path);
    LoadResult result = readSourceFile(absolutePath, acceptNotUtf8);
    // After a failed load the former path and stamp stay, so the document remains bound to the
    // file it had.
    if (result.ok) {
        myPath = absolutePath;
        // What we read, also when the file changed since: that change is then noticed.
        myStamp = result.stamp;
    }
    return result;
}

QString SourceFile::save(const QString& text)
{
    return saveAs(myPath, text);
}

QString SourceFile::saveAs(const QString& path, const QString& text)
{
    const QString absolutePath = absolute(path);
    if (absolutePath.isEmpty())
        return QStringLiteral("The document has no file name.");
    // One byte array serves both the file and the stamp, so the stamp describes exactly what was
    // written, even if another program changes the file right afterwards.
    const QByteArray contents = text.toUtf8();
    const QString error = writeFileAtomically(absolutePath, contents);
    if (!error.isEmpty())
        return error;
    myPath = absolutePath;
    myStamp = DiskStamp::ofContents(contents);
    return QString();
}

void SourceFile::clear()
{
    myPath.clear();
    myStamp = DiskStamp();
}

bool SourceFile::isChangedOnDisk() const
{
    // Reads and hashes the file on every call, so it suits a check before a save better than
    // frequent polling.
    return isNamed() && DiskStamp::of(myPath) != myStamp;
}

QString loadedTitle(const QString& path)
{
    return QStringLiteral("%1 [*]").arg(path);
}

QString savedAsTitle(const QString& path)
{
    return QStringLiteral("[%1[*]]").arg(path);
}

QString unnamedTitle()
{
    return QStringLiteral("unnamed [*]");
}

QString withSourceExtension(const QString& name)
{
    if (name.endsWith(QStringLiteral(".zarta5")) || name.endsWith(QStringLiteral(".zpkg5")))
        return name;
    return name + QStringLiteral(".zarta5");
}

// Works byte by byte, which is sound for UTF-8: the bytes of a multi-byte character are all above
// 127 and cannot match an escaped one. For example, a"b\c becomes "a\"b\\c".
QByteArray stringLiteral(const QByteArray& bytes)
{
    QByteArray literal("\"");
    for (const char c : bytes) {
        switch (c) {
        case '\a':
            literal += "\\a";
            break;
        case '\t':
            literal += "\\t";
            break;
        case '\n':
            literal += "\\n";
            break;
        case '\r':
            literal += "\\r";
            break;
        case '"':
            literal += "\\\"";
            break;
        case '\'':
            literal += "\\'";
            break;
        case '\\':
            literal += "\\\\";
            break;
        default:
            literal += c;
        }
    }
    literal += '"';
    return literal;
}

QString runCommand(const QString& path, bool underDebugger)
{
    // The path is quoted so that spaces, quotes and backslashes in it cannot end the literal
    // early: /tmp/my "x".zarta5 gives Source "/tmp/my \"x\".zarta5";.
    const QString literal = QString::fromUtf8(stringLiteral(path.toUtf8()));
    return underDebugger ? QStringLiteral("debug(%1) ;").arg(literal)
                         : QStringLiteral("Source %1;").arg(literal);
}

} // namespace Zarta::IDE

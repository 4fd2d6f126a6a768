// The language's texts (strings of bytes, normally UTF-8) as the IDE shows them.
#ifndef ZARTA_IDE_CODEEDIT_LANGUAGETEXT_H
#define ZARTA_IDE_CODEEDIT_LANGUAGETEXT_H

#include <QByteArray>
#include <QString>

#include <string>

namespace Zarta::CodeEdit {

// The text of bytes: each valid UTF-8 sequence as its character, and each byte that is not part
// of one (a Latin-1 file's "é", a cut sequence, an overlong form, a surrogate) as the Latin-1
// character of its code, so that no byte is lost or turned into a replacement character.
QString decodeLanguageText(const char* bytes, qsizetype size);
inline QString decodeLanguageText(const std::string& bytes)
{
    return decodeLanguageText(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
inline QString decodeLanguageText(const QByteArray& bytes)
{
    return decodeLanguageText(bytes.constData(), bytes.size());
}

// Whether bytes are valid UTF-8 throughout.
bool isUtf8(const char* bytes, qsizetype size);

} // namespace Zarta::CodeEdit

#endif

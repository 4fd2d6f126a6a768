// The language's texts as the IDE shows them.
#include "LanguageText.h"

#include <cstdint>

namespace Zarta::CodeEdit {
namespace {

// The length of the valid UTF-8 sequence at bytes[i], with its code point, or 0.
int sequenceAt(const unsigned char* bytes, qsizetype size, qsizetype i, char32_t& code)
{
    // The lead byte is read without a bounds check, so callers must pass an i below size, as both
    // loops below do.
    const unsigned char lead = bytes[i];
    int length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // C0 and C1 are left out because they could only encode codes below 0x80, which take one byte;
    // a continuation byte in lead position ends in the last else.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    // This comes before the loop reads ahead, so a sequence cut off by the end of the bytes is
    // never read past it.
    if (size - i < length)
        return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = bytes[i + k];
        if ((next & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC grows from 0x2 through 0x82 to 0x20AC.
        code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and codes beyond Unicode are no UTF-8.
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

QString decodeLanguageText(const char* bytes, qsizetype size)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    qsizetype i = 0;
    while (i < size && data[i] < 0x80)
        ++i;
    if (i == size)
        return QString::fromLatin1(bytes, size);
    QString text;
    // No sequence gives more UTF-16 units than it has bytes, so size is always enough.
    text.reserve(size);
    text += QString::fromLatin1(bytes, i);
    while (i < size) {
        char32_t code = 0;
        const int length = sequenceAt(data, size, i, code);
        if (length == 0) {
            // Only one byte is consumed, so decoding resumes at the very next one: C3 28 gives
            // U+00C3 and then "(".
            text += QChar(static_cast<char16_t>(data[i]));
            ++i;
            continue;
        }
        if (code < 0x10000) {
            text += QChar(static_cast<char16_t>(code));
        } else {
            // U+1F600, for example, becomes the pair D83D DE00.
            text += QChar(QChar::highSurrogate(code));
            text += QChar(QChar::lowSurrogate(code));
        }
        i += length;
    }
    return text;
}

bool isUtf8(const char* bytes, qsizetype size)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    for (qsizetype i = 0; i < size;) {
        char32_t code = 0;
        const int length = sequenceAt(data, size, i, code);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

} // namespace Zarta::CodeEdit

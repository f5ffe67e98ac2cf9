#include "common/files/PrintableText.h"

#include <cstddef>
#include <cstdint>

#include <unicode/uchar.h>

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence of a printable character that starts at text[at],
// or 0 when there is none there.
std::size_t printableSequenceLength(const std::string& text, std::size_t at) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    unsigned char low = 0x80;  // the second byte's range, narrowed for overlong and surrogate forms
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    const unsigned char second = static_cast<unsigned char>(text[at + 1]);
    if (second < low || second > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (!isContinuation(static_cast<unsigned char>(text[at + k]))) {
            return 0;
        }
    }
    // U+0080..U+009F, the C1 controls: some terminals act on them as on ESC sequences.
    if (lead == 0xC2 && second <= 0x9F) {
        return 0;
    }
    return length;
}

// The code point of the well-formed sequence of length bytes at text[at].
std::uint32_t codePoint(const std::string& text, std::size_t at, std::size_t length) {
    static const unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    std::uint32_t code = static_cast<unsigned char>(text[at]) & kLeadBits[length];
    for (std::size_t k = 1; k < length; ++k) {
        code = (code << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    }
    return code;
}

// Characters that show no glyph or silently reorder the text around them (Unicode's
// Default_Ignorable_Code_Point: a byte order mark or a zero-width space would read as nothing at
// all in a quoted word), and the line and paragraph separators, at which the log starts a new line.
bool showsAsCodePoint(std::uint32_t code) {
    return code == 0x2028 || code == 0x2029 ||
           u_hasBinaryProperty(static_cast<UChar32>(code), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

void appendCodePoint(std::string& out, std::uint32_t code) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string digits;
    for (; code != 0 || digits.size() < 4; code >>= 4) {
        digits.insert(digits.begin(), kDigits[code & 0x0F]);
    }
    out += "<U+" + digits + ">";
}

// The well-formed sequence of length bytes at text[at] as it is, or its code point when it shows
// nothing or breaks the line.
void appendCharacter(std::string& out, const std::string& text, std::size_t at,
                     std::size_t length) {
    const std::uint32_t code = codePoint(text, at, length);
    if (showsAsCodePoint(code)) {
        appendCodePoint(out, code);
    } else {
        out.append(text, at, length);
    }
}

void appendHex(std::string& out, unsigned char byte) {
    static const char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
}

}  // namespace

std::string PrintableText::escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            ++at;
            continue;
        }
        const std::size_t length = byte >= 0x80 ? printableSequenceLength(text, at) : 0;
        if (length > 0) {
            appendCharacter(out, text, at, length);
            at += length;
        } else {
            appendHex(out, byte);
            ++at;
        }
    }
    return out;
}

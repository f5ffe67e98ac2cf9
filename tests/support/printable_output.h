// Checks that output holds only what a terminal and the log can show as text: well-formed UTF-8
// (judged by the C library's own converter) without control characters other than the line end.
#ifndef TARVO_TESTS_SUPPORT_PRINTABLE_OUTPUT_H
#define TARVO_TESTS_SUPPORT_PRINTABLE_OUTPUT_H

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace printable_output {

// Empty when text is printable; otherwise what is wrong and where.
inline std::string problemIn(const std::string& text) {
    iconv_t converter = iconv_open("UTF-32LE", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return "no UTF-8 converter";
    }
    std::vector<char> in(text.begin(), text.end());
    std::vector<char> out(4 * text.size() + 4);
    char* inPointer = in.data();
    std::size_t inLeft = in.size();
    char* outPointer = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0) {
        return "ill-formed UTF-8 at byte " + std::to_string(in.size() - inLeft);
    }
    const std::size_t count = (out.size() - outLeft) / 4;
    for (std::size_t k = 0; k < count; ++k) {
        const unsigned char* b = reinterpret_cast<const unsigned char*>(out.data()) + 4 * k;
        const std::uint32_t code = b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t{b[3]} << 24);
        if ((code < 0x20 && code != '\n') || (code >= 0x7F && code <= 0x9F)) {
            return "control character " + std::to_string(code) + " at character " +
                   std::to_string(k);
        }
    }
    return "";
}

}  // namespace printable_output

#endif

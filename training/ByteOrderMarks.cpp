/*
 * Words the message for a text that begins with a UTF-16 byte order mark, and holds the saved
 * UTF-8 mark.
 */
#include "training/ByteOrderMarks.h"

namespace filecheck {

const char kByteOrderMark[] = "\xef\xbb\xbf";

std::string utf16Problem(const std::string& text) {
    static const char* const kMarks[][2] = {{"\xff\xfe", "FF FE"}, {"\xfe\xff", "FE FF"}};
    for (const auto& mark : kMarks) {
        // A text shorter than two bytes compares unequal here, so an empty text gets the empty
        // result.
        if (text.compare(0, 2, mark[0]) == 0) {
            return std::string("is UTF-16 text (it begins with the byte order mark ") + mark[1] +
                   "); save it as UTF-8";
        }
    }
    return "";
}

}  // namespace filecheck

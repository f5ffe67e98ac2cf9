// The byte order marks that editors put at the start of a text, which no reader here skips.
#ifndef TARVO_TRAINING_BYTEORDERMARKS_H
#define TARVO_TRAINING_BYTEORDERMARKS_H

#include <string>

namespace filecheck {

// The saved form of a UTF-8 byte order mark, which no reader here skips.
extern const char kByteOrderMark[];

// "is UTF-16 text (...)" when text begins with a UTF-16 byte order mark, as some editors save
// "Unicode" text; empty otherwise. The readers here take bytes, and every other one would be 0.
std::string utf16Problem(const std::string& text);

}  // namespace filecheck

#endif

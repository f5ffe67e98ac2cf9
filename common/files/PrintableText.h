// Text taken from a file and echoed in a message. The log and the terminal must get only text a
// person can read: a file must not be able to send control sequences to a terminal, and the log
// needs valid UTF-8.
#ifndef TARVO_COMMON_FILES_PRINTABLETEXT_H
#define TARVO_COMMON_FILES_PRINTABLETEXT_H

#include <string>

class PrintableText {
  public:
    // Printable ASCII and well-formed UTF-8 sequences of printable characters stay as they are.
    // Every other byte (controls below 0x20, line ends and tabs included, DEL, the C1 controls
    // U+0080..U+009F, and every byte of an ill-formed, overlong or surrogate sequence) becomes
    // "\xNN" with two lower-case hex digits. Characters that Unicode marks default-ignorable
    // (invisible ones such as the byte order mark U+FEFF, zero-width spaces and joiners, the soft
    // hyphen, bidirectional controls, variation selectors and Hangul fillers) and the line and
    // paragraph separators U+2028 and U+2029 become their code point, as "<U+FEFF>". A backslash
    // stays a backslash, so that paths such as C:\skins\arm.bmp read as written; the text is meant
    // for people, not to be parsed back.
    static std::string escape(const std::string& text);
};

#endif

// A training file's text as the engine's readers see it: the whole text, held once, a stream over
// it, the offset a stream reads next, the line an offset lies on, byte order marks, and whether a
// word is one value.
#ifndef TARVO_TRAINING_FILETEXT_H
#define TARVO_TRAINING_FILETEXT_H

#include <istream>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>

namespace filecheck {

// The saved form of a UTF-8 byte order mark, which no reader here skips.
extern const char kByteOrderMark[];

// "is UTF-16 text (...)" when text begins with a UTF-16 byte order mark, as some editors save
// "Unicode" text; empty otherwise. The readers here take bytes, and every other one would be 0.
std::string utf16Problem(const std::string& text);

// Reads the whole of in, a file opened at its start, into text, held once: a file of a gigabyte
// must fit in memory once, not several times. False, with text empty, when it does not fit.
bool readWholeText(std::istream& in, std::string& text);

// Reads text in place, without a copy of its own; text must outlive the stream and stay
// unchanged. Seeks move within the text, as in a string stream.
class TextStream : public std::istream {
  public:
    explicit TextStream(const std::string& text);
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;

  private:
    class Buffer : public std::streambuf {
      public:
        explicit Buffer(const std::string& text);

      protected:
        pos_type seekoff(off_type offset, std::ios_base::seekdir from,
                         std::ios_base::openmode which) override;
        pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
    };

    Buffer mBuffer;
};

// The offset the stream reads next, also once an extraction has met the end of the text.
std::streamoff readOffset(std::istream& in);

// The line that each offset of a text lies on, for offsets asked in increasing order. As in an
// editor, LF, CRLF and a lone CR (old Mac files) each end one line.
class LineCounter {
  public:
    explicit LineCounter(const std::string& text) : mText(text) {}

    int lineAt(std::streamoff offset) {
        const std::size_t end = offset < 0 ? mText.size() : static_cast<std::size_t>(offset);
        for (; mCounted < end && mCounted < mText.size(); ++mCounted) {
            const char c = mText[mCounted];
            const bool afterCr = mCounted > 0 && mText[mCounted - 1] == '\r';
            mLine += c == '\r' || (c == '\n' && !afterCr) ? 1 : 0;
        }
        return mLine;
    }

    // The line of the word just extracted from in, which reads this text.
    int lineOfWord(std::istream& in, const std::string& word) {
        return lineAt(readOffset(in) - static_cast<std::streamoff>(word.size()));
    }

  private:
    const std::string& mText;
    std::size_t mCounted = 0;
    int mLine = 1;
};

// value as the stream writes it by default, with as many more digits as it takes to read back as
// value: the largest double shows as 1.7976931348623157e+308, not as 1.79769e+308, which a reader
// would take for a smaller number.
std::string exactNumber(double value);

// A value for a message: a whole number as it is, a number with the digits it takes to read back
// as it.
template <typename T>
std::string valueText(T value) {
    if constexpr (std::is_floating_point<T>::value) {
        return exactNumber(static_cast<double>(value));
    }
    std::ostringstream text;
    text << value;
    return text.str();
}

enum class ValueStatus { kValid, kMalformed, kOutOfRange };

// Whether word is one value of type T that fills it whole: "20.5" is no whole number, and the
// engine's reader would take its ".5" for the next name and shift every later value.
template <typename T>
ValueStatus wordStatus(const std::string& word) {
    std::istringstream field(word);
    T value{};
    if (!(field >> value)) {
        // The extraction stores the nearest limit when the number lies beyond the type's range,
        // and 0 when it is no number at all.
        const bool beyond =
            value == std::numeric_limits<T>::max() || value == std::numeric_limits<T>::lowest();
        return beyond ? ValueStatus::kOutOfRange : ValueStatus::kMalformed;
    }
    return field.peek() == std::char_traits<char>::eof() ? ValueStatus::kValid
                                                         : ValueStatus::kMalformed;
}

}  // namespace filecheck

#endif

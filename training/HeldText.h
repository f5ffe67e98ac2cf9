// A training file's whole text, held once, and a stream that reads it in place, as the engine's
// readers see the file.
#ifndef TARVO_TRAINING_HELDTEXT_H
#define TARVO_TRAINING_HELDTEXT_H

#include <istream>
#include <string>

namespace filecheck {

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

}  // namespace filecheck

#endif

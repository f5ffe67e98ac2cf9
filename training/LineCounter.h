// The line that an offset of a training file's text lies on, for messages that name it.
#ifndef TARVO_TRAINING_LINECOUNTER_H
#define TARVO_TRAINING_LINECOUNTER_H

#include <cstddef>
#include <ios>
#include <istream>
#include <string>

namespace filecheck {

// The line that each offset of a text lies on, for offsets asked in increasing order. As in an
// editor, LF, CRLF and a lone CR (old Mac files) each end one line.
class LineCounter {
  public:
    explicit LineCounter(const std::string& text) : mText(text) {}

    int lineAt(std::streamoff offset);

    // The line of the word just extracted from in, which reads this text.
    int lineOfWord(std::istream& in, const std::string& word);

  private:
    const std::string& mText;
    std::size_t mCounted = 0;
    int mLine = 1;
};

}  // namespace filecheck

#endif

/*
 * Maps offsets to lines by counting forward from where the last call stopped; an offset before
 * that point gets the last line reached.
 */
#include "training/LineCounter.h"

#include "training/HeldText.h"

namespace filecheck {

int LineCounter::lineAt(std::streamoff offset) {
    const std::size_t end = offset < 0 ? mText.size() : static_cast<std::size_t>(offset);
    for (; mCounted < end && mCounted < mText.size(); ++mCounted) {
        const char c = mText[mCounted];
        const bool afterCr = mCounted > 0 && mText[mCounted - 1] == '\r';
        mLine += c == '\r' || (c == '\n' && !afterCr) ? 1 : 0;
    }
    return mLine;
}

int LineCounter::lineOfWord(std::istream& in, const std::string& word) {
    return lineAt(readOffset(in) - static_cast<std::streamoff>(word.size()));
}

}  // namespace filecheck

#include "app/LogQueue.h"

#include <algorithm>

namespace {

bool continuesCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// How far dropping the oldest text looks back from where the kept text would begin: one byte for a
// line end just before it, up to three for the start of the character it falls in.
constexpr std::size_t kLookBack = 4;

}  // namespace

std::size_t characterBoundary(const std::string& text, std::size_t from, std::size_t at) {
    std::size_t cut = at;
    while (cut > from && cut < text.size() && continuesCharacter(text[cut])) {
        --cut;
    }
    if (cut > from) {
        return cut;
    }
    cut = at;
    while (cut < text.size() && continuesCharacter(text[cut])) {
        ++cut;
    }
    return cut;
}

LogQueue::LogQueue(std::size_t limit)
    : mLimit(std::max<std::size_t>(limit, 1)), mKeptAfterDrop(mLimit - mLimit / 4) {}

std::size_t LogQueue::limitKeeping(std::size_t kept) {
    return kept + (kept + 2) / 3;
}

void LogQueue::push(const char* text, std::size_t count) {
    // Room for the limit and some from the start, and the taken front erased before it would
    // need more: growing a full queue would copy it, with the writer holding the lock.
    const std::size_t room = mLimit + mLimit / 8 + kLookBack;
    if (mText.capacity() < room) {
        mText.reserve(room);
    }
    const bool overflows = size() + count > mLimit;
    if (overflows) {
        const std::size_t skipped = skipOldest(count);
        text += skipped;
        count -= skipped;
    }
    if (mText.size() + count > mText.capacity()) {
        mText.erase(0, mStart);
        mStart = 0;
    }
    mText.append(text, count);
    if (overflows) {
        dropOldest();
    }
}

std::size_t LogQueue::skipOldest(std::size_t count) {
    // Of the queued and the written text together, only the newest part that dropOldest keeps can
    // stay: the bytes before it are passed over rather than copied, so that a write of any size
    // fits the room.
    const std::size_t total = size() + count;
    if (total <= mKeptAfterDrop + kLookBack) {
        return 0;
    }
    const std::size_t gone = total - mKeptAfterDrop - kLookBack;
    const std::size_t queuedGone = std::min(gone, size());
    mStart += queuedGone;
    return gone - queuedGone;
}

void LogQueue::dropOldest() {
    // Down to three quarters of the limit, so that the front is erased once per quarter of the
    // limit written rather than at every line.
    const std::size_t from = mText.size() - mKeptAfterDrop;
    std::size_t cut = mText.find('\n', from - 1);
    cut = (cut == std::string::npos || cut + 1 == mText.size())
              ? characterBoundary(mText, mStart, from)
              : cut + 1;
    mText.erase(0, cut);
    mStart = 0;
    mDropped = true;
}

LogQueue::Batch LogQueue::take(std::size_t most) {
    Batch batch;
    batch.afterDrop = mDropped;
    mDropped = false;
    const std::size_t count = std::min(std::max<std::size_t>(most, 1), size());
    std::size_t end = mStart + count;
    if (end < mText.size()) {
        const std::size_t lineEnd = mText.rfind('\n', end - 1);
        end = (lineEnd != std::string::npos && lineEnd >= mStart)
                  ? lineEnd + 1
                  : characterBoundary(mText, mStart, end);
    }
    batch.text.assign(mText, mStart, end - mStart);
    mStart = end;
    // Erasing the taken front costs as much as what stays: only once it is the larger part.
    if (mStart == mText.size() || mStart > mText.size() / 2) {
        mText.erase(0, mStart);
        mStart = 0;
    }
    return batch;
}

LogQueue::Batch LogQueue::takeAll() {
    Batch all = take(size());
    std::string().swap(mText);
    return all;
}

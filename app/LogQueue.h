// Text waiting to be shown in the log, first in, first out, bounded: when the writers outpace the
// GUI thread, the oldest lines are dropped and the newest kept. Not thread-safe; its owner locks.
#ifndef TARVO_APP_LOGQUEUE_H
#define TARVO_APP_LOGQUEUE_H

#include <cstddef>
#include <string>

// A cut near `at` in `text` that leaves UTF-8 characters whole: before the character that `at`
// falls in, or after it where that would leave nothing after `from`.
std::size_t characterBoundary(const std::string& text, std::size_t from, std::size_t at);

class LogQueue {
  public:
    // Holds at most `limit` bytes once a push has returned.
    explicit LogQueue(std::size_t limit);

    // The limit of a queue whose drops leave the newest `kept` bytes, less the start of the line
    // they begin in: a drop leaves three quarters of the limit.
    static std::size_t limitKeeping(std::size_t kept);

    // Sets the queue's room aside at the first push, and the first after takeAll; allocates
    // nothing else, whatever `count` is, since its owner's lock is held meanwhile.
    void push(const char* text, std::size_t count);

    struct Batch {
        std::string text;
        // Text was dropped just before this batch.
        bool afterDrop = false;
    };
    // The oldest text, up to `most` bytes: whole lines when the first line fits, and never part
    // of a UTF-8 character.
    Batch take(std::size_t most);
    // Everything queued; the queue gives its memory back.
    Batch takeAll();

    bool empty() const { return mText.size() == mStart; }
    std::size_t size() const { return mText.size() - mStart; }

  private:
    std::size_t skipOldest(std::size_t count);
    void dropOldest();

    std::size_t mLimit;
    std::size_t mKeptAfterDrop;
    // The queued text is mText from mStart on; the taken part in front is erased now and then.
    std::string mText;
    std::size_t mStart = 0;
    bool mDropped = false;
};

#endif

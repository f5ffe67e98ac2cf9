// A stream buffer that shows the text written to it in a text control. Any thread may write; the
// control is touched only on the GUI thread. Each thread's text is collected per line, so lines of
// two threads never interleave mid-line; complete lines are queued in the order they were finished
// and appended to the control from the GUI thread's event loop, a bounded batch per turn, so that
// a flood of output leaves the window answering. The queue and the control are bounded too: when
// writers outpace the window, or the log grows past its limit, the oldest lines are dropped and a
// note says so.
#ifndef TARVO_APP_LOGSTREAMBUFFER_H
#define TARVO_APP_LOGSTREAMBUFFER_H

#include <map>
#include <memory>
#include <mutex>
#include <streambuf>
#include <string>
#include <thread>

#include "app/LogLimits.h"
#include "app/LogQueue.h"

class wxIdleEvent;
class wxTextCtrl;

class LogStreamBuffer : public std::streambuf,
                        public std::enable_shared_from_this<LogStreamBuffer> {
  public:
    // GUI thread. `fallback` takes the text once the buffer is detached; it must outlive this
    // buffer.
    LogStreamBuffer(wxTextCtrl* log, std::streambuf* fallback, const LogLimits& limits = {});
    ~LogStreamBuffer() override;

    // GUI thread. Shows the lines still queued, then forgets the control: later text, and the
    // partial lines still being written, go to the fallback buffer, and queued flushes that arrive
    // afterwards do nothing.
    void detach();

    // GUI thread. Appends the oldest queued lines, up to a batch, to the control now; the rest
    // follows in later turns of the event loop.
    void flushBatch();

  protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

  private:
    void collect(const char* text, std::size_t count);
    void writeToFallback(const std::string& text);
    void writeToFallback(const LogQueue::Batch& batch);
    void scheduleFlush();
    void show(const LogQueue::Batch& batch);
    void onIdle(wxIdleEvent& event);
    void stopWatchingIdle();

    const LogLimits mLimits;
    std::mutex mMutex;
    std::map<std::thread::id, std::string> mPartialLines;
    LogQueue mQueue;
    // The GUI thread will come back for the queue: a flush is posted, or the idle handler has
    // text left to show.
    bool mFlushScheduled = false;
    bool mDetached = false;
    bool mWatchingIdle = false;  // GUI thread only
    wxTextCtrl* mLog;            // GUI thread only
    std::streambuf* mFallback;
};

#endif

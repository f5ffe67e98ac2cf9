// A stream buffer that shows the text written to it in a text control. Any thread may write; the
// control is touched only on the GUI thread. Each thread's text is collected per line, so lines of
// two threads never interleave mid-line; complete lines are queued in the order they were finished
// and appended to the control from the GUI thread's event queue.
#ifndef TARVO_APP_LOGSTREAMBUFFER_H
#define TARVO_APP_LOGSTREAMBUFFER_H

#include <map>
#include <memory>
#include <mutex>
#include <streambuf>
#include <string>
#include <thread>

class wxTextCtrl;

class LogStreamBuffer : public std::streambuf,
                        public std::enable_shared_from_this<LogStreamBuffer> {
  public:
    // `fallback` takes the text once the buffer is detached; it must outlive this buffer.
    LogStreamBuffer(wxTextCtrl* log, std::streambuf* fallback);
    ~LogStreamBuffer() override;

    // GUI thread. Shows the lines still queued, then forgets the control: later text, and the
    // partial lines still being written, go to the fallback buffer, and queued flushes that arrive
    // afterwards do nothing.
    void detach();

    // GUI thread. Appends every queued line to the control now.
    void flushToLog();

  protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

  private:
    void collect(const char* text, std::size_t count);
    void writeToFallback(const std::string& text);
    void scheduleFlush();

    std::mutex mMutex;
    std::map<std::thread::id, std::string> mPartialLines;
    std::string mQueuedLines;
    bool mFlushScheduled = false;
    bool mDetached = false;
    wxTextCtrl* mLog;  // GUI thread only
    std::streambuf* mFallback;
};

#endif

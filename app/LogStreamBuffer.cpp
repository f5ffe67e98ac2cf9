#include "app/LogStreamBuffer.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/textctrl.h>
#include <wx/thread.h>

#include "app/LogView.h"

LogStreamBuffer::LogStreamBuffer(wxTextCtrl* log, std::streambuf* fallback, const LogLimits& limits)
    // A drop of the queue empties the log but for the note: what the queue keeps then is all the
    // log can show, and it must fill the log's limit.
    : mLimits(limits), mQueue(LogQueue::limitKeeping(limits.kept)), mLog(log), mFallback(fallback) {
    // What one batch leaves is shown when the event loop has nothing more urgent to do.
    if (wxAppConsole* app = wxAppConsole::GetInstance()) {
        app->Bind(wxEVT_IDLE, &LogStreamBuffer::onIdle, this);
        mWatchingIdle = true;
    }
}

LogStreamBuffer::~LogStreamBuffer() {
    stopWatchingIdle();
}

void LogStreamBuffer::stopWatchingIdle() {
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (mWatchingIdle && app != nullptr) {
        app->Unbind(wxEVT_IDLE, &LogStreamBuffer::onIdle, this);
    }
    mWatchingIdle = false;
}

LogStreamBuffer::int_type LogStreamBuffer::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) {
        return traits_type::not_eof(ch);
    }
    const char c = traits_type::to_char_type(ch);
    collect(&c, 1);
    return ch;
}

std::streamsize LogStreamBuffer::xsputn(const char* text, std::streamsize count) {
    if (count > 0) {
        collect(text, static_cast<std::size_t>(count));
    }
    return count;
}

int LogStreamBuffer::sync() {
    // A partial line stays with its thread until the line ends; only whole lines are shown.
    if (wxThread::IsMain()) {
        flushBatch();
    }
    return 0;
}

void LogStreamBuffer::collect(const char* text, std::size_t count) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        std::string& partial = mPartialLines[std::this_thread::get_id()];
        partial.append(text, count);
        if (mDetached) {
            writeToFallback(partial);
            mPartialLines.erase(std::this_thread::get_id());
            return;
        }
        std::size_t end = partial.rfind('\n');
        if (end == std::string::npos) {
            // A line that never ends must not grow without bound: it is shown in pieces. A last
            // character of several bytes may still be incomplete, so it begins the next piece.
            if (partial.size() <= mLimits.kept) {
                return;
            }
            end = partial.size() - 1;
            if (static_cast<unsigned char>(partial[end]) >= 0x80) {
                end = characterBoundary(partial, 0, end) - 1;
            }
        }
        mQueue.push(partial.data(), end + 1);
        partial.erase(0, end + 1);
        if (partial.empty()) {
            mPartialLines.erase(std::this_thread::get_id());
        }
    }
    if (wxThread::IsMain()) {
        flushBatch();
    } else {
        scheduleFlush();
    }
}

void LogStreamBuffer::scheduleFlush() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mFlushScheduled || mDetached) {
            return;
        }
        mFlushScheduled = true;
    }
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (app == nullptr) {
        // No event loop left to carry the text: keep it visible on the ordinary stream.
        std::lock_guard<std::mutex> lock(mMutex);
        writeToFallback(mQueue.takeAll());
        mFlushScheduled = false;
        return;
    }
    // The closure holds the buffer alive, and a detached buffer ignores it.
    std::shared_ptr<LogStreamBuffer> self = shared_from_this();
    app->CallAfter([self]() { self->flushBatch(); });
}

void LogStreamBuffer::flushBatch() {
    LogQueue::Batch batch;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mDetached) {
            return;
        }
        batch = mQueue.take(mLimits.batch);
        // What is left is the idle handler's: writers need not ask again until all is shown.
        mFlushScheduled = !mQueue.empty();
    }
    show(batch);
}

void LogStreamBuffer::onIdle(wxIdleEvent& event) {
    // The application's own idle handling still runs.
    event.Skip();
    flushBatch();
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mDetached && !mQueue.empty()) {
        // Another turn once the toolkit has handled its pending input and drawing.
        event.RequestMore();
    }
}

void LogStreamBuffer::show(const LogQueue::Batch& batch) {
    if (mLog == nullptr) {
        return;
    }
    if (batch.afterDrop) {
        LogView::dropAll(mLog);
    }
    if (batch.text.empty()) {
        return;
    }
    wxString text = wxString::FromUTF8(batch.text.data(), batch.text.size());
    if (text.empty()) {
        // Not UTF-8: show the bytes as Latin-1 rather than dropping the lines.
        text = wxString(batch.text.data(), wxConvISO8859_1, batch.text.size());
    }
    LogView::append(mLog, text, mLimits.kept);
}

void LogStreamBuffer::detach() {
    LogQueue::Batch rest;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        rest = mQueue.takeAll();
    }
    show(rest);
    stopWatchingIdle();
    std::lock_guard<std::mutex> lock(mMutex);
    mDetached = true;
    mLog = nullptr;
    // Lines finished between the flush above and now go where later text goes, and so do the
    // unfinished lines, which their threads will go on writing there.
    writeToFallback(mQueue.takeAll());
    for (const auto& partial : mPartialLines) {
        writeToFallback(partial.second);
    }
    mPartialLines.clear();
}

void LogStreamBuffer::writeToFallback(const LogQueue::Batch& batch) {
    if (batch.afterDrop) {
        writeToFallback(std::string(LogView::kDroppedNote) + "\n");
    }
    writeToFallback(batch.text);
}

void LogStreamBuffer::writeToFallback(const std::string& text) {
    if (mFallback != nullptr && !text.empty()) {
        mFallback->sputn(text.data(), static_cast<std::streamsize>(text.size()));
        mFallback->pubsync();
    }
}

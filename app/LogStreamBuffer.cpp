#include "app/LogStreamBuffer.h"

#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/thread.h>

#include "app/LogView.h"

LogStreamBuffer::LogStreamBuffer(wxTextCtrl* log, std::streambuf* fallback)
    : mLog(log), mFallback(fallback) {}

LogStreamBuffer::~LogStreamBuffer() = default;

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
        flushToLog();
    }
    return 0;
}

void LogStreamBuffer::collect(const char* text, std::size_t count) {
    bool lineCompleted = false;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        std::string& partial = mPartialLines[std::this_thread::get_id()];
        partial.append(text, count);
        if (mDetached) {
            writeToFallback(partial);
            mPartialLines.erase(std::this_thread::get_id());
            return;
        }
        const std::size_t end = partial.rfind('\n');
        if (end == std::string::npos) {
            return;
        }
        mQueuedLines.append(partial, 0, end + 1);
        partial.erase(0, end + 1);
        if (partial.empty()) {
            mPartialLines.erase(std::this_thread::get_id());
        }
        lineCompleted = true;
    }
    if (lineCompleted) {
        if (wxThread::IsMain()) {
            flushToLog();
        } else {
            scheduleFlush();
        }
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
        writeToFallback(mQueuedLines);
        mQueuedLines.clear();
        mFlushScheduled = false;
        return;
    }
    // The closure holds the buffer alive, and a detached buffer ignores it.
    std::shared_ptr<LogStreamBuffer> self = shared_from_this();
    app->CallAfter([self]() { self->flushToLog(); });
}

void LogStreamBuffer::flushToLog() {
    std::string lines;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mFlushScheduled = false;
        if (mDetached) {
            return;
        }
        lines.swap(mQueuedLines);
    }
    if (!lines.empty() && mLog != nullptr) {
        wxString text = wxString::FromUTF8(lines.data(), lines.size());
        if (text.empty()) {
            // Not UTF-8: show the bytes as Latin-1 rather than dropping the lines.
            text = wxString(lines.data(), wxConvISO8859_1, lines.size());
        }
        LogView::append(mLog, text);
    }
}

void LogStreamBuffer::detach() {
    flushToLog();
    std::lock_guard<std::mutex> lock(mMutex);
    mDetached = true;
    mLog = nullptr;
    // Lines finished between the flush above and now go where later text goes, and so do the
    // unfinished lines, which their threads will go on writing there.
    writeToFallback(mQueuedLines);
    mQueuedLines.clear();
    for (const auto& partial : mPartialLines) {
        writeToFallback(partial.second);
    }
    mPartialLines.clear();
}

void LogStreamBuffer::writeToFallback(const std::string& text) {
    if (mFallback != nullptr && !text.empty()) {
        mFallback->sputn(text.data(), static_cast<std::streamsize>(text.size()));
        mFallback->pubsync();
    }
}

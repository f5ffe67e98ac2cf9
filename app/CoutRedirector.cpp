#include "app/CoutRedirector.h"

#include <iostream>
#include <mutex>
#include <vector>

#include "app/LogStreamBuffer.h"

namespace {

// A worker may have fetched std::cout's buffer just before the redirection ended and still be
// writing into it, so a buffer that served std::cout is kept until the process ends.
void retire(std::shared_ptr<LogStreamBuffer> buffer) {
    static std::mutex retiredMutex;
    static auto* retired = new std::vector<std::shared_ptr<LogStreamBuffer>>();
    std::lock_guard<std::mutex> lock(retiredMutex);
    retired->push_back(std::move(buffer));
}

}  // namespace

CoutRedirector::CoutRedirector(wxTextCtrl* log, const LogLimits& limits)
    : mBuffer(std::make_shared<LogStreamBuffer>(log, std::cout.rdbuf(), limits)),
      mPreviousBuffer(std::cout.rdbuf()) {
    std::cout.flush();
    std::cout.rdbuf(mBuffer.get());
}

CoutRedirector::~CoutRedirector() {
    // When a later redirection is still active, leave it in place: this buffer, once detached,
    // passes what still reaches it on to the previous one.
    if (std::cout.rdbuf() == mBuffer.get()) {
        std::cout.rdbuf(mPreviousBuffer);
    }
    mBuffer->detach();
    retire(std::move(mBuffer));
}

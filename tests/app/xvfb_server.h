// A real Xvfb of a test's own, for what only a real server shows. Its display number is held while
// it runs, so that no other test's server takes it.
#ifndef TARVO_TESTS_APP_XVFB_SERVER_H
#define TARVO_TESTS_APP_XVFB_SERVER_H

#include <signal.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/graphics/DisplayConnection.h"
#include "tests/app/child_process.h"
#include "tests/support/held_display.h"

namespace guitest {

class XvfbServer {
  public:
    // `options` follow the display on Xvfb's command line.
    explicit XvfbServer(const std::vector<std::string>& options)
        : mNumber(held_display::HeldDisplay::Server::Missing) {
        using namespace std::chrono_literals;
        if (!mNumber.held()) {
            return;
        }
        std::vector<std::string> command = {findProgram("Xvfb"), display()};
        command.insert(command.end(), options.begin(), options.end());
        ChildOptions childOptions;
        childOptions.output = ChildOptions::Stream::Discard;
        childOptions.errors = ChildOptions::Stream::Discard;
        childOptions.deathSignal = SIGTERM;
        mServer = std::make_unique<ChildProcess>(command, childOptions);
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (mServer->running() && std::chrono::steady_clock::now() < end && !mRunning) {
            mRunning = probeDisplayServer(display().c_str()) == DisplayServer::Listening;
            std::this_thread::sleep_for(20ms);
        }
    }
    ~XvfbServer() {
        if (mServer) {
            std::string output;
            mServer->stop(output, std::chrono::seconds(5));
        }
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return mRunning; }
    std::string display() const { return mNumber.display(); }

  private:
    held_display::HeldDisplay mNumber;
    std::unique_ptr<ChildProcess> mServer;
    bool mRunning = false;
};

}  // namespace guitest

#endif

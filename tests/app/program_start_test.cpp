// The real program's start on an X server of the test's own: a busy server still gets its main
// window, a missing one gets one line and a quick end.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "common/graphics/DisplayConnection.h"
#include "gui_test_support.h"
#include "program_process.h"
#include "tests/support/held_display.h"

// Last: its macros (None, Bool, ...) would clash with the headers above.
#include <X11/Xlib.h>

using namespace guitest;
using namespace std::chrono_literals;

namespace {

// An X server of the test's own that takes few clients: while it is full it refuses a new
// client's set-up, as a busy server now and then does. Its display number is held while it runs,
// so that no other test's server takes it.
class SmallXServer {
  public:
    SmallXServer() : mNumber(held_display::HeldDisplay::Server::Missing) {
        if (!mNumber.held()) {
            return;
        }
        ChildOptions options;
        options.output = ChildOptions::Stream::Discard;
        options.errors = ChildOptions::Stream::Discard;
        options.deathSignal = SIGTERM;
        mServer = std::make_unique<ChildProcess>(
            std::vector<std::string>{findProgram("Xvfb"), display(), "-maxclients", "64",
                                     "-noreset", "-nolisten", "tcp", "-screen", "0", "1024x768x24"},
            options);
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (mServer->running() && std::chrono::steady_clock::now() < end && !mRunning) {
            mRunning = probeDisplayServer(display().c_str()) == DisplayServer::Listening;
            std::this_thread::sleep_for(20ms);
        }
    }
    ~SmallXServer() {
        release(mHeld.size());
        if (mServer) {
            std::string output;
            mServer->stop(output, 5s);
        }
    }
    SmallXServer(const SmallXServer&) = delete;
    SmallXServer& operator=(const SmallXServer&) = delete;

    bool running() const { return mRunning; }
    std::string display() const { return mNumber.display(); }

    // Takes every free place with connections of the test's own: one try each, as the point is
    // to be refused. Answers how many it took.
    std::size_t fill() {
        while (mHeld.size() < 1000) {
            Display* connection = XOpenDisplay(display().c_str());
            if (connection == nullptr) {
                break;
            }
            mHeld.push_back(connection);
        }
        return mHeld.size();
    }
    void release(std::size_t count) {
        for (; count > 0 && !mHeld.empty(); --count) {
            XCloseDisplay(mHeld.back());
            mHeld.pop_back();
        }
    }

    bool showsWindow(const std::string& name) const {
        FILE* listing =
            popen(("xwininfo -display " + display() + " -root -tree 2>/dev/null").c_str(), "r");
        if (listing == nullptr) {
            return false;
        }
        std::string text;
        char chunk[4096];
        std::size_t count = 0;
        while ((count = fread(chunk, 1, sizeof chunk, listing)) > 0) {
            text.append(chunk, count);
        }
        pclose(listing);
        return text.find("\"" + name + "\"") != std::string::npos;
    }

  private:
    held_display::HeldDisplay mNumber;
    std::unique_ptr<ChildProcess> mServer;
    bool mRunning = false;
    std::vector<Display*> mHeld;
};

// A script that starts `program` on `display`, for a start that takes no environment.
std::string startScriptFor(const std::string& program, const std::string& display) {
    const char* folder = std::getenv("TEST_TMPDIR");
    const std::string path =
        std::string(folder != nullptr ? folder : "/tmp") + "/start-on-" + display.substr(1) + ".sh";
    std::ofstream script(path);
    script << "#!/bin/sh\nDISPLAY=" << display << " exec '" << program << "'\n";
    script.close();
    chmod(path.c_str(), 0755);
    return path;
}

}  // namespace

// GTK alone tries its display once and gives up on a busy server.
TEST(ProgramStart, BusyServerGetsTheMainWindowAfterItRefusedTheFirstTries) {
#if !defined(TARVO_PROGRAM) || !defined(TARVO_GA_PROGRAM)
    GTEST_SKIP() << "the programs are not built";
#else
    for (const char* path : {TARVO_PROGRAM, TARVO_GA_PROGRAM}) {
        SCOPED_TRACE(path);
        SmallXServer server;
        ASSERT_TRUE(server.running()) << "Xvfb did not start";
        ASSERT_GT(server.fill(), 0u);
        Program program =
            startProgram(startScriptFor(path, server.display()), repositoryRoot(), true);
        ASSERT_GT(program.pid, 0);
        // Well inside the program's time for retries, and after its first try.
        std::this_thread::sleep_for(700ms);
        server.release(8);
        std::string output;
        bool shown = false;
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (!shown && std::chrono::steady_clock::now() < end &&
               waitForEnd(program, output, 200ms) == -1) {
            shown = server.showsWindow("Tarvo");
        }
        signalProgram(program, SIGTERM);
        waitForEnd(program, output, 30s);
        close(program.output);
        EXPECT_TRUE(shown) << "no main window; the output:\n" << output;
    }
#endif
}

TEST(ProgramStart, WithoutAServerTheProgramEndsAtOnceSayingWhy) {
#if !defined(TARVO_PROGRAM) || !defined(TARVO_GA_PROGRAM)
    GTEST_SKIP() << "the programs are not built";
#else
    // Held while the test runs, so that no other test's server appears there.
    const held_display::HeldDisplay held(held_display::HeldDisplay::Server::Missing);
    ASSERT_TRUE(held.held());
    const std::string missing = held.display();
    const struct {
        std::vector<std::string> environment;
        std::string problem;
    } cases[] = {
        {{"DISPLAY=" + missing}, "no X server at display " + missing},
        {{"-u", "DISPLAY"}, "no X display: DISPLAY is not set"},
    };
    for (const char* path : {TARVO_PROGRAM, TARVO_GA_PROGRAM}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(path) + ": " + c.problem);
            std::vector<std::string> command = {"/usr/bin/env"};
            command.insert(command.end(), c.environment.begin(), c.environment.end());
            command.push_back(path);
            std::string output;
            EXPECT_EQ(runToEnd(command, output, 30s), 1) << output;
            EXPECT_NE(output.find("The toolkit could not start: " + c.problem + "\n"),
                      std::string::npos)
                << output;
        }
    }
#endif
}

// The real program, started as its own process on the display: closed in the middle of a
// training through File > Exit, it ends at once and cleanly; Ctrl+C and kill end it while its
// visualization window is open; a busy X server still gets its window, a missing one one line.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include "app/MainFrame.h"
#include "common/graphics/DisplayConnection.h"
#include "gui_test_support.h"
#include "main_panel_fixture.h"

// Last: its macros (None, Bool, ...) would clash with the headers above.
#include <X11/Xlib.h>

using namespace guitest;

namespace {

struct Program {
    pid_t pid = -1;
    int output = -1;  // the program's standard output
};

// With `withErrors`, the standard error stream comes through the same pipe.
Program startProgram(const std::string& path, const std::string& directory,
                     bool withErrors = false) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // The program starts with the dispositions a terminal gives it, whatever the test's own.
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        for (const int signal : {SIGINT, SIGTERM, SIGQUIT}) {
            sigaction(signal, &byDefault, nullptr);
        }
        dup2(pipeEnds[1], STDOUT_FILENO);
        if (withErrors) {
            dup2(pipeEnds[1], STDERR_FILENO);
        }
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        if (chdir(directory.c_str()) != 0) {
            _exit(126);
        }
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    return {pid, pipeEnds[0]};
}

// Reads what the program wrote so far; waits for its end up to `timeout`. -1: still running.
int waitForEnd(const Program& program, std::string& output, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
        char chunk[4096];
        ssize_t count = 0;
        while ((count = read(program.output, chunk, sizeof chunk)) > 0) {
            output.append(chunk, static_cast<std::size_t>(count));
        }
        int status = 0;
        if (waitpid(program.pid, &status, WNOHANG) == program.pid) {
            while ((count = read(program.output, chunk, sizeof chunk)) > 0) {
                output.append(chunk, static_cast<std::size_t>(count));
            }
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= end) {
            return -1;
        }
        std::this_thread::sleep_for(20ms);
    }
}

// Processor time the process has used so far, user and system.
double processorSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name, which is in parentheses and may hold blanks.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return 0.0;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long user = 0;
    unsigned long long system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) {
            user = std::stoull(field);
        } else if (index == 15) {
            system = std::stoull(field);
            break;
        }
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Waits until the process has settled after its start: under a tenth of a second of processor
// time in half a second. A slow build (a sanitizer's) keeps busy for seconds after its window
// appears, which would pass for a training, and may drop a click made meanwhile.
bool waitUntilIdle(pid_t pid, std::chrono::seconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        const double before = processorSeconds(pid);
        std::this_thread::sleep_for(500ms);
        if (processorSeconds(pid) - before < 0.1) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The program's window has the same layout as the one opened here, so its Begin Training button
// is at the same place on the screen.
class ProgramProcessTest : public MainPanelTest {};

TEST_F(ProgramProcessTest, ExitDuringATrainingEndsTheProgramAtOnceWithoutACrash) {
#ifndef TARVO_PROGRAM
    GTEST_SKIP() << "the program is not built";
#else
    const wxRect beginRect = begin->GetScreenRect();
    const wxPoint beginCentre(beginRect.GetX() + beginRect.GetWidth() / 2,
                              beginRect.GetY() + beginRect.GetHeight() / 2);
    closeMainFrameAndTraining(frame);
    frame = nullptr;
    ASSERT_FALSE(xWindowExists("Tarvo"));

    Program program = startProgram(TARVO_PROGRAM, repositoryRoot());
    ASSERT_GT(program.pid, 0);
    std::string output;
    ASSERT_TRUE(pumpUntil([] { return xWindowExists("Tarvo"); }, 30s)) << "no window appeared";
    ASSERT_TRUE(waitUntilIdle(program.pid, 30s)) << "the program stayed busy after its start";

    // A training keeps one processor busy: that is how this test sees that the click arrived.
    wxUIActionSimulator user;
    bool training = false;
    for (int attempt = 0; attempt < 5 && !training; ++attempt) {
        user.MouseMove(beginCentre);
        pump(100ms);
        user.MouseClick();
        const double before = processorSeconds(program.pid);
        std::this_thread::sleep_for(1500ms);
        training = processorSeconds(program.pid) - before > 0.3;
    }
    ASSERT_TRUE(training) << "the click on Begin Training did not start a training";

    // File > Exit from the keyboard; the menu may take a moment to open on a busy machine.
    bool closed = false;
    auto exited = std::chrono::steady_clock::now();
    for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
        user.Char('f', wxMOD_ALT);
        pump(500ms);
        exited = std::chrono::steady_clock::now();
        user.Char('x');
        closed = pumpUntil([] { return !xWindowExists("Tarvo"); }, 5s);
    }
    EXPECT_TRUE(closed) << "the window stayed open after Exit";
    EXPECT_LT(std::chrono::steady_clock::now() - exited, 3s);

    const int status = waitForEnd(program, output, 30s);
    if (status == -1) {
        kill(program.pid, SIGKILL);
        waitForEnd(program, output, 5s);
    }
    close(program.output);
    EXPECT_EQ(status, 0) << "the program hung or failed; its output:\n" << output;
    // The training ran in the window (its start went to the log) and its end, after the window
    // had gone, to the ordinary output.
    EXPECT_EQ(output.find("Starting Training"), std::string::npos) << output;
    EXPECT_NE(output.find("Finished Training"), std::string::npos) << output;
#endif
}

// Every user has a window manager, and under one GTK sizes the window twice at its first show.
TEST(ProgramUnderWindowManager, BothProgramsStartWithoutGtkCriticalsOrWarnings) {
#if !defined(TARVO_PROGRAM) || !defined(TARVO_GA_PROGRAM)
    GTEST_SKIP() << "the programs are not built";
#else
    closeAllTopLevelWindows();
    WindowManager windowManager;
    ASSERT_TRUE(windowManager.running()) << "openbox did not start";
    for (const char* path : {TARVO_PROGRAM, TARVO_GA_PROGRAM}) {
        SCOPED_TRACE(path);
        ASSERT_FALSE(xWindowExists("Tarvo"));
        Program program = startProgram(path, repositoryRoot(), true);
        ASSERT_GT(program.pid, 0);
        const bool shown = pumpUntil([] { return xWindowExists("Tarvo"); }, 30s);
        const bool settled = shown && waitUntilIdle(program.pid, 30s);
        kill(program.pid, SIGTERM);
        std::string output;
        waitForEnd(program, output, 30s);
        close(program.output);
        ASSERT_TRUE(shown) << "no window appeared; the output:\n" << output;
        EXPECT_TRUE(settled) << "the program stayed busy after its start";
        const std::vector<std::string> complaints = gtkComplaints(output);
        EXPECT_TRUE(complaints.empty())
            << complaints.size() << " lines, the first: " << complaints.front();
        pumpUntil([] { return !xWindowExists("Tarvo"); }, 10s);
    }
#endif
}

namespace {

wxPoint centreOf(wxWindow* window) {
    const wxRect rect = window->GetScreenRect();
    return {rect.GetX() + rect.GetWidth() / 2, rect.GetY() + rect.GetHeight() / 2};
}

// Clicks at `point` until `done` holds, at most `attempts` times: a busy program may drop a click.
bool clickUntil(const wxPoint& point, const std::function<bool()>& done, int attempts) {
    wxUIActionSimulator user;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        user.MouseMove(point);
        pump(100ms);
        user.MouseClick();
        if (done()) {
            return true;
        }
    }
    return false;
}

// A training keeps one processor busy.
bool trainingRuns(pid_t pid) {
    const double before = processorSeconds(pid);
    std::this_thread::sleep_for(1500ms);
    return processorSeconds(pid) - before > 0.3;
}

}  // namespace

// SDL turns the signals it finds at their default into quit events, which the visualization window
// ignores as it ignores its close box.
TEST_F(ProgramProcessTest, CtrlCAndKillEndTheProgramWhileTheVisualizationWindowIsOpen) {
#if !defined(TARVO_PROGRAM) || !defined(TARVO_GA_PROGRAM)
    GTEST_SKIP() << "the programs are not built";
#else
    const wxPoint beginCentre = centreOf(begin);
    const wxPoint visualCentre = centreOf(visual);
    closeMainFrameAndTraining(frame);
    frame = nullptr;
    const struct {
        const char* program;
        int signal;
    } cases[] = {
        {TARVO_PROGRAM, SIGINT},
        {TARVO_PROGRAM, SIGTERM},
        {TARVO_GA_PROGRAM, SIGINT},
        {TARVO_GA_PROGRAM, SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + ", signal " + std::to_string(c.signal));
        ASSERT_TRUE(pumpUntil([] { return !xWindowExists("Tarvo"); }, 10s));
        ASSERT_TRUE(pumpUntil([] { return !xWindowExists("Training Visualization"); }, 10s));
        Program program = startProgram(c.program, repositoryRoot(), true);
        ASSERT_GT(program.pid, 0);
        std::string output;
        const bool ready = pumpUntil([] { return xWindowExists("Tarvo"); }, 30s) &&
                           waitUntilIdle(program.pid, 30s);
        const bool training =
            ready && clickUntil(
                         beginCentre, [&] { return trainingRuns(program.pid); }, 5);
        const bool visual =
            training &&
            clickUntil(
                visualCentre,
                [] {
                    return pumpUntil([] { return xWindowExists("Training Visualization"); }, 5s);
                },
                3);
        int status = -1;
        if (visual) {
            kill(program.pid, c.signal);
            // A tenth of a second on an idle machine; on a loaded one the many threads of a
            // process with an OpenGL context can take over a second to be torn down.
            status = waitForEnd(program, output, 10s);
        }
        if (status == -1) {
            kill(program.pid, SIGKILL);
            waitForEnd(program, output, 5s);
        }
        close(program.output);
        ASSERT_TRUE(ready) << "the program did not start; its output:\n" << output;
        ASSERT_TRUE(training) << "the click on Begin Training did not start a training";
        ASSERT_TRUE(visual) << "the click on Visual Mode opened no window; the output:\n" << output;
        EXPECT_EQ(status, 128 + c.signal) << "not ended by the signal";
    }
#endif
}

namespace {

// A display number no server answers on.
std::string missingDisplay() {
    for (int number = 7000; number < 7200; ++number) {
        const std::string name = ":" + std::to_string(number);
        if (probeDisplayServer(name.c_str()) == DisplayServer::Missing) {
            return name;
        }
    }
    return "";
}

// An X server of the test's own that takes few clients: while it is full it refuses a new
// client's set-up, as a busy server now and then does.
class SmallXServer {
  public:
    SmallXServer() : mDisplay(missingDisplay()) {
        if (mDisplay.empty()) {
            return;
        }
        mPid = fork();
        if (mPid == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            execlp("Xvfb", "Xvfb", mDisplay.c_str(), "-maxclients", "64", "-noreset", "-nolisten",
                   "tcp", "-screen", "0", "1024x768x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (mPid > 0 && std::chrono::steady_clock::now() < end && !mRunning) {
            int status = 0;
            if (waitpid(mPid, &status, WNOHANG) == mPid) {
                mPid = -1;  // it failed to start
            } else {
                mRunning = probeDisplayServer(mDisplay.c_str()) == DisplayServer::Listening;
                std::this_thread::sleep_for(20ms);
            }
        }
    }
    ~SmallXServer() {
        release(mHeld.size());
        if (mPid > 0) {
            kill(mPid, SIGTERM);
            int status = 0;
            waitpid(mPid, &status, 0);
        }
    }
    SmallXServer(const SmallXServer&) = delete;
    SmallXServer& operator=(const SmallXServer&) = delete;

    bool running() const { return mRunning; }
    const std::string& display() const { return mDisplay; }

    // Takes every free place with connections of the test's own: one try each, as the point is
    // to be refused. Answers how many it took.
    std::size_t fill() {
        while (mHeld.size() < 1000) {
            Display* connection = XOpenDisplay(mDisplay.c_str());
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
            popen(("xwininfo -display " + mDisplay + " -root -tree 2>/dev/null").c_str(), "r");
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
    std::string mDisplay;
    pid_t mPid = -1;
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
        kill(program.pid, SIGTERM);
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
    const std::string missing = missingDisplay();
    ASSERT_FALSE(missing.empty());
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

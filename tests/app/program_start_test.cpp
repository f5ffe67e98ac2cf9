// The real program's start on an X server of the test's own: a busy server still gets its main
// window, a missing one gets one line and a quick end.
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "common/graphics/DisplayConnection.h"
#include "gtk_messages.h"
#include "gui_test_support.h"
#include "program_process.h"
#include "tests/support/held_display.h"
#include "x_client.h"
#include "xvfb_server.h"

// Last: its macros (None, Bool, ...) would clash with the headers above.
#include <X11/Xlib.h>

using namespace guitest;
using namespace std::chrono_literals;

namespace {

// An X server of the test's own that takes few clients: while it is full it refuses a new
// client's set-up, as a busy server now and then does.
class SmallXServer : public XvfbServer {
  public:
    SmallXServer()
        : XvfbServer({"-maxclients", "64", "-noreset", "-nolisten", "tcp", "-screen", "0",
                      "1024x768x24"}) {}
    ~SmallXServer() { release(mHeld.size()); }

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

    bool showsWindow(const std::string& name) const { return xWindowExists(name, display()); }

  private:
    std::vector<Display*> mHeld;
};

// Display :N served over TCP alone: connections to the loopback port 6000+N go on to the unix
// socket of another display's server. Xvfb's own TCP listener would take every address of the
// machine; this one stays on loopback.
class TcpOnlyDisplay {
  public:
    explicit TcpOnlyDisplay(const SmallXServer& server)
        : mNumber(held_display::HeldDisplay::Server::Missing),
          mSocketPath("/tmp/.X11-unix/X" + server.display().substr(1)) {
        if (mNumber.held()) {
            mListener = held_display::listenOnLoopback(6000 + std::stoi(display().substr(1)));
        }
        if (mListener >= 0) {
            mAccepting = std::thread([this] { accept(); });
        }
    }
    ~TcpOnlyDisplay() {
        if (mListener >= 0) {
            shutdown(mListener, SHUT_RDWR);
            mAccepting.join();
            close(mListener);
        }
        std::lock_guard<std::mutex> guard(mLock);
        for (const int fd : mConnections) {
            shutdown(fd, SHUT_RDWR);
        }
        for (std::thread& pump : mPumps) {
            pump.join();
        }
        for (const int fd : mConnections) {
            close(fd);
        }
    }
    TcpOnlyDisplay(const TcpOnlyDisplay&) = delete;
    TcpOnlyDisplay& operator=(const TcpOnlyDisplay&) = delete;

    bool listening() const { return mListener >= 0; }
    std::string display() const { return mNumber.display(); }

  private:
    void accept() {
        int client = -1;
        while ((client = ::accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0) {
            const int server = connectToServer();
            std::lock_guard<std::mutex> guard(mLock);
            mConnections.push_back(client);
            if (server < 0) {
                shutdown(client, SHUT_RDWR);
                continue;
            }
            mConnections.push_back(server);
            mPumps.emplace_back(pump, client, server);
            mPumps.emplace_back(pump, server, client);
        }
    }
    int connectToServer() const {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, mSocketPath.c_str(), sizeof address.sun_path - 1);
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 &&
            connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }
    // Copies one direction until its end, which it passes on.
    static void pump(int from, int to) {
        char buffer[65536];
        ssize_t got = 0;
        while ((got = read(from, buffer, sizeof buffer)) > 0) {
            for (ssize_t sent = 0, now = 0; sent < got; sent += now) {
                now = send(to, buffer + sent, static_cast<std::size_t>(got - sent), MSG_NOSIGNAL);
                if (now <= 0) {
                    return;
                }
            }
        }
        shutdown(to, SHUT_WR);
    }

    held_display::HeldDisplay mNumber;
    std::string mSocketPath;
    int mListener = -1;
    std::thread mAccepting;
    std::mutex mLock;
    std::vector<int> mConnections;
    std::vector<std::thread> mPumps;
};

// The command line that runs `program` with `arguments`, its environment changed as
// /usr/bin/env's `environment` says.
std::vector<std::string> commandWith(const std::vector<std::string>& environment,
                                     const std::string& program,
                                     const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"/usr/bin/env"};
    command.insert(command.end(), environment.begin(), environment.end());
    command.push_back(program);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

Program startWith(const std::vector<std::string>& environment, const std::string& program,
                  const std::vector<std::string>& arguments) {
    return startProgram(commandWith(environment, program, arguments), repositoryRoot(), true);
}

// Waits for the program's main window on `server`, then ends the program. Answers whether the
// window showed; `output` receives what the program wrote.
bool showsMainWindow(const Program& program, const SmallXServer& server, std::string& output) {
    bool shown = false;
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (!shown && std::chrono::steady_clock::now() < end &&
           waitForEnd(program, output, 200ms) == -1) {
        shown = server.showsWindow("Tarvo");
    }
    signalProgram(program, SIGTERM);
    waitForEnd(program, output, 30s);
    close(program.output);
    return shown;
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
        Program program = startWith({"DISPLAY=" + server.display()}, path, {});
        ASSERT_GT(program.pid, 0);
        // Well inside the program's time for retries, and after its first try.
        std::this_thread::sleep_for(700ms);
        server.release(8);
        std::string output;
        EXPECT_TRUE(showsMainWindow(program, server, output)) << "no main window; the output:\n"
                                                              << output;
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
    const std::string noName = " is not an X display name (one looks like HOST:NUMBER or :NUMBER)";
    const struct {
        std::vector<std::string> environment;
        std::vector<std::string> arguments;
        std::string problem;
    } cases[] = {
        {{"DISPLAY=" + missing}, {}, "no X server at display " + missing},
        {{"-u", "DISPLAY"}, {}, "no X display: DISPLAY is not set"},
        {{"DISPLAY="}, {}, "no X display: DISPLAY is empty"},
        // The display the toolkit's option names is the one looked for.
        {{"-u", "DISPLAY"}, {"--display=" + missing}, "no X server at display " + missing},
        {{"-u", "DISPLAY"},
         {"--display="},
         "no X display: --display= names none and DISPLAY is not set"},
        // GTK would warn that the option lacks its value, and go on with DISPLAY.
        {{"-u", "DISPLAY"},
         {"--display"},
         "no X display: --display names none and DISPLAY is not set"},
        {{"DISPLAY="}, {"--display"}, "no X display: --display names none and DISPLAY is empty"},
        // A host whose every address is loopback is looked at as ":N" is.
        {{"DISPLAY=localhost" + missing}, {}, "no X server at display localhost" + missing},
        {{"-u", "DISPLAY"},
         {"--display=127.0.0.1" + missing},
         "no X server at display 127.0.0.1" + missing},
        // No resolver knows it: a numeric IPv6 address is the only host in brackets.
        {{"DISPLAY=[bogus]:0"}, {}, "[bogus]:0 names a host that is not known: [bogus]"},
        // No try could reach a display by these names: no retries either.
        {{"-u", "DISPLAY"}, {"--display=bogus"}, "bogus" + noName},
        {{"DISPLAY=host:abc"}, {}, "host:abc" + noName},
        {{"DISPLAY=/no/such/socket"}, {}, "/no/such/socket" + noName},
        {{"DISPLAY=tcp/" + missing},
         {},
         "tcp/" + missing +
             " connects to nothing: libX11 takes a protocol other than unix only with a host"},
    };
    for (const char* path : {TARVO_PROGRAM, TARVO_GA_PROGRAM}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(path) + ": " + c.problem);
            std::string output;
            EXPECT_EQ(runToEnd(commandWith(c.environment, path, c.arguments), output, 30s), 1)
                << output;
            EXPECT_NE(output.find("The toolkit could not start: " + c.problem + "\n"),
                      std::string::npos)
                << output;
        }
    }
#endif
}

// The toolkit's standard option names the display in either spelling, over DISPLAY: unset, or
// naming a display with no server; "--display=" and a bare "--display" name none, and GTK hears of
// neither. A display served over TCP alone is reached as libX11 reaches it.
TEST(ProgramStart, MainWindowOpensOnTheDisplayThatTheDisplayOptionNames) {
#if !defined(TARVO_PROGRAM) || !defined(TARVO_GA_PROGRAM)
    GTEST_SKIP() << "the programs are not built";
#else
    const held_display::HeldDisplay held(held_display::HeldDisplay::Server::Missing);
    ASSERT_TRUE(held.held());
    SmallXServer server;
    ASSERT_TRUE(server.running()) << "Xvfb did not start";
    const TcpOnlyDisplay tcpOnly(server);
    ASSERT_TRUE(tcpOnly.listening());
    const struct {
        std::vector<std::string> environment;
        std::vector<std::string> arguments;
    } cases[] = {
        {{"-u", "DISPLAY"}, {"--display=" + server.display()}},
        {{"DISPLAY=" + held.display()}, {"--display", server.display()}},
        // libX11 reads the number with strtoul: the same display.
        {{"-u", "DISPLAY"}, {"--display=:0" + server.display().substr(1)}},
        // An option that names none leaves DISPLAY to name it, as GTK does.
        {{"DISPLAY=" + server.display()}, {"--display="}},
        {{"DISPLAY=" + server.display()}, {"--display"}},
        {{"DISPLAY=" + held.display()}, {"--display=" + tcpOnly.display()}},
    };
    for (const char* path : {TARVO_PROGRAM, TARVO_GA_PROGRAM}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(path) + " " + c.arguments.front());
            Program program = startWith(c.environment, path, c.arguments);
            ASSERT_GT(program.pid, 0);
            std::string output;
            EXPECT_TRUE(showsMainWindow(program, server, output))
                << "no main window on " << server.display() << "; the output:\n"
                << output;
            EXPECT_EQ(gtkComplaints(output), std::vector<std::string>{}) << output;
            // The window of one start is gone before the next looks for its own.
            const auto end = std::chrono::steady_clock::now() + 10s;
            bool shown = true;
            while (shown && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(100ms);
                shown = server.showsWindow("Tarvo");
            }
            ASSERT_FALSE(shown) << "the window stayed after the program ended";
        }
    }
#endif
}

// A server that lacks the screen asked for fails every try after its set-up: its set-up says so
// after the first, and the program ends at once naming the screens it has.
TEST(ProgramStart, ScreenThatTheServerLacksEndsTheStartAtOnceSayingHowManyItHas) {
#if !defined(TARVO_PROGRAM) || !defined(TARVO_GA_PROGRAM)
    GTEST_SKIP() << "the programs are not built";
#else
    SmallXServer server;
    ASSERT_TRUE(server.running()) << "Xvfb did not start";
    const std::string display = server.display() + ".3";
    for (const char* path : {TARVO_PROGRAM, TARVO_GA_PROGRAM}) {
        SCOPED_TRACE(path);
        Program program = startWith({"-u", "DISPLAY"}, path, {"--display=" + display});
        ASSERT_GT(program.pid, 0);
        std::string output;
        EXPECT_EQ(waitForEnd(program, output, 30s), 1) << output;
        close(program.output);
        // Tries that ran out would end with the line that claims no cause instead.
        EXPECT_NE(output.find("The toolkit could not start: display " + server.display() +
                              " has 1 screen; " + display + " asks for screen 3\n"),
                  std::string::npos)
            << output;
    }
#endif
}

// Connecting to the X display: a busy server is given time, a missing one fails at once, tries
// that all fail say only that, a screen the server lacks ends them, and SDL is kept away from its
// text-terminal drivers. A stand-in server listens where libX11 looks for display N, so that most
// of these tests need no X server.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "display_test_support.h"
#include "tests/app/xvfb_server.h"

namespace display_test {
namespace {

TEST(DisplayConnectionTest, BusyServerIsTriedAgainUntilItCompletesASetUp) {
    FakeXServer server;
    ASSERT_TRUE(server.running());
    ScopedEnv display("DISPLAY", server.display());
    for (const int refusals : {1, 3, 6}) {
        int tries = 0;
        std::string problem = "stale";
        EXPECT_TRUE(
            openDisplayWithRetries([&] { return ++tries > refusals; }, problem, QUICK_PAUSES))
            << refusals << " refusals";
        EXPECT_EQ(tries, refusals + 1);
        EXPECT_EQ(problem, "");
    }
}

TEST(DisplayConnectionTest, MissingServerFailsWithoutATry) {
    // Held while the test runs, so that no other test's stand-in server appears there.
    const HeldDisplay missing(HeldDisplay::Server::Missing);
    ASSERT_TRUE(missing.held());
    const std::string freeDisplay = missing.display();
    const struct {
        std::optional<std::string> display;
        std::string problem;
    } cases[] = {
        {std::nullopt, "no X display: DISPLAY is not set"},
        {"", "no X display: DISPLAY is empty"},
        {freeDisplay, "no X server at display " + freeDisplay},
        {freeDisplay + ".0", "no X server at display " + freeDisplay + ".0"},
        {"unix" + freeDisplay, "no X server at display unix" + freeDisplay},
        {"unix/" + freeDisplay, "no X server at display unix/" + freeDisplay},
        {":0" + freeDisplay.substr(1), "no X server at display :0" + freeDisplay.substr(1)},
        // A host whose every address is loopback: its TCP port, as for ":N".
        {"localhost" + freeDisplay, "no X server at display localhost" + freeDisplay},
        {"127.0.0.1" + freeDisplay + ".0", "no X server at display 127.0.0.1" + freeDisplay + ".0"},
        {"[::1]" + freeDisplay, "no X server at display [::1]" + freeDisplay},
        {"tcp/localhost" + freeDisplay, "no X server at display tcp/localhost" + freeDisplay},
        {"inet6/localhost" + freeDisplay, "no X server at display inet6/localhost" + freeDisplay},
    };
    for (const auto& c : cases) {
        ScopedEnv display("DISPLAY", c.display);
        int tries = 0;
        std::string problem;
        // The program's own two seconds: a retry here would wait them out.
        EXPECT_FALSE(openDisplayWithRetries(countedTry(tries, true), problem));
        EXPECT_EQ(tries, 0) << c.problem;
        EXPECT_EQ(problem, c.problem);
    }
}

// A stand-in on the TCP port of its display that takes each connection and hangs up before any
// set-up, as a server does that resets.
class HangingUpServer {
  public:
    HangingUpServer() : mNumber(HeldDisplay::Server::Missing) {
        if (mNumber.held()) {
            mListener = held_display::listenOnLoopback(6000 + std::stoi(display().substr(1)));
        }
        if (mListener >= 0) {
            mAccepting = std::thread([this] {
                int client = -1;
                while ((client = accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0) {
                    // A reset, not a close: a close leaves the port in TIME_WAIT, where a later
                    // test's Xvfb of the same number cannot listen over IPv4.
                    const linger reset{1, 0};
                    setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                    close(client);
                }
            });
        }
    }
    ~HangingUpServer() {
        if (mListener >= 0) {
            shutdown(mListener, SHUT_RDWR);  // ends the accept
            mAccepting.join();
            close(mListener);
        }
    }
    HangingUpServer(const HangingUpServer&) = delete;
    HangingUpServer& operator=(const HangingUpServer&) = delete;

    bool listening() const { return mListener >= 0; }
    std::string display() const { return mNumber.display(); }

  private:
    HeldDisplay mNumber;
    int mListener = -1;
    std::thread mAccepting;
};

// A server that refuses every try and a host that never answers fail the same way from here: the
// retries go on for each, and their end claims no cause. A screen asked of a server that gives no
// set-up does not end them either.
TEST(DisplayConnectionTest, TriesThatAllFailSayOnlyThatNoneSucceeded) {
    FakeXServer server;
    ASSERT_TRUE(server.running());
    const std::string d = server.display();
    HeldDisplay tcpServer(HeldDisplay::Server::ListeningOnTcp);
    ASSERT_TRUE(tcpServer.held());
    const std::string t = tcpServer.display();
    const HangingUpServer hangingUp;
    ASSERT_TRUE(hangingUp.listening());
    const std::string noSetUp = "127.0.0.1" + hangingUp.display() + ".1";
    const struct {
        std::string display;
        std::string shown;
    } cases[] = {
        {d, d},
        {"unix/" + d, "unix/" + d},
        {"127.0.0.1" + t, "127.0.0.1" + t},
        {"localhost" + t, "localhost" + t},
        {noSetUp, noSetUp},
        {"192.0.2.1:0", "192.0.2.1:0"},
        {"[2001:db8::1]:0", "[2001:db8::1]:0"},
        // libX11 reads the number with strtoul, which skips white space.
        {"192.0.2.1:\n0", "192.0.2.1:\\x0a0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        ScopedEnv display("DISPLAY", c.display);
        const FailedTries failed = failEveryTry(FAILING_TRIES);
        EXPECT_GT(failed.tries, 1);
        expectNoneSucceeded(failed, c.shown, FAILING_TRIES.total);
    }
}

// A real Xvfb with `screens` screens, for what only a server's set-up tells: on its local sockets
// alone, or on its TCP port alone, as a server on another machine is reached.
class RealXServer : public guitest::XvfbServer {
  public:
    explicit RealXServer(int screens, bool tcpOnly = false)
        : XvfbServer(options(screens, tcpOnly)) {}

  private:
    static std::vector<std::string> options(int screens, bool tcpOnly) {
        std::vector<std::string> options = {"-noreset", "-nolisten", "tcp"};
        if (tcpOnly) {
            options = {"-noreset", "-listen", "tcp", "-nolisten", "unix", "-nolisten", "local"};
        }
        for (int screen = 0; screen < screens; ++screen) {
            options.insert(options.end(), {"-screen", std::to_string(screen), "64x64x24"});
        }
        return options;
    }
};

// libX11 fails a screen the server lacks only after the set-up, at every try alike: after the
// first, the server's own count of screens ends the tries and is told.
TEST(DisplayConnectionTest, ScreenThatTheServerLacksEndsTheTriesSayingHowManyItHas) {
    RealXServer one(1);
    RealXServer two(2);
    ASSERT_TRUE(one.running()) << "Xvfb did not start";
    ASSERT_TRUE(two.running()) << "Xvfb did not start";
    RealXServer overTcp(1, true);
    ASSERT_TRUE(overTcp.running()) << "Xvfb did not start";
    const std::string d1 = one.display();
    const std::string d2 = two.display();
    const std::string t = "localhost" + overTcp.display();
    const struct {
        std::string display;
        std::string problem;  // empty: the screen is there, and the tries run out
    } cases[] = {
        {d1 + ".3", "display " + d1 + " has 1 screen; " + d1 + ".3 asks for screen 3"},
        {d1 + ".1", "display " + d1 + " has 1 screen; " + d1 + ".1 asks for screen 1"},
        {d2 + ".2", "display " + d2 + " has 2 screens; " + d2 + ".2 asks for screen 2"},
        {"unix/" + d2 + ".07",
         "display unix/" + d2 + " has 2 screens; unix/" + d2 + ".07 asks for screen 7"},
        // The display is the name up to its last '.': a host may hold dots of its own.
        {"unix/a.b" + d1 + ".3",
         "display unix/a.b" + d1 + " has 1 screen; unix/a.b" + d1 + ".3 asks for screen 3"},
        {t + ".3", "display " + t + " has 1 screen; " + t + ".3 asks for screen 3"},
        {d2 + ".1", ""},
        {d1 + ".0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        ScopedEnv display("DISPLAY", c.display);
        const FailedTries failed = failEveryTry(FAILING_TRIES);
        if (c.problem.empty()) {
            EXPECT_GT(failed.tries, 1);
            expectNoneSucceeded(failed, c.display, FAILING_TRIES.total);
        } else {
            EXPECT_EQ(failed.tries, 1);
            EXPECT_EQ(failed.problem, c.problem);
        }
    }
}

TEST(DisplayConnectionTest, ServerThatGoesAwayBetweenTriesEndsTheRetries) {
    FakeXServer server;
    ASSERT_TRUE(server.running());
    ScopedEnv display("DISPLAY", server.display());
    int tries = 0;
    std::string problem;
    EXPECT_FALSE(openDisplayWithRetries(
        [&] {
            if (++tries == 2) {
                server.stop();
            }
            return false;
        },
        problem));
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(problem, "no X server at display " + server.display());
}

TEST(DisplayConnectionTest, SdlGetsTheX11DriverUnlessTheUserChoseOne) {
    const struct {
        std::optional<std::string> chosen;
        std::string expected;
    } cases[] = {
        {std::nullopt, "x11"},
        {"dummy", "dummy"},
        {"x11", "x11"},
    };
    for (const auto& c : cases) {
        ScopedEnv driver("SDL_VIDEODRIVER", c.chosen);
        preferX11VideoDriver();
        const char* now = std::getenv("SDL_VIDEODRIVER");
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(std::string(now), c.expected);
    }
}

}  // namespace
}  // namespace display_test

// Reaching the X display: a busy server is given time, a missing one fails at once, and SDL is
// kept away from its text-terminal drivers. A stand-in server listens where libX11 looks for
// display N, so that these tests need no X server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/graphics/DisplayConnection.h"
#include "tests/support/held_display.h"
#include "tests/support/scoped_env.h"

namespace {

using namespace std::chrono_literals;

using held_display::HeldDisplay;

// A stand-in server on a display number of its own; stop() takes it away and leaves the display
// missing.
class FakeXServer : public HeldDisplay {
  public:
    FakeXServer() : HeldDisplay(Server::Listening) {}
    bool running() const { return listening(); }
};

using scoped_env::ScopedEnv;

// Short pauses keep the tests quick; the total time is the program's own.
constexpr DisplayRetryTimes QUICK_PAUSES{2000ms, 1ms};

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

TEST(DisplayConnectionTest, ServerThatRefusesForTheWholeTimeFailsWithOneLine) {
    FakeXServer server;
    ASSERT_TRUE(server.running());
    ScopedEnv display("DISPLAY", server.display());
    int tries = 0;
    std::string problem;
    EXPECT_FALSE(openDisplayWithRetries(
        [&] {
            ++tries;
            return false;
        },
        problem, DisplayRetryTimes{30ms, 1ms}));
    EXPECT_GT(tries, 1);
    EXPECT_EQ(problem, "the X server at display " + server.display() +
                           " refused every connection for 30 ms");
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
        {"", "no X display: DISPLAY is not set"},
        {freeDisplay, "no X server at display " + freeDisplay},
        {freeDisplay + ".0", "no X server at display " + freeDisplay + ".0"},
        {"unix" + freeDisplay, "no X server at display unix" + freeDisplay},
    };
    for (const auto& c : cases) {
        ScopedEnv display("DISPLAY", c.display);
        int tries = 0;
        std::string problem;
        // The program's own two seconds: a retry here would wait them out.
        EXPECT_FALSE(openDisplayWithRetries(
            [&] {
                ++tries;
                return true;
            },
            problem));
        EXPECT_EQ(tries, 0) << c.problem;
        EXPECT_EQ(problem, c.problem);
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

TEST(DisplayConnectionTest, ProbeTellsListeningMissingAndUnknownDisplays) {
    FakeXServer server;
    ASSERT_TRUE(server.running());
    const std::string d = server.display();
    const struct {
        std::string display;
        DisplayServer expected;
    } cases[] = {
        {d, DisplayServer::Listening},
        {d + ".1", DisplayServer::Listening},
        {"unix" + d, DisplayServer::Listening},
        // Only a real connection can tell for these: they get the retries.
        {"remotehost" + d, DisplayServer::Unknown},
        {"/tmp/launch-x/org.xquartz:0", DisplayServer::Unknown},
        {":abc", DisplayServer::Unknown},
        {"nocolon", DisplayServer::Unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(probeDisplayServer(c.display.c_str()), c.expected) << c.display;
    }
    server.stop();
    EXPECT_EQ(probeDisplayServer(d.c_str()), DisplayServer::Missing);
    EXPECT_EQ(probeDisplayServer(nullptr), DisplayServer::Missing);
}

// Tests run side by side: a display one of them needs missing, or whose stand-in server it
// stopped, must not get another's stand-in server meanwhile.
TEST(DisplayConnectionTest, HeldDisplayNumbersAreNeverTakenByAnotherStandInServer) {
    const HeldDisplay missing(HeldDisplay::Server::Missing);
    ASSERT_TRUE(missing.held());
    FakeXServer stopped;
    ASSERT_TRUE(stopped.running());
    stopped.stop();
    std::vector<std::unique_ptr<FakeXServer>> servers;
    for (int i = 0; i < 5; ++i) {
        servers.push_back(std::make_unique<FakeXServer>());
        ASSERT_TRUE(servers.back()->running());
        EXPECT_NE(servers.back()->display(), missing.display());
        EXPECT_NE(servers.back()->display(), stopped.display());
    }
    EXPECT_EQ(probeDisplayServer(missing.display().c_str()), DisplayServer::Missing);
    EXPECT_EQ(probeDisplayServer(stopped.display().c_str()), DisplayServer::Missing);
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

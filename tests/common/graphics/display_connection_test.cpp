// Reaching the X display: a busy server is given time, a missing one or a value that is no
// display name fails at once, and SDL is kept away from its text-terminal drivers. A stand-in
// server listens where libX11 looks for display N, so that these tests need no X server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/graphics/DisplayConnection.h"
#include "tests/support/held_display.h"
#include "tests/support/scoped_env.h"

// xcb_parse_display is libX11's own reading of a display name.
#include <xcb/xcb.h>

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
// For tries that all fail: long enough that a loaded machine still makes more than one.
constexpr DisplayRetryTimes FAILING_TRIES{300ms, 1ms};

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
        problem, FAILING_TRIES));
    EXPECT_GT(tries, 1);
    EXPECT_EQ(problem, "the X server at display " + server.display() +
                           " refused every connection for 300 ms");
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

// Whether libX11 can read `display` as a display name.
bool libX11ReadsDisplayName(const std::string& display) {
    char* host = nullptr;
    int number = 0;
    int screen = 0;
    const bool read = xcb_parse_display(display.c_str(), &host, &number, &screen) != 0;
    std::free(host);
    return read;
}

constexpr char NO_DISPLAY_NAME[] =
    " is not an X display name (one looks like HOST:NUMBER or :NUMBER)";

// Every form libX11 reads gets its try; any other value ends before one, since none could work.
// Only names whose server the probe cannot tell are used besides the stand-in's: their try is the
// test's own and reaches nobody.
TEST(DisplayConnectionTest, OnlyValuesThatNameADisplayAreTried) {
    FakeXServer server;
    ASSERT_TRUE(server.running());
    const std::string d = server.display();
    const struct {
        std::string display;
        bool tried;
    } cases[] = {
        {d, true},
        {d + ".1", true},
        {"unix" + d, true},
        {"host:0", true},
        {"host:0.0", true},
        {"[::1]:0", true},
        {"::1:0", true},
        {"host::0", true},  // DECnet
        {"tcp/localhost:0", true},
        {"/tmp/launch-x/org.xquartz:0", true},
        {"host:+7", true},  // libX11 reads the number with strtoul
        // A socket's path, which some libxcb builds take.
        {"/tmp/.X11-unix/X0", true},
        {"bogus", false},
        {"bogus:", false},
        {":x", false},
        {"host:abc", false},
        {":", false},
        {"::", false},
        {":0.", false},
        {":0.x", false},
        {":0.1.2", false},
        {":0 ", false},
        {"tcp/", false},
        {"tcp/bogus", false},
        // Not tried even where a server listens.
        {d + "x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        EXPECT_TRUE(c.tried || !libX11ReadsDisplayName(c.display)) << "libX11 reads it";
        ScopedEnv display("DISPLAY", c.display);
        int tries = 0;
        std::string problem = "stale";
        EXPECT_EQ(openDisplayWithRetries(
                      [&] {
                          ++tries;
                          return true;
                      },
                      problem, QUICK_PAUSES),
                  c.tried);
        EXPECT_EQ(tries, c.tried ? 1 : 0);
        EXPECT_EQ(problem, c.tried ? "" : c.display + NO_DISPLAY_NAME);
        EXPECT_EQ(probeDisplayServer(c.display.c_str()) == DisplayServer::NotADisplayName,
                  !c.tried);
    }
    // The value reaches the terminal and the log: shown as printable text.
    ScopedEnv unprintable("DISPLAY", "bo\x1b]0;gus\n");
    std::string problem;
    EXPECT_FALSE(openDisplayWithRetries([] { return true; }, problem));
    EXPECT_EQ(problem, std::string("bo\\x1b]0;gus\\x0a") + NO_DISPLAY_NAME);
}

// Nothing but a listening local server shows that one answered: a name the probe cannot tell
// keeps its retries, and its failure claims no refusal.
TEST(DisplayConnectionTest, NameWhoseServerNeverAnsweredIsNotSaidToRefuse) {
    const struct {
        std::string display;
        std::string shown;
    } cases[] = {
        {"127.0.0.1:93", "127.0.0.1:93"},
        {"remotehost:0.1", "remotehost:0.1"},
        {"host\x01:0", "host\\x01:0"},
    };
    for (const auto& c : cases) {
        ScopedEnv display("DISPLAY", c.display);
        int tries = 0;
        std::string problem;
        EXPECT_FALSE(openDisplayWithRetries(
            [&] {
                ++tries;
                return false;
            },
            problem, FAILING_TRIES));
        EXPECT_GT(tries, 1) << c.display;
        EXPECT_EQ(problem,
                  "no X server could be reached at display " + c.shown + " in 300 ms of tries");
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
        {":abc", DisplayServer::NotADisplayName},
        {"nocolon", DisplayServer::NotADisplayName},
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

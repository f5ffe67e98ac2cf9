// Reaching the X display: a busy server is given time, a missing one fails at once, and SDL is
// kept away from its text-terminal drivers. A stand-in server listens where libX11 looks for
// display N, so that these tests need no X server.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "common/graphics/DisplayConnection.h"

namespace {

using namespace std::chrono_literals;

// Listens on the abstract socket of a free display number; the kernel completes connections into
// its queue, which is all a probe sees of a server.
class FakeXServer {
  public:
    FakeXServer() {
        for (int number = 4000 + getpid() % 1000; number < 6000 && mFd < 0; ++number) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, path.data(), path.size());
            const auto length =
                static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
            if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                listen(fd, 128) == 0) {
                mFd = fd;
                mNumber = number;
            } else {
                close(fd);
            }
        }
    }
    ~FakeXServer() { stop(); }
    FakeXServer(const FakeXServer&) = delete;
    FakeXServer& operator=(const FakeXServer&) = delete;

    void stop() {
        if (mFd >= 0) {
            close(mFd);
            mFd = -1;
        }
    }
    bool running() const { return mFd >= 0; }
    std::string display() const { return ":" + std::to_string(mNumber); }

  private:
    int mFd = -1;
    int mNumber = 0;
};

// Sets an environment variable (or unsets it for nullopt) and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : mName(name) {
        if (const char* old = std::getenv(name)) {
            mOld = old;
        }
        set(value);
    }
    ~ScopedEnv() { set(mOld); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    void set(const std::optional<std::string>& value) {
        if (value) {
            setenv(mName, value->c_str(), 1);
        } else {
            unsetenv(mName);
        }
    }
    const char* mName;
    std::optional<std::string> mOld;
};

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
    std::string freeDisplay;
    {
        FakeXServer gone;
        ASSERT_TRUE(gone.running());
        freeDisplay = gone.display();
    }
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

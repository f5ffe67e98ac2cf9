// Reaching the X display: a busy server is given time, a missing one or a value that is no
// display name fails at once, and SDL is kept away from its text-terminal drivers. A stand-in
// server listens where libX11 looks for display N, so that these tests need no X server.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/graphics/DisplayConnection.h"
#include "tests/app/xvfb_server.h"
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

// One connection attempt that counts itself and answers `succeeds`.
std::function<bool()> countedTry(int& tries, bool succeeds) {
    return [&tries, succeeds] {
        ++tries;
        return succeeds;
    };
}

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

// The display number libX11 reads in `display`, none where it reads no display name.
std::optional<int> libX11DisplayNumber(const std::string& display) {
    char* host = nullptr;
    int number = 0;
    int screen = 0;
    const bool read = xcb_parse_display(display.c_str(), &host, &number, &screen) != 0;
    std::free(host);
    return read ? std::optional<int>(number) : std::nullopt;
}

// A socket file, a plain file and the folder that holds them, for values that start with '/'.
class PathsOfEachKind {
  public:
    PathsOfEachKind() {
        char folder[] = "/tmp/tarvo-display-test-XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            return;
        }
        mFolder = folder;
        std::ofstream(file()).put('x');
        mSocket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath().c_str(), sizeof address.sun_path - 1);
        mReady = mSocket >= 0 &&
                 bind(mSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~PathsOfEachKind() {
        if (mSocket >= 0) {
            close(mSocket);
        }
        if (!mFolder.empty()) {
            unlink(socketPath().c_str());
            unlink(file().c_str());
            rmdir(mFolder.c_str());
        }
    }
    PathsOfEachKind(const PathsOfEachKind&) = delete;
    PathsOfEachKind& operator=(const PathsOfEachKind&) = delete;

    bool ready() const { return mReady; }
    const std::string& folder() const { return mFolder; }
    std::string socketPath() const { return mFolder + "/socket"; }
    std::string file() const { return mFolder + "/file"; }

  private:
    std::string mFolder;
    int mSocket = -1;
    bool mReady = false;
};

constexpr char NO_DISPLAY_NAME[] =
    " is not an X display name (one looks like HOST:NUMBER or :NUMBER)";
constexpr char NO_DISPLAY_NAME_BUT_A_SOCKET[] =
    " is not an X display name (one looks like HOST:NUMBER or :NUMBER), and libX11 here does not "
    "connect to a socket's path";
constexpr char UNKNOWN_PROTOCOL[] =
    " connects to nothing: the text before the last '/' is the protocol to libX11, which knows "
    "only unix, tcp, inet and inet6";
constexpr char PROTOCOL_WITHOUT_HOST[] =
    " connects to nothing: libX11 takes a protocol other than unix only with a host";
constexpr char HOST_UNIX_WITH_PROTOCOL[] =
    " connects to nothing: libX11 takes the host unix only with the protocol unix or none";

// Every value that libX11 connects somewhere for gets its try; any other ends before one, since
// none could work: no display name (libX11's own parser reads none, and this libxcb has no
// launchd support for a socket's path), or a name that libX11 reads but connects nowhere for
// (strace shows no connect). Only names whose server the probe cannot tell are used besides the
// stand-in's: their try is the test's own and reaches nobody.
TEST(DisplayConnectionTest, OnlyValuesThatNameADisplayAreTried) {
    FakeXServer server;
    ASSERT_TRUE(server.running());
    const std::string d = server.display();
    const PathsOfEachKind paths;
    ASSERT_TRUE(paths.ready());
    constexpr DisplayServer tried = DisplayServer::Listening;
    constexpr DisplayServer noName = DisplayServer::NotADisplayName;
    constexpr DisplayServer nowhere = DisplayServer::ConnectsNowhere;
    const struct {
        std::string display;
        DisplayServer probed;  // Listening: tried (whatever the probe tells)
        const char* notTried = NO_DISPLAY_NAME;
    } cases[] = {
        {d, tried},
        {d + ".1", tried},
        {"unix" + d, tried},
        {"host:0", tried},
        {"host:0.0", tried},
        {"[::1]:0", tried},
        {"::1:0", tried},
        {"host::0", tried},  // DECnet
        {"tcp/localhost:0", tried},
        {"inet6/localhost:0", tried},
        {"host:+7", tried},  // libX11 reads the number with strtoul
        // A socket's path, with or without a screen: only a libxcb built for launchd takes it.
        {paths.socketPath(), noName, NO_DISPLAY_NAME_BUT_A_SOCKET},
        {paths.socketPath() + ".1", noName, NO_DISPLAY_NAME_BUT_A_SOCKET},
        // No socket there, and no display name either.
        {"/", noName},
        {"/no/such/socket", noName},
        {paths.folder(), noName},
        {paths.file(), noName},
        {paths.file() + ".1", noName},
        {"bogus", noName},
        {"bogus:", noName},
        {":x", noName},
        {"host:abc", noName},
        {":", noName},
        {"::", noName},
        {":0.", noName},
        {":0.x", noName},
        {":0.1.2", noName},
        {":0 ", noName},
        {"tcp/", noName},
        {"tcp/bogus", noName},
        // Not tried even where a server listens.
        {d + "x", noName},
        {"tcp/" + d, nowhere, PROTOCOL_WITHOUT_HOST},
        {"inet/" + d + ".0", nowhere, PROTOCOL_WITHOUT_HOST},
        {"inet6/" + d, nowhere, PROTOCOL_WITHOUT_HOST},
        {"tcp/unix" + d, nowhere, HOST_UNIX_WITH_PROTOCOL},
        {"/" + d, nowhere, UNKNOWN_PROTOCOL},
        {"/localhost:0", nowhere, UNKNOWN_PROTOCOL},
        {"foo/localhost:0", nowhere, UNKNOWN_PROTOCOL},
        {"UNIX/" + d, nowhere, UNKNOWN_PROTOCOL},
        // The protocol "/tmp/launch-x" and the host "org.xquartz".
        {"/tmp/launch-x/org.xquartz:0", nowhere, UNKNOWN_PROTOCOL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        const bool isTried = c.probed == tried;
        EXPECT_EQ(libX11DisplayNumber(c.display).has_value(), c.probed != noName)
            << "libX11 reads it otherwise";
        ScopedEnv display("DISPLAY", c.display);
        int tries = 0;
        std::string problem = "stale";
        EXPECT_EQ(openDisplayWithRetries(countedTry(tries, true), problem, QUICK_PAUSES), isTried);
        EXPECT_EQ(tries, isTried ? 1 : 0);
        EXPECT_EQ(problem, isTried ? "" : c.display + c.notTried);
        const DisplayServer probed = probeDisplayServer(c.display.c_str());
        if (isTried) {
            EXPECT_TRUE(probed == DisplayServer::Listening || probed == DisplayServer::Unknown);
        } else {
            EXPECT_EQ(probed, c.probed);
        }
    }
    // The value reaches the terminal and the log: shown as printable text.
    ScopedEnv unprintable("DISPLAY", "bo\x1b]0;gus\n");
    std::string problem;
    EXPECT_FALSE(openDisplayWithRetries([] { return true; }, problem));
    EXPECT_EQ(problem, std::string("bo\\x1b]0;gus\\x0a") + NO_DISPLAY_NAME);
}

// A server that refuses every try and a host that never answers fail the same way from here: the
// retries go on for each, and their end claims no cause. A screen asked of a server that gives no
// set-up does not end them either.
TEST(DisplayConnectionTest, TriesThatAllFailSayOnlyThatNoneSucceeded) {
    FakeXServer server;
    ASSERT_TRUE(server.running());
    const std::string d = server.display();
    const HeldDisplay missing(HeldDisplay::Server::Missing);
    ASSERT_TRUE(missing.held());
    const std::string refusing = "127.0.0.1" + missing.display() + ".1";
    const struct {
        std::string display;
        std::string shown;
    } cases[] = {
        {d, d},
        {"unix/" + d, "unix/" + d},
        {"127.0.0.1:93", "127.0.0.1:93"},
        {refusing, refusing},
        {"remotehost:0", "remotehost:0"},
        {"host\x01:0", "host\\x01:0"},
    };
    for (const auto& c : cases) {
        ScopedEnv display("DISPLAY", c.display);
        int tries = 0;
        std::string problem;
        EXPECT_FALSE(openDisplayWithRetries(countedTry(tries, false), problem, FAILING_TRIES));
        EXPECT_GT(tries, 1) << c.display;
        EXPECT_EQ(problem, "no connection to display " + c.shown + " succeeded in 300 ms of tries");
    }
}

// A real Xvfb with `screens` screens, for what only a server's set-up tells.
class RealXServer : public guitest::XvfbServer {
  public:
    explicit RealXServer(int screens) : XvfbServer(options(screens)) {}

  private:
    static std::vector<std::string> options(int screens) {
        std::vector<std::string> options = {"-noreset", "-nolisten", "tcp"};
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
    const std::string d1 = one.display();
    const std::string d2 = two.display();
    const struct {
        std::string display;
        std::string problem;  // empty: the screen is there, and the tries run out
    } cases[] = {
        {d1 + ".3", "display " + d1 + " has 1 screen; " + d1 + ".3 asks for screen 3"},
        {d1 + ".1", "display " + d1 + " has 1 screen; " + d1 + ".1 asks for screen 1"},
        {d2 + ".2", "display " + d2 + " has 2 screens; " + d2 + ".2 asks for screen 2"},
        {"unix/" + d2 + ".07",
         "display unix/" + d2 + " has 2 screens; unix/" + d2 + ".07 asks for screen 7"},
        {d2 + ".1", ""},
        {d1 + ".0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        ScopedEnv display("DISPLAY", c.display);
        int tries = 0;
        std::string problem;
        EXPECT_FALSE(openDisplayWithRetries(countedTry(tries, false), problem, FAILING_TRIES));
        if (c.problem.empty()) {
            EXPECT_GT(tries, 1);
            EXPECT_EQ(problem,
                      "no connection to display " + c.display + " succeeded in 300 ms of tries");
        } else {
            EXPECT_EQ(tries, 1);
            EXPECT_EQ(problem, c.problem);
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

// The local socket is the one libX11 connects to: the display number read as it reads it, with
// the protocol "unix" or with neither protocol nor host.
TEST(DisplayConnectionTest, ProbeTellsListeningMissingAndUnknownDisplays) {
    FakeXServer server;
    ASSERT_TRUE(server.running());
    const std::string d = server.display();
    const int number = std::stoi(d.substr(1));
    const struct {
        std::string display;
        DisplayServer expected;
    } cases[] = {
        {d, DisplayServer::Listening},
        {d + ".1", DisplayServer::Listening},
        {"unix" + d, DisplayServer::Listening},
        {":0" + d.substr(1), DisplayServer::Listening},
        {":00" + d.substr(1) + ".1", DisplayServer::Listening},
        {":+" + d.substr(1), DisplayServer::Listening},
        {":" + std::to_string(4294967296ULL + static_cast<unsigned>(number)),
         DisplayServer::Listening},
        // Past what a signed long holds: atoi and strtol read another number.
        {":" + std::to_string(9223372036854775808ULL + static_cast<unsigned>(number)),
         DisplayServer::Listening},
        {"unix/" + d, DisplayServer::Listening},
        {"unix/remotehost" + d, DisplayServer::Listening},
        // Only a real connection can tell for these: they get the retries.
        {"remotehost" + d, DisplayServer::Unknown},
        {"tcp/remotehost" + d, DisplayServer::Unknown},
        {"tcp/" + d, DisplayServer::ConnectsNowhere},
        {"/tmp/launch-x/org.xquartz:0", DisplayServer::ConnectsNowhere},
        {":abc", DisplayServer::NotADisplayName},
        {"nocolon", DisplayServer::NotADisplayName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        EXPECT_EQ(probeDisplayServer(c.display.c_str()), c.expected);
        if (c.expected == DisplayServer::Listening) {
            EXPECT_EQ(libX11DisplayNumber(c.display), number) << "libX11 reads another number";
        }
    }
    server.stop();
    for (const std::string& stopped : {d, ":0" + d.substr(1), "unix/" + d}) {
        EXPECT_EQ(probeDisplayServer(stopped.c_str()), DisplayServer::Missing) << stopped;
    }
    EXPECT_EQ(probeDisplayServer(nullptr), DisplayServer::Missing);
}

// The socket file of a server that ended without removing it: connecting to it is refused.
class StaleSocketFile {
  public:
    explicit StaleSocketFile(std::string path) : mPath(std::move(path)) {
        mkdir("/tmp/.X11-unix", 01777);  // where every X server puts its sockets
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, mPath.c_str(), sizeof address.sun_path - 1);
        mMade =
            fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0) {
            close(fd);
        }
    }
    ~StaleSocketFile() {
        if (mMade) {
            unlink(mPath.c_str());
        }
    }
    StaleSocketFile(const StaleSocketFile&) = delete;
    StaleSocketFile& operator=(const StaleSocketFile&) = delete;

    bool made() const { return mMade; }

  private:
    std::string mPath;
    bool mMade = false;
};

// With neither socket there, or a stale one, libxcb connects to ":N" over TCP on localhost, port
// 6000+N cut to 16 bits; "unix:N" and "unix/:N" stay with the sockets.
TEST(DisplayConnectionTest, ProbeFollowsANameWithoutHostToTheTcpPortOfItsNumber) {
    for (const bool stale : {false, true}) {
        SCOPED_TRACE(stale ? "a stale socket file" : "no socket file");
        HeldDisplay server(HeldDisplay::Server::ListeningOnTcp);
        ASSERT_TRUE(server.held());
        const std::string d = server.display();
        const int number = std::stoi(d.substr(1));
        std::optional<StaleSocketFile> staleFile;
        if (stale) {
            staleFile.emplace("/tmp/.X11-unix/X" + std::to_string(number));
            ASSERT_TRUE(staleFile->made());
        }
        const struct {
            std::string display;
            DisplayServer expected;
        } cases[] = {
            {d, DisplayServer::Listening},
            {d + ".1", DisplayServer::Listening},
            {":0" + d.substr(1), DisplayServer::Listening},
            {":" + std::to_string(number + 65536), DisplayServer::Listening},
            {"unix" + d, DisplayServer::Missing},
            {"unix/" + d, DisplayServer::Missing},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.display);
            EXPECT_EQ(probeDisplayServer(c.display.c_str()), c.expected);
        }
        server.stop();
        EXPECT_EQ(probeDisplayServer(d.c_str()), DisplayServer::Missing);
    }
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

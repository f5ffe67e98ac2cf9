// Reaching the X display: a busy server is given time, a missing one, a value that is no display
// name or a host the resolver does not know fails at once, and SDL is kept away from its
// text-terminal drivers. A stand-in server listens where libX11 looks for display N, so that these
// tests need no X server.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/graphics/DisplayConnection.h"
#include "tests/app/child_process.h"
#include "tests/app/xvfb_server.h"
#include "tests/support/held_display.h"
#include "tests/support/network_namespace.h"
#include "tests/support/scoped_env.h"
#include "tests/support/silent_name_server.h"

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

// Debian's own hosts file names ::1 localhost; remotehost is off this machine, mixedhost on and
// off it. The name server is at a documentation address, out of reach in a network of its own.
constexpr char HOSTS[] =
    "127.0.0.1 localhost\n::1 localhost\n192.0.2.1 remotehost\n127.0.0.1 mixedhost\n"
    "192.0.2.1 mixedhost\n";
constexpr char NAME_SERVER[] = "nameserver 192.0.2.53\n";
// The test's own name server, which never answers: each lookup waits out one timeout of 1 s.
constexpr char SILENT_NAME_SERVER[] = "nameserver 127.0.0.1\noptions timeout:1 attempts:1\n";
constexpr std::chrono::milliseconds LOOKUP_TIMEOUT = 1000ms;

// One connection attempt that counts itself and answers `succeeds`.
std::function<bool()> countedTry(int& tries, bool succeeds) {
    return [&tries, succeeds] {
        ++tries;
        return succeeds;
    };
}

// Tries that all failed, timed by the caller from before the call to after it.
struct FailedTries {
    std::string problem;
    int tries = 0;
    std::chrono::milliseconds spent{0};
};

FailedTries failEveryTry(const DisplayRetryTimes& times) {
    FailedTries failed;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(openDisplayWithRetries(countedTry(failed.tries, false), failed.problem, times));
    failed.spent = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    return failed;
}

// The line for tries that ran out gives the time they took: at least `atLeast`, at most what the
// caller saw pass.
void expectNoneSucceeded(const FailedTries& failed, const std::string& shown,
                         std::chrono::milliseconds atLeast) {
    const std::string head = "no connection to display " + shown + " succeeded in ";
    const std::string tail = " ms of tries";
    const std::string& problem = failed.problem;
    ASSERT_EQ(problem.rfind(head, 0), 0U) << problem;
    ASSERT_GT(problem.size(), head.size() + tail.size()) << problem;
    ASSERT_EQ(problem.substr(problem.size() - tail.size()), tail) << problem;
    const std::string number =
        problem.substr(head.size(), problem.size() - head.size() - tail.size());
    ASSERT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << problem;
    const std::int64_t shownTime = std::stoll(number);
    EXPECT_GE(shownTime, atLeast.count()) << problem;
    EXPECT_LE(shownTime, failed.spent.count()) << problem;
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
constexpr char BRACKETS_WITHOUT_IPV6[] =
    " connects to nothing: libX11 takes only an IPv6 address in brackets";

// Every value that libX11 connects somewhere for gets its try; any other ends before one, since
// none could work: no display name (libX11's own parser reads none, and this libxcb has no
// launchd support for a socket's path), a name that libX11 reads but connects nowhere for
// (strace shows no connect), or a host that the resolver says does not exist. Hosts off this
// machine are documentation addresses (192.0.2.0/24, 2001:db8::/32), which need no name server:
// their try is the test's own and reaches nobody.
TEST(DisplayConnectionTest, OnlyValuesThatNameADisplayAreTried) {
    FakeXServer server;
    ASSERT_TRUE(server.running());
    const std::string d = server.display();
    HeldDisplay tcpServer(HeldDisplay::Server::ListeningOnTcp);
    ASSERT_TRUE(tcpServer.held());
    const std::string t = tcpServer.display();
    const PathsOfEachKind paths;
    ASSERT_TRUE(paths.ready());
    constexpr DisplayServer tried = DisplayServer::Listening;
    constexpr DisplayServer noName = DisplayServer::NotADisplayName;
    constexpr DisplayServer nowhere = DisplayServer::ConnectsNowhere;
    constexpr DisplayServer noHost = DisplayServer::HostNotKnown;
    const struct {
        std::string display;
        DisplayServer probed;  // Listening: tried (whatever the probe tells)
        const char* notTried = NO_DISPLAY_NAME;
    } cases[] = {
        {d, tried},
        {d + ".1", tried},
        {"unix" + d, tried},
        {"192.0.2.1:0", tried},
        {"192.0.2.1:0.0", tried},
        {"[2001:db8::1]:0", tried},
        {"2001:db8::1:0", tried},
        {"localhost" + t, tried},
        {"127.0.0.1" + t + ".0", tried},
        {"tcp/localhost" + t, tried},
        {"inet6/localhost" + t, tried},
        {"192.0.2.1:+7", tried},  // libX11 reads the number with strtoul
        // The host "host:", which no resolver knows (glibc refuses the name before any lookup).
        {"host::0", noHost, " names a host that is not known: host:"},  // DECnet
        // In brackets only a numeric IPv6 address.
        {"[bogus]:0", noHost, " names a host that is not known: [bogus]"},
        {"[]:0", noHost, " names a host that is not known: []"},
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
        // libX11 looks a bracketed host up as a numeric IPv6 address alone, so it connects to no
        // IPv4 address written so, even where a server listens there.
        {"[127.0.0.1]" + t, nowhere, BRACKETS_WITHOUT_IPV6},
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
    const struct {
        std::string display;
        std::string problem;
    } unprintable[] = {
        {"bo\x1b]0;gus\n", std::string("bo\\x1b]0;gus\\x0a") + NO_DISPLAY_NAME},
        {"host\x01:0", "host\\x01:0 names a host that is not known: host\\x01"},
    };
    for (const auto& c : unprintable) {
        ScopedEnv display("DISPLAY", c.display);
        std::string problem;
        EXPECT_FALSE(openDisplayWithRetries([] { return true; }, problem));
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
        // The display is the name up to its last '.': a host may hold dots of its own.
        {"unix/a.b" + d1 + ".3",
         "display unix/a.b" + d1 + " has 1 screen; unix/a.b" + d1 + ".3 asks for screen 3"},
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

// The local sockets are the ones libX11 connects to: the display number read as it reads it, with
// the protocol "unix" or with neither protocol nor host. A server may listen on either socket
// alone: a container that mounts the host's socket folder reaches the host's server through its
// file, since the abstract socket belongs to the host's network namespace.
TEST(DisplayConnectionTest, ProbeTellsListeningMissingAndUnknownDisplays) {
    for (const HeldDisplay::Server socket :
         {HeldDisplay::Server::Listening, HeldDisplay::Server::ListeningOnSocketFile}) {
        SCOPED_TRACE(socket == HeldDisplay::Server::Listening ? "abstract socket" : "socket file");
        HeldDisplay server(socket);
        ASSERT_TRUE(server.held()) << "no display number where the probe sees the stand-in";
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
            // A named host, loopback too, is reached over TCP alone (strace shows no socket).
            {"localhost" + d, DisplayServer::Missing},
            {"127.0.0.1" + d, DisplayServer::Missing},
            // Only a real connection can tell for these: they get the retries.
            {"192.0.2.1" + d, DisplayServer::Unknown},
            {"tcp/192.0.2.1" + d, DisplayServer::Unknown},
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
// 6000+N cut to 16 bits; "unix:N" and "unix/:N" stay with the sockets, and "localhost:N" goes to
// the port alone.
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
            // The same port at a host whose every address is loopback.
            {"localhost" + d, DisplayServer::Listening},
            {"127.0.0.1" + d + ".1", DisplayServer::Listening},
            {"tcp/localhost" + d, DisplayServer::Listening},
            {"inet/127.0.0.1" + d, DisplayServer::Listening},
            {"[::1]" + d, DisplayServer::Missing},  // the stand-in takes 127.0.0.1 alone
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.display);
            EXPECT_EQ(probeDisplayServer(c.display.c_str()), c.expected);
        }
        server.stop();
        for (const std::string& stopped : {d, "localhost" + d}) {
            EXPECT_EQ(probeDisplayServer(stopped.c_str()), DisplayServer::Missing) << stopped;
        }
    }
}

// The networks the tests below run in, each in a process of its own: /etc/hosts names ::1
// localhost as Debian's own does, and the name server is out of reach, as offline, but in the
// last, where it is the test's own and never answers.
const struct NamedNetwork {
    const char* name;
    network_namespace::Setup setup;
} NETWORKS[] = {
    // The resolver reads /etc/hosts alone.
    {"loopback without ::1", {HOSTS, "files", NAME_SERVER, true, false, true}},
    {"IPv6 turned off", {HOSTS, "files", NAME_SERVER, true, true, false}},
    {"loopback device down", {HOSTS, "files", NAME_SERVER, false, true, true}},
    {"name server out of reach", {HOSTS, "files dns", NAME_SERVER, true, true, true}},
    {"name server that never answers", {HOSTS, "files dns", SILENT_NAME_SERVER, true, true, true}},
};

constexpr char NETWORK_VARIABLE[] = "TARVO_TEST_NETWORK";
constexpr char REFUSED[] = "namespaces are refused here: ";

// In the process that runs the test inside `name`: enters that network and calls `inside`.
void runInside(const std::string& name, const std::function<void(const std::string&)>& inside) {
    for (const NamedNetwork& network : NETWORKS) {
        if (name == network.name) {
            const network_namespace::Entered entered = network_namespace::enter(network.setup);
            if (entered.refused) {
                GTEST_SKIP() << REFUSED << entered.why;
            }
            ASSERT_TRUE(entered.entered) << entered.why;
            inside(name);
            return;
        }
    }
    FAIL() << "no network " << name;
}

// Runs the current test again in each of the networks named, in a process of its own (told its
// network through NETWORK_VARIABLE), whose outcome is the test's; there it enters the network and
// calls `inside` with its name. A system that refuses the namespaces skips the test.
void inEachNetwork(const std::vector<std::string>& names,
                   const std::function<void(const std::string&)>& inside) {
    if (const char* name = std::getenv(NETWORK_VARIABLE)) {
        runInside(name, inside);
        return;
    }
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string output;
        const int status = guitest::runToEnd(
            {"/usr/bin/env", std::string(NETWORK_VARIABLE) + "=" + name, self, filter}, output,
            std::chrono::seconds(60));
        if (const std::size_t refused = output.find(REFUSED); refused != std::string::npos) {
            GTEST_SKIP() << output.substr(refused, output.find('\n', refused) - refused);
        }
        EXPECT_EQ(status, 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    }
}

// Inside `network`: every display on a loopback address is missing but the stand-in's.
void triesOnlyListeningLoopbackDisplays(const std::string& network) {
    HeldDisplay stopped(HeldDisplay::Server::Listening);
    ASSERT_TRUE(stopped.held());
    stopped.stop();
    const std::string m = stopped.display();
    struct Case {
        std::string display;
        std::string problem;  // empty: tried
    };
    std::vector<Case> cases = {
        {m, "no X server at display " + m},
        {"localhost" + m, "no X server at display localhost" + m},
        {"[::1]" + m, "no X server at display [::1]" + m},
        // An address off this machine: only a real connection can tell.
        {"mixedhost" + m, ""},
        {"remotehost:0", ""},
    };
    // Nothing can listen on a loopback device that is down.
    std::optional<HeldDisplay> server;
    if (network != "loopback device down") {
        server.emplace(HeldDisplay::Server::ListeningOnTcp);
        ASSERT_TRUE(server->held());
        cases.push_back({server->display(), ""});
        cases.push_back({"localhost" + server->display(), ""});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        ScopedEnv display("DISPLAY", c.display);
        int tries = 0;
        std::string problem = "stale";
        EXPECT_EQ(openDisplayWithRetries(countedTry(tries, true), problem), c.problem.empty());
        EXPECT_EQ(tries, c.problem.empty() ? 1 : 0);
        EXPECT_EQ(problem, c.problem);
    }
}

// Where localhost's ::1 cannot be reached (IPv6 turned off, or a loopback device without ::1),
// libxcb goes on to 127.0.0.1 and fails at once when nothing listens there, as it does where the
// loopback device is down: so does the probe.
TEST(DisplayConnectionTest, LoopbackAddressThatCannotBeReachedHasNothingListening) {
    inEachNetwork({"loopback without ::1", "IPv6 turned off", "loopback device down"},
                  triesOnlyListeningLoopbackDisplays);
}

// Inside `network`: a host the resolver does not know ends the tries at once, unless it could not
// reach its name server.
void endsAtOnceForAnUnknownHost(const std::string& network) {
    const bool answers = network != "name server out of reach";
    ScopedEnv display("DISPLAY", "nosuchhost.invalid:0");
    const FailedTries failed = failEveryTry(FAILING_TRIES);
    if (answers) {
        EXPECT_EQ(failed.tries, 0);
        EXPECT_EQ(failed.problem,
                  "nosuchhost.invalid:0 names a host that is not known: nosuchhost.invalid");
    } else {
        EXPECT_GT(failed.tries, 1);
        expectNoneSucceeded(failed, "nosuchhost.invalid:0", FAILING_TRIES.total);
    }
}

// A resolver that says the host does not exist is final; one that could not ask its name server
// may answer at the next try.
TEST(DisplayConnectionTest, HostTheResolverDoesNotKnowEndsTheTriesAtOnce) {
    inEachNetwork({"loopback without ::1", "name server out of reach"}, endsAtOnceForAnUnknownHost);
}

// Inside the network whose name server never answers: a host is looked up once, before the first
// try, and the tries that follow still get their time; the line gives the time it all took.
void looksTheHostUpOnce(const std::string&) {
    silent_name_server::SilentNameServer nameServer;
    ASSERT_TRUE(nameServer.listening());
    for (const std::string shown : {"somehost.invalid:0", "somehost.invalid:0.1"}) {
        SCOPED_TRACE(shown);
        ScopedEnv display("DISPLAY", shown);
        const FailedTries failed = failEveryTry(FAILING_TRIES);
        EXPECT_EQ(nameServer.lookupsOf("somehost.invalid"), 1);
        EXPECT_GT(failed.tries, 1);
        expectNoneSucceeded(failed, shown, LOOKUP_TIMEOUT + FAILING_TRIES.total);
        nameServer.forget();
    }
}

// libxcb looks the host up at every try, which a name server that never answers makes slow: the
// probe adds one lookup of its own, not one per try.
TEST(DisplayConnectionTest, HostIsLookedUpOnceWhereTheNameServerNeverAnswers) {
    inEachNetwork({"name server that never answers"}, looksTheHostUpOnce);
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

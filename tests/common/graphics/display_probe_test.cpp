// The probe of a display's server: where libX11 would connect for a name, and whether a server
// listens there.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "display_test_support.h"

namespace display_test {
namespace {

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

}  // namespace
}  // namespace display_test

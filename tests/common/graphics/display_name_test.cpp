// What a display name alone tells: a value that is no display name, or one that connects nowhere,
// or a host the resolver does not know, fails at once, and a host is looked up once.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "display_test_support.h"
#include "tests/support/silent_name_server.h"

namespace display_test {
namespace {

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

}  // namespace
}  // namespace display_test

// What the display tests share: a stand-in server on a display number of its own, tries that
// count themselves, the line for tries that ran out, libX11's own reading of a display name, and
// the networks of their own that some tests run in.
#ifndef TARVO_TESTS_COMMON_GRAPHICS_DISPLAY_TEST_SUPPORT_H
#define TARVO_TESTS_COMMON_GRAPHICS_DISPLAY_TEST_SUPPORT_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/graphics/DisplayConnection.h"
#include "tests/app/child_process.h"
#include "tests/support/held_display.h"
#include "tests/support/network_namespace.h"
#include "tests/support/scoped_env.h"

// xcb_parse_display is libX11's own reading of a display name.
#include <xcb/xcb.h>

namespace display_test {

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
inline std::function<bool()> countedTry(int& tries, bool succeeds) {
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

inline FailedTries failEveryTry(const DisplayRetryTimes& times) {
    FailedTries failed;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(openDisplayWithRetries(countedTry(failed.tries, false), failed.problem, times));
    failed.spent = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    return failed;
}

// The line for tries that ran out gives the time they took: at least `atLeast`, at most what the
// caller saw pass.
inline void expectNoneSucceeded(const FailedTries& failed, const std::string& shown,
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

// The display number libX11 reads in `display`, none where it reads no display name.
inline std::optional<int> libX11DisplayNumber(const std::string& display) {
    char* host = nullptr;
    int number = 0;
    int screen = 0;
    const bool read = xcb_parse_display(display.c_str(), &host, &number, &screen) != 0;
    std::free(host);
    return read ? std::optional<int>(number) : std::nullopt;
}

// The networks the tests below run in, each in a process of its own: /etc/hosts names ::1
// localhost as Debian's own does, and the name server is out of reach, as offline, but in the
// last, where it is the test's own and never answers.
inline const struct NamedNetwork {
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
inline void runInside(const std::string& name,
                      const std::function<void(const std::string&)>& inside) {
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
inline void inEachNetwork(const std::vector<std::string>& names,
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

}  // namespace display_test

#endif

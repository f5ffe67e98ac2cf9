// The tests' process helper: it fails a test cleanly when a child cannot start, signals and waits
// only for its own unreaped child, and leaves the child's signals at their defaults.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <dirent.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "child_process.h"
#include "tests/support/pseudo_terminal.h"

using namespace guitest;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

namespace {

// Far above any pid the kernel hands out (at most 2^22): no process can have it.
constexpr pid_t NO_SUCH_PID = 0x7ffffff0;

// The descriptors this process has open.
std::set<std::string> openDescriptors() {
    // The listing also holds ".", ".." and the descriptor of the open directory itself; two calls
    // made with nothing else opened or closed in between give equal sets. When /proc/self/fd
    // cannot be opened the set is empty, and the comparisons then pass without checking anything.
    std::set<std::string> names;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(folder)) {
            names.insert(entry->d_name);
        }
        closedir(folder);
    }
    return names;
}

// Stands in for the system calls: answers as scripted and records every kill and waitpid.
struct FakeSystem {
    // With these defaults fork fails with EAGAIN. start reads errno right after fork returns, so
    // the lambda sets it before answering.
    pid_t forkResult = -1;
    int forkErrno = EAGAIN;
    std::vector<pid_t> waitAnswers;  // in turn; the last one repeats
    int exitStatus = 0;
    std::vector<std::pair<pid_t, int>> kills;
    std::vector<pid_t> waited;

    ProcessCalls calls() {
        return {[this] {
                    errno = forkErrno;
                    return forkResult;
                },
                [this](pid_t pid, int number) {
                    kills.emplace_back(pid, number);
                    // Every kill reports success, so a test sees only whether a signal was sent to
                    // which pid, never its effect.
                    return 0;
                },
                [this](pid_t pid, int* status, int) {
                    waited.push_back(pid);
                    // Call n answers waitAnswers[n - 1] until the list runs out and its last entry
                    // after that; an empty list answers -1 every time. Example: {0, NO_SUCH_PID}
                    // answers 0 (still running) once, then the pid (ended) on every later call.
                    const std::size_t turn = std::min(waited.size(), waitAnswers.size());
                    const pid_t answer = turn > 0 ? waitAnswers[turn - 1] : -1;
                    // ECHILD rather than EINTR, so the helper's retry loop stops and takes the
                    // child as reaped elsewhere.
                    if (answer < 0) {
                        errno = ECHILD;
                    }
                    *status = exitStatus << 8;
                    return answer;
                }};
    }
};

// The failures reported meanwhile, instead of failing this test.
class CaughtFailures {
  public:
    // mResults is declared before mReporter, so it exists when the reporter is given its address.
    // While the object lives, failures raised on this thread go into mResults instead of failing
    // the running test; its destruction restores the previous reporter.
    CaughtFailures()
        : mReporter(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                    &mResults) {}
    std::vector<std::string> messages() const {
        std::vector<std::string> found;
        for (int i = 0; i < mResults.size(); ++i) {
            found.push_back(mResults.GetTestPartResult(i).message());
        }
        return found;
    }

  private:
    ::testing::TestPartResultArray mResults;
    ::testing::ScopedFakeTestPartResultReporter mReporter;
};

// Uses a child that could not start in every way a test might.
void useEveryWay(ChildProcess& child) {
    // With no process behind it, every call must answer from stored state: not running, -1 from
    // wait and stop, no signal sent and no output appended. running() returns before any waitpid
    // when the pid is -1, so none of these calls reach the system calls.
    std::string output;
    EXPECT_FALSE(child.running());
    EXPECT_EQ(child.wait(output, 50ms), -1);
    EXPECT_FALSE(child.signal(SIGTERM));
    EXPECT_EQ(child.stop(output, 50ms), -1);
    EXPECT_EQ(output, "");
}

TEST(ChildProcessTest, FailedForkFailsTheTestSayingWhyAndNeverSignalsOrWaits) {
    FakeSystem system;
    // Taken before the child exists: start opens the output and report pipes before it forks, and
    // a failed fork must close all four ends again.
    const std::set<std::string> before = openDescriptors();
    std::vector<std::string> failures;
    {
        CaughtFailures caught;
        {
            ChildProcess child({"/bin/true"}, {}, system.calls());
            EXPECT_FALSE(child.started());
            EXPECT_EQ(child.pid(), -1);
            EXPECT_EQ(child.output(), -1);
            useEveryWay(child);
        }
        // Read while the reporter still holds them; after this block failures count against this
        // test again.
        failures = caught.messages();
    }
    // The streamed text, with its front(), is evaluated only when the expectation fails, that is
    // when the vector is not empty.
    EXPECT_TRUE(system.kills.empty()) << "kill(" << system.kills.front().first << ", ...)";
    EXPECT_TRUE(system.waited.empty()) << "waitpid(" << system.waited.front() << ", ...)";
    EXPECT_EQ(openDescriptors(), before) << "a pipe end stayed open";
    // The constructor's failure alone; the calls on the child that never started add none.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_THAT(failures[0],
                HasSubstr("could not start /bin/true: fork failed: Resource temporarily"));
}

TEST(ChildProcessTest, ReapedChildIsNeverSignalledOrWaitedForAgain) {
    struct Case {
        const char* what;
        std::vector<pid_t> waitAnswers;
        int status;           // what wait() answers
        std::size_t kills;    // sent while it ran
        const char* failure;  // reported, or null
    };
    // "ended by itself": the first waitpid answers 0, so the SIGINT is sent, and the second
    // answers the pid, so wait() reaps it with status 3. "reaped elsewhere": the second answer is
    // -1, so the child is marked reaped with its status left at -1 and one failure is reported.
    const Case cases[] = {
        {"ended by itself", {0, NO_SUCH_PID}, 3, 1, nullptr},
        {"reaped elsewhere", {0, -1}, -1, 1, "reaped elsewhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSystem system;
        system.forkResult = NO_SUCH_PID;
        system.waitAnswers = c.waitAnswers;
        system.exitStatus = 3;
        std::vector<std::string> failures;
        {
            CaughtFailures caught;
            // No process is made, so the report pipe's only write end is the one start closes;
            // childStartError sees end-of-file at once and the start counts as reached.
            ChildProcess child({"/bin/true"}, {}, system.calls());
            EXPECT_TRUE(child.started());
            // The first waitpid answer, 0, means still running, so this is the one kill each case
            // expects.
            EXPECT_TRUE(child.signal(SIGINT)) << "it runs";
            std::string output;
            EXPECT_EQ(child.wait(output, 5s), c.status);
            // From here on every answer must come from the stored status, with no further waitpid.
            const std::size_t waits = system.waited.size();
            EXPECT_FALSE(child.running());
            EXPECT_FALSE(child.signal(SIGTERM));
            EXPECT_EQ(child.stop(output, 50ms), c.status);
            EXPECT_EQ(system.waited.size(), waits) << "waited for a reaped pid";
            failures = caught.messages();
        }
        // Checked after the child is destroyed, so a kill sent by its destructor would be counted
        // here too.
        EXPECT_EQ(system.kills.size(), c.kills);
        for (const auto& [pid, number] : system.kills) {
            EXPECT_EQ(pid, NO_SUCH_PID);
        }
        for (const pid_t pid : system.waited) {
            EXPECT_EQ(pid, NO_SUCH_PID);
        }
        if (c.failure != nullptr) {
            ASSERT_EQ(failures.size(), 1u);
            EXPECT_THAT(failures[0], HasSubstr(c.failure));
        } else {
            EXPECT_TRUE(failures.empty()) << failures.front();
        }
    }
}

TEST(ChildProcessTest, ProgramThatCannotStartFailsTheTestSayingWhy) {
    struct Case {
        std::vector<std::string> command;
        std::string directory;
        std::string failure;
    };
    // The first two cases fork a real child that fails, at execv and at chdir, and sends errno
    // back over the report pipe; the empty command fails before any pipe is made.
    const Case cases[] = {
        {{"/no/such/program"}, "", "could not start /no/such/program: No such file or directory"},
        {{"/bin/true"},
         "/no/such/folder",
         "could not start /bin/true in /no/such/folder: No such file or directory"},
        {{}, "", "no program to start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        const std::set<std::string> before = openDescriptors();
        std::vector<std::string> failures;
        {
            CaughtFailures caught;
            ChildOptions options;
            options.directory = c.directory;
            // Real system calls: start reaps the child that failed, so useEveryWay finds it no
            // longer running and the destructor has nothing to kill.
            ChildProcess child(c.command, options);
            EXPECT_FALSE(child.started());
            useEveryWay(child);
            failures = caught.messages();
        }
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_THAT(failures[0], HasSubstr(c.failure));
        EXPECT_EQ(openDescriptors(), before) << "a pipe end stayed open";
    }
}

TEST(ChildProcessTest, RunsAProgramToItsEndWithItsOutputAndStatus) {
    struct Case {
        const char* script;
        ChildOptions::Stream errors;
        int status;
        const char* output;
    };
    // Standard output is always piped; errors share that pipe, giving both lines in the order
    // written, or go to /dev/null. Directory "/" makes pwd print "/"; with no input given,
    // standard input is /dev/null and read fails at once; a shell that sends itself SIGTERM
    // answers 128 + SIGTERM.
    const Case cases[] = {
        {"echo out; echo err >&2; exit 3", ChildOptions::Stream::Pipe, 3, "out\nerr\n"},
        {"echo out; echo err >&2; exit 4", ChildOptions::Stream::Discard, 4, "out\n"},
        {"pwd", ChildOptions::Stream::Pipe, 0, "/\n"},
        {"read line || echo no input", ChildOptions::Stream::Pipe, 0, "no input\n"},
        {"kill -TERM $$", ChildOptions::Stream::Pipe, 128 + SIGTERM, ""},
    };
    // One snapshot for all cases: each child is destroyed at the end of its iteration, so its pipe
    // end must be closed by then.
    const std::set<std::string> before = openDescriptors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ChildOptions options;
        options.errors = c.errors;
        options.directory = "/";
        ChildProcess child({"/bin/sh", "-c", c.script}, options);
        ASSERT_TRUE(child.started());
        std::string output;
        EXPECT_EQ(child.wait(output, 30s), c.status);
        EXPECT_EQ(output, c.output);
        // The child was reaped by wait(), so no signal may go to its pid any more.
        EXPECT_FALSE(child.signal(SIGTERM));
    }
    EXPECT_EQ(openDescriptors(), before) << "a pipe end stayed open";

    std::string output;
    const auto start = std::chrono::steady_clock::now();
    // wait() gives up after 1 s and answers -1; the child is then killed and reaped as its object
    // goes out of scope, which the time bound checks. sleep writes nothing, so output is still
    // empty for the next run.
    EXPECT_EQ(runToEnd({"/bin/sleep", "30"}, output, 1s), -1) << "it was still running";
    EXPECT_LT(std::chrono::steady_clock::now() - start, 15s) << "it was not killed at the end";
    // findProgram searches PATH for sh, so this also checks that the path it answers can be run.
    EXPECT_EQ(runToEnd({findProgram("sh"), "-c", "echo found"}, output, 30s), 0);
    EXPECT_EQ(output, "found\n");
}

TEST(ChildProcessTest, ChildReadsTheDescriptorItIsGivenAsItsStandardInput) {
    pseudo_terminal::PseudoTerminal terminal;
    ASSERT_TRUE(terminal.opened()) << terminal.problem();
    int typed[2] = {-1, -1};
    // O_CLOEXEC on both ends: the child keeps typed[0] only as its standard input, since dup2
    // leaves the copy open across the exec.
    ASSERT_EQ(pipe2(typed, O_CLOEXEC), 0);
    const std::string line = "typed\n";
    // Written and its write end closed before any child runs, so the pipe holds one line followed
    // by end-of-file and the child's read cannot block.
    ASSERT_EQ(write(typed[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
    close(typed[1]);
    const struct {
        const char* what;
        int input;
        const char* output;
    } cases[] = {
        {"none given", -1, "no input\n"},
        {"a pipe", typed[0], "typed\n"},
        // Read from, it would wait for a keyboard.
        {"a terminal", terminal.terminal(), "a terminal\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChildOptions options;
        options.input = c.input;
        ChildProcess child({"/bin/sh", "-c",
                            "if [ -t 0 ]; then echo a terminal; elif read line; then echo $line; "
                            "else echo no input; fi"},
                           options);
        ASSERT_TRUE(child.started());
        std::string output;
        EXPECT_EQ(child.wait(output, 30s), 0);
        EXPECT_EQ(output, c.output);
    }
    // Closed only after the loop, since the case array holds its number.
    close(typed[0]);
}

// The signal masks of /proc/PID/status ("SigIgn", "SigBlk"), or an empty string.
std::string signalMask(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // A prefix test; the answer keeps the whitespace after the colon, which stoull skips.
        if (line.rfind(field + ":", 0) == 0) {
            return line.substr(field.size() + 1);
        }
    }
    return "";
}

bool inMask(const std::string& mask, int number) {
    const unsigned long long bits = std::stoull(mask, nullptr, 16);
    // Signal n is bit n - 1 of the hexadecimal mask. Example: SIGINT, 2, is bit 1, value 0x2.
    return (bits >> (number - 1) & 1) != 0;
}

// Ignores and blocks the signals in this process while it exists, and keeps core files off.
class IgnoredSignals {
  public:
    explicit IgnoredSignals(const std::vector<int>& numbers) : mNumbers(numbers) {
        sigset_t blocked;
        sigemptyset(&blocked);
        for (const int number : mNumbers) {
            // Each previous handler is kept at the same index as its number, so the destructor
            // puts every one back.
            mOld.push_back(std::signal(number, SIG_IGN));
            sigaddset(&blocked, number);
        }
        // fork copies the calling thread's mask, so a child started from this thread begins with
        // these signals blocked unless the helper clears them.
        pthread_sigmask(SIG_BLOCK, &blocked, &mOldMask);
        // SIGQUIT's default action dumps core, so the child ended by it would otherwise leave a
        // core file. Only the soft limit drops to 0; the hard limit stays, so the old soft limit
        // can be set again.
        getrlimit(RLIMIT_CORE, &mOldCore);
        const rlimit noCore = {0, mOldCore.rlim_max};
        setrlimit(RLIMIT_CORE, &noCore);
    }
    ~IgnoredSignals() {
        setrlimit(RLIMIT_CORE, &mOldCore);
        pthread_sigmask(SIG_SETMASK, &mOldMask, nullptr);
        for (std::size_t i = 0; i < mNumbers.size(); ++i) {
            std::signal(mNumbers[i], mOld[i]);
        }
    }
    IgnoredSignals(const IgnoredSignals&) = delete;
    IgnoredSignals& operator=(const IgnoredSignals&) = delete;

  private:
    std::vector<int> mNumbers;
    std::vector<void (*)(int)> mOld;
    sigset_t mOldMask;
    rlimit mOldCore;
};

TEST(ChildProcessTest, ChildEndsOnTheSignalsTheTestIgnoresAndBlocks) {
    const std::vector<int> numbers = {SIGINT, SIGTERM, SIGQUIT};
    IgnoredSignals ignored(numbers);
    // A new child for each signal: each must end by that signal and answer 128 + its number.
    for (const int number : numbers) {
        SCOPED_TRACE(strsignal(number));
        ChildProcess child({"/bin/sleep", "30"});
        ASSERT_TRUE(child.started());
        // started() means the exec has happened, so these masks belong to the running program, not
        // to the forked copy before it.
        const std::string ignoredMask = signalMask(child.pid(), "SigIgn");
        const std::string blockedMask = signalMask(child.pid(), "SigBlk");
        ASSERT_FALSE(ignoredMask.empty());
        ASSERT_FALSE(blockedMask.empty());
        for (const int other : numbers) {
            EXPECT_FALSE(inMask(ignoredMask, other)) << strsignal(other) << " ignored";
        }
        // Every blocked bit must be clear, not only the three signals'.
        EXPECT_EQ(std::stoull(blockedMask, nullptr, 16), 0u) << "blocked: " << blockedMask;
        ASSERT_TRUE(child.signal(number));
        std::string output;
        EXPECT_EQ(child.wait(output, 10s), 128 + number);
    }
}

}  // namespace

#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

namespace guitest {

using namespace std::chrono_literals;

namespace {

// How long a child is given to end once it has been killed, and to reach its exec.
constexpr auto KILLED_CHILD_TIME = 10s;

void closeEnds(int ends[2]) {
    for (int i = 0; i < 2; ++i) {
        if (ends[i] >= 0) {
            close(ends[i]);
            ends[i] = -1;
        }
    }
}

// What the child runs with, all made before the fork.
struct ChildPlan {
    char* const* arguments;
    const char* directory;  // null: stay
    int input;              // the standard input, or -1 for /dev/null
    int pipe;               // write end of the output pipe, or -1
    ChildOptions::Stream output;
    ChildOptions::Stream errors;
    int report;  // write end of the pipe that carries errno when the exec cannot happen
    int deathSignal;
    pid_t parent;
};

// In the child: an errno for the parent, then the end.
[[noreturn]] void failInChild(int report) {
    const int error = errno;
    ssize_t written = write(report, &error, sizeof error);
    static_cast<void>(written);
    _exit(127);
}

// In the child: `fd` becomes `target` and stays open across the exec.
void moveTo(int fd, int target, int report) {
    if (fd < 0) {
        return;  // the test's own stream
    }
    if (fd == target) {
        if (fcntl(fd, F_SETFD, 0) != 0) {
            failInChild(report);
        }
    } else if (dup2(fd, target) < 0) {
        failInChild(report);
    }
}

// Between fork and exec: async-signal-safe calls only, no allocation.
[[noreturn]] void runChild(const ChildPlan& plan) {
    if (plan.deathSignal != 0 &&
        (prctl(PR_SET_PDEATHSIG, plan.deathSignal) != 0 || getppid() != plan.parent)) {
        _exit(127);  // the test is gone already
    }
    // A shell that starts the tests in the background leaves SIGINT and SIGQUIT ignored; ignored
    // and blocked signals survive the exec.
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    static const int RESET[] = {SIGINT, SIGTERM, SIGQUIT};
    for (const int number : RESET) {
        if (sigaction(number, &standard, nullptr) != 0) {
            failInChild(plan.report);
        }
    }
    sigset_t none;
    sigemptyset(&none);
    if (pthread_sigmask(SIG_SETMASK, &none, nullptr) != 0) {
        failInChild(plan.report);
    }
    const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nothing < 0) {
        failInChild(plan.report);
    }
    const auto target = [&plan, nothing](ChildOptions::Stream stream) {
        return stream == ChildOptions::Stream::Pipe      ? plan.pipe
               : stream == ChildOptions::Stream::Discard ? nothing
                                                         : -1;
    };
    moveTo(plan.input >= 0 ? plan.input : nothing, STDIN_FILENO, plan.report);
    moveTo(target(plan.output), STDOUT_FILENO, plan.report);
    moveTo(target(plan.errors), STDERR_FILENO, plan.report);
    if (plan.directory != nullptr && chdir(plan.directory) != 0) {
        failInChild(plan.report);
    }
    execv(plan.arguments[0], plan.arguments);
    failInChild(plan.report);
}

// The errno a child sent because it could not reach its exec, or 0 once it has: the report pipe
// closes at the exec.
int childStartError(int report) {
    pollfd wait = {report, POLLIN, 0};
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(KILLED_CHILD_TIME);
    int ready = 0;
    do {
        ready = poll(&wait, 1, static_cast<int>(limit.count()));
    } while (ready < 0 && errno == EINTR);
    int error = 0;
    if (ready > 0 && read(report, &error, sizeof error) == static_cast<ssize_t>(sizeof error)) {
        return error;
    }
    return 0;
}

int statusOf(int waitStatus) {
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

}  // namespace

ProcessCalls ProcessCalls::system() {
    return {[] { return ::fork(); }, [](pid_t pid, int number) { return ::kill(pid, number); },
            [](pid_t pid, int* status, int options) { return ::waitpid(pid, status, options); }};
}

ChildProcess::ChildProcess(const std::vector<std::string>& command, ChildOptions options,
                           ProcessCalls calls)
    : mCalls(std::move(calls)) {
    start(command, options);
}

ChildProcess::~ChildProcess() {
    if (running()) {
        signal(SIGKILL);
        std::string ignored;
        wait(ignored, KILLED_CHILD_TIME);
        EXPECT_FALSE(running()) << "process " << mPid << " did not end when killed";
    }
    if (mOutput >= 0) {
        close(mOutput);
    }
}

void ChildProcess::start(const std::vector<std::string>& command, const ChildOptions& options) {
    if (command.empty()) {
        ADD_FAILURE() << "no program to start";
        return;
    }
    std::vector<char*> arguments;
    for (const std::string& argument : command) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    const std::string& program = command.front();

    int output[2] = {-1, -1};
    int report[2] = {-1, -1};
    const bool piped = options.output == ChildOptions::Stream::Pipe ||
                       options.errors == ChildOptions::Stream::Pipe;
    if ((piped && pipe2(output, O_CLOEXEC) != 0) || pipe2(report, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "could not start " << program << ": no pipe: " << std::strerror(errno);
        closeEnds(output);
        closeEnds(report);
        return;
    }
    const ChildPlan plan = {
        arguments.data(), options.directory.empty() ? nullptr : options.directory.c_str(),
        options.input,    output[1],
        options.output,   options.errors,
        report[1],        options.deathSignal,
        getpid()};
    const pid_t pid = mCalls.fork();
    if (pid == 0) {
        runChild(plan);
    }
    const int forkError = errno;
    close(report[1]);
    report[1] = -1;
    if (pid < 0) {
        closeEnds(output);
        closeEnds(report);
        ADD_FAILURE() << "could not start " << program
                      << ": fork failed: " << std::strerror(forkError);
        return;
    }
    mPid = pid;
    close(output[1]);
    mOutput = output[0];
    if (mOutput >= 0) {
        fcntl(mOutput, F_SETFL, O_NONBLOCK);
    }
    const int startError = childStartError(report[0]);
    closeEnds(report);
    if (startError != 0) {
        std::string ignored;
        wait(ignored, KILLED_CHILD_TIME);
        mStatus = -1;  // its 127 is not a program's status
        ADD_FAILURE() << "could not start " << program
                      << (options.directory.empty() ? "" : " in " + options.directory) << ": "
                      << std::strerror(startError);
        return;
    }
    mStarted = true;
}

bool ChildProcess::running() {
    if (mPid <= 0 || mReaped) {
        return false;
    }
    int waitStatus = 0;
    pid_t result = 0;
    do {
        result = mCalls.waitpid(mPid, &waitStatus, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == mPid) {
        mReaped = true;
        mStatus = statusOf(waitStatus);
    } else if (result < 0) {
        // Not our child any more (reaped elsewhere): its pid may be another process's by now.
        mReaped = true;
        ADD_FAILURE() << "process " << mPid << " was reaped elsewhere; its status is unknown";
    }
    return !mReaped;
}

void ChildProcess::drain(std::string& output) {
    if (mOutput < 0) {
        return;
    }
    char chunk[4096];
    ssize_t count = 0;
    while ((count = read(mOutput, chunk, sizeof chunk)) > 0) {
        output.append(chunk, static_cast<std::size_t>(count));
    }
}

int ChildProcess::wait(std::string& output, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (running()) {
        drain(output);
        if (std::chrono::steady_clock::now() >= end) {
            return -1;
        }
        std::this_thread::sleep_for(20ms);
    }
    // What it wrote just before its end.
    drain(output);
    return mStatus;
}

bool ChildProcess::signal(int signal) {
    return running() && mCalls.kill(mPid, signal) == 0;
}

int ChildProcess::stop(std::string& output, std::chrono::milliseconds grace) {
    signal(SIGTERM);
    int status = wait(output, grace);
    if (running()) {
        signal(SIGKILL);
        status = wait(output, KILLED_CHILD_TIME);
    }
    return status;
}

int runToEnd(const std::vector<std::string>& command, std::string& output,
             std::chrono::seconds timeout) {
    ChildProcess child(command);
    return child.wait(output, timeout);
}

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t begin = 0;
    while (begin <= folders.size()) {
        std::size_t end = folders.find(':', begin);
        if (end == std::string::npos) {
            end = folders.size();
        }
        const std::string candidate =
            (end > begin ? folders.substr(begin, end - begin) : ".") + "/" + name;
        struct stat info = {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        begin = end + 1;
    }
    return name;
}

}  // namespace guitest

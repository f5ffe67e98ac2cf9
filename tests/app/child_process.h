// A program the tests start as a process of their own; the one place where they fork. Between the
// fork and the exec the child makes only async-signal-safe calls, and everything it needs is made
// before the fork. Its pid is signalled and waited for only while it is this object's own child,
// not yet reaped: never a pid <= 0, never one that may since belong to another process.
#ifndef TARVO_TESTS_APP_CHILD_PROCESS_H
#define TARVO_TESTS_APP_CHILD_PROCESS_H

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace guitest {

// The system calls a child is started, signalled and waited for with. A test replaces them to see
// what the helper does when one fails, without touching a real process.
struct ProcessCalls {
    std::function<pid_t()> fork;
    std::function<int(pid_t, int)> kill;
    std::function<pid_t(pid_t, int*, int)> waitpid;

    static ProcessCalls system();
};

struct ChildOptions {
    // Where one of the child's output streams goes.
    enum class Stream {
        Pipe,     // through one pipe (the same for both streams) to the test
        Test,     // to the test's own stream
        Discard,  // to /dev/null
    };
    Stream output = Stream::Pipe;
    Stream errors = Stream::Pipe;
    // A descriptor of the test's that the child reads as its standard input; -1: /dev/null.
    int input = -1;
    // The child's working directory; empty: the test's.
    std::string directory;
    // Sent to the child when the thread that started it ends, whatever way the test ends; 0: none.
    int deathSignal = 0;
};

class ChildProcess {
  public:
    // Starts `command`, whose first word is the program's path (PATH is not searched). The child
    // starts with SIGINT, SIGTERM and SIGQUIT at their defaults and no signal blocked, so that a
    // test can signal it even when the test itself was started with them ignored. When it cannot
    // start, the test fails saying why and started() is false.
    explicit ChildProcess(const std::vector<std::string>& command, ChildOptions options = {},
                          ProcessCalls calls = ProcessCalls::system());
    // A child still running is killed and reaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Whether it got as far as its exec.
    bool started() const { return mStarted; }
    // The child's pid once forked (kept after its end, for messages), else -1.
    pid_t pid() const { return mPid; }
    // The read end of the pipe its output comes through (non-blocking), or -1.
    int output() const { return mOutput; }

    // Whether it still runs: started and not yet reaped. Reaps it when it has ended.
    bool running();
    // Appends what the child wrote to `output` and waits up to `timeout` for its end. Answers its
    // exit status, 128 + the signal that ended it, or -1 while it runs (or never started).
    int wait(std::string& output, std::chrono::milliseconds timeout);
    // Sends `signal` while the child runs; answers whether it was sent.
    bool signal(int signal);
    // Asks the child to end (SIGTERM) and kills it after `grace`; answers as wait().
    int stop(std::string& output, std::chrono::milliseconds grace);

  private:
    void start(const std::vector<std::string>& command, const ChildOptions& options);
    void drain(std::string& output);

    ProcessCalls mCalls;
    pid_t mPid = -1;
    int mOutput = -1;
    bool mStarted = false;
    bool mReaped = false;
    int mStatus = -1;
};

// Runs `command` to its end, or kills it after `timeout`; its standard output and error go to
// `output`. Answers its exit status, 128 + the signal, or -1.
int runToEnd(const std::vector<std::string>& command, std::string& output,
             std::chrono::seconds timeout);

// The path of the program `name` on PATH, or `name` itself when PATH has none (its start then
// fails saying so).
std::string findProgram(const std::string& name);

}  // namespace guitest

#endif

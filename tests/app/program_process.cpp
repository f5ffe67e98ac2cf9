/*
 * Starts the real program as a child process through ChildProcess, keeps a duplicate of its output
 * descriptor for the caller, and passes waiting and signalling on to that helper while it exists.
 * It also reads a process's processor time from /proc and samples it to judge when the program has
 * settled.
 */
#include "program_process.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace guitest {

using namespace std::chrono_literals;

Program startProgram(const std::string& path, const std::string& directory, bool withErrors,
                     int input) {
    return startProgram(std::vector<std::string>{path}, directory, withErrors, input);
}

Program startProgram(const std::vector<std::string>& command, const std::string& directory,
                     bool withErrors, int input) {
    ChildOptions options;
    options.errors = withErrors ? ChildOptions::Stream::Pipe : ChildOptions::Stream::Test;
    options.directory = directory;
    options.input = input;
    Program program;
    program.process = std::make_shared<ChildProcess>(command, options);
    // Only a started process fills in pid and output; otherwise both stay -1.
    if (program.process->started()) {
        program.pid = program.process->pid();
        // A copy: the caller closes it, and the helper its own.
        program.output = fcntl(program.process->output(), F_DUPFD_CLOEXEC, 0);
    }
    return program;
}

int waitForEnd(const Program& program, std::string& output, std::chrono::milliseconds timeout) {
    // A Program with no process answers -1, the same as one that still runs.
    return program.process ? program.process->wait(output, timeout) : -1;
}

bool signalProgram(const Program& program, int signal) {
    return program.process && program.process->signal(signal);
}

double processorSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name, which is in parentheses and may hold blanks.
    const std::size_t close = text.rfind(')');
    // A process that has gone leaves the text empty, so it reads as 0.0 seconds.
    if (close == std::string::npos) {
        return 0.0;
    }
    // Skipping ") " makes the first word read field 3, which is why the index starts there.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long user = 0;
    unsigned long long system = 0;
    // Fields 14 and 15 are user and system time in clock ticks; for example, 250 + 50 ticks at 100
    // per second gives 3.0 seconds.
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) {
            user = std::stoull(field);
        } else if (index == 15) {
            system = std::stoull(field);
            break;
        }
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool waitUntilIdle(pid_t pid, std::chrono::seconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        const double before = processorSeconds(pid);
        std::this_thread::sleep_for(500ms);
        // A process that has ended reads 0.0 both times, so it also counts as idle.
        if (processorSeconds(pid) - before < 0.1) {
            return true;
        }
    }
    return false;
}

}  // namespace guitest

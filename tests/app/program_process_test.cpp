// The real program, started as its own process on the display: closed in the middle of a
// training through File > Exit, it ends at once and cleanly; Ctrl+C and kill end it while its
// visualization window is open; started from a terminal, it trains past the engine's alerts.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include "app/MainFrame.h"
#include "gui_test_support.h"
#include "main_panel_fixture.h"
#include "program_driving.h"
#include "program_process.h"
#include "tests/support/pseudo_terminal.h"
#include "x_client.h"

using namespace guitest;

// The program's window has the same layout as the one opened here, so its Begin Training button
// is at the same place on the screen.
class ProgramProcessTest : public MainPanelTest {};

TEST_F(ProgramProcessTest, ExitDuringATrainingEndsTheProgramAtOnceWithoutACrash) {
#ifndef TARVO_PROGRAM
    GTEST_SKIP() << "the program is not built";
#else
    const wxRect beginRect = begin->GetScreenRect();
    const wxPoint beginCentre(beginRect.GetX() + beginRect.GetWidth() / 2,
                              beginRect.GetY() + beginRect.GetHeight() / 2);
    closeMainFrameAndTraining(frame);
    frame = nullptr;
    // Under a window manager the X window goes a moment after the toolkit's.
    ASSERT_TRUE(pumpUntil([] { return !xWindowExists("Tarvo"); }, 10s))
        << "the test's own window stayed";

    Program program = startProgram(TARVO_PROGRAM, repositoryRoot());
    ASSERT_GT(program.pid, 0);
    std::string output;
    ASSERT_TRUE(pumpUntil([] { return xWindowExists("Tarvo"); }, 30s)) << "no window appeared";
    ASSERT_TRUE(waitUntilIdle(program.pid, 30s)) << "the program stayed busy after its start";

    // A training keeps one processor busy: that is how this test sees that the click arrived.
    wxUIActionSimulator user;
    bool training = false;
    for (int attempt = 0; attempt < 5 && !training; ++attempt) {
        user.MouseMove(beginCentre);
        pump(100ms);
        user.MouseClick();
        const double before = processorSeconds(program.pid);
        std::this_thread::sleep_for(1500ms);
        training = processorSeconds(program.pid) - before > 0.3;
    }
    ASSERT_TRUE(training) << "the click on Begin Training did not start a training";

    // File > Exit from the keyboard; the menu may take a moment to open on a busy machine.
    bool closed = false;
    auto exited = std::chrono::steady_clock::now();
    for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
        user.Char('f', wxMOD_ALT);
        pump(500ms);
        exited = std::chrono::steady_clock::now();
        user.Char('x');
        closed = pumpUntil([] { return !xWindowExists("Tarvo"); }, 5s);
    }
    EXPECT_TRUE(closed) << "the window stayed open after Exit";
    EXPECT_LT(std::chrono::steady_clock::now() - exited, 3s);

    const int status = waitForEnd(program, output, 30s);
    if (status == -1) {
        signalProgram(program, SIGKILL);
        waitForEnd(program, output, 5s);
    }
    close(program.output);
    EXPECT_EQ(status, 0) << "the program hung or failed; its output:\n" << output;
    // The training ran in the window (its start went to the log) and its end, after the window
    // had gone, to the ordinary output.
    EXPECT_EQ(output.find("Starting Training"), std::string::npos) << output;
    EXPECT_NE(output.find("Finished Training"), std::string::npos) << output;
#endif
}

// Every user has a window manager, and under one GTK sizes the window twice at its first show.
TEST(ProgramUnderWindowManager, BothProgramsStartWithoutGtkCriticalsOrWarnings) {
#if !defined(TARVO_PROGRAM) || !defined(TARVO_GA_PROGRAM)
    GTEST_SKIP() << "the programs are not built";
#else
    closeAllTopLevelWindows();
    WindowManager windowManager;
    ASSERT_TRUE(windowManager.running()) << "openbox did not start";
    for (const char* path : {TARVO_PROGRAM, TARVO_GA_PROGRAM}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(pumpUntil([] { return !xWindowExists("Tarvo"); }, 10s))
            << "an earlier window stayed";
        Program program = startProgram(path, repositoryRoot(), true);
        ASSERT_GT(program.pid, 0);
        const bool shown = pumpUntil([] { return xWindowExists("Tarvo"); }, 30s);
        const bool settled = shown && waitUntilIdle(program.pid, 30s);
        signalProgram(program, SIGTERM);
        std::string output;
        waitForEnd(program, output, 30s);
        close(program.output);
        ASSERT_TRUE(shown) << "no window appeared; the output:\n" << output;
        EXPECT_TRUE(settled) << "the program stayed busy after its start";
        const std::vector<std::string> complaints = gtkComplaints(output);
        EXPECT_TRUE(complaints.empty())
            << complaints.size() << " lines, the first: " << complaints.front();
        pumpUntil([] { return !xWindowExists("Tarvo"); }, 10s);
    }
#endif
}

// SDL turns the signals it finds at their default into quit events, which the visualization window
// ignores as it ignores its close box.
TEST_F(ProgramProcessTest, CtrlCAndKillEndTheProgramWhileTheVisualizationWindowIsOpen) {
#if !defined(TARVO_PROGRAM) || !defined(TARVO_GA_PROGRAM)
    GTEST_SKIP() << "the programs are not built";
#else
    const wxPoint beginCentre = centreOf(begin);
    const wxPoint visualCentre = centreOf(visual);
    closeMainFrameAndTraining(frame);
    frame = nullptr;
    const struct {
        const char* program;
        int signal;
    } cases[] = {
        {TARVO_PROGRAM, SIGINT},
        {TARVO_PROGRAM, SIGTERM},
        {TARVO_GA_PROGRAM, SIGINT},
        {TARVO_GA_PROGRAM, SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + ", signal " + std::to_string(c.signal));
        ASSERT_TRUE(pumpUntil([] { return !xWindowExists("Tarvo"); }, 10s));
        ASSERT_TRUE(pumpUntil([] { return !xWindowExists("Training Visualization"); }, 10s));
        Program program = startProgram(c.program, repositoryRoot(), true);
        ASSERT_GT(program.pid, 0);
        std::string output;
        const bool ready = pumpUntil([] { return xWindowExists("Tarvo"); }, 30s) &&
                           waitUntilIdle(program.pid, 30s);
        const bool training =
            ready && clickUntil(
                         beginCentre, [&] { return trainingRuns(program.pid); }, 5);
        const bool visual =
            training &&
            clickUntil(
                visualCentre,
                [] {
                    return pumpUntil([] { return xWindowExists("Training Visualization"); }, 5s);
                },
                3);
        int status = -1;
        if (visual) {
            signalProgram(program, c.signal);
            // A tenth of a second on an idle machine; on a loaded one the many threads of a
            // process with an OpenGL context can take over a second to be torn down.
            status = waitForEnd(program, output, 10s);
        }
        if (status == -1) {
            signalProgram(program, SIGKILL);
            waitForEnd(program, output, 5s);
        }
        close(program.output);
        ASSERT_TRUE(ready) << "the program did not start; its output:\n" << output;
        ASSERT_TRUE(training) << "the click on Begin Training did not start a training";
        ASSERT_TRUE(visual) << "the click on Visual Mode opened no window; the output:\n" << output;
        EXPECT_EQ(status, 128 + c.signal) << "not ended by the signal";
    }
#endif
}

namespace {

std::string lastLines(const std::string& text, std::size_t count) {
    std::size_t at = text.size();
    for (std::size_t found = 0; found <= count && at > 0; ++found) {
        at = text.rfind('\n', at - 1);
        if (at == std::string::npos) {
            return text;
        }
    }
    return text.substr(at + 1);
}

}  // namespace

// Started from a shell, the program has the terminal as its standard input. Each copy of a start
// genome whose node entries are out of order prints the engine's alert, and the training goes on:
// nobody types into that terminal, and a window program takes nothing from it.
TEST_F(ProgramProcessTest, TrainingStartedFromATerminalGoesOnPastTheAlertsToItsEnd) {
#ifndef TARVO_PROGRAM
    GTEST_SKIP() << "the program is not built";
#else
    const wxPoint beginCentre = centreOf(begin);
    const wxPoint stopCentre = centreOf(stop);
    const wxPoint logCentre = centreOf(panel->getLog());
    closeMainFrameAndTraining(frame);
    frame = nullptr;
    ASSERT_TRUE(pumpUntil([] { return !xWindowExists("Tarvo"); }, 10s));
    pseudo_terminal::PseudoTerminal terminal;
    ASSERT_TRUE(terminal.opened()) << terminal.problem();
    Program program =
        startProgram(TARVO_PROGRAM, std::string(TARVO_TEST_DATA) + "/app/nodes-out-of-order", true,
                     terminal.terminal());
    ASSERT_GT(program.pid, 0);
    CopiedLog log(logCentre);
    const bool ready =
        pumpUntil([] { return xWindowExists("Tarvo"); }, 30s) && waitUntilIdle(program.pid, 30s);
    const bool started =
        ready && clickUntil(
                     beginCentre, [&] { return log.shows("   Starting Training", 5s); }, 5);
    // Generous: a generation of the default 64 organisms ends within seconds.
    const bool generationEnded = started && log.shows("End of Generation 0", 60s);
    const bool finished =
        generationEnded &&
        clickUntil(
            stopCentre, [&] { return log.shows("   Finished Training", 20s); }, 3);
    const std::string text = log.text();
    signalProgram(program, SIGTERM);
    std::string output;
    if (waitForEnd(program, output, 30s) == -1) {
        signalProgram(program, SIGKILL);
        waitForEnd(program, output, 5s);
    }
    close(program.output);
    ASSERT_TRUE(ready) << "the program did not start; its output:\n" << output;
    ASSERT_TRUE(started) << "the click on Begin Training started no training; the log:\n" << text;
    ASSERT_TRUE(generationEnded) << "no generation ended; the log ends:\n" << lastLines(text, 5);
    EXPECT_TRUE(finished) << "the training did not finish after the stop; the log ends:\n"
                          << lastLines(text, 5);
    EXPECT_NE(text.find("\nALERT: NODES OUT OF ORDER in GENOME START\n"), std::string::npos);
#endif
}

namespace {

// A folder with the repository's parameter file and a fully connected start genome of 15 sensors,
// `hidden` hidden nodes and 11 outputs: 26 * hidden genes, which take seconds to copy into a
// population of 64.
class LargeGenomeFolder {
  public:
    explicit LargeGenomeFolder(int hidden) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarvo-large-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        mPath = pattern;
        std::filesystem::create_directories(mPath + "/genes");
        std::filesystem::copy_file(repositoryRoot() + "/tarvo_params.ne",
                                   mPath + "/tarvo_params.ne");
        std::ofstream genome(mPath + "/genes/tarvo_start_genes");
        genome << "genomestart 1\ntrait 1 0.1 0 0 0 0 0 0 0\n";
        const int firstHidden = 27;
        for (int id = 1; id < firstHidden + hidden; ++id) {
            genome << "node " << id << " 0 "
                   << (id <= 15   ? "1 1"
                       : id <= 26 ? "0 2"
                                  : "0 0")
                   << "\n";
        }
        int innovation = 1;
        for (int sensor = 1; sensor <= 15; ++sensor) {
            for (int id = firstHidden; id < firstHidden + hidden; ++id) {
                genome << "gene 1 " << sensor << " " << id << " 0.5 0 " << innovation++ << " 0 1\n";
            }
        }
        for (int id = firstHidden; id < firstHidden + hidden; ++id) {
            for (int output = 16; output <= 26; ++output) {
                genome << "gene 1 " << id << " " << output << " -0.5 0 " << innovation++
                       << " 0 1\n";
            }
        }
        genome << "genomeend 1\n";
    }
    ~LargeGenomeFolder() {
        std::error_code ignored;
        if (!mPath.empty()) {
            std::filesystem::remove_all(mPath, ignored);
        }
    }
    LargeGenomeFolder(const LargeGenomeFolder&) = delete;
    LargeGenomeFolder& operator=(const LargeGenomeFolder&) = delete;

    const std::string& path() const { return mPath; }

  private:
    std::string mPath;
};

}  // namespace

// Copying a large start genome into the population takes seconds. Stop Training ends the training
// during it with the usual end banner and no generation; closing the window ends the program, as
// both do during a generation. Each acts within a second; the bounds leave room for a loaded
// machine and for the log's copying, and a set-up that ignored them would take minutes.
TEST_F(ProgramProcessTest, StopAndCloseEndTheTrainingWhileItSetsUp) {
#ifndef TARVO_PROGRAM
    GTEST_SKIP() << "the program is not built";
#else
    const wxPoint beginCentre = centreOf(begin);
    const wxPoint stopCentre = centreOf(stop);
    const wxPoint logCentre = centreOf(panel->getLog());
    closeMainFrameAndTraining(frame);
    frame = nullptr;
    // 78,000 genes: about ten seconds of set-up at population 64.
    LargeGenomeFolder folder(3000);
    ASSERT_FALSE(folder.path().empty());
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closed" : "stopped");
        ASSERT_TRUE(pumpUntil([] { return !xWindowExists("Tarvo"); }, 10s));
        Program program = startProgram(TARVO_PROGRAM, folder.path(), true);
        ASSERT_GT(program.pid, 0);
        CopiedLog log(logCentre);
        const bool ready = pumpUntil([] { return xWindowExists("Tarvo"); }, 30s) &&
                           waitUntilIdle(program.pid, 30s);
        const bool settingUp =
            ready && clickUntil(
                         beginCentre, [&] { return log.shows("Beginning Run 0", 5s); }, 5);
        bool ended = false;
        std::string text;
        if (settingUp && !closing) {
            ended = clickUntil(
                stopCentre, [&] { return log.shows("   Finished Training", 3s); }, 2);
            text = log.text();
        } else if (settingUp) {
            text = log.copy();
            // The close box, as a window manager passes it on.
            sendCloseRequest(xWindowNamed("Tarvo"));
            ended = pumpUntil([&] { return !xWindowExists("Tarvo"); }, 3s);
        }
        std::string output;
        const int status = waitForEnd(program, output, closing ? 3s : 0s);
        if (status == -1) {
            signalProgram(program, closing ? SIGKILL : SIGTERM);
            waitForEnd(program, output, 10s);
        }
        close(program.output);
        ASSERT_TRUE(ready) << "the program did not start; its output:\n" << output;
        ASSERT_TRUE(settingUp) << "the click on Begin Training started no run; the log:\n"
                               << log.text();
        EXPECT_EQ(text.find("Beginning of Generation"), std::string::npos)
            << "the set-up had ended before the " << (closing ? "close" : "stop");
        if (!closing) {
            EXPECT_TRUE(ended) << "the training went on after the stop; the log ends:\n"
                               << lastLines(text, 5);
        } else {
            EXPECT_TRUE(ended) << "the window stayed after the close request";
            EXPECT_EQ(status, 0) << "the program did not end at once; its output:\n" << output;
            EXPECT_NE(output.find("   Finished Training"), std::string::npos) << output;
            EXPECT_EQ(output.find("Beginning of Generation"), std::string::npos) << output;
        }
    }
#endif
}

// The real programs, with their visualization window destroyed by another X client in the middle
// of a training: they say so on the error stream, leave visual mode, open a new window when asked
// and end the training normally.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "gui_test_support.h"
#include "main_panel_fixture.h"
#include "program_driving.h"
#include "program_process.h"
#include "x_client.h"

using namespace guitest;

namespace {

// Title by which the helpers below find, destroy and move the program's visualization window.
constexpr const char* VISUALIZATION = "Training Visualization";
// The test expects this line exactly once in the output, even though a second window opens later.
const std::string LOST_LINE =
    "The Training Visualization window was destroyed by another program: visual mode is off\n";

// Serves as the condition for clickUntil: a click that opens no window within 5 s gets retried.
bool windowAppears() {
    return pumpUntil([] { return xWindowExists(VISUALIZATION); }, 5s);
}

}  // namespace

class ProgramWindowTest : public MainPanelTest {};

TEST_F(ProgramWindowTest, WindowDestroyedFromOutsideLeavesVisualModeAndOpensAgain) {
#if !defined(TARVO_PROGRAM) || !defined(TARVO_GA_PROGRAM)
    GTEST_SKIP() << "the programs are not built";
#else
    // Centres come from the test's own panel before its frame closes; the clicks below land at
    // these points on the started program's window.
    const wxPoint beginCentre = centreOf(begin);
    const wxPoint stopCentre = centreOf(stop);
    const wxPoint visualCentre = centreOf(visual);
    const wxPoint logCentre = centreOf(panel->getLog());
    closeMainFrameAndTraining(frame);
    frame = nullptr;
    for (const char* path : {TARVO_PROGRAM, TARVO_GA_PROGRAM}) {
        SCOPED_TRACE(path);
        // Waits until the previous path's program has left no window behind, so nothing stale
        // counts as this start's window.
        ASSERT_TRUE(pumpUntil([] { return !xWindowExists("Tarvo"); }, 10s));
        ASSERT_TRUE(pumpUntil([] { return !xWindowExists(VISUALIZATION); }, 10s));
        Program program = startProgram(path, repositoryRoot(), true);
        ASSERT_GT(program.pid, 0);
        CopiedLog log(logCentre);
        // Each step runs only if the one before it succeeded. The asserts wait until after the
        // program has ended, so a failure never leaves it running.
        const bool ready = pumpUntil([] { return xWindowExists("Tarvo"); }, 30s) &&
                           waitUntilIdle(program.pid, 30s);
        const bool training =
            ready && clickUntil(
                         beginCentre, [&] { return trainingRuns(program.pid); }, 5);
        const bool opened = training && clickUntil(visualCentre, windowAppears, 3);
        // Frames are being drawn when it goes.
        pump(1s);
        // Another X client destroys the window while frames are being drawn, one second after it
        // opened.
        const bool destroyed = opened && destroyXWindow(VISUALIZATION);
        pump(1s);
        const bool reopened = destroyed && clickUntil(visualCentre, windowAppears, 3);
        // Without a window manager it opens over the buttons.
        moveXWindow(VISUALIZATION, 600, 0);
        const bool finished =
            reopened && clickUntil(
                            stopCentre, [&] { return log.shows("   Finished Training", 60s); }, 2);
        // A training that finished normally also closes the reopened window.
        const bool closedAtEnd = !xWindowExists(VISUALIZATION);
        std::string output;
        // A zero timeout only peeks: -1 means still running, which shows the program did not end
        // on its own before the SIGTERM.
        const int statusBeforeEnd = waitForEnd(program, output, 0ms);
        signalProgram(program, SIGTERM);
        int status = waitForEnd(program, output, 10s);
        // SIGKILL only if SIGTERM has not ended it within 10 s.
        if (status == -1) {
            signalProgram(program, SIGKILL);
            status = waitForEnd(program, output, 5s);
        }
        close(program.output);
        ASSERT_TRUE(ready) << "the program did not start; its output:\n" << output;
        ASSERT_TRUE(training) << "the click on Begin Training did not start a training";
        ASSERT_TRUE(opened) << "the click on Visual Mode opened no window; the output:\n" << output;
        ASSERT_TRUE(destroyed) << "no window to destroy";
        EXPECT_EQ(statusBeforeEnd, -1) << "the program ended on its own; the output:\n" << output;
        EXPECT_TRUE(reopened) << "Visual Mode opened no new window; the output:\n" << output;
        EXPECT_TRUE(finished) << "the training did not finish after the stop";
        EXPECT_TRUE(closedAtEnd) << "the window stayed after the training";
        // A death by SIGTERM shows as 128 plus its number (143).
        EXPECT_EQ(status, 128 + SIGTERM) << output;
        EXPECT_NE(output.find(LOST_LINE), std::string::npos) << output;
        EXPECT_EQ(output.find(LOST_LINE), output.rfind(LOST_LINE)) << output;
    }
#endif
}

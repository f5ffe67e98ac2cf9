// The real programs, with their visualization window destroyed by another X client in the middle
// of a training: they say so on the error stream, leave visual mode, open a new window when asked
// and end the training normally.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include "gui_test_support.h"
#include "main_panel_fixture.h"
#include "program_process.h"
#include "x_client.h"

// Last: GTK's headers would clash with wx's above.
#include <gtk/gtk.h>

using namespace guitest;

namespace {

constexpr const char* VISUALIZATION = "Training Visualization";
const std::string LOST_LINE =
    "The Training Visualization window was destroyed by another program: visual mode is off\n";

wxPoint centreOf(wxWindow* window) {
    const wxRect rect = window->GetScreenRect();
    return {rect.GetX() + rect.GetWidth() / 2, rect.GetY() + rect.GetHeight() / 2};
}

// A busy program may drop a click.
bool clickUntil(const wxPoint& point, const std::function<bool()>& done, int attempts) {
    wxUIActionSimulator user;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        user.MouseMove(point);
        pump(100ms);
        user.MouseClick();
        if (done()) {
            return true;
        }
    }
    return false;
}

bool trainingRuns(pid_t pid) {
    const double before = processorSeconds(pid);
    std::this_thread::sleep_for(1500ms);
    return processorSeconds(pid) - before > 0.3;
}

bool windowAppears() {
    return pumpUntil([] { return xWindowExists(VISUALIZATION); }, 5s);
}

// The other program's log as a user copies it: a click into it, Ctrl+A, Ctrl+C.
std::string copyLog(const wxPoint& inside) {
    wxUIActionSimulator user;
    user.MouseMove(inside);
    pump(50ms);
    user.MouseClick();
    user.Char('a', wxMOD_CONTROL);
    user.Char('c', wxMOD_CONTROL);
    pump(200ms);
    gchar* copied = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    const std::string text = copied != nullptr ? copied : "";
    g_free(copied);
    return text;
}

bool logShows(const wxPoint& inside, const std::string& line, std::chrono::milliseconds timeout) {
    return pumpUntil(
        [&] { return ("\n" + copyLog(inside)).find("\n" + line + "\n") != std::string::npos; },
        timeout);
}

}  // namespace

class ProgramWindowTest : public MainPanelTest {};

TEST_F(ProgramWindowTest, WindowDestroyedFromOutsideLeavesVisualModeAndOpensAgain) {
#if !defined(TARVO_PROGRAM) || !defined(TARVO_GA_PROGRAM)
    GTEST_SKIP() << "the programs are not built";
#else
    const wxPoint beginCentre = centreOf(begin);
    const wxPoint stopCentre = centreOf(stop);
    const wxPoint visualCentre = centreOf(visual);
    const wxPoint logCentre = centreOf(panel->getLog());
    closeMainFrameAndTraining(frame);
    frame = nullptr;
    for (const char* path : {TARVO_PROGRAM, TARVO_GA_PROGRAM}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(pumpUntil([] { return !xWindowExists("Tarvo"); }, 10s));
        ASSERT_TRUE(pumpUntil([] { return !xWindowExists(VISUALIZATION); }, 10s));
        Program program = startProgram(path, repositoryRoot(), true);
        ASSERT_GT(program.pid, 0);
        const bool ready = pumpUntil([] { return xWindowExists("Tarvo"); }, 30s) &&
                           waitUntilIdle(program.pid, 30s);
        const bool training =
            ready && clickUntil(
                         beginCentre, [&] { return trainingRuns(program.pid); }, 5);
        const bool opened = training && clickUntil(visualCentre, windowAppears, 3);
        // Frames are being drawn when it goes.
        pump(1s);
        const bool destroyed = opened && destroyXWindow(VISUALIZATION);
        pump(1s);
        const bool reopened = destroyed && clickUntil(visualCentre, windowAppears, 3);
        // Without a window manager it opens over the buttons.
        moveXWindow(VISUALIZATION, 600, 0);
        const bool finished =
            reopened &&
            clickUntil(
                stopCentre, [&] { return logShows(logCentre, "   Finished Training", 60s); }, 2);
        const bool closedAtEnd = !xWindowExists(VISUALIZATION);
        std::string output;
        const int statusBeforeEnd = waitForEnd(program, output, 0ms);
        signalProgram(program, SIGTERM);
        int status = waitForEnd(program, output, 10s);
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
        EXPECT_EQ(status, 128 + SIGTERM) << output;
        EXPECT_NE(output.find(LOST_LINE), std::string::npos) << output;
        EXPECT_EQ(output.find(LOST_LINE), output.rfind(LOST_LINE)) << output;
    }
#endif
}

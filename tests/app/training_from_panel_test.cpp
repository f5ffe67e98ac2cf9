// Trainings started, watched, switched and stopped from the main panel, as a user would do it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "app/MainFrame.h"
#include "gui_test_support.h"
#include "tests/support/scoped_env.h"
#include "training_fixture.h"

using namespace guitest;

namespace {

constexpr auto kShortTraining = 180s;
const char* const kVisualization = "Training Visualization";

// Positions of `wanted` in `lines`, each searched after the previous one; -1 where one is missing.
std::vector<int> positionsInOrder(const std::vector<std::string>& lines,
                                  const std::vector<std::string>& wanted) {
    std::vector<int> positions;
    std::size_t next = 0;
    for (const std::string& item : wanted) {
        int found = -1;
        for (std::size_t i = next; i < lines.size(); ++i) {
            if (lines[i] == item) {
                found = static_cast<int>(i);
                next = i + 1;
                break;
            }
        }
        positions.push_back(found);
    }
    return positions;
}

}  // namespace

TEST_F(TrainingFromPanelTest, ShortTrainingShowsItsConsoleLinesInOrderAndMovesTheGauge) {
    // 64 organisms a generation, so that even on every core the training outlasts the click.
    setTraining(64, 3, 2);
    clickWithMouse(begin);
    // The training state is taken at once, before the worker's started notification.
    EXPECT_EQ(enabledStates(), trainingStates());
    ASSERT_TRUE(finishedCount(1, kShortTraining)) << "the training did not finish";

    // Exactly one started and one finished notification, around the progress values.
    const std::vector<Notification>& got = recorder->notifications;
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got.front().type, NOTIFY_STARTED);
    EXPECT_EQ(got.front().value, MODE_TRAINING);
    EXPECT_EQ(got.back().type, NOTIFY_FINISHED);
    EXPECT_EQ(got.back().value, MODE_TRAINING);
    EXPECT_EQ(recorder->count(NOTIFY_STARTED), 1);
    std::vector<int> progress;
    for (const Notification& n : got) {
        if (n.type == NOTIFY_PROGRESS) {
            progress.push_back(n.value);
            EXPECT_EQ(n.gauge, n.value) << "the gauge follows every progress notification";
        }
    }
    EXPECT_EQ(progress, (std::vector<int>{0, 16, 33, 50, 66, 83, 0}));
    EXPECT_EQ(gauge->GetValue(), 0);

    const std::string equals(51, '=');
    const std::vector<std::string> expected = {
        equals,
        "   Starting Training",
        equals,
        "Beginning Run 0",
        "Beginning of Generation 0",
        "End of Generation 0",
        "Beginning of Generation 1",
        "End of Generation 1",
        "Beginning of Generation 2",
        "End of Generation 2",
        "Beginning Run 1",
        "Beginning of Generation 0",
        "End of Generation 0",
        "Beginning of Generation 1",
        "End of Generation 1",
        "Beginning of Generation 2",
        "End of Generation 2",
        "   Finished Training",
        equals,
    };
    const std::vector<std::string> lines = logLines(panel);
    const std::vector<int> positions = positionsInOrder(lines, expected);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_GE(positions[i], 0) << "missing or out of order: \"" << expected[i] << "\"";
    }
    EXPECT_EQ(lines.back(), equals) << "the end banner closes the log";

    EXPECT_EQ(enabledStates(), idleStates());
    EXPECT_EQ(controller()->isTraining(), 0);
}

TEST_F(TrainingFromPanelTest, TwoTrainingsPrintTheSameLogBecauseEachStartsFromSeedOne) {
    setTraining(8, 2, 1);
    std::vector<wxString> logs;
    for (int training = 1; training <= 2; ++training) {
        panel->clearLog();
        clickWithMouse(begin);
        ASSERT_TRUE(finishedCount(training, kShortTraining));
        logs.push_back(panel->getLog()->GetValue());
    }
    EXPECT_FALSE(logs[0].empty());
    EXPECT_EQ(logs[0], logs[1]);
}

TEST_F(TrainingFromPanelTest, StopEndsTheTrainingAndOnlyTheFinishedNotificationRestoresIdle) {
    clickWithMouse(begin);
    ASSERT_TRUE(logShows("Beginning of Generation 0", 60s));
    postClick(stop);
    // Stopping changes no control; the idle state comes with the finished notification.
    EXPECT_EQ(enabledStates(), trainingStates());
    ASSERT_TRUE(finishedCount(1, 60s)) << "the stop did not end the training";
    EXPECT_EQ(enabledStates(), idleStates());

    // The stopped generation has no end line, and the end banner follows it.
    const std::vector<std::string> lines = logLines(panel);
    int lastBegin = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("Beginning of Generation ", 0) == 0) {
            lastBegin = static_cast<int>(i);
        }
    }
    ASSERT_GE(lastBegin, 0);
    const std::string generation = lines[lastBegin].substr(std::string("Beginning of ").size());
    for (std::size_t i = lastBegin; i < lines.size(); ++i) {
        EXPECT_NE(lines[i], "End of " + generation);
    }
    EXPECT_EQ(lines[lines.size() - 2], "   Finished Training");
    EXPECT_EQ(recorder->count(NOTIFY_STARTED), 1);
    EXPECT_EQ(recorder->count(NOTIFY_FINISHED), 1);
}

TEST_F(TrainingFromPanelTest, BeginWhileATrainingRunsChangesNothing) {
    clickWithMouse(begin);
    ASSERT_TRUE(pumpUntil([] { return controller()->isTraining() == 1; }, 30s));
    MessageRecorder messages;
    populationSpin()->SetValue(65);
    // The button is disabled for the user; the click event itself must be ignored as well.
    postClick(begin);
    pump(100ms);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(populationSpin()->GetValue(), 65);
    EXPECT_EQ(TrainingThread::runningCount(), 1);
    EXPECT_EQ(controller()->getExperimentParameters().populationSize, 64);
}

TEST_F(TrainingFromPanelTest, StopWithoutATrainingDoesNothing) {
    postClick(stop);
    pump(50ms);
    EXPECT_EQ(enabledStates(), idleStates());
    EXPECT_EQ(TrainingThread::runningCount(), 0);
    EXPECT_TRUE(recorder->notifications.empty());
}

TEST_F(TrainingFromPanelTest, PopulationSizeIsRoundedUpToAMultipleOfFourWithAMessage) {
    // Without the parameter file the training ends at once: only the correction matters here.
    controller()->setWorkingDirectory(std::string(TARVO_TEST_DATA) + "/app/no-training-files");
    struct Case {
        int entered;
        int used;
    };
    const Case cases[] = {{64, 64}, {100, 100},    {10000, 10000}, {65, 68},
                          {67, 68}, {9998, 10000}, {5, 8}};
    int trainings = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered);
        MessageRecorder messages;
        populationSpin()->SetValue(c.entered);
        clickWithMouse(begin);
        ++trainings;
        EXPECT_EQ(populationSpin()->GetValue(), c.used);
        EXPECT_EQ(controller()->getExperimentParameters().populationSize, c.used);
        if (c.entered == c.used) {
            EXPECT_TRUE(messages.messages().empty());
        } else {
            ASSERT_EQ(messages.messages().size(), 1u);
            const wxString text = wxString::Format(
                "Population Size Must Be a Multiple of 4!\nPopulation Size Changed from %d to %d",
                c.entered, c.used);
            EXPECT_EQ(messages.messages()[0].text, text);
            EXPECT_EQ(messages.messages()[0].caption, "Message");
            EXPECT_EQ(messages.messages()[0].style, wxOK | wxCENTRE);
        }
        ASSERT_TRUE(finishedCount(trainings, 30s));
        ASSERT_TRUE(pumpUntil([] { return TrainingThread::runningCount() == 0; }, 10s));
    }
}

TEST_F(TrainingFromPanelTest, VisualModeOpensTheVisualizationWindowAndFastModeClosesIt) {
    clickWithMouse(begin);
    ASSERT_TRUE(logShows("Beginning of Generation 0", 60s));
    EXPECT_FALSE(xWindowExists(kVisualization));

    clickWithMouse(visual);
    EXPECT_TRUE(fast->IsEnabled());
    EXPECT_FALSE(visual->IsEnabled());
    EXPECT_TRUE(GraphicsController::getInstance()->isVisualMode());
    EXPECT_TRUE(pumpUntil([] { return xWindowExists(kVisualization); }, 30s))
        << "no window named \"Training Visualization\" appeared";

    // The visualization window now lies over the main window (there is no window manager to
    // place it), so the buttons get their clicks as events.
    postClick(fast);
    EXPECT_FALSE(fast->IsEnabled());
    EXPECT_TRUE(visual->IsEnabled());
    EXPECT_FALSE(GraphicsController::getInstance()->isVisualMode());
    EXPECT_TRUE(pumpUntil([] { return !xWindowExists(kVisualization); }, 30s))
        << "the visualization window stayed open in fast mode";

    clickWithMouse(stop);
    ASSERT_TRUE(finishedCount(1, 60s));
}

TEST_F(TrainingFromPanelTest, TrainingStartedWithVisualModeStillOnOffersFastModeAndOpensTheWindow) {
    // As after a training that ended in visual mode: the flag is still set.
    GraphicsController::getInstance()->setVisualMode(true);
    clickWithMouse(begin);
    EXPECT_FALSE(visual->IsEnabled());
    EXPECT_TRUE(fast->IsEnabled());
    EXPECT_TRUE(pumpUntil([] { return xWindowExists(kVisualization); }, 30s));
    EXPECT_FALSE(visual->IsEnabled());
    EXPECT_TRUE(fast->IsEnabled());
    // The visualization window may cover the button by now.
    postClick(stop);
    ASSERT_TRUE(pumpUntil(
        [&] {
            controller()->requestStop();
            return recorder->count(NOTIFY_FINISHED) == 1;
        },
        60s));
    EXPECT_EQ(enabledStates(), idleStates());
}

TEST_F(TrainingFromPanelTest, WindowLeftOpenByATrainingThatEndedDrawsAgainInTheNextTraining) {
    FrameLog frames;
    setTraining(4, 1, 1);
    // In fast mode such a training ends within a tenth of a second: both clicks go in at once,
    // before the training's first evaluation.
    postClick(begin);
    postClick(visual);
    EXPECT_TRUE(fast->IsEnabled());
    ASSERT_TRUE(pumpUntil([&] { return frames.count() > 0; }, 60s)) << "the first training drew";
    ASSERT_TRUE(finishedCount(1, 120s)) << "the first training did not end by itself";

    // Nothing draws between trainings: the ending training's thread, which holds the window's
    // OpenGL context, closed the window. Visual mode stays on; neither mode is offered when idle.
    EXPECT_TRUE(pumpUntil([] { return !xWindowExists(kVisualization); }, 10s));
    EXPECT_FALSE(GraphicsController::getInstance()->isWindowOpen());
    EXPECT_TRUE(GraphicsController::getInstance()->isVisualMode());
    EXPECT_EQ(enabledStates(), idleStates());
    frames.clear();

    clickWithMouse(begin);
    EXPECT_TRUE(fast->IsEnabled()) << "the window reopens: \"Fast Mode\" is what can be asked";
    EXPECT_FALSE(visual->IsEnabled());
    ASSERT_TRUE(pumpUntil([&] { return frames.distinctPictures() >= 3; }, 60s))
        << frames.count() << " frames of the second training, " << frames.distinctPictures()
        << " different";
    EXPECT_TRUE(xWindowExists(kVisualization));
    for (const FrameLog::Frame& frame : frames.all()) {
        EXPECT_TRUE(frame.drawn) << "a frame drawn without an OpenGL context";
    }
    EXPECT_TRUE(fast->IsEnabled());
    EXPECT_FALSE(visual->IsEnabled());

    postClick(stop);
    ASSERT_TRUE(finishedCount(2, 60s));
}

TEST_F(TrainingFromPanelTest, ModeButtonsFollowAWindowThatCouldNotOpen) {
    clickWithMouse(begin);
    ASSERT_TRUE(logShows("Beginning of Generation 0", 60s));
    {
        // The dummy video driver has no OpenGL: the window cannot be opened.
        const scoped_env::ScopedEnv dummy("SDL_VIDEODRIVER", "dummy");
        clickWithMouse(visual);
        EXPECT_TRUE(pumpUntil([&] { return visual->IsEnabled() && !fast->IsEnabled(); }, 30s))
            << "the window did not open, yet \"Visual Mode\" is not offered again";
        EXPECT_FALSE(GraphicsController::getInstance()->isVisualMode());
        EXPECT_FALSE(xWindowExists(kVisualization));
    }

    clickWithMouse(visual);
    EXPECT_TRUE(pumpUntil([] { return xWindowExists(kVisualization); }, 30s));
    EXPECT_TRUE(fast->IsEnabled());
    EXPECT_FALSE(visual->IsEnabled());
    postClick(stop);
    ASSERT_TRUE(finishedCount(1, 60s));
}

TEST_F(TrainingFromPanelTest, TwentyStartStopCyclesWithVisualModeToggledLeaveNoThread) {
    for (int cycle = 0; cycle < 20; ++cycle) {
        SCOPED_TRACE(cycle);
        panel->clearLog();
        ASSERT_TRUE(pumpUntil([] { return !xWindowExists(kVisualization); }, 10s));
        clickWithMouse(begin);
        ASSERT_TRUE(logShows("Beginning of Generation 0", 60s));
        // Once the visualization window is open it covers the buttons: they get events.
        if (cycle % 2 == 0) {
            postClick(visual);
            pump(150ms);
            if (cycle % 4 == 0) {
                postClick(fast);
                pump(50ms);
            }
        }
        postClick(stop);
        ASSERT_TRUE(finishedCount(cycle + 1, 60s));
        EXPECT_EQ(enabledStates(), idleStates());
        ASSERT_TRUE(pumpUntil([] { return TrainingThread::runningCount() == 0; }, 10s))
            << "the training thread of a finished training is still there";
    }
    EXPECT_EQ(recorder->count(NOTIFY_STARTED), 20);
    EXPECT_FALSE(GraphicsController::getInstance()->isVisualMode()) << "a stop ends visual mode";
    EXPECT_TRUE(pumpUntil([] { return !xWindowExists(kVisualization); }, 10s));
}

void TrainingFromPanelTest::closeDuringATraining(const std::function<void()>& close) {
    clickWithMouse(begin);
    ASSERT_TRUE(logShows("Beginning of Generation 0", 60s));
    postClick(visual);
    pump(200ms);

    // The real event loop: it must end by itself once the last window is gone.
    wxTimer watchdog;
    bool watchdogFired = false;
    watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        watchdogFired = true;
        wxTheApp->ExitMainLoop();
    });
    watchdog.StartOnce(20000);
    close();
    const auto closing = std::chrono::steady_clock::now();
    wxTheApp->OnRun();
    const auto closed = std::chrono::steady_clock::now();
    watchdog.Stop();

    EXPECT_FALSE(watchdogFired) << "the event loop did not end after the close";
    EXPECT_TRUE(wxTopLevelWindows.empty());
    EXPECT_LT(closed - closing, 2s) << "the close waited for the training";
    frame = nullptr;
    panel = nullptr;
    // The stop reaches the training; its last output and notifications find no panel.
    EXPECT_TRUE(TrainingThread::stopAndWait(30s, 20ms));
    pump(100ms);
    EXPECT_EQ(recorder->count(NOTIFY_FINISHED), 1);
}

TEST_F(TrainingFromPanelTest, ExitDuringATrainingClosesTheWindowAtOnceAndTheTrainingEnds) {
    closeDuringATraining([this] {
        wxCommandEvent exitItem(wxEVT_MENU, MainFrame::ID_MENU_EXIT);
        frame->GetEventHandler()->QueueEvent(exitItem.Clone());
    });
}

TEST_F(TrainingFromPanelTest, CloseBoxDuringATrainingActsAsExit) {
    // What a window manager sends when its close button is pressed.
    closeDuringATraining([this] { sendCloseRequest(frame); });
}

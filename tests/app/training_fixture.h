// The main window with a training driver that reads the repository's default parameter file and
// start genome, and a listener that records every notification together with the gauge's value at
// that moment (it is registered after the panel, so the panel has already handled it).
#ifndef TARVO_TESTS_APP_TRAINING_FIXTURE_H
#define TARVO_TESTS_APP_TRAINING_FIXTURE_H

#include <algorithm>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <GL/gl.h>

#include <wx/weakref.h>

#include "app/TrainingThread.h"
#include "main_panel_fixture.h"
#include "training/EvolutionController.h"
#include "training/EvolutionListener.h"
#include "training/GraphicsController.h"

struct Notification {
    int type;
    int value;
    int gauge;
};

// Final: it is deleted through its own type, never through the listener interface.
class RecordingListener final : public EvolutionListener {
  public:
    explicit RecordingListener(wxGauge* gauge) : mGauge(gauge) {}
    // The gauge reads -1 once the window is gone.
    void onNotification(int type, int value) override {
        notifications.push_back({type, value, mGauge ? mGauge->GetValue() : -1});
    }
    int count(int type) const {
        return static_cast<int>(
            std::count_if(notifications.begin(), notifications.end(),
                          [type](const Notification& n) { return n.type == type; }));
    }
    std::vector<Notification> notifications;

  private:
    wxWeakRef<wxGauge> mGauge;
};

class TrainingFromPanelTest : public MainPanelTest {
  protected:
    void SetUp() override {
        MainPanelTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        controller()->setWorkingDirectory(guitest::repositoryRoot());
        GraphicsController::getInstance()->setVisualMode(false);
        recorder = new RecordingListener(gauge);
        controller()->addListener(recorder);
    }

    void TearDown() override {
        if (recorder != nullptr) {
            controller()->removeListener(recorder);
        }
        MainPanelTest::TearDown();
        delete recorder;
        GraphicsController::getInstance()->setVisualMode(false);
        controller()->setWorkingDirectory("");
    }

    static EvolutionController* controller() { return EvolutionController::getInstance(); }

    void setTraining(int population, int generations, int runs) {
        populationSpin()->SetValue(population);
        generationsSpin()->SetValue(generations);
        runsSpin()->SetValue(runs);
    }

    bool finishedCount(int count, std::chrono::milliseconds timeout) {
        return guitest::pumpUntil([&] { return recorder->count(NOTIFY_FINISHED) >= count; },
                                  timeout);
    }

    // True once the log shows a line holding `text`, i.e. the training got that far.
    bool logShows(const std::string& text, std::chrono::milliseconds timeout) {
        return guitest::pumpUntil(
            [&] {
                for (const std::string& line : guitest::logLines(panel)) {
                    if (line.find(text) != std::string::npos) {
                        return true;
                    }
                }
                return false;
            },
            timeout);
    }

    // Starts a training in visual mode, runs `close` and the event loop, and expects the window
    // to close at once and the training to end.
    void closeDuringATraining(const std::function<void()>& close);

    RecordingListener* recorder = nullptr;
};

// The frames the visualization window drew while it exists, read back on the drawing thread just
// before each frame is shown.
class FrameLog {
  public:
    struct Frame {
        std::size_t picture;  // a hash of the pixels
        bool drawn;           // any pixel not black: a frame drawn without a context reads none
    };

    FrameLog() {
        GraphicsController::getInstance()->setFrameObserver(
            [this](int width, int height) { record(width, height); });
    }
    ~FrameLog() { GraphicsController::getInstance()->setFrameObserver(nullptr); }
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    std::vector<Frame> all() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mFrames;
    }
    std::size_t count() { return all().size(); }
    std::size_t distinctPictures() {
        std::set<std::size_t> pictures;
        for (const Frame& frame : all()) {
            pictures.insert(frame.picture);
        }
        return pictures.size();
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mMutex);
        mFrames.clear();
    }

  private:
    void record(int width, int height) {
        std::string pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3,
                           '\0');
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        const bool drawn = pixels.find_first_not_of('\0') != std::string::npos;
        std::lock_guard<std::mutex> lock(mMutex);
        mFrames.push_back({std::hash<std::string>()(pixels), drawn});
    }

    std::mutex mMutex;
    std::vector<Frame> mFrames;
};

#endif

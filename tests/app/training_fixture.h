// The main window with a training driver that reads the repository's default parameter file and
// start genome, and a listener that records every notification together with the gauge's value at
// that moment (it is registered after the panel, so the panel has already handled it).
#ifndef TARVO_TESTS_APP_TRAINING_FIXTURE_H
#define TARVO_TESTS_APP_TRAINING_FIXTURE_H

#include <algorithm>
#include <string>
#include <vector>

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

class RecordingListener : public EvolutionListener {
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

    RecordingListener* recorder = nullptr;
};

#endif

// A freshly opened main window with the panel's controls looked up as a user sees them: by class,
// in the order they appear on the "Training" page.
#ifndef TARVO_TESTS_APP_MAIN_PANEL_FIXTURE_H
#define TARVO_TESTS_APP_MAIN_PANEL_FIXTURE_H

#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/MainFrame.h"
#include "app/MainPanel.h"
#include "gui_test_support.h"

// Fixture for the main panel tests. SetUp opens the main window and collects the Training page's
// controls by class, in the order they are found. It then asserts how many of each there are, so
// the tests can read the vectors by fixed index.
class MainPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal ASSERT later in SetUp stops the test body, but TearDown still runs, so the frame
        // is stored first for it to close.
        frame = guitest::openMainFrame();
        panel = frame->getMainPanel();
        page = panel->getNotebook()->GetPage(0);
        // The group boxes are searched on the panel, not the page, because the panel is their
        // parent; the other controls are children of the page.
        boxes = guitest::findAll<wxStaticBox>(panel);
        labels = guitest::findAll<wxStaticText>(page);
        spins = guitest::findAll<wxSpinCtrl>(page);
        const std::vector<wxChoice*> choices = guitest::findAll<wxChoice>(page);
        const std::vector<wxCheckBox*> checkBoxes = guitest::findAll<wxCheckBox>(page);
        const std::vector<wxTextCtrl*> texts = guitest::findAll<wxTextCtrl>(page);
        const std::vector<wxGauge*> gauges = guitest::findAll<wxGauge>(page);
        // A control added to or removed from the page fails here first, before any index below
        // could go out of range.
        ASSERT_EQ(boxes.size(), 3u);
        ASSERT_EQ(labels.size(), 8u);
        ASSERT_EQ(spins.size(), 4u);
        ASSERT_EQ(choices.size(), 1u);
        ASSERT_EQ(checkBoxes.size(), 1u);
        ASSERT_EQ(texts.size(), 1u);
        ASSERT_EQ(gauges.size(), 1u);
        fitnessChoice = choices[0];
        saveOutput = checkBoxes[0];
        experimentName = texts[0];
        gauge = gauges[0];
        // There are five buttons, so they are told apart by id. The result is null if no window
        // has the id or it is not a wxButton.
        location = button(MainPanel::ID_LOCATION);
        begin = button(MainPanel::ID_BEGIN_TRAINING);
        stop = button(MainPanel::ID_STOP_TRAINING);
        fast = button(MainPanel::ID_FAST_MODE);
        visual = button(MainPanel::ID_VISUAL_MODE);
    }

    void TearDown() override { guitest::closeMainFrameAndTraining(frame); }

    wxButton* button(int id) { return dynamic_cast<wxButton*>(page->FindWindow(id)); }

    wxSpinCtrl* populationSpin() const { return spins[0]; }
    wxSpinCtrl* generationsSpin() const { return spins[1]; }
    wxSpinCtrl* runsSpin() const { return spins[2]; }

    // Enabled state of every input in the order of the control-state table.
    std::vector<bool> enabledStates() const {
        // Visual comes before Fast here, the reverse of the field order below; idleStates and
        // trainingStates follow this order.
        return {fitnessChoice->IsEnabled(), spins[0]->IsEnabled(),   spins[1]->IsEnabled(),
                spins[2]->IsEnabled(),      saveOutput->IsEnabled(), experimentName->IsEnabled(),
                location->IsEnabled(),      spins[3]->IsEnabled(),   begin->IsEnabled(),
                stop->IsEnabled(),          visual->IsEnabled(),     fast->IsEnabled()};
    }
    // Idle: every input and Begin enabled; Stop, Visual and Fast disabled.
    static std::vector<bool> idleStates() {
        return {true, true, true, true, true, true, true, true, true, false, false, false};
    }
    // Training: only Stop and Visual enabled; Fast stays disabled as well.
    static std::vector<bool> trainingStates() {
        return {false, false, false, false, false, false, false, false, false, true, true, false};
    }

    MainFrame* frame = nullptr;
    MainPanel* panel = nullptr;
    wxWindow* page = nullptr;
    std::vector<wxStaticBox*> boxes;
    std::vector<wxStaticText*> labels;
    std::vector<wxSpinCtrl*> spins;
    wxChoice* fitnessChoice = nullptr;
    wxCheckBox* saveOutput = nullptr;
    wxTextCtrl* experimentName = nullptr;
    wxGauge* gauge = nullptr;
    wxButton* location = nullptr;
    wxButton* begin = nullptr;
    wxButton* stop = nullptr;
    wxButton* fast = nullptr;
    wxButton* visual = nullptr;
};

#endif

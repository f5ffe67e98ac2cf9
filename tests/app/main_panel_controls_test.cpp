// The main panel's controls as a user finds them: their text, place, size and id, the inputs'
// first values, the notebook's pages, and the controls that act without a training (the
// save-output check box and "Location...").
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filefn.h>
#include <wx/gauge.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/MainPanel.h"
#include "gui_test_support.h"
#include "main_panel_fixture.h"

using namespace guitest;

// The four buttons share a parent with the inputs rather than with the panel, and before any
// training "Begin Training" is the only one of them enabled; SCOPED_TRACE puts the row's name on
// every failure from the loop below.
TEST_F(MainPanelTest, EveryControlHasItsTextPlaceSizeAndIdAndStartsIdle) {
    struct Case {
        const char* what;
        wxWindow* control;
        wxWindow* parent;
        int id;  // 0: an id the toolkit chose
        wxString label;
        wxPoint position;
        int width;  // -1: the toolkit's
        bool enabled;
    };
    // Positions are relative to the parent: the three boxes sit on the panel, all else on the
    // page. A label sits 11 pixels below the control beside it (fitness choice at y 14, its label
    // at 25), except the champion label, which sits above its spin (106 against 119).
    const Case cases[] = {
        {"parameter box", boxes[0], panel, 0, "Genetic Algorithm Parameters", {7, 41}, 236, true},
        {"fitness choice", fitnessChoice, page, 0, "", {10, 14}, 118, true},
        {"fitness label", labels[0], page, 0, "Fitness Function", {133, 25}, -1, true},
        {"population spin", spins[0], page, 0, "", {10, 49}, 118, true},
        {"population label", labels[1], page, 0, "Population Size", {133, 60}, -1, true},
        {"generations spin", spins[1], page, 0, "", {10, 84}, 118, true},
        {"generations label", labels[2], page, 0, "Generations Per Run", {133, 95}, -1, true},
        {"runs spin", spins[2], page, 0, "", {10, 119}, 118, true},
        {"runs label", labels[3], page, 0, "Number of Runs", {133, 130}, -1, true},
        {"file output box", boxes[1], panel, 0, "File Output", {247, 41}, 246, true},
        {"save output",
         saveOutput,
         page,
         MainPanel::ID_SAVE_OUTPUT,
         "Save Output Files (Statistics, Champions)",
         {250, 14},
         -1,
         true},
        {"experiment name", experimentName, page, 0, "", {346, 36}, 110, true},
        {"name label", labels[4], page, 0, "Experiment Name:", {250, 47}, -1, true},
        {"location", location, page, MainPanel::ID_LOCATION, "Location...", {250, 71}, 90, true},
        {"directory label",
         labels[5],
         page,
         0,
         MainPanel::directoryLabel(wxGetCwd()),
         {346, 82},
         -1,
         true},
        {"champion spin", spins[3], page, 0, "", {250, 119}, 118, true},
        {"champion label", labels[6], page, 0, "Save Champion Every", {250, 106}, -1, true},
        {"generations unit", labels[7], page, 0, "Generations", {373, 130}, -1, true},
        {"button box", boxes[2], panel, 0, "", {7, 198}, 486, true},
        {"begin",
         begin,
         page,
         MainPanel::ID_BEGIN_TRAINING,
         "Begin Training",
         {14, 171},
         104,
         true},
        {"stop", stop, page, MainPanel::ID_STOP_TRAINING, "Stop Training", {122, 171}, 104, false},
        {"fast", fast, page, MainPanel::ID_FAST_MODE, "Fast Mode", {268, 171}, 104, false},
        {"visual", visual, page, MainPanel::ID_VISUAL_MODE, "Visual Mode", {376, 171}, 104, false},
        {"gauge", gauge, page, 0, "", {30, 208}, 420, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // ASSERT ends the test on a null control, because every check below calls through the
        // pointer.
        ASSERT_NE(c.control, nullptr);
        EXPECT_EQ(c.control->GetParent(), c.parent);
        // wx gives negative ids to controls created without one, so the table's 0 asks only for
        // some negative id, not a particular value.
        if (c.id == 0) {
            EXPECT_LT(c.control->GetId(), 0) << "the toolkit chooses the id";
        } else {
            EXPECT_EQ(c.control->GetId(), c.id);
        }
        // Choices, spins, the text field, the gauge and the unnamed button box carry no label to
        // compare, so an empty label skips the check.
        if (!c.label.empty()) {
            EXPECT_EQ(c.control->GetLabel(), c.label);
        }
        EXPECT_EQ(c.control->GetPosition(), c.position);
        // A width of -1 leaves static texts and the check box to the font's measure; heights are
        // checked after the loop only where they are fixed.
        if (c.width >= 0) {
            EXPECT_EQ(c.control->GetSize().GetWidth(), c.width);
        }
        EXPECT_EQ(c.control->IsEnabled(), c.enabled);
    }
    // Both upper boxes start at y 41 and are 155 tall, ending at 196, two pixels above the button
    // box at 198.
    EXPECT_EQ(boxes[0]->GetSize(), wxSize(236, 155));
    EXPECT_EQ(boxes[1]->GetSize(), wxSize(246, 155));
    EXPECT_EQ(boxes[2]->GetSize(), wxSize(486, 62));
    EXPECT_EQ(gauge->GetSize(), wxSize(420, 8));
}

TEST_F(MainPanelTest, InputsHoldTheirInitialValuesAndRanges) {
    // "Standing" is the only fitness function and is selected from the start.
    ASSERT_EQ(fitnessChoice->GetCount(), 1u);
    EXPECT_EQ(fitnessChoice->GetString(0), "Standing");
    EXPECT_EQ(fitnessChoice->GetSelection(), 0);
    EXPECT_TRUE(saveOutput->GetValue());
    EXPECT_TRUE(experimentName->GetValue().empty());
    EXPECT_TRUE(experimentName->IsEditable());
    EXPECT_FALSE(experimentName->IsMultiLine());
    EXPECT_EQ(gauge->GetRange(), 100);
    EXPECT_EQ(gauge->GetValue(), 0);

    struct Spin {
        const char* what;
        wxSpinCtrl* spin;
        int value;
        int min;
        int max;
    };
    // Each row's value lies inside its range, e.g. a population of 64 between 4 and 10000.
    const Spin spinCases[] = {{"population", spins[0], 64, 4, 10000},
                              {"generations", spins[1], 1000, 1, 4000},
                              {"runs", spins[2], 5, 1, 100},
                              {"champion interval", spins[3], 10, 1, 1000}};
    for (const Spin& s : spinCases) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.spin->GetValue(), s.value);
        EXPECT_EQ(s.spin->GetMin(), s.min);
        EXPECT_EQ(s.spin->GetMax(), s.max);
    }
}

TEST_F(MainPanelTest, NotebookHoldsTheTrainingPageSelectedAndAnEmptyTestingPage) {
    wxNotebook* notebook = panel->getNotebook();
    EXPECT_EQ(notebook->GetId(), MainPanel::ID_NOTEBOOK);
    ASSERT_EQ(notebook->GetPageCount(), 2u);
    EXPECT_EQ(notebook->GetPageText(0), "Training");
    EXPECT_EQ(notebook->GetPageText(1), "Testing");
    EXPECT_EQ(notebook->GetSelection(), 0);
    // The Testing page has no controls at all.
    EXPECT_TRUE(notebook->GetPage(1)->GetChildren().empty());

    // Switching pages and back leaves the training controls as they were.
    notebook->SetSelection(1);
    // Pumping lets the toolkit handle each page change before the next one and before the checks.
    pump(50ms);
    notebook->SetSelection(0);
    pump(50ms);
    EXPECT_TRUE(begin->IsEnabled());
    // IsShownOnScreen is true only if the Training page is the visible one again.
    EXPECT_TRUE(begin->IsShownOnScreen());
}

TEST_F(MainPanelTest, SaveOutputCheckBoxSwitchesExactlyTheThreeFileInputs) {
    clickWithMouse(saveOutput);
    // If the click did not reach the check box, the checks below would test the starting state, so
    // the test stops here.
    ASSERT_FALSE(saveOutput->GetValue()) << "the click reached the check box";
    EXPECT_FALSE(experimentName->IsEnabled());
    EXPECT_FALSE(location->IsEnabled());
    EXPECT_FALSE(spins[3]->IsEnabled());
    // Labels stay enabled even beside disabled inputs: only the name field, "Location..." and the
    // champion spin switch.
    for (wxStaticText* label : labels) {
        EXPECT_TRUE(label->IsEnabled()) << label->GetLabel();
    }
    EXPECT_TRUE(saveOutput->IsEnabled());
    // The population spin stands for the parameter inputs, which the check box leaves alone.
    EXPECT_TRUE(spins[0]->IsEnabled());

    // A second click turns the three inputs back on.
    clickWithMouse(saveOutput);
    ASSERT_TRUE(saveOutput->GetValue());
    EXPECT_TRUE(experimentName->IsEnabled());
    EXPECT_TRUE(location->IsEnabled());
    EXPECT_TRUE(spins[3]->IsEnabled());
}

TEST_F(MainPanelTest, LocationButtonDoesNothing) {
    const wxString before = panel->getLog()->GetValue();
    clickWithMouse(location);
    // The log is unchanged, so clicking "Location..." writes no output.
    EXPECT_EQ(panel->getLog()->GetValue(), before);
    EXPECT_TRUE(location->IsEnabled());
    // "Begin Training" stays enabled, so no training started either.
    EXPECT_TRUE(begin->IsEnabled());
}

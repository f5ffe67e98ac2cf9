// What a user types into the four spin fields: a training uses exactly the numbers they show, and
// text that is not a whole number leaves the previous value in place.
#include <chrono>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <wx/spinctrl.h>
#include <wx/uiaction.h>

#include "app/WholeNumberSpin.h"
#include "gui_test_support.h"
#include "training_fixture.h"

// Last: GTK's headers would clash with wx's above.
#include <gtk/gtk.h>

using namespace guitest;

namespace {

struct Typed {
    const char* text;
    bool wholeNumber;  // else the previous value stays
    long long number;
};

// The previous value is 64, 40, 20 or 12, each inside its field's range.
const Typed kTyped[] = {
    {"abc", false, 0},      {"7.5", false, 0},  {" 1e3", false, 0},
    {"", false, 0},         {"-", false, 0},    {"12abc", false, 0},
    {"20000", true, 20000}, {"100", true, 100}, {" 96 ", true, 96},
    {"-5", true, -5},       {"+8", true, 8},    {"99999999999999999999", true, 0}};

struct Field {
    const char* what;
    int index;  // in the fixture's spins
    int previous;
    std::function<int(const ExperimentParameters&)> used;
};

const Field kFields[] = {
    {"population", 0, 64, [](const ExperimentParameters& p) { return p.populationSize; }},
    {"generations", 1, 40, [](const ExperimentParameters& p) { return p.generationsPerRun; }},
    {"runs", 2, 20, [](const ExperimentParameters& p) { return p.numRuns; }},
    {"champion interval", 3, 12,
     [](const ExperimentParameters& p) { return p.championSaveInterval; }},
};

// What the field must hold once the text is committed.
int expectedValue(const wxSpinCtrl* spin, int previous, const Typed& typed) {
    if (!typed.wholeNumber) {
        return previous;
    }
    if (std::string(typed.text).size() > 18) {
        return spin->GetMax();
    }
    return static_cast<int>(std::clamp<long long>(typed.number, spin->GetMin(), spin->GetMax()));
}

void typeText(wxSpinCtrl* spin, const char* text) {
    gtk_entry_set_text(GTK_ENTRY(static_cast<GtkWidget*>(spin->GetHandle())), text);
}

std::string shownText(wxSpinCtrl* spin) {
    return gtk_entry_get_text(GTK_ENTRY(static_cast<GtkWidget*>(spin->GetHandle())));
}

}  // namespace

TEST(WholeNumberSpinParse, ReadsOnlyWholeNumbers) {
    for (const Typed& typed : kTyped) {
        SCOPED_TRACE(typed.text);
        long long value = 0;
        ASSERT_EQ(WholeNumberSpin::parse(typed.text, value), typed.wholeNumber);
        if (typed.wholeNumber && std::string(typed.text).size() <= 18) {
            EXPECT_EQ(value, typed.number);
        }
    }
}

class SpinInputTest : public TrainingFromPanelTest {
  protected:
    void SetUp() override {
        TrainingFromPanelTest::SetUp();
        // Without the parameter file a training ends at once: only the numbers it got matter.
        controller()->setWorkingDirectory(std::string(TARVO_TEST_DATA) + "/app/no-training-files");
    }
};

TEST_F(SpinInputTest, TabKeepsThePreviousValueForTextThatIsNotAWholeNumber) {
    wxUIActionSimulator user;
    for (const Field& field : kFields) {
        wxSpinCtrl* spin = spins[field.index];
        for (const Typed& typed : kTyped) {
            SCOPED_TRACE(std::string(field.what) + ", typed \"" + typed.text + "\"");
            spin->SetValue(field.previous);
            spin->SetFocus();
            pump(20ms);
            typeText(spin, typed.text);
            user.Char(WXK_TAB);
            ASSERT_TRUE(pumpUntil([spin] { return !spin->HasFocus(); }, 2s)) << "Tab did not leave";
            const int expected = expectedValue(spin, field.previous, typed);
            EXPECT_EQ(shownText(spin), std::to_string(expected));
            EXPECT_EQ(spin->GetValue(), expected);
        }
    }
}

TEST_F(SpinInputTest, BeginTrainingUsesTheValueEachFieldShows) {
    int trainings = 0;
    for (const Field& field : kFields) {
        wxSpinCtrl* spin = spins[field.index];
        for (const Typed& typed : kTyped) {
            SCOPED_TRACE(std::string(field.what) + ", typed \"" + typed.text + "\"");
            MessageRecorder messages;
            spin->SetValue(field.previous);
            typeText(spin, typed.text);
            // The click comes without the field losing its focus: nothing committed the text.
            postClick(begin);
            ++trainings;
            ASSERT_TRUE(finishedCount(trainings, 30s));
            ASSERT_TRUE(pumpUntil([] { return TrainingThread::runningCount() == 0; }, 10s));
            // A population that is not a multiple of 4 is rounded up, and shown so.
            const int shown = spin->GetValue();
            EXPECT_EQ(shownText(spin), std::to_string(shown));
            EXPECT_EQ(field.used(controller()->getExperimentParameters()), shown);
            const int expected = expectedValue(spin, field.previous, typed);
            if (field.index == 0 && expected % 4 != 0) {
                EXPECT_EQ(shown, expected + 4 - expected % 4);
            } else {
                EXPECT_EQ(shown, expected);
            }
        }
    }
}

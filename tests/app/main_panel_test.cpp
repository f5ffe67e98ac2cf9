// The main panel's controls as a user finds them, its layout, and the controls that act without a
// training: page change and the save-output check box.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filefn.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/MainFrame.h"
#include "app/MainPanel.h"
#include "gui_test_support.h"
#include "main_panel_fixture.h"

// Last: GTK's headers would clash with wx's above.
#include <gtk/gtk.h>

using namespace guitest;

// Positions are relative to each control's parent. The boxes sit on the panel and everything else
// on the page, so the two sets of coordinates differ.
TEST_F(MainPanelTest, EveryControlHasItsTextPlaceSizeAndIdAndStartsIdle) {
    struct Case {
        const char* what;
        wxWindow* control;
        wxWindow* parent;
        // Ids the toolkit generates are negative, which the check below relies on.
        int id;  // 0: an id the toolkit chose
        wxString label;
        wxPoint position;
        int width;  // -1: the toolkit's
        bool enabled;
    };
    // The directory label's text depends on the directory the tests run from, so it is computed
    // with the same function the panel uses rather than written out.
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
        // ASSERT rather than EXPECT: a null control, for example from the fixture's button lookup,
        // would otherwise be dereferenced on the next line.
        ASSERT_NE(c.control, nullptr);
        EXPECT_EQ(c.control->GetParent(), c.parent);
        if (c.id == 0) {
            EXPECT_LT(c.control->GetId(), 0) << "the toolkit chooses the id";
        } else {
            EXPECT_EQ(c.control->GetId(), c.id);
        }
        // An empty label means "not checked", so controls listed with "" are not verified to have
        // empty text.
        if (!c.label.empty()) {
            EXPECT_EQ(c.control->GetLabel(), c.label);
        }
        EXPECT_EQ(c.control->GetPosition(), c.position);
        if (c.width >= 0) {
            EXPECT_EQ(c.control->GetSize().GetWidth(), c.width);
        }
        EXPECT_EQ(c.control->IsEnabled(), c.enabled);
    }
    // The table holds only widths, so the heights of the boxes and the gauge are checked here as
    // whole sizes.
    EXPECT_EQ(boxes[0]->GetSize(), wxSize(236, 155));
    EXPECT_EQ(boxes[1]->GetSize(), wxSize(246, 155));
    EXPECT_EQ(boxes[2]->GetSize(), wxSize(486, 62));
    EXPECT_EQ(gauge->GetSize(), wxSize(420, 8));
}

TEST_F(MainPanelTest, InputsHoldTheirInitialValuesAndRanges) {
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
    // The fourth spin is the "Save Champion Every" interval in the File Output box.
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
    EXPECT_TRUE(notebook->GetPage(1)->GetChildren().empty());

    // Switching pages and back leaves the training controls as they were.
    notebook->SetSelection(1);
    // Pumping lets GTK handle each page switch before the next one and before the checks run.
    pump(50ms);
    notebook->SetSelection(0);
    pump(50ms);
    EXPECT_TRUE(begin->IsEnabled());
    // IsShownOnScreen confirms that the Training page's controls are actually visible again, not
    // only enabled.
    EXPECT_TRUE(begin->IsShownOnScreen());
}

TEST_F(MainPanelTest, LogIsReadOnlyMultiLineAndWheatColoured) {
    wxTextCtrl* log = panel->getLog();
    EXPECT_TRUE(log->IsMultiLine());
    EXPECT_FALSE(log->IsEditable());
    // The toolkit's own "wheat", whatever its table says.
    ASSERT_TRUE(wxTheColourDatabase->Find("WHEAT").IsOk());
    EXPECT_EQ(log->GetBackgroundColour(), wxTheColourDatabase->Find("WHEAT"));
    EXPECT_TRUE(log->GetValue().empty());
}

TEST_F(MainPanelTest, LayoutGivesNotebookAndLogAHalfEachWithTwoPixelMargins) {
    // The last, smaller than the margins, is what a window manager's first sizing gives.
    const wxSize clientSizes[] = {panel->GetClientSize(), {480, 401}, {300, 250}, {2, 1}};
    // The recorder is created before the resizes, so it catches GTK messages from every size in
    // the loop.
    GtkMessageRecorder gtk;
    for (const wxSize& client : clientSizes) {
        SCOPED_TRACE(client.GetHeight());
        panel->SetClientSize(client);
        pump(30ms);
        // The size is read back because the panel may not take the size it was asked for. For
        // {480, 401}: half = 200, each = 476x196, the notebook is at (2, 2) and the log at (2,
        // 202). For {2, 1}: half = 0, each clamps to 0x0, and the log sits at (2, 2).
        const wxSize actual = panel->GetClientSize();
        const int half = actual.GetHeight() / 2;
        const wxSize each(std::max(0, actual.GetWidth() - 4), std::max(0, half - 4));
        EXPECT_EQ(panel->getNotebook()->GetPosition(), wxPoint(2, 2));
        EXPECT_EQ(panel->getNotebook()->GetSize(), each);
        EXPECT_EQ(panel->getLog()->GetPosition(), wxPoint(2, half + 2));
        EXPECT_EQ(panel->getLog()->GetSize(), each);
    }
    EXPECT_TRUE(gtk.messages().empty())
        << gtk.messages().size() << " messages, the first: " << gtk.messages().front();
}

TEST(MainPanelDirectoryLabel, ShowsDotsAndTheLastTwentyFiveCharacters) {
    struct Case {
        const char* directory;
        const char* label;
    };
    // "/home/user/abcdefghijklmn" is 25 characters, so it is kept whole. The one-longer path loses
    // its leading "/". The 30-character path keeps "/main/build/tests/app/run". An empty directory
    // gives just the dots.
    const Case cases[] = {{"/tmp", ".../tmp"},
                          {"/home/user/abcdefghijklmn", ".../home/user/abcdefghijklmn"},
                          {"/home/user/abcdefghijklmno", "...home/user/abcdefghijklmno"},
                          {"/work/main/build/tests/app/run", ".../main/build/tests/app/run"},
                          {"", "..."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory);
        EXPECT_EQ(MainPanel::directoryLabel(c.directory), c.label);
    }
}

TEST(MainPanelDirectoryLabel, DropsMoreLeadingCharactersOnlyWhenTheLabelWouldNotFit) {
    // Each character 10 pixels wide, "W" 20.
    const auto widthOf = [](const wxString& text) {
        // Ten pixels per character, plus ten more for each 'W'.
        return static_cast<int>(text.length() * 10 + text.Freq('W') * 10);
    };
    struct Case {
        const char* directory;
        int room;
        const char* label;
    };
    // The 28-character label is 280 pixels, so it fits exactly in 280. At 279 one more leading
    // character goes. The W case gives 3*10 + 7*20 = 170. At a room of 10, "..." is kept although
    // its 30 pixels exceed it.
    const Case cases[] = {
        {"/home/user/abcdefghijklmno", 280, "...home/user/abcdefghijklmno"},
        {"/home/user/abcdefghijklmno", 279, "...ome/user/abcdefghijklmno"},
        {"/home/user/abcdefghijklmno", 100, "...ijklmno"},
        {"/tmp/WWWWWWWWWWWW", 170, "...WWWWWWW"},
        {"/tmp", 70, ".../tmp"},
        {"/tmp", 10, "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.directory) + " in " + std::to_string(c.room));
        EXPECT_EQ(MainPanel::directoryLabel(c.directory, widthOf, c.room), c.label);
    }
}

// Started from a directory whose last characters are wide, the label beside "Location..." still
// ends inside the "File Output" box.
class MainPanelDirectoryTest : public MainPanelTest {
  protected:
    // Opens no frame: each case opens its own through openFrom, after changing the working
    // directory.
    void SetUp() override { previous = wxGetCwd(); }
    void TearDown() override {
        // The frame is closed before the working directory is restored and the scratch directories
        // are removed.
        MainPanelTest::TearDown();
        wxSetWorkingDirectory(previous);
        for (const std::string& made : directories) {
            rmdir(made.c_str());
        }
    }

    // Opens the main window as started from `name`, made in a scratch directory.
    void openFrom(const std::string& name) {
        // The test runner's scratch directory is used when it is set, and /tmp otherwise.
        const char* scratch = std::getenv("TEST_TMPDIR");
        const std::string directory =
            std::string(scratch != nullptr ? scratch : "/tmp") + "/" + name;
        // EEXIST is accepted so a directory left by an earlier run is reused.
        ASSERT_TRUE(mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST) << directory;
        directories.push_back(directory);
        ASSERT_TRUE(wxSetWorkingDirectory(wxString::FromUTF8(directory)));
        // The previous case's frame is closed and the window opened again, so the label is built
        // from the new working directory.
        if (frame != nullptr) {
            MainPanelTest::TearDown();
        }
        // SetUp's ASSERTs only end SetUp itself. The caller checks HasFatalFailure before using
        // the controls.
        MainPanelTest::SetUp();
    }

    wxString previous;
    std::vector<std::string> directories;
};

TEST_F(MainPanelDirectoryTest, LabelStaysInsideTheFileOutputBoxAndShowsTheDirectorysEnd) {
    struct Case {
        const char* name;
        // Only the narrow 'i' name is expected to keep all 25 characters; the wider names must
        // lose some to fit the box.
        bool whole;  // the label holds all of the last 25 characters
    };
    const Case cases[] = {
        {"\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37"
         "\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37",
         false},
        {"\uFF2D\uFF2D\uFF2D\uFF2D\uFF2D\uFF2D\uFF2D\uFF2D\uFF2D\uFF2D", false},
        {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", false},
        {"iiiiiiiiiiiiiiiiiiiiiiiiiiiiii", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openFrom(c.name);
        // An ASSERT inside openFrom returns only from openFrom. This stops the test before it
        // reads controls that may not have been found.
        ASSERT_FALSE(HasFatalFailure());
        wxStaticText* label = labels[5];
        const wxString text = label->GetLabel();
        const wxString directory = wxGetCwd();
        ASSERT_TRUE(text.StartsWith("...")) << text;
        // Mid(3) removes the dots. What remains must be a non-empty end of the working directory.
        const wxString tail = text.Mid(3);
        EXPECT_FALSE(tail.empty());
        EXPECT_TRUE(directory.EndsWith(tail)) << text << " does not end as " << directory;
        if (c.whole) {
            EXPECT_EQ(tail, directory.Right(25));
        }
        int top = 0;
        int other = 0;
        boxes[1]->GetBordersForSizer(&top, &other);
        const wxRect box = boxes[1]->GetScreenRect();
        // The side border is taken as at least one pixel and the top includes the title. With top
        // 20 and other 0, a box (x, y, w, h) leaves (x+1, y+20, w-2, h-21).
        const wxRect interior(box.GetX() + std::max(other, 1), box.GetY() + top,
                              box.GetWidth() - 2 * std::max(other, 1),
                              box.GetHeight() - top - std::max(other, 1));
        EXPECT_TRUE(interior.Contains(label->GetScreenRect())) << "the label runs over the box";
        // The label's width must also reach its best width; a label that fits only because its
        // text is clipped fails here.
        EXPECT_GE(label->GetSize().GetWidth(), label->GetBestSize().GetWidth())
            << "its text is cut off";
    }
}

TEST_F(MainPanelTest, SaveOutputCheckBoxSwitchesExactlyTheThreeFileInputs) {
    clickWithMouse(saveOutput);
    // ASSERT so that a click that missed the check box is not misread as the inputs failing to
    // switch.
    ASSERT_FALSE(saveOutput->GetValue()) << "the click reached the check box";
    EXPECT_FALSE(experimentName->IsEnabled());
    EXPECT_FALSE(location->IsEnabled());
    EXPECT_FALSE(spins[3]->IsEnabled());
    // The labels beside the switched inputs stay enabled; only the name field, Location and the
    // champion spin follow the check box.
    for (wxStaticText* label : labels) {
        EXPECT_TRUE(label->IsEnabled()) << label->GetLabel();
    }
    EXPECT_TRUE(saveOutput->IsEnabled());
    EXPECT_TRUE(spins[0]->IsEnabled());

    clickWithMouse(saveOutput);
    ASSERT_TRUE(saveOutput->GetValue());
    EXPECT_TRUE(experimentName->IsEnabled());
    EXPECT_TRUE(location->IsEnabled());
    EXPECT_TRUE(spins[3]->IsEnabled());
}

// Clicking Location changes nothing visible: the log is unchanged and the buttons stay enabled.
TEST_F(MainPanelTest, LocationButtonDoesNothing) {
    const wxString before = panel->getLog()->GetValue();
    clickWithMouse(location);
    EXPECT_EQ(panel->getLog()->GetValue(), before);
    EXPECT_TRUE(location->IsEnabled());
    EXPECT_TRUE(begin->IsEnabled());
}

namespace {

// GTK's own least size for the widget: below it GTK cuts parts off (a spin control's "+" button)
// and complains at every allocation.
wxSize gtkMinimumSize(wxWindow* control) {
    GtkRequisition minimum = {};
    // Only the minimum size is wanted, so the natural-size output is null.
    gtk_widget_get_preferred_size(static_cast<GtkWidget*>(control->GetHandle()), &minimum, nullptr);
    return {minimum.width, minimum.height};
}

// The part of a group box that its title and frame leave to the controls, in screen pixels.
wxRect interiorOf(wxStaticBox* box) {
    int top = 0;
    int other = 0;
    box->GetBordersForSizer(&top, &other);
    // Borders reported as zero still leave one pixel for the frame line.
    const int side = std::max(other, 1);
    wxRect rect = box->GetScreenRect();
    return {rect.GetX() + side, rect.GetY() + top, rect.GetWidth() - 2 * side,
            rect.GetHeight() - top - side};
}

std::string describe(const wxRect& r) {
    return "(" + std::to_string(r.GetX()) + ", " + std::to_string(r.GetY()) + ") " +
           std::to_string(r.GetWidth()) + "x" + std::to_string(r.GetHeight());
}

struct PanelControl {
    const char* what;
    wxWindow* window;
    int box;
    bool showsText;  // its best size is what its text needs
};

}  // namespace

class MainPanelLayoutTest : public MainPanelTest {
  protected:
    // Checks every box lies inside the page and no two boxes overlap. Each control must lie inside
    // the page and its box's interior. It must be no smaller than GTK's minimum and, for text
    // controls, no smaller than its best size. It must also not overlap any control listed before
    // it.
    void expectWholeInsideGroupsWithoutOverlap(const std::vector<PanelControl>& controls) {
        const wxRect pageRect = page->GetScreenRect();
        for (wxStaticBox* box : boxes) {
            SCOPED_TRACE(box->GetLabel().utf8_string());
            EXPECT_TRUE(pageRect.Contains(box->GetScreenRect()))
                << describe(box->GetScreenRect()) << " reaches out of the page "
                << describe(pageRect) << " (onto the tab strip or below)";
        }
        for (std::size_t a = 0; a < boxes.size(); ++a) {
            for (std::size_t b = a + 1; b < boxes.size(); ++b) {
                EXPECT_FALSE(boxes[a]->GetScreenRect().Intersects(boxes[b]->GetScreenRect()))
                    << "group boxes " << a << " and " << b << " overlap";
            }
        }
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const PanelControl& c = controls[i];
            SCOPED_TRACE(c.what);
            const wxRect rect = c.window->GetScreenRect();
            EXPECT_TRUE(pageRect.Contains(rect)) << describe(rect) << " not inside the page";
            const wxRect interior = interiorOf(boxes[c.box]);
            EXPECT_TRUE(interior.Contains(rect))
                << describe(rect) << " not inside its group " << describe(interior);
            const wxSize size = c.window->GetSize();
            const wxSize minimum = gtkMinimumSize(c.window);
            EXPECT_GE(size.GetWidth(), minimum.GetWidth()) << "narrower than GTK draws it whole";
            EXPECT_GE(size.GetHeight(), minimum.GetHeight()) << "lower than GTK draws it whole";
            if (c.showsText) {
                const wxSize best = c.window->GetBestSize();
                EXPECT_GE(size.GetWidth(), best.GetWidth()) << "its text is cut off";
                EXPECT_GE(size.GetHeight(), best.GetHeight()) << "its text is cut off";
            }
            // Comparing only with earlier entries checks each pair once.
            for (std::size_t j = 0; j < i; ++j) {
                EXPECT_FALSE(rect.Intersects(controls[j].window->GetScreenRect()))
                    << "overlaps " << controls[j].what;
            }
        }
    }

    // The box index refers to the boxes vector: 0 for parameters, 1 for file output, 2 for the
    // buttons. The name field and the gauge have showsText false because their best size is not
    // set by text.
    std::vector<PanelControl> pageControls() const {
        return {
            {"fitness choice", fitnessChoice, 0, true},
            {"fitness label", labels[0], 0, true},
            {"population spin", spins[0], 0, true},
            {"population label", labels[1], 0, true},
            {"generations spin", spins[1], 0, true},
            {"generations label", labels[2], 0, true},
            {"runs spin", spins[2], 0, true},
            {"runs label", labels[3], 0, true},
            {"save output", saveOutput, 1, true},
            {"experiment name", experimentName, 1, false},
            {"name label", labels[4], 1, true},
            {"location", location, 1, true},
            {"directory label", labels[5], 1, true},
            {"champion spin", spins[3], 1, true},
            {"champion label", labels[6], 1, true},
            {"generations unit", labels[7], 1, true},
            {"begin", begin, 2, true},
            {"stop", stop, 2, true},
            {"fast", fast, 2, true},
            {"visual", visual, 2, true},
            {"gauge", gauge, 2, false},
        };
    }
};

TEST_F(MainPanelLayoutTest, EveryControlIsWholeInsideItsPageAndGroupAndOverlapsNoOther) {
    const std::vector<PanelControl> controls = pageControls();
    // The group boxes belong to the panel, not the page, so the page's children are exactly the
    // listed controls. A new control fails this check until it is added to the table.
    ASSERT_EQ(page->GetChildren().size(), controls.size()) << "every control is walked";

    // Under a window manager the frame's 600 pixels include its title bar, up to about 40 pixels
    // (Xvfb alone has none): the panel then gets what a 600-pixel window with such a bar leaves
    // below the menu bar, and the page half of it.
    const wxSize opened = panel->GetClientSize();
    // With a 30-pixel menu bar, for example, this is 600 - 30 - 40 = 530.
    const int lowest = 600 - frame->GetMenuBar()->GetSize().GetHeight() - 40;
    for (const int height : {opened.GetHeight(), lowest}) {
        SCOPED_TRACE("client height " + std::to_string(height));
        panel->SetClientSize(opened.GetWidth(), height);
        pump(50ms);
        expectWholeInsideGroupsWithoutOverlap(controls);
    }
    // Resizing the panel must not move the frame from where it was opened.
    EXPECT_EQ(frame->GetPosition(), wxPoint(50, 50)) << "the window is not where it was put";
}

TEST(MainPanelGtkMessages, StartUpAndStateSwitchesPrintNoGtkCritical) {
    // No fixture: the recorder has to exist before the frame opens, so it also catches start-up
    // messages.
    GtkMessageRecorder gtk;
    MainFrame* frame = openMainFrame();
    MainPanel* panel = frame->getMainPanel();
    for (int round = 0; round < 3; ++round) {
        panel->setControlState(MainPanel::CONTROLS_TRAINING);
        pump(30ms);
        panel->setControlState(MainPanel::CONTROLS_IDLE);
        pump(30ms);
    }
    panel->getNotebook()->SetSelection(1);
    pump(30ms);
    panel->getNotebook()->SetSelection(0);
    pump(30ms);
    closeMainFrameAndTraining(frame);
    // The frame is closed first, so messages printed while closing are counted too.
    EXPECT_TRUE(gtk.messages().empty())
        << gtk.messages().size() << " messages, the first: " << gtk.messages().front();
}

// Under a window manager GTK sizes a window twice at its first show, which bare Xvfb never does;
// and GDK looks for a window manager once, when the toolkit starts. So the layout and GTK message
// tests run again in a process of their own that starts under one, from its toolkit start-up on.
TEST(MainPanelUnderWindowManager, LayoutAndGtkMessageTestsPassFromStartUpOn) {
    WindowManager windowManager;
    ASSERT_TRUE(windowManager.running()) << "openbox did not start";
    std::string output;
    // Runs this same test binary in a child process, so its toolkit starts under the window
    // manager. The filter picks the layout and GTK message tests, with a 120-second limit.
    const int status = runToEnd({"/proc/self/exe",
                                 "--gtest_filter=MainPanelLayoutTest.*:MainPanelGtkMessages.*:"
                                 "MainPanelTest.LayoutGives*"},
                                output, 120s);
    EXPECT_EQ(status, 0) << output;
    // A filter that matches nothing still exits with status 0, so each suite's OK line is looked
    // for as well.
    for (const char* suite : {"MainPanelLayoutTest.", "MainPanelGtkMessages.", "MainPanelTest."}) {
        EXPECT_NE(output.find(std::string("[       OK ] ") + suite), std::string::npos)
            << suite << " did not run:\n"
            << output;
    }
    // The child's GTK messages reach only its output, so they are looked for there.
    const std::vector<std::string> complaints = gtkComplaints(output);
    EXPECT_TRUE(complaints.empty())
        << complaints.size() << " lines, the first: " << complaints.front();
}

// The display does not reset between tests: what openbox leaves on the root window (a check
// window that is gone) would end the next test's SDL window on an X error.
TEST(MainPanelUnderWindowManager, EndedWindowManagerLeavesTheRootWindowAsItFoundIt) {
    if (windowManagerAnnounced()) {
        GTEST_SKIP() << "a window manager already runs on this display: the test needs to start "
                        "and end one of its own";
    }
    // The root window's properties are recorded before the window manager starts.
    std::vector<unsigned long> before = rootWindowProperties();
    ASSERT_FALSE(before.empty());
    {
        WindowManager windowManager;
        ASSERT_TRUE(windowManager.running()) << "openbox did not start";
        // While running, the window manager adds properties to the root window; more of them here
        // shows it really started.
        EXPECT_GT(rootWindowProperties().size(), before.size()) << "it announced itself";
    }
    std::vector<unsigned long> after = rootWindowProperties();
    // Sorted because only which properties exist matters, not the order they are listed in.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

TEST_F(MainPanelTest, LogFollowsNewTextOnlyWhileItShowsTheEnd) {
    wxTextCtrl* log = panel->getLog();
    GtkAdjustment* scroll = gtk_scrolled_window_get_vadjustment(
        GTK_SCROLLED_WINDOW(static_cast<GtkWidget*>(log->GetHandle())));
    const auto writeLines = [this](int first, int count) {
        // From a worker, as a training writes.
        std::thread([first, count] {
            for (int i = first; i < first + count; ++i) {
                std::cout << "line " << i << std::endl;
            }
        }).join();
        const std::string last = "line " + std::to_string(first + count - 1);
        // Events are processed until the last written line appears at the end of the log, for up
        // to five seconds.
        EXPECT_TRUE(pumpUntil(
            [&] {
                const std::vector<std::string> lines = logLines(panel);
                return !lines.empty() && lines.back() == last;
            },
            5s));
        pump(100ms);  // the view lays the new text out
    };
    const auto bottom = [scroll] {
        // Upper minus page size is the largest scroll value, the position where the last line is
        // in view.
        return gtk_adjustment_get_upper(scroll) - gtk_adjustment_get_page_size(scroll);
    };

    writeLines(0, 100);
    // With 100 lines the log must scroll; otherwise the follow checks below would pass trivially.
    ASSERT_GT(bottom(), 0.0) << "the log holds more than one view";
    EXPECT_NEAR(gtk_adjustment_get_value(scroll), bottom(), 1.0) << "it follows from the start";

    // The user selects a few words near the top and scrolls back up to read them.
    log->SetSelection(8, 20);
    // 40 pixels down is away from the end, as if the user scrolled up to read.
    gtk_adjustment_set_value(scroll, 40.0);
    pump(50ms);
    const double upperBefore = gtk_adjustment_get_upper(scroll);
    writeLines(100, 100);
    // Upper grows, so the new lines did arrive, yet the view and the selection stay where the user
    // left them.
    EXPECT_GT(gtk_adjustment_get_upper(scroll), upperBefore);
    EXPECT_DOUBLE_EQ(gtk_adjustment_get_value(scroll), 40.0) << "the view jumped";
    long from = 0;
    long to = 0;
    log->GetSelection(&from, &to);
    EXPECT_EQ(from, 8);
    EXPECT_EQ(to, 20);
    // Nothing was dropped from the top of the log.
    EXPECT_EQ(logLines(panel).front(), "line 0");

    // Back at the end, the view follows again.
    gtk_adjustment_set_value(scroll, bottom());
    pump(50ms);
    const double endBefore = bottom();
    writeLines(200, 50);
    // The end moved down with the new text, and the view moved with it.
    EXPECT_GT(bottom(), endBefore);
    EXPECT_NEAR(gtk_adjustment_get_value(scroll), bottom(), 1.0);
}

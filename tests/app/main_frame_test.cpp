// The main window as the program opens it: title, place, size, style, File menu, About box, the
// "Clear log" item, and "Exit" in the middle of a training.
#include <chrono>
#include <cstdlib>
#include <iostream>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "app/MainApp.h"
#include "app/MainFrame.h"
#include "app/MainPanel.h"
#include "app/TrainingThread.h"
#include "gui_test_support.h"
#include "training/EvolutionController.h"

using namespace guitest;

// Opens the main window as the program does at start-up: a test run earlier in the same process
// may have closed the one the program opened.
class MainAppStartup : public ::testing::Test {
  protected:
    void SetUp() override {
        app = dynamic_cast<MainApp*>(wxTheApp);
        ASSERT_NE(app, nullptr);
        closeAllTopLevelWindows();
        ASSERT_TRUE(app->OnInit());
        frame = app->getFrame();
        ASSERT_NE(frame, nullptr);
        pumpUntil([this] { return frame->IsShownOnScreen(); }, 5s);
        pump(200ms);
    }

    MainApp* app = nullptr;
    MainFrame* frame = nullptr;
};

TEST_F(MainAppStartup, OpensTheTarvoWindowAtItsPlaceAndSizeAsTopWindow) {
    EXPECT_EQ(wxTheApp->GetTopWindow(), frame);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle(), "Tarvo");
    EXPECT_EQ(frame->GetPosition(), wxPoint(50, 50));
    if (windowManagerAnnounced()) {
        // wx sizes the client area from a guess of the window manager's frame made before the
        // window manager names the real one, and keeps it: the outer height is off by the guess's
        // error (under openbox 596).
        EXPECT_EQ(frame->GetSize().GetWidth(), 500);
        EXPECT_NEAR(frame->GetSize().GetHeight(), 600, 10);
    } else {
        EXPECT_EQ(frame->GetSize(), wxSize(500, 600));
    }
    // A caption, the system menu and a minimize box; no resizing border, no maximize box.
    const long style = frame->GetWindowStyleFlag();
    EXPECT_TRUE(style & wxCAPTION);
    EXPECT_TRUE(style & wxSYSTEM_MENU);
    EXPECT_TRUE(style & wxMINIMIZE_BOX);
    EXPECT_FALSE(style & wxRESIZE_BORDER);
    EXPECT_FALSE(style & wxMAXIMIZE_BOX);
    // What the window manager is told: move, minimize and close; neither resize nor maximize.
    EXPECT_TRUE(style & wxCLOSE_BOX);
    constexpr long kResize = 0x2, kMove = 0x4, kMinimize = 0x8, kMaximize = 0x10, kClose = 0x20;
    const long functions = motifFunctions(frame);
    ASSERT_GE(functions, 0) << "no _MOTIF_WM_HINTS";
    EXPECT_EQ(functions & (kResize | kMove | kMinimize | kMaximize | kClose),
              kMove | kMinimize | kClose);
    // The panel is the frame's only child and fills the client area below the menu bar.
    ASSERT_NE(frame->getMainPanel(), nullptr);
    EXPECT_EQ(frame->getMainPanel()->GetSize(), frame->GetClientSize());
    EXPECT_EQ(frame->getMainPanel()->GetPosition(), wxPoint(0, 0));
}

// The toolkit destroys a closed window while the application lives on; a pointer kept to it would
// hand the next caller freed memory.
TEST_F(MainAppStartup, ForgetsTheWindowOnceTheToolkitHasDestroyedIt) {
    frame->Close(true);
    ASSERT_TRUE(pumpUntil([] { return wxTopLevelWindows.empty(); }, 5s));
    EXPECT_EQ(app->getFrame(), nullptr);
}

class MainFrameTest : public ::testing::Test {
  protected:
    void SetUp() override { frame = openMainFrame(); }
    void TearDown() override { closeMainFrameAndTraining(frame); }

    void selectMenuItem(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
        pump(20ms);
    }

    MainFrame* frame = nullptr;
};

TEST_F(MainFrameTest, FileMenuHoldsClearLogAboutSeparatorAndExitInOrder) {
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 1u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    const wxMenuItemList& items = bar->GetMenu(0)->GetMenuItems();
    ASSERT_EQ(items.size(), 4u);

    struct Expected {
        int id;
        const char* label;
        bool separator;
    };
    const Expected expected[] = {{MainFrame::ID_MENU_CLEAR_LOG, "&Clear log", false},
                                 {MainFrame::ID_MENU_ABOUT, "&About...", false},
                                 {wxID_SEPARATOR, "", true},
                                 {MainFrame::ID_MENU_EXIT, "E&xit", false}};
    int index = 0;
    for (wxMenuItem* item : items) {
        SCOPED_TRACE(index);
        EXPECT_EQ(item->IsSeparator(), expected[index].separator);
        if (!expected[index].separator) {
            EXPECT_EQ(item->GetId(), expected[index].id);
            EXPECT_EQ(item->GetItemLabel(), expected[index].label);
            EXPECT_TRUE(item->GetHelp().empty());
        }
        ++index;
    }
    EXPECT_EQ(MainFrame::ID_MENU_CLEAR_LOG, 1);
    EXPECT_EQ(MainFrame::ID_MENU_ABOUT, 2);
    EXPECT_EQ(MainFrame::ID_MENU_EXIT, 3);
}

TEST_F(MainFrameTest, AboutShowsTheVersionLineFollowedByTheCredit) {
    MessageRecorder recorder;
    selectMenuItem(MainFrame::ID_MENU_ABOUT);
    ASSERT_EQ(recorder.messages().size(), 1u);
    const wxString text = recorder.messages()[0].text;
    EXPECT_TRUE(text.StartsWith("Tarvo version 1.0\n")) << text;
    EXPECT_GT(text.AfterFirst('\n').length(), 10u) << "a credit follows the version line";
    EXPECT_TRUE(recorder.messages()[0].style & wxOK);
}

TEST_F(MainFrameTest, ClearLogEmptiesTheLogAndLaterOutputIsAppended) {
    std::cout << "before clearing" << std::endl;
    MainPanel* panel = frame->getMainPanel();
    EXPECT_NE(panel->getLog()->GetValue().Find("before clearing"), wxNOT_FOUND);

    selectMenuItem(MainFrame::ID_MENU_CLEAR_LOG);
    EXPECT_TRUE(panel->getLog()->GetValue().empty());

    std::cout << "after clearing" << std::endl;
    EXPECT_EQ(panel->getLog()->GetValue(), "after clearing\n");
}

// At exit the training must not outlive the toolkit and the static objects it uses: one that does
// not stop in time makes the program end at once, and that is a failure, not a success.
TEST(MainAppExitDeathTest, TrainingThatDoesNotStopEndsTheProgramWithAFailure) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Counted as a running training thread until deleted, which nothing does.
            new TrainingThread;
            // The log of the main window would otherwise take the line.
            std::cout.rdbuf(std::cerr.rdbuf());
            wxTheApp->OnExit();
        },
        ::testing::ExitedWithCode(EXIT_FAILURE),
        "ALERT: the training did not stop; ending without cleaning up\n");
}

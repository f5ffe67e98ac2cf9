/*
 * Drives the wx event loop by hand for tests that run without it. pump yields and runs idle
 * handlers in short slices, and pumpUntil, which every wait here goes through, polls a condition
 * between slices until a deadline. The window helpers close the top-level windows and wait for the
 * toolkit to destroy them before a fresh main frame is opened; teardown also waits for the
 * training thread and drains what it queued. MessageRecorder replaces UserMessage's handler with
 * one that appends to its own list, and its destructor sets the handler to null rather than
 * restoring an earlier one.
 */
#include "gui_test_support.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "app/MainFrame.h"
#include "app/MainPanel.h"
#include "app/TrainingThread.h"
#include "app/UserMessage.h"

namespace guitest {

void pump(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    do {
        // Yield(true) returns at once instead of re-entering a yield already under way;
        // ProcessIdle then runs the idle handlers. The do-while gives a zero duration one slice,
        // and the 2 ms sleep keeps the loop from spinning.
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(2ms);
    } while (std::chrono::steady_clock::now() < end);
}

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the deadline, so a condition that already holds returns true
    // even with a zero timeout.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        pump(5ms);
    }
    return true;
}

void closeAllTopLevelWindows() {
    // Close(true) cannot be vetoed, but top-level windows are destroyed later by the toolkit,
    // hence the wait; after 5 s it gives up silently.
    for (wxWindow* window : wxTopLevelWindows) {
        window->Close(true);
    }
    pumpUntil([] { return wxTopLevelWindows.empty(); }, 5s);
}

MainFrame* openMainFrame() {
    closeAllTopLevelWindows();
    auto* frame = new MainFrame("Tarvo", wxPoint(50, 50), wxSize(500, 600));
    frame->Show(true);
    wxTheApp->SetTopWindow(frame);
    // The result is ignored: a frame that is never shown still gets returned, after the extra
    // settling pump.
    pumpUntil([frame] { return frame->IsShownOnScreen(); }, 5s);
    // Let the first size events and the window manager-less mapping settle.
    pump(200ms);
    return frame;
}

void closeMainFrameAndTraining(MainFrame* frame) {
    bool open = false;
    // The test may already have closed the frame, and then the pointer must not be touched, so it
    // is only closed while it is still a top-level window.
    for (wxWindow* window : wxTopLevelWindows) {
        open = open || window == frame;
    }
    if (open) {
        frame->Close(true);
    }
    pumpUntil([] { return wxTopLevelWindows.empty(); }, 5s);
    // Only after the windows are gone, so that no frame is left holding on to the thread being
    // waited for.
    EXPECT_TRUE(TrainingThread::stopAndWait(30s, 20ms)) << "a training thread did not end";
    // Deliveries already queued by the finished thread.
    pump(50ms);
}

void clickWithMouse(wxWindow* window) {
    wxUIActionSimulator simulator;
    const wxRect rect = window->GetScreenRect();
    // Window centre: a rect at x 100, width 81 gives 100 + 40 = 140.
    simulator.MouseMove(rect.GetX() + rect.GetWidth() / 2, rect.GetY() + rect.GetHeight() / 2);
    // Lets the move be delivered first, so that the click lands on the window.
    pump(30ms);
    simulator.MouseClick();
    pump(60ms);
}

void postClick(wxButton* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    // Handled synchronously, before this returns, with no pointer movement and no focus change.
    button->GetEventHandler()->ProcessEvent(event);
}

wxWindow* findByLabel(wxWindow* parent, const wxString& label) {
    // Depth-first in GetChildren order, the first match wins; parent's own label is not compared.
    for (wxWindow* child : parent->GetChildren()) {
        if (child->GetLabel() == label) {
            return child;
        }
        if (wxWindow* found = findByLabel(child, label)) {
            return found;
        }
    }
    return nullptr;
}

MessageRecorder::MessageRecorder() {
    // The lambda captures this, so it must not outlive the recorder, which the destructor ensures.
    UserMessage::setHandler([this](const wxString& text, const wxString& caption, long style) {
        mMessages.push_back({text, caption, style});
    });
}

MessageRecorder::~MessageRecorder() {
    UserMessage::setHandler(nullptr);
}

std::string repositoryRoot() {
    return TARVO_SOURCE_DIR;
}

std::vector<std::string> logLines(MainPanel* panel) {
    const std::string text = panel->getLog()->GetValue().utf8_string();
    std::vector<std::string> lines;
    std::size_t begin = 0;
    // "a\n\nb" gives "a", "", "b"; a final line end adds no empty line, and an empty log gives
    // none.
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

}  // namespace guitest

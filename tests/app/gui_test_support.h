// Helpers shared by the GUI tests: pumping the event queue, finding controls, clicking them, and
// seeing what the program would have shown in a message box. The helpers that ask the X server,
// record GTK's messages, run a window manager or start a process have files of their own, included
// here for every GUI test.
#ifndef TARVO_TESTS_APP_GUI_TEST_SUPPORT_H
#define TARVO_TESTS_APP_GUI_TEST_SUPPORT_H

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>
#include <wx/window.h>

#include "child_process.h"
#include "gtk_messages.h"
#include "window_manager.h"
#include "x_client.h"

class MainFrame;
class MainPanel;
class wxButton;

namespace guitest {

using namespace std::chrono_literals;

// Processes pending and idle events for about `duration`.
void pump(std::chrono::milliseconds duration);
// Processes events until `done` holds or `timeout` passed; answers whether it held.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// Closes every top-level window and waits until the toolkit has destroyed them.
void closeAllTopLevelWindows();
// Opens a main window as the program does and waits until it is shown and laid out.
MainFrame* openMainFrame();
// Closes the frame and, with it, any training still running; waits until both are gone.
void closeMainFrameAndTraining(MainFrame* frame);

// Moves the pointer onto the window's centre and clicks the left button, as a user would.
void clickWithMouse(wxWindow* window);
// Sends the button's click event directly.
void postClick(wxButton* button);

// The child of `parent` (at any depth) with this label, or null.
wxWindow* findByLabel(wxWindow* parent, const wxString& label);
// The children of `parent` (at any depth) of class T, in creation order.
template <class T>
std::vector<T*> findAll(wxWindow* parent);

// Records the messages the program shows modally instead of blocking on a dialog.
class MessageRecorder {
  public:
    MessageRecorder();
    ~MessageRecorder();
    struct Message {
        wxString text;
        wxString caption;
        long style;
    };
    const std::vector<Message>& messages() const { return mMessages; }

  private:
    std::vector<Message> mMessages;
};

// The repository's root: the default parameter file and start genome live there.
std::string repositoryRoot();

// The log's lines, without the empty one after the last line end.
std::vector<std::string> logLines(MainPanel* panel);

}  // namespace guitest

#include "gui_test_support_impl.h"

#endif

// Helpers shared by the GUI tests: pumping the event queue, finding controls, clicking them, and
// seeing what the program would have shown in a message box.
#ifndef TARVO_TESTS_APP_GUI_TEST_SUPPORT_H
#define TARVO_TESTS_APP_GUI_TEST_SUPPORT_H

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>
#include <wx/window.h>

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

// True when the X server shows a window with this name (the visualization window is not a wx one).
bool xWindowExists(const std::string& name);

// The X window of a top-level wx window, and the functions its _MOTIF_WM_HINTS offer to a window
// manager (a bit mask; 0x20 is close), or -1 when it has no such hints.
unsigned long xWindowOf(wxWindow* topLevel);
long motifFunctions(wxWindow* topLevel);
// Asks the window to close as a window manager does when its close box is pressed
// (WM_DELETE_WINDOW); the toolkit sees the request once its event loop runs.
void sendCloseRequest(wxWindow* topLevel);

// Records the critical and warning messages GTK logs while it exists (they are printed as well).
// One at a time.
class GtkMessageRecorder {
  public:
    GtkMessageRecorder();
    ~GtkMessageRecorder();
    GtkMessageRecorder(const GtkMessageRecorder&) = delete;
    GtkMessageRecorder& operator=(const GtkMessageRecorder&) = delete;
    const std::vector<std::string>& messages() const { return mMessages; }
    void record(const std::string& message) { mMessages.push_back(message); }

  private:
    std::vector<std::string> mMessages;
};

// The X atoms that name the root window's properties.
std::vector<unsigned long> rootWindowProperties();

// A window manager (openbox) on the display while it exists, as every user has one: it adds a
// title bar and frame, and changes how GTK first sizes a window. Started before the windows it
// is to manage; it ends with this object, or with the test process.
class WindowManager {
  public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    // Whether it runs and has announced itself on the display.
    bool running() const { return mRunning; }

  private:
    int mPid = -1;
    bool mRunning = false;
    // The root window's properties before it started (X atoms).
    std::vector<unsigned long> mRootProperties;
};

// Runs `command` (its first word a path) to its end, or kills it after `timeout`; its standard
// output and error go to `output`. Answers its exit status, 128 + the signal, or -1.
int runToEnd(const std::vector<std::string>& command, std::string& output,
             std::chrono::seconds timeout);
// The lines of `output` that are GTK criticals or warnings.
std::vector<std::string> gtkComplaints(const std::string& output);

// The repository's root: the default parameter file and start genome live there.
std::string repositoryRoot();

// The log's lines, without the empty one after the last line end.
std::vector<std::string> logLines(MainPanel* panel);

}  // namespace guitest

#include "gui_test_support_impl.h"

#endif

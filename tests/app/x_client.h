// What the GUI tests ask the X server directly, through connections of their own: which windows it
// shows, the hints a window offers its window manager, the root window's properties.
#ifndef TARVO_TESTS_APP_X_CLIENT_H
#define TARVO_TESTS_APP_X_CLIENT_H

#include <string>
#include <vector>

class wxWindow;

namespace guitest {

// True when the X server shows a window with this name (the visualization window is not a wx one):
// the server of `display`, or of DISPLAY when it is empty.
bool xWindowExists(const std::string& name, const std::string& display = "");

// Destroys the first window of that name, as another X client may (`xdotool windowclose`): no
// request to close, the window just goes. False when there was none.
bool destroyXWindow(const std::string& name);
// Moves the first window of that name, as a window manager or the user does.
bool moveXWindow(const std::string& name, int x, int y);

// The X window of a top-level wx window, and the functions its _MOTIF_WM_HINTS offer to a window
// manager (a bit mask; 0x20 is close), or -1 when it has no such hints.
unsigned long xWindowOf(wxWindow* topLevel);
long motifFunctions(wxWindow* topLevel);
// Asks the window to close as a window manager does when its close box is pressed
// (WM_DELETE_WINDOW); the toolkit sees the request once its event loop runs.
void sendCloseRequest(wxWindow* topLevel);
// The same for an X window of any client, such as another program's.
void sendCloseRequest(unsigned long window);
// The first window that the X server names `name`, searched from the root down; 0 when none.
unsigned long xWindowNamed(const std::string& name);

// The X atoms that name the root window's properties.
std::vector<unsigned long> rootWindowProperties();
// Deletes the root window's properties that `kept` does not name.
void deleteRootWindowPropertiesBut(const std::vector<unsigned long>& kept);
// Whether a window manager runs on the display: the window it names on the root window as its own
// exists.
bool windowManagerAnnounced();

}  // namespace guitest

#endif

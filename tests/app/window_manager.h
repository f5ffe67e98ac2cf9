// A window manager (openbox) on the display while a test needs one, as every user has one.
#ifndef TARVO_TESTS_APP_WINDOW_MANAGER_H
#define TARVO_TESTS_APP_WINDOW_MANAGER_H

#include <memory>
#include <vector>

#include "child_process.h"

namespace guitest {

// Openbox adds a title bar and frame, and changes how GTK first sizes a window. Started before the
// windows it is to manage; it ends with this object, or with the test process. When a window
// manager runs on the display already (a developer's desktop), that one serves and none starts.
class WindowManager {
  public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    // Whether one runs and has announced itself on the display.
    bool running() const { return mRunning; }

  private:
    std::unique_ptr<ChildProcess> mOpenbox;  // null: one ran already
    bool mRunning = false;
    // The root window's properties before it started (X atoms).
    std::vector<unsigned long> mRootProperties;
};

}  // namespace guitest

#endif

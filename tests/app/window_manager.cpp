#include "window_manager.h"

#include <signal.h>

#include <string>

#include "gui_test_support.h"
#include "x_client.h"

namespace guitest {

WindowManager::WindowManager() {
    if (windowManagerAnnounced()) {
        // A second would not start.
        mRunning = true;
        return;
    }
    mRootProperties = rootWindowProperties();
    static const std::string openbox = findProgram("openbox");
    ChildOptions options;
    options.output = ChildOptions::Stream::Discard;
    options.errors = ChildOptions::Stream::Discard;
    options.deathSignal = SIGTERM;
    mOpenbox = std::make_unique<ChildProcess>(std::vector<std::string>{openbox}, options);
    pumpUntil([this] { return !mOpenbox->running() || windowManagerAnnounced(); }, 10s);
    mRunning = mOpenbox->running() && windowManagerAnnounced();
    // It manages the windows already open; let it finish before new ones come.
    pump(200ms);
}

WindowManager::~WindowManager() {
    if (mOpenbox == nullptr) {
        return;
    }
    // Signalled only while it runs: once it ended early and was reaped, its pid is not ours.
    std::string ignored;
    mOpenbox->stop(ignored, 5s);
    mOpenbox.reset();
    // Openbox leaves its properties on the root window, among them the check window it names as
    // its own, which is gone now; SDL reads that window and ends the program on the X error. A
    // server that does not reset between tests keeps them, so they go with the window manager.
    deleteRootWindowPropertiesBut(mRootProperties);
    pump(100ms);
}

}  // namespace guitest

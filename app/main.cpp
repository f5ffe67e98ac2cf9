// Entry point of tarvo and tarvo-ga.
#include <X11/Xlib.h>

#include <wx/app.h>

#include <optional>

#include "app/MainApp.h"
#include "app/ToolkitDisplay.h"
#include "common/graphics/DisplayConnection.h"

wxIMPLEMENT_APP_NO_MAIN(MainApp);

int main(int argc, char** argv) {
    // The visualization window talks to the X server from the training thread.
    XInitThreads();
    // Before any thread runs: the environment is set here, not from the training thread.
    const std::optional<DisplayOption> displayOption = displayArgument(argc, argv);
    useDisplayArgument(displayOption);
    dropBareDisplayOption(displayOption, argc, argv);
    preferX11VideoDriver();
    if (!openToolkitDisplay(displayOption)) {
        return 1;
    }
    return wxEntry(argc, argv);
}

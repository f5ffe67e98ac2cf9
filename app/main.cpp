// Entry point of tarvo and tarvo-ga.
#include <X11/Xlib.h>

#include <wx/app.h>

#include "app/MainApp.h"

wxIMPLEMENT_APP_NO_MAIN(MainApp);

int main(int argc, char** argv) {
    // The visualization window talks to the X server from the training thread.
    XInitThreads();
    return wxEntry(argc, argv);
}

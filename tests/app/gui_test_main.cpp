// GoogleTest main for the GUI tests: the real application object is started around the tests,
// without its event loop, so that every test finds the main window as the program opens it.
#include <cstdio>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include "app/MainApp.h"
#include "app/ToolkitDisplay.h"
#include "common/graphics/DisplayConnection.h"

// Last: its macros (None, Bool, ...) would clash with the headers above.
#include <X11/Xlib.h>

namespace {

void failOnToolkitAssert(const wxString& file, int line, const wxString& function,
                         const wxString& condition, const wxString& message) {
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "toolkit assertion " << condition.utf8_str().data() << " in "
        << function.utf8_str().data() << ": " << message.utf8_str().data();
}

}  // namespace

int main(int argc, char** argv) {
    XInitThreads();
    // Before any thread runs, as the program does: the environment is set here only.
    preferX11VideoDriver();
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    wxSetAssertHandler(failOnToolkitAssert);
    if (!openToolkitDisplay()) {
        return 1;
    }
    wxApp::SetInstance(new MainApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "The toolkit could not start: no display?\n");
        return 1;
    }
    if (!wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "The application did not start\n");
        wxEntryCleanup();
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}

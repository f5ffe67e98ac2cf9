#include "app/ToolkitDisplay.h"

#include <gdk/gdk.h>

#include <cstdio>
#include <string>

#include "common/graphics/DisplayConnection.h"

bool openToolkitDisplay() {
    GdkDisplay* display = nullptr;
    std::string problem;
    const bool opened = openDisplayWithRetries(
        [&display] {
            display = gdk_display_open(nullptr);
            return display != nullptr;
        },
        problem);
    if (!opened) {
        std::fprintf(stderr, "The toolkit could not start: %s\n", problem.c_str());
        return false;
    }
    gdk_display_manager_set_default_display(gdk_display_manager_get(), display);
    return true;
}

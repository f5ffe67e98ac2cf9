/*
 * Reads the toolkit's --display option, makes what it names the process's DISPLAY, takes a bare
 * trailing option off the command line, and opens GTK's display through the shared retries. main
 * calls these in that order, so the opened display is the one the user named, or DISPLAY's own
 * when the option names none.
 */
#include "app/ToolkitDisplay.h"

#include <gdk/gdk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/graphics/DisplayConnection.h"

std::optional<DisplayOption> displayArgument(int argc, char** argv) {
    static const char kOption[] = "--display";
    const std::size_t length = std::strlen(kOption);
    std::optional<DisplayOption> display;
    // Scanning goes on past a match, so the last option before "--" counts: "--display=:1
    // --display :2" gives ":2".
    for (int index = 1; index < argc && std::strcmp(argv[index], "--") != 0; ++index) {
        const char* argument = argv[index];
        if (std::strcmp(argument, kOption) == 0) {
            // Any argument after "--display" is taken as its value; only a "--display" in the last
            // place is bare.
            const bool bare = index + 1 == argc;
            display = DisplayOption{bare ? "" : argv[++index], kOption, bare};
        } else if (std::strncmp(argument, kOption, length) == 0 && argument[length] == '=') {
            // "--display=" with nothing after it gives an empty name, which is not bare.
            display = DisplayOption{argument + length + 1, "--display=", false};
        }
    }
    return display;
}

void dropBareDisplayOption(const std::optional<DisplayOption>& option, int& argc, char** argv) {
    if (option.has_value() && option->bare) {
        // Bare means the option was argv[argc - 1], so shrinking argc removes it and the null
        // keeps argv terminated.
        argv[--argc] = nullptr;
    }
}

void useDisplayArgument(const std::optional<DisplayOption>& displayOption) {
    // An empty name leaves DISPLAY as it was, so GTK falls back to it.
    if (displayOption.has_value() && !displayOption->name.empty()) {
        setenv("DISPLAY", displayOption->name.c_str(), 1);
    }
}

bool openToolkitDisplay(const std::optional<DisplayOption>& displayOption) {
    GdkDisplay* display = nullptr;
    std::string problem;
    const bool opened = openDisplayWithRetries(
        [&display] {
            // A null name makes GDK read DISPLAY, which useDisplayArgument has already set.
            display = gdk_display_open(nullptr);
            return display != nullptr;
        },
        problem);
    if (!opened) {
        // DISPLAY alone is not why: the option the user gave named no display either.
        const char* variable = std::getenv("DISPLAY");
        // Only when both the option and DISPLAY name nothing does this message replace the one the
        // retries gave.
        if (displayOption.has_value() && displayOption->name.empty() &&
            (variable == nullptr || *variable == '\0')) {
            problem = "no X display: " + displayOption->spelling + " names none and DISPLAY " +
                      (variable == nullptr ? "is not set" : "is empty");
        }
        std::fprintf(stderr, "The toolkit could not start: %s\n", problem.c_str());
        return false;
    }
    // The toolkit's start then uses this display instead of opening its own.
    gdk_display_manager_set_default_display(gdk_display_manager_get(), display);
    return true;
}

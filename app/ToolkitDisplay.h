// The toolkit's own X connection, opened before wxEntry through the same retries as every other
// connection of the program: GTK alone tries once and gives up on a busy server.
#ifndef TARVO_APP_TOOLKITDISPLAY_H
#define TARVO_APP_TOOLKITDISPLAY_H

#include <optional>
#include <string>

// The toolkit's standard option as the user wrote it.
struct DisplayOption {
    std::string name;      // the display it names; empty where it names none
    std::string spelling;  // "--display=" or "--display", as the one that counts was written
    bool bare = false;     // "--display" as the last argument, with no value after it
};

// The display named by the toolkit's standard option, as GTK reads it: "--display=NAME" or
// "--display NAME", the last one before a "--". None without the option; one that names none for
// "--display=" and for a bare "--display", so that GTK too falls back to DISPLAY.
std::optional<DisplayOption> displayArgument(int argc, char** argv);

// Takes a bare "--display" (`option`, as displayArgument read it) off the end of the command line:
// GTK would warn that it lacks its value, and print a critical after, before it fell back to
// DISPLAY as for "--display=".
void dropBareDisplayOption(const std::optional<DisplayOption>& option, int& argc, char** argv);

// Makes the display that --display names (as displayArgument read it) the process's DISPLAY. The
// toolkit would read its option only after its display was opened here, and SDL and the other X
// connections know nothing but DISPLAY: so each of them goes to the display the user named.
// Without the option DISPLAY stays as it is, and so it does when the option names none. Sets the
// environment, so main calls it before any thread starts.
void useDisplayArgument(const std::optional<DisplayOption>& displayOption);

// Opens GTK's display of the DISPLAY variable through the shared retries and makes it GTK's
// default, which the toolkit's start then takes instead of opening one of its own. On failure
// writes one line saying why to the standard error stream and answers false. `displayOption` is
// what displayArgument read: where it names none and DISPLAY names none either, the line says both.
bool openToolkitDisplay(const std::optional<DisplayOption>& displayOption = std::nullopt);

#endif

// The display the user names with the toolkit's standard option, read the way GTK reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ToolkitDisplay.h"

namespace {

TEST(ToolkitDisplay, DisplayOptionIsReadInBothSpellingsUpToTheEndOfOptions) {
    const struct {
        std::vector<std::string> arguments;  // after the program's name
        const char* display;
    } cases[] = {
        {{}, ""},
        {{"--display=:5"}, ":5"},
        {{"--display", ":5"}, ":5"},
        {{"--sync", "--display=host:7.1", "file"}, "host:7.1"},
        // The last one counts, as for every option of the toolkit.
        {{"--display=:5", "--display", ":6"}, ":6"},
        // An option without its value names none; nor does a longer option or a program argument.
        {{"--display"}, ""},
        {{"--display="}, ""},
        {{"--displays=:5", "-display=:5", "display=:5"}, ""},
        {{"--", "--display=:5"}, ""},
        {{"--display=:5", "--", "--display=:6"}, ":5"},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv = {const_cast<char*>("tarvo")};
        std::string shown = "tarvo";
        for (const std::string& argument : c.arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
            shown += " " + argument;
        }
        argv.push_back(nullptr);
        EXPECT_EQ(displayArgument(static_cast<int>(argv.size()) - 1, argv.data()), c.display)
            << shown;
    }
}

}  // namespace

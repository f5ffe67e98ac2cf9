// The display the user names with the toolkit's standard option, read the way GTK reads it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/ToolkitDisplay.h"
#include "tests/support/held_display.h"
#include "tests/support/scoped_env.h"

namespace {

TEST(ToolkitDisplay, DisplayOptionIsReadInBothSpellingsUpToTheEndOfOptions) {
    const struct {
        std::vector<std::string> arguments;  // after the program's name
        std::optional<std::string> display;
    } cases[] = {
        {{}, std::nullopt},
        {{"--display=:5"}, ":5"},
        {{"--display", ":5"}, ":5"},
        {{"--sync", "--display=host:7.1", "file"}, "host:7.1"},
        // The last one counts, as for every option of the toolkit.
        {{"--display=:5", "--display", ":6"}, ":6"},
        // An option without its value is none; nor is a longer option or a program argument.
        {{"--display"}, std::nullopt},
        {{"--displays=:5", "-display=:5", "display=:5"}, std::nullopt},
        {{"--", "--display=:5"}, std::nullopt},
        {{"--display=:5", "--", "--display=:6"}, ":5"},
        // Given, but naming no display.
        {{"--display="}, ""},
        {{"--display=:5", "--display="}, ""},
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

// "--display=" names no display, and the toolkit then looks at DISPLAY: where that names none
// either, the line says both, and otherwise what DISPLAY's own value is.
TEST(ToolkitDisplay, FailureSaysWhatTheOptionAndDisplayNamed) {
    const held_display::HeldDisplay missing(held_display::HeldDisplay::Server::Missing);
    ASSERT_TRUE(missing.held());
    const struct {
        std::optional<std::string> option;
        std::optional<std::string> display;
        std::string problem;
    } cases[] = {
        {std::nullopt, std::nullopt, "no X display: DISPLAY is not set"},
        {std::nullopt, "", "no X display: DISPLAY is empty"},
        {"", std::nullopt, "no X display: --display= names none and DISPLAY is not set"},
        {"", "", "no X display: --display= names none and DISPLAY is empty"},
        {"", missing.display(), "no X server at display " + missing.display()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        const scoped_env::ScopedEnv display("DISPLAY", c.display);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(openToolkitDisplay(c.option));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "The toolkit could not start: " + c.problem + "\n");
    }
}

}  // namespace

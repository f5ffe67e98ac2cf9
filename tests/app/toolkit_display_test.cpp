// The display the user names with the toolkit's standard option, read the way GTK reads it.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/ToolkitDisplay.h"
#include "tests/support/held_display.h"
#include "tests/support/scoped_env.h"

namespace {

// A bare "--display" at the end is left out of what the toolkit reads: GTK would warn of it.
TEST(ToolkitDisplay, DisplayOptionIsReadInBothSpellingsUpToTheEndOfOptions) {
    const struct {
        std::vector<std::string> arguments;  // after the program's name
        std::optional<std::string> display;
        const char* spelling = nullptr;  // checked where given
        bool bare = false;
    } cases[] = {
        {{}, std::nullopt},
        {{"--display=:5"}, ":5", "--display="},
        {{"--display", ":5"}, ":5", "--display"},
        {{"--sync", "--display=host:7.1", "file"}, "host:7.1"},
        // The last one counts, as for every option of the toolkit.
        {{"--display=:5", "--display", ":6"}, ":6", "--display"},
        // Neither a longer option nor a program argument is the option.
        {{"--displays=:5", "-display=:5", "display=:5"}, std::nullopt},
        {{"--", "--display=:5"}, std::nullopt},
        {{"--", "--display"}, std::nullopt},
        {{"--display=:5", "--", "--display=:6"}, ":5"},
        // Given, but naming no display.
        {{"--display="}, "", "--display="},
        {{"--display=:5", "--display="}, "", "--display="},
        {{"--display", ""}, "", "--display"},
        // Without its value, as the last argument.
        {{"--display"}, "", "--display", true},
        {{"--sync", "--display"}, "", "--display", true},
        {{"--display=:5", "--display"}, "", "--display", true},
        // The value of the first.
        {{"--display", "--display"}, "--display", "--display"},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv = {const_cast<char*>("tarvo")};
        std::string shown = "tarvo";
        for (const std::string& argument : c.arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
            shown += " " + argument;
        }
        argv.push_back(nullptr);
        SCOPED_TRACE(shown);
        const int argc = static_cast<int>(argv.size()) - 1;
        const std::optional<DisplayOption> read = displayArgument(argc, argv.data());
        ASSERT_EQ(read.has_value(), c.display.has_value());
        if (read.has_value()) {
            EXPECT_EQ(read->name, *c.display);
            EXPECT_EQ(read->bare, c.bare);
            if (c.spelling != nullptr) {
                EXPECT_EQ(read->spelling, c.spelling);
            }
        }
        int left = argc;
        dropBareDisplayOption(read, left, argv.data());
        EXPECT_EQ(left, c.bare ? argc - 1 : argc);
        EXPECT_EQ(argv[static_cast<std::size_t>(left)], nullptr);
    }
}

// "--display=" names no display, nor does a bare "--display", and the toolkit then looks at
// DISPLAY: where that names none either, the line says both, and otherwise what DISPLAY's own
// value is.
TEST(ToolkitDisplay, FailureSaysWhatTheOptionAndDisplayNamed) {
    const held_display::HeldDisplay missing(held_display::HeldDisplay::Server::Missing);
    ASSERT_TRUE(missing.held());
    const DisplayOption empty{"", "--display=", false};
    const DisplayOption bare{"", "--display", true};
    const struct {
        std::optional<DisplayOption> option;
        std::optional<std::string> display;
        std::string problem;
    } cases[] = {
        {std::nullopt, std::nullopt, "no X display: DISPLAY is not set"},
        {std::nullopt, "", "no X display: DISPLAY is empty"},
        {empty, std::nullopt, "no X display: --display= names none and DISPLAY is not set"},
        {empty, "", "no X display: --display= names none and DISPLAY is empty"},
        {empty, missing.display(), "no X server at display " + missing.display()},
        {bare, std::nullopt, "no X display: --display names none and DISPLAY is not set"},
        {bare, "", "no X display: --display names none and DISPLAY is empty"},
        {bare, missing.display(), "no X server at display " + missing.display()},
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

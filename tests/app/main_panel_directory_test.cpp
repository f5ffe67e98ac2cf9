// The directory label beside "Location...": dots and the directory's last characters, as many as
// fit inside the "File Output" box.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "app/MainPanel.h"
#include "gui_test_support.h"
#include "main_panel_fixture.h"

using namespace guitest;

// The label is "..." and at most the last 25 characters: "/home/user/abcdefghijklmn" is exactly 25
// and appears whole, while one more letter drops the leading "/". An empty directory leaves only
// the dots.
TEST(MainPanelDirectoryLabel, ShowsDotsAndTheLastTwentyFiveCharacters) {
    struct Case {
        const char* directory;
        const char* label;
    };
    const Case cases[] = {{"/tmp", ".../tmp"},
                          {"/home/user/abcdefghijklmn", ".../home/user/abcdefghijklmn"},
                          {"/home/user/abcdefghijklmno", "...home/user/abcdefghijklmno"},
                          {"/work/main/build/tests/app/run", ".../main/build/tests/app/run"},
                          {"", "..."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory);
        EXPECT_EQ(MainPanel::directoryLabel(c.directory), c.label);
    }
}

// Case by case with the widths below: "...home/user/abcdefghijklmno" is 28 characters, 280 pixels,
// and just fits 280; in 279 one more character goes. Seven W's after the dots make 30 + 140 = 170.
// In 10 pixels the dots alone, 30 wide, are still returned.
TEST(MainPanelDirectoryLabel, DropsMoreLeadingCharactersOnlyWhenTheLabelWouldNotFit) {
    // Each character 10 pixels wide, "W" 20.
    const auto widthOf = [](const wxString& text) {
        // Freq adds a second 10 for each "W", making it 20 wide.
        return static_cast<int>(text.length() * 10 + text.Freq('W') * 10);
    };
    struct Case {
        const char* directory;
        int room;
        const char* label;
    };
    const Case cases[] = {
        {"/home/user/abcdefghijklmno", 280, "...home/user/abcdefghijklmno"},
        {"/home/user/abcdefghijklmno", 279, "...ome/user/abcdefghijklmno"},
        {"/home/user/abcdefghijklmno", 100, "...ijklmno"},
        {"/tmp/WWWWWWWWWWWW", 170, "...WWWWWWW"},
        {"/tmp", 70, ".../tmp"},
        {"/tmp", 10, "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.directory) + " in " + std::to_string(c.room));
        EXPECT_EQ(MainPanel::directoryLabel(c.directory, widthOf, c.room), c.label);
    }
}

// Started from a directory whose last characters are wide, the label beside "Location..." still
// ends inside the "File Output" box.
class MainPanelDirectoryTest : public MainPanelTest {
  protected:
    // Only the working directory is recorded here; openFrom opens the window after changing
    // directory, since the label is taken from the working directory at opening.
    void SetUp() override { previous = wxGetCwd(); }
    void TearDown() override {
        // The window is closed before the directory is restored and the scratch directories
        // removed; rmdir failures are ignored.
        MainPanelTest::TearDown();
        wxSetWorkingDirectory(previous);
        for (const std::string& made : directories) {
            rmdir(made.c_str());
        }
    }

    // Opens the main window as started from `name`, made in a scratch directory.
    void openFrom(const std::string& name) {
        const char* scratch = std::getenv("TEST_TMPDIR");
        const std::string directory =
            std::string(scratch != nullptr ? scratch : "/tmp") + "/" + name;
        // EEXIST is accepted so a directory left from an earlier run is reused.
        ASSERT_TRUE(mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST) << directory;
        directories.push_back(directory);
        ASSERT_TRUE(wxSetWorkingDirectory(wxString::FromUTF8(directory)));
        // Each case opens its own window, so the one from the previous case is closed first.
        if (frame != nullptr) {
            MainPanelTest::TearDown();
        }
        MainPanelTest::SetUp();
    }

    wxString previous;
    std::vector<std::string> directories;
};

TEST_F(MainPanelDirectoryTest, LabelStaysInsideTheFileOutputBoxAndShowsTheDirectorysEnd) {
    struct Case {
        const char* name;
        bool whole;  // the label holds all of the last 25 characters
    };
    const Case cases[] = {
        {"\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37"
         "\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37\uFF37",
         false},
        {"\uFF2D\uFF2D\uFF2D\uFF2D\uFF2D\uFF2D\uFF2D\uFF2D\uFF2D\uFF2D", false},
        {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", false},
        {"iiiiiiiiiiiiiiiiiiiiiiiiiiiiii", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openFrom(c.name);
        // An ASSERT inside openFrom returns only from openFrom, so the loop stops here instead.
        ASSERT_FALSE(HasFatalFailure());
        wxStaticText* label = labels[5];
        const wxString text = label->GetLabel();
        const wxString directory = wxGetCwd();
        ASSERT_TRUE(text.StartsWith("...")) << text;
        // Mid(3) drops the dots, leaving the directory's tail.
        const wxString tail = text.Mid(3);
        EXPECT_FALSE(tail.empty());
        EXPECT_TRUE(directory.EndsWith(tail)) << text << " does not end as " << directory;
        if (c.whole) {
            EXPECT_EQ(tail, directory.Right(25));
        }
        int top = 0;
        int other = 0;
        boxes[1]->GetBordersForSizer(&top, &other);
        const wxRect box = boxes[1]->GetScreenRect();
        // The box's interior leaves out the caption border at the top and the others on the
        // remaining sides, counting at least one pixel for each side.
        const wxRect interior(box.GetX() + std::max(other, 1), box.GetY() + top,
                              box.GetWidth() - 2 * std::max(other, 1),
                              box.GetHeight() - top - std::max(other, 1));
        EXPECT_TRUE(interior.Contains(label->GetScreenRect())) << "the label runs over the box";
        // A label narrower than its best size would clip its text even while inside the box.
        EXPECT_GE(label->GetSize().GetWidth(), label->GetBestSize().GetWidth())
            << "its text is cut off";
    }
}

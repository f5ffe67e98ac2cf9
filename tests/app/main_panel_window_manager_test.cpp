// The main panel under a window manager, which every user has: the layout and GTK message tests
// again in a process that starts under openbox, and an ended window manager that leaves the root
// window as it found it.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui_test_support.h"

using namespace guitest;

// Under a window manager GTK sizes a window twice at its first show, which bare Xvfb never does;
// and GDK looks for a window manager once, when the toolkit starts. So the layout and GTK message
// tests run again in a process of their own that starts under one, from its toolkit start-up on.
TEST(MainPanelUnderWindowManager, LayoutAndGtkMessageTestsPassFromStartUpOn) {
    WindowManager windowManager;
    ASSERT_TRUE(windowManager.running()) << "openbox did not start";
    std::string output;
    const int status = runToEnd({"/proc/self/exe",
                                 "--gtest_filter=MainPanelLayoutTest.*:MainPanelGtkMessages.*:"
                                 "MainPanelTest.LayoutGives*"},
                                output, 120s);
    EXPECT_EQ(status, 0) << output;
    for (const char* suite : {"MainPanelLayoutTest.", "MainPanelGtkMessages.", "MainPanelTest."}) {
        EXPECT_NE(output.find(std::string("[       OK ] ") + suite), std::string::npos)
            << suite << " did not run:\n"
            << output;
    }
    const std::vector<std::string> complaints = gtkComplaints(output);
    EXPECT_TRUE(complaints.empty())
        << complaints.size() << " lines, the first: " << complaints.front();
}

// The display does not reset between tests: what openbox leaves on the root window (a check
// window that is gone) would end the next test's SDL window on an X error.
TEST(MainPanelUnderWindowManager, EndedWindowManagerLeavesTheRootWindowAsItFoundIt) {
    if (windowManagerAnnounced()) {
        GTEST_SKIP() << "a window manager already runs on this display: the test needs to start "
                        "and end one of its own";
    }
    std::vector<unsigned long> before = rootWindowProperties();
    ASSERT_FALSE(before.empty());
    {
        WindowManager windowManager;
        ASSERT_TRUE(windowManager.running()) << "openbox did not start";
        EXPECT_GT(rootWindowProperties().size(), before.size()) << "it announced itself";
    }
    std::vector<unsigned long> after = rootWindowProperties();
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

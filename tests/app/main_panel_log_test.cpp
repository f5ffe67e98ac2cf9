// The log below the notebook: read-only, wheat-coloured, and following new text only while the
// user looks at its end.
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/textctrl.h>

#include "app/MainPanel.h"
#include "gui_test_support.h"
#include "main_panel_fixture.h"

// Last: GTK's headers would clash with wx's above.
#include <gtk/gtk.h>

using namespace guitest;

TEST_F(MainPanelTest, LogIsReadOnlyMultiLineAndWheatColoured) {
    wxTextCtrl* log = panel->getLog();
    EXPECT_TRUE(log->IsMultiLine());
    EXPECT_FALSE(log->IsEditable());
    // The toolkit's own "wheat", whatever its table says.
    ASSERT_TRUE(wxTheColourDatabase->Find("WHEAT").IsOk());
    EXPECT_EQ(log->GetBackgroundColour(), wxTheColourDatabase->Find("WHEAT"));
    EXPECT_TRUE(log->GetValue().empty());
}

TEST_F(MainPanelTest, LogFollowsNewTextOnlyWhileItShowsTheEnd) {
    wxTextCtrl* log = panel->getLog();
    GtkAdjustment* scroll = gtk_scrolled_window_get_vadjustment(
        GTK_SCROLLED_WINDOW(static_cast<GtkWidget*>(log->GetHandle())));
    const auto writeLines = [this](int first, int count) {
        // From a worker, as a training writes.
        std::thread([first, count] {
            for (int i = first; i < first + count; ++i) {
                std::cout << "line " << i << std::endl;
            }
        }).join();
        const std::string last = "line " + std::to_string(first + count - 1);
        EXPECT_TRUE(pumpUntil(
            [&] {
                const std::vector<std::string> lines = logLines(panel);
                return !lines.empty() && lines.back() == last;
            },
            5s));
        pump(100ms);  // the view lays the new text out
    };
    const auto bottom = [scroll] {
        return gtk_adjustment_get_upper(scroll) - gtk_adjustment_get_page_size(scroll);
    };

    writeLines(0, 100);
    ASSERT_GT(bottom(), 0.0) << "the log holds more than one view";
    EXPECT_NEAR(gtk_adjustment_get_value(scroll), bottom(), 1.0) << "it follows from the start";

    // The user selects a few words near the top and scrolls back up to read them.
    log->SetSelection(8, 20);
    gtk_adjustment_set_value(scroll, 40.0);
    pump(50ms);
    const double upperBefore = gtk_adjustment_get_upper(scroll);
    writeLines(100, 100);
    EXPECT_GT(gtk_adjustment_get_upper(scroll), upperBefore);
    EXPECT_DOUBLE_EQ(gtk_adjustment_get_value(scroll), 40.0) << "the view jumped";
    long from = 0;
    long to = 0;
    log->GetSelection(&from, &to);
    EXPECT_EQ(from, 8);
    EXPECT_EQ(to, 20);
    EXPECT_EQ(logLines(panel).front(), "line 0");

    // Back at the end, the view follows again.
    gtk_adjustment_set_value(scroll, bottom());
    pump(50ms);
    const double endBefore = bottom();
    writeLines(200, 50);
    EXPECT_GT(bottom(), endBefore);
    EXPECT_NEAR(gtk_adjustment_get_value(scroll), bottom(), 1.0);
}

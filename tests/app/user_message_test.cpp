// The real message box, as the user sees it: its title bar carries the caption it was given.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "app/UserMessage.h"
#include "gui_test_support.h"

// Last: their macros would clash with the headers above.
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

using namespace guitest;

namespace {

struct ShownBox {
    bool found = false;
    std::string gtkTitle;
    std::string xName;  // the name the window manager shows
    // Past it, the timer gives up and ends the modal loop, noting what it saw instead.
    std::chrono::steady_clock::time_point deadline;
    std::string seen;
};

// The class and state of each of GTK's top-level windows, for a failure message.
std::string describeTopLevels(GList* windows) {
    std::string text;
    for (GList* item = windows; item != nullptr; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        text += std::string(text.empty() ? "" : ", ") + G_OBJECT_TYPE_NAME(window) +
                (gtk_widget_get_mapped(window) ? " (mapped)" : " (not mapped)");
    }
    return text.empty() ? "none" : text;
}

// Ends every dialog's modal loop, so that the test goes on after a box that never showed.
void closeEveryDialog(GList* windows) {
    for (GList* item = windows; item != nullptr; item = item->next) {
        if (GTK_IS_DIALOG(item->data)) {
            gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_OK);
        }
    }
}

// Finds the shown message box among GTK's windows, reads its title and closes it.
gboolean readTitleAndClose(gpointer data) {
    auto* box = static_cast<ShownBox*>(data);
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr && !box->found; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (!GTK_IS_MESSAGE_DIALOG(window) || !gtk_widget_get_mapped(window)) {
            continue;
        }
        box->found = true;
        const char* title = gtk_window_get_title(GTK_WINDOW(window));
        box->gtkTitle = title != nullptr ? title : "";
        GdkWindow* gdkWindow = gtk_widget_get_window(window);
        char* name = nullptr;
        if (XFetchName(GDK_WINDOW_XDISPLAY(gdkWindow), GDK_WINDOW_XID(gdkWindow), &name) != 0 &&
            name != nullptr) {
            box->xName = name;
            XFree(name);
        }
        gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
    }
    const bool givenUp = !box->found && std::chrono::steady_clock::now() >= box->deadline;
    if (givenUp) {
        box->seen = describeTopLevels(windows);
        closeEveryDialog(windows);
    }
    g_list_free(windows);
    return box->found || givenUp ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

}  // namespace

TEST(UserMessageBox, ShowsItsCaptionInTheTitleBar) {
    closeAllTopLevelWindows();
    // "Message" is the toolkit's own default caption; "About Tarvo" is any other.
    for (const char* caption : {"Message", "About Tarvo"}) {
        SCOPED_TRACE(caption);
        ShownBox box;
        box.deadline = std::chrono::steady_clock::now() + 10s;
        const guint source = g_timeout_add(50, readTitleAndClose, &box);
        // Returns once the timer has closed the box, or has given up on it.
        UserMessage::show("Population Size Must Be a Multiple of 4!", caption, wxOK | wxCENTRE);
        if (!box.found && box.seen.empty()) {
            g_source_remove(source);
        }
        ASSERT_TRUE(box.found) << "no mapped message box was seen within 10 s; GTK's top-level "
                                  "windows then: "
                               << (box.seen.empty() ? "(the call returned at once)" : box.seen);
        EXPECT_EQ(box.gtkTitle, caption);
        EXPECT_EQ(box.xName, caption);
    }
}

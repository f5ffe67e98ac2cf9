// The real message box, as the user sees it: its title bar carries the caption it was given.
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
};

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
    g_list_free(windows);
    return box->found ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

}  // namespace

TEST(UserMessageBox, ShowsItsCaptionInTheTitleBar) {
    closeAllTopLevelWindows();
    // "Message" is the toolkit's own default caption; "About Tarvo" is any other.
    for (const char* caption : {"Message", "About Tarvo"}) {
        SCOPED_TRACE(caption);
        ShownBox box;
        const guint source = g_timeout_add(50, readTitleAndClose, &box);
        // Returns once the timer has closed the box.
        UserMessage::show("Population Size Must Be a Multiple of 4!", caption, wxOK | wxCENTRE);
        if (!box.found) {
            g_source_remove(source);
        }
        ASSERT_TRUE(box.found) << "no message box was shown";
        EXPECT_EQ(box.gtkTitle, caption);
        EXPECT_EQ(box.xName, caption);
    }
}

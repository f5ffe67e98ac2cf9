#include "app/FirstAllocation.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

// Under a window manager that reports frame extents, wxGTK realizes a window before showing it
// and, to keep GTK from laying it out at that point, marks it as 2 x 1 pixels wide. GTK keeps
// that size until the window manager's first configure, and the show lays the menu bar and the
// panel out in it: the menu bar's 25 pixels do not fit (a GTK critical), and the panel, 2 x 1,
// hands its children negative sizes. The window also lands at (0, 0). A real size from the start
// is replaced by the window manager's at the first configure, as the placeholder would be.
void presetFirstAllocation(wxTopLevelWindow* window) {
    auto* widget = static_cast<GtkWidget*>(window->GetHandle());
    if (widget == nullptr || gtk_widget_get_realized(widget)) {
        return;
    }
    const wxSize size = window->GetSize();
    GtkAllocation allocation = {0, 0, size.GetWidth(), size.GetHeight()};
    gtk_widget_set_allocation(widget, &allocation);
}

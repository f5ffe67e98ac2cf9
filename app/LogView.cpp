#include "app/LogView.h"

#include <gtk/gtk.h>
#include <wx/textctrl.h>

namespace {

// wxTextCtrl's own appending moves the cursor to the end, which scrolls the view there and drops
// the selection; so the text goes into the GTK buffer directly.
GtkTextView* textViewOf(wxTextCtrl* log) {
    GtkWidget* scrolled = static_cast<GtkWidget*>(log->GetHandle());
    return GTK_TEXT_VIEW(gtk_bin_get_child(GTK_BIN(scrolled)));
}

GtkAdjustment* verticalScrollOf(wxTextCtrl* log) {
    return gtk_scrolled_window_get_vadjustment(
        GTK_SCROLLED_WINDOW(static_cast<GtkWidget*>(log->GetHandle())));
}

bool atEnd(GtkAdjustment* scroll) {
    // Within a pixel: the adjustment's values are fractional.
    return gtk_adjustment_get_value(scroll) + gtk_adjustment_get_page_size(scroll) >=
           gtk_adjustment_get_upper(scroll) - 1.0;
}

// Whether the view follows new text is settled by where the view was last scrolled to, not by
// where it is when text arrives: GTK lays new lines out a few at a time, so the height of the
// text keeps growing after an append, and a view on its way to the end would look scrolled up.
constexpr const char* kFollowsKey = "tarvo-log-follows";
enum FollowState { UNSET = 0, FOLLOWS = 1, STAYS = 2 };

bool follows(GtkAdjustment* scroll) {
    return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(scroll), kFollowsKey)) == FOLLOWS;
}

void scrollToEnd(GtkAdjustment* scroll) {
    gtk_adjustment_set_value(
        scroll, gtk_adjustment_get_upper(scroll) - gtk_adjustment_get_page_size(scroll));
}

// The user (or the view following the text) scrolled.
void onScrolled(GtkAdjustment* scroll, gpointer) {
    g_object_set_data(G_OBJECT(scroll), kFollowsKey,
                      GINT_TO_POINTER(atEnd(scroll) ? FOLLOWS : STAYS));
}

// The text grew as GTK laid it out, or the view was resized.
void onResized(GtkAdjustment* scroll, gpointer) {
    if (follows(scroll)) {
        scrollToEnd(scroll);
    }
}

void watchScrolling(GtkAdjustment* scroll) {
    if (GPOINTER_TO_INT(g_object_get_data(G_OBJECT(scroll), kFollowsKey)) != UNSET) {
        return;
    }
    g_signal_connect(scroll, "value-changed", G_CALLBACK(onScrolled), nullptr);
    g_signal_connect(scroll, "changed", G_CALLBACK(onResized), nullptr);
    onScrolled(scroll, nullptr);
}

}  // namespace

namespace LogView {

void append(wxTextCtrl* log, const wxString& text) {
    if (text.empty()) {
        return;
    }
    GtkAdjustment* scroll = verticalScrollOf(log);
    watchScrolling(scroll);
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(textViewOf(log));
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer, &end);
    const wxScopedCharBuffer utf8 = text.utf8_str();
    gtk_text_buffer_insert(buffer, &end, utf8.data(), static_cast<gint>(utf8.length()));
    if (follows(scroll)) {
        scrollToEnd(scroll);
    }
}

}  // namespace LogView

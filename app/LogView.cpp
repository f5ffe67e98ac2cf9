#include "app/LogView.h"

#include <algorithm>
#include <climits>
#include <string>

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

GtkTextBuffer* bufferOf(wxTextCtrl* log) {
    return gtk_text_view_get_buffer(textViewOf(log));
}

std::string noteLine() {
    return std::string(LogView::kDroppedNote) + "\n";
}

bool startsWithNote(GtkTextBuffer* buffer, gint noteLength) {
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_start_iter(buffer, &start);
    gtk_text_buffer_get_iter_at_offset(buffer, &end, noteLength);
    gchar* head = gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
    const bool found = noteLine() == head;
    g_free(head);
    return found;
}

// Drops the oldest lines after the note (putting the note there first) until at most `limit`
// characters are left; a single line longer than that loses its beginning.
void keepNewest(GtkTextBuffer* buffer, std::size_t limit) {
    const gint count = gtk_text_buffer_get_char_count(buffer);
    const gint noteLength = static_cast<gint>(noteLine().size());
    const gint most = static_cast<gint>(std::min<std::size_t>(limit, INT_MAX));
    if (count <= most) {
        return;
    }
    const bool noted = startsWithNote(buffer, noteLength);
    const gint kept = std::max(most - noteLength, 0);
    GtkTextIter from;
    GtkTextIter to;
    gtk_text_buffer_get_iter_at_offset(buffer, &from, noted ? noteLength : 0);
    gtk_text_buffer_get_iter_at_offset(buffer, &to, count - kept);
    if (!gtk_text_iter_starts_line(&to)) {
        GtkTextIter nextLine = to;
        if (gtk_text_iter_forward_line(&nextLine)) {
            to = nextLine;
        }
    }
    gtk_text_buffer_delete(buffer, &from, &to);
    if (!noted) {
        gtk_text_buffer_get_start_iter(buffer, &from);
        gtk_text_buffer_insert(buffer, &from, noteLine().c_str(), noteLength);
    }
}

}  // namespace

namespace LogView {

const char kDroppedNote[] = "[... earlier output dropped ...]";

void append(wxTextCtrl* log, const wxString& text) {
    if (text.empty()) {
        return;
    }
    GtkAdjustment* scroll = verticalScrollOf(log);
    watchScrolling(scroll);
    GtkTextBuffer* buffer = bufferOf(log);
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer, &end);
    const wxScopedCharBuffer utf8 = text.utf8_str();
    gtk_text_buffer_insert(buffer, &end, utf8.data(), static_cast<gint>(utf8.length()));
    if (follows(scroll)) {
        scrollToEnd(scroll);
    }
}

void append(wxTextCtrl* log, const wxString& text, std::size_t limit) {
    append(log, text);
    keepNewest(bufferOf(log), limit);
}

void dropAll(wxTextCtrl* log) {
    const std::string note = noteLine();
    gtk_text_buffer_set_text(bufferOf(log), note.c_str(), static_cast<gint>(note.size()));
}

}  // namespace LogView

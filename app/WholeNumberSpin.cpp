#include "app/WholeNumberSpin.h"

#include <cctype>
#include <cstdlib>

#include <gtk/gtk.h>
#include <wx/spinctrl.h>

namespace {

GtkSpinButton* buttonOf(wxSpinCtrl* spin) {
    return GTK_SPIN_BUTTON(static_cast<GtkWidget*>(spin->GetHandle()));
}

// GTK asks this for the value of the text at every commit, and wx at every GetValue.
gint readText(GtkSpinButton* button, gdouble* value, gpointer) {
    long long parsed = 0;
    if (WholeNumberSpin::parse(gtk_entry_get_text(GTK_ENTRY(button)), parsed)) {
        *value = static_cast<gdouble>(parsed);
    } else {
        // The previous value; committing it shows it again.
        *value = gtk_adjustment_get_value(gtk_spin_button_get_adjustment(button));
    }
    return TRUE;
}

}  // namespace

namespace WholeNumberSpin {

void install(wxSpinCtrl* spin) {
    GtkSpinButton* button = buttonOf(spin);
    gtk_spin_button_set_numeric(button, FALSE);
    g_signal_connect(button, "input", G_CALLBACK(readText), nullptr);
}

void commitTypedText(wxSpinCtrl* spin) {
    gtk_spin_button_update(buttonOf(spin));
}

bool parse(const std::string& text, long long& value) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    std::size_t digits = begin;
    if (digits < end && (text[digits] == '+' || text[digits] == '-')) {
        ++digits;
    }
    if (digits == end) {
        return false;
    }
    for (std::size_t i = digits; i < end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    const std::string number = text.substr(begin, end - begin);
    // Out of range it answers the nearest end, which the control then clamps to its own range.
    value = std::strtoll(number.c_str(), nullptr, 10);
    return true;
}

}  // namespace WholeNumberSpin

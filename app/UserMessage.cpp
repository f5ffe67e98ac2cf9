#include "app/UserMessage.h"

#include <wx/msgdlg.h>

// Last: GTK's headers would clash with wx's above.
#include <gtk/gtk.h>

namespace {

UserMessage::Handler& installedHandler() {
    static UserMessage::Handler handler;
    return handler;
}

// wxGTK gives a message box no title when its caption is the toolkit's default, "Message" (GNOME's
// message boxes have none), and builds the GTK dialog only inside ShowModal. So the caption is set
// on the dialog as GTK realizes it, before the window manager sees the window.
gboolean setCaptionOnRealize(GSignalInvocationHint*, guint, const GValue* values,
                             gpointer caption) {
    gpointer realized = g_value_get_object(&values[0]);
    if (GTK_IS_MESSAGE_DIALOG(realized)) {
        gtk_window_set_title(GTK_WINDOW(realized), static_cast<const char*>(caption));
    }
    return TRUE;
}

void showMessageBox(const wxString& message, const wxString& caption, long style,
                    wxWindow* parent) {
    const wxScopedCharBuffer utf8Caption = caption.utf8_str();
    const guint realize = g_signal_lookup("realize", GTK_TYPE_WIDGET);
    const gulong hook = g_signal_add_emission_hook(realize, 0, setCaptionOnRealize,
                                                   const_cast<char*>(utf8Caption.data()), nullptr);
    wxMessageBox(message, caption, style, parent);
    g_signal_remove_emission_hook(realize, hook);
}

}  // namespace

void UserMessage::show(const wxString& message, const wxString& caption, long style,
                       wxWindow* parent) {
    if (installedHandler()) {
        installedHandler()(message, caption, style);
        return;
    }
    showMessageBox(message, caption, style, parent);
}

void UserMessage::setHandler(Handler handler) {
    installedHandler() = std::move(handler);
}

#include "app/UserMessage.h"

#include <wx/msgdlg.h>

namespace {

UserMessage::Handler& installedHandler() {
    static UserMessage::Handler handler;
    return handler;
}

}  // namespace

void UserMessage::show(const wxString& message, const wxString& caption, long style,
                       wxWindow* parent) {
    if (installedHandler()) {
        installedHandler()(message, caption, style);
        return;
    }
    wxMessageBox(message, caption, style, parent);
}

void UserMessage::setHandler(Handler handler) {
    installedHandler() = std::move(handler);
}

// Modal message boxes of the application go through here, so that a headless test can see the
// message instead of blocking on a dialog nobody will close.
#ifndef TARVO_APP_USERMESSAGE_H
#define TARVO_APP_USERMESSAGE_H

#include <functional>

#include <wx/string.h>

class wxWindow;

class UserMessage {
  public:
    using Handler =
        std::function<void(const wxString& message, const wxString& caption, long style)>;

    // Shows the message modally (wxMessageBox), or hands it to the installed handler.
    static void show(const wxString& message, const wxString& caption, long style,
                     wxWindow* parent = nullptr);

    // Replaces the message box; an empty handler brings it back. GUI thread only.
    static void setHandler(Handler handler);
};

#endif

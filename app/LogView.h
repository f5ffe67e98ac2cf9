// Appending to the log as a reader expects of a log: new text goes to the end without touching the
// cursor or a selection, and the view follows it only while it shows the end.
#ifndef TARVO_APP_LOGVIEW_H
#define TARVO_APP_LOGVIEW_H

#include <wx/string.h>

class wxTextCtrl;

namespace LogView {

// GUI thread; `log` is a multi-line text control.
void append(wxTextCtrl* log, const wxString& text);

}  // namespace LogView

#endif

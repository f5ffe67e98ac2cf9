// Appending to the log as a reader expects of a log: new text goes to the end without touching the
// cursor or a selection, and the view follows it only while it shows the end. A log that would
// grow past its limit loses its oldest lines, and one note in their place says so.
#ifndef TARVO_APP_LOGVIEW_H
#define TARVO_APP_LOGVIEW_H

#include <cstddef>

#include <wx/string.h>

class wxTextCtrl;

namespace LogView {

// The first line of a log whose oldest text was dropped.
extern const char kDroppedNote[];

// GUI thread; `log` is a multi-line text control.
void append(wxTextCtrl* log, const wxString& text);
// The same, then the oldest lines dropped while the log holds more than `limit` characters, the
// note first in their place.
void append(wxTextCtrl* log, const wxString& text, std::size_t limit);
// Leaves only the note: text that was never shown stands between what the log holds and what
// comes next.
void dropAll(wxTextCtrl* log);

}  // namespace LogView

#endif

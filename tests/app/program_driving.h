// Driving another program's main window as a user does: clicks that a busy program may drop, and
// its log copied out through the clipboard.
#ifndef TARVO_TESTS_APP_PROGRAM_DRIVING_H
#define TARVO_TESTS_APP_PROGRAM_DRIVING_H

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <wx/uiaction.h>
#include <wx/window.h>

#include "gui_test_support.h"
#include "program_process.h"

// Last: GTK's headers would clash with wx's above.
#include <gtk/gtk.h>

namespace guitest {

inline wxPoint centreOf(wxWindow* window) {
    const wxRect rect = window->GetScreenRect();
    return {rect.GetX() + rect.GetWidth() / 2, rect.GetY() + rect.GetHeight() / 2};
}

// Clicks at `point` until `done` holds, at most `attempts` times: a busy program may drop a click.
inline bool clickUntil(const wxPoint& point, const std::function<bool()>& done, int attempts) {
    wxUIActionSimulator user;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        user.MouseMove(point);
        pump(std::chrono::milliseconds(100));
        user.MouseClick();
        if (done()) {
            return true;
        }
    }
    return false;
}

// A training keeps one processor busy.
inline bool trainingRuns(pid_t pid) {
    const double before = processorSeconds(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return processorSeconds(pid) - before > 0.3;
}

// The text of another program's log, as a user copies it: a click into the log, Ctrl+A, Ctrl+C,
// and the clipboard read back.
class CopiedLog {
  public:
    explicit CopiedLog(const wxPoint& inside) : mInside(inside) {}

    std::string copy() {
        wxUIActionSimulator user;
        user.MouseMove(mInside);
        pump(std::chrono::milliseconds(50));
        user.MouseClick();
        user.Char('a', wxMOD_CONTROL);
        user.Char('c', wxMOD_CONTROL);
        pump(std::chrono::milliseconds(200));
        // Waits for the program's answer, handling the toolkit's events meanwhile.
        gchar* copied = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
        mText = copied != nullptr ? copied : "";
        g_free(copied);
        return mText;
    }
    // Copies until the log holds `line` as a line of its own, up to `timeout`.
    bool shows(const std::string& line, std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        do {
            if (("\n" + copy()).find("\n" + line + "\n") != std::string::npos) {
                return true;
            }
            pump(std::chrono::milliseconds(300));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
    // What the last copy got.
    const std::string& text() const { return mText; }

  private:
    wxPoint mInside;
    std::string mText;
};

}  // namespace guitest

#endif

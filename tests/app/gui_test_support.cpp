#include "gui_test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "app/MainFrame.h"
#include "app/MainPanel.h"
#include "app/TrainingThread.h"
#include "app/UserMessage.h"
#include "common/graphics/DisplayConnection.h"

// Last: their macros (None, Bool, ...) would clash with the headers above.
#include <X11/Xatom.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace guitest {

void pump(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    do {
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(2ms);
    } while (std::chrono::steady_clock::now() < end);
}

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        pump(5ms);
    }
    return true;
}

void closeAllTopLevelWindows() {
    for (wxWindow* window : wxTopLevelWindows) {
        window->Close(true);
    }
    pumpUntil([] { return wxTopLevelWindows.empty(); }, 5s);
}

MainFrame* openMainFrame() {
    closeAllTopLevelWindows();
    auto* frame = new MainFrame("Tarvo", wxPoint(50, 50), wxSize(500, 600));
    frame->Show(true);
    wxTheApp->SetTopWindow(frame);
    pumpUntil([frame] { return frame->IsShownOnScreen(); }, 5s);
    // Let the first size events and the window manager-less mapping settle.
    pump(200ms);
    return frame;
}

void closeMainFrameAndTraining(MainFrame* frame) {
    bool open = false;
    for (wxWindow* window : wxTopLevelWindows) {
        open = open || window == frame;
    }
    if (open) {
        frame->Close(true);
    }
    pumpUntil([] { return wxTopLevelWindows.empty(); }, 5s);
    EXPECT_TRUE(TrainingThread::stopAndWait(30s, 20ms)) << "a training thread did not end";
    // Deliveries already queued by the finished thread.
    pump(50ms);
}

void clickWithMouse(wxWindow* window) {
    wxUIActionSimulator simulator;
    const wxRect rect = window->GetScreenRect();
    simulator.MouseMove(rect.GetX() + rect.GetWidth() / 2, rect.GetY() + rect.GetHeight() / 2);
    pump(30ms);
    simulator.MouseClick();
    pump(60ms);
}

void postClick(wxButton* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

wxWindow* findByLabel(wxWindow* parent, const wxString& label) {
    for (wxWindow* child : parent->GetChildren()) {
        if (child->GetLabel() == label) {
            return child;
        }
        if (wxWindow* found = findByLabel(child, label)) {
            return found;
        }
    }
    return nullptr;
}

MessageRecorder::MessageRecorder() {
    UserMessage::setHandler([this](const wxString& text, const wxString& caption, long style) {
        mMessages.push_back({text, caption, style});
    });
}

MessageRecorder::~MessageRecorder() {
    UserMessage::setHandler(nullptr);
}

bool xWindowExists(const std::string& name) {
    // A separate client, so that a window vanishing during the query cannot upset this process's
    // own X connection.
    FILE* listing = popen("xwininfo -root -tree 2>/dev/null", "r");
    if (listing == nullptr) {
        return false;
    }
    const std::string quoted = "\"" + name + "\"";
    std::string text;
    char chunk[4096];
    std::size_t count = 0;
    while ((count = fread(chunk, 1, sizeof chunk, listing)) > 0) {
        text.append(chunk, count);
    }
    pclose(listing);
    return text.find(quoted) != std::string::npos;
}

namespace {

// A connection of its own, through the same retries as the program's window.
Display* openXDisplay() {
    std::string problem;
    Display* display = openX11Display(problem);
    if (display == nullptr) {
        ADD_FAILURE() << problem;
    }
    return display;
}

}  // namespace

unsigned long xWindowOf(wxWindow* topLevel) {
    GdkWindow* window = gtk_widget_get_window(static_cast<GtkWidget*>(topLevel->GetHandle()));
    return window != nullptr ? gdk_x11_window_get_xid(window) : 0;
}

long motifFunctions(wxWindow* topLevel) {
    Display* display = openXDisplay();
    if (display == nullptr) {
        return -1;
    }
    const Atom hintsAtom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long functions = -1;
    // flags, functions, decorations, input mode, status; functions count when flags has bit 0.
    if (XGetWindowProperty(display, xWindowOf(topLevel), hintsAtom, 0, 5, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32 && count >= 2) {
        const long* hints = reinterpret_cast<const long*>(data);
        functions = (hints[0] & 1) != 0 ? hints[1] : -1;
    }
    if (data != nullptr) {
        XFree(data);
    }
    XCloseDisplay(display);
    return functions;
}

void sendCloseRequest(wxWindow* topLevel) {
    Display* display = openXDisplay();
    ASSERT_NE(display, nullptr);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = xWindowOf(topLevel);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
}

namespace {

std::mutex gRecorderMutex;
GtkMessageRecorder* gRecorder = nullptr;

// GTK logs through GLib's structured log, which only a writer function sees; messages still go
// on to the default writer, so they are printed as before.
GLogWriterOutput recordAndWrite(GLogLevelFlags level, const GLogField* fields, gsize count,
                                gpointer data) {
    if ((level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0) {
        std::string domain;
        std::string message;
        for (gsize i = 0; i < count; ++i) {
            const std::string key = fields[i].key;
            if (fields[i].length < 0 && (key == "GLIB_DOMAIN" || key == "MESSAGE")) {
                (key == "MESSAGE" ? message : domain) = static_cast<const char*>(fields[i].value);
            }
        }
        std::lock_guard<std::mutex> lock(gRecorderMutex);
        if (gRecorder != nullptr && domain.rfind("Gtk", 0) == 0) {
            gRecorder->record(domain + ": " + message);
        }
    }
    return g_log_writer_default(level, fields, count, data);
}

}  // namespace

GtkMessageRecorder::GtkMessageRecorder() {
    // GLib takes one writer per process.
    static std::once_flag installed;
    std::call_once(installed, [] { g_log_set_writer_func(recordAndWrite, nullptr, nullptr); });
    std::lock_guard<std::mutex> lock(gRecorderMutex);
    gRecorder = this;
}

GtkMessageRecorder::~GtkMessageRecorder() {
    std::lock_guard<std::mutex> lock(gRecorderMutex);
    gRecorder = nullptr;
}

namespace {

// The window a window manager names on the root window as its own, while it runs.
bool windowManagerAnnounced() {
    Display* display = openXDisplay();
    if (display == nullptr) {
        return false;
    }
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool announced = false;
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr && count == 1) {
        // A stale property names a window that no longer exists.
        XWindowAttributes attributes;
        announced = XGetWindowAttributes(display, *reinterpret_cast<Window*>(data), &attributes);
    }
    if (data != nullptr) {
        XFree(data);
    }
    XCloseDisplay(display);
    return announced;
}

}  // namespace

std::vector<unsigned long> rootWindowProperties() {
    Display* display = openXDisplay();
    if (display == nullptr) {
        return {};
    }
    int count = 0;
    Atom* atoms = XListProperties(display, DefaultRootWindow(display), &count);
    std::vector<unsigned long> names(atoms, atoms + count);
    if (atoms != nullptr) {
        XFree(atoms);
    }
    XCloseDisplay(display);
    return names;
}

WindowManager::WindowManager() {
    if (windowManagerAnnounced()) {
        // One is there already (a test run under one); a second would not start.
        mRunning = true;
        return;
    }
    mRootProperties = rootWindowProperties();
    mPid = fork();
    if (mPid == 0) {
        // Ends with the test, whatever way the test ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execlp("openbox", "openbox", static_cast<char*>(nullptr));
        _exit(127);
    }
    mRunning =
        mPid > 0 && pumpUntil(
                        [this] {
                            int status = 0;
                            return waitpid(mPid, &status, WNOHANG) == 0 && windowManagerAnnounced();
                        },
                        10s);
    // It manages the windows already open; let it finish before new ones come.
    pump(200ms);
}

WindowManager::~WindowManager() {
    if (mPid <= 0) {
        return;
    }
    kill(mPid, SIGTERM);
    int status = 0;
    waitpid(mPid, &status, 0);
    // Openbox leaves its properties on the root window, among them the check window it names as
    // its own, which is gone now; SDL reads that window and ends the program on the X error. A
    // server that does not reset between tests keeps them, so they go with the window manager.
    if (Display* display = openXDisplay()) {
        for (const Atom name : rootWindowProperties()) {
            if (std::find(mRootProperties.begin(), mRootProperties.end(), name) ==
                mRootProperties.end()) {
                XDeleteProperty(display, DefaultRootWindow(display), name);
            }
        }
        XCloseDisplay(display);
    }
    pump(100ms);
}

int runToEnd(const std::vector<std::string>& command, std::string& output,
             std::chrono::seconds timeout) {
    int pipeEnds[2];
    if (command.empty() || pipe(pipeEnds) != 0) {
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::vector<char*> arguments;
        for (const std::string& argument : command) {
            arguments.push_back(const_cast<char*>(argument.c_str()));
        }
        arguments.push_back(nullptr);
        execv(arguments[0], arguments.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    const auto end = std::chrono::steady_clock::now() + timeout;
    int result = -1;
    while (true) {
        char chunk[4096];
        ssize_t count = 0;
        while ((count = read(pipeEnds[0], chunk, sizeof chunk)) > 0) {
            output.append(chunk, static_cast<std::size_t>(count));
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            while ((count = read(pipeEnds[0], chunk, sizeof chunk)) > 0) {
                output.append(chunk, static_cast<std::size_t>(count));
            }
            result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() >= end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(20ms);
    }
    close(pipeEnds[0]);
    return result;
}

std::vector<std::string> gtkComplaints(const std::string& output) {
    std::vector<std::string> found;
    std::size_t begin = 0;
    while (begin < output.size()) {
        std::size_t end = output.find('\n', begin);
        if (end == std::string::npos) {
            end = output.size();
        }
        const std::string line = output.substr(begin, end - begin);
        if (line.find("Gtk-CRITICAL") != std::string::npos ||
            line.find("Gtk-WARNING") != std::string::npos) {
            found.push_back(line);
        }
        begin = end + 1;
    }
    return found;
}

std::string repositoryRoot() {
    return TARVO_SOURCE_DIR;
}

std::vector<std::string> logLines(MainPanel* panel) {
    const std::string text = panel->getLog()->GetValue().utf8_string();
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

}  // namespace guitest

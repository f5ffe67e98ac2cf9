#include "gtk_messages.h"

#include <mutex>

// Last: its macros would clash with the headers above.
#include <gtk/gtk.h>

namespace guitest {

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

}  // namespace guitest

// The criticals and warnings GTK prints: recorded in this process, or found in another's output.
#ifndef TARVO_TESTS_APP_GTK_MESSAGES_H
#define TARVO_TESTS_APP_GTK_MESSAGES_H

#include <string>
#include <vector>

namespace guitest {

// Records the critical and warning messages GTK logs while it exists (they are printed as well).
// One at a time.
class GtkMessageRecorder {
  public:
    GtkMessageRecorder();
    ~GtkMessageRecorder();
    GtkMessageRecorder(const GtkMessageRecorder&) = delete;
    GtkMessageRecorder& operator=(const GtkMessageRecorder&) = delete;
    const std::vector<std::string>& messages() const { return mMessages; }
    void record(const std::string& message) { mMessages.push_back(message); }

  private:
    std::vector<std::string> mMessages;
};

// The lines of `output` that are GTK criticals or warnings.
std::vector<std::string> gtkComplaints(const std::string& output);

}  // namespace guitest

#endif

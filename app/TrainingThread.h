// The worker thread of one training. It runs the whole training through the training driver, tells
// the listeners when it starts and ends, and deletes itself. The GUI thread never joins it; the
// process waits for it only at exit (see waitUntilNoneRunning).
#ifndef TARVO_APP_TRAININGTHREAD_H
#define TARVO_APP_TRAININGTHREAD_H

#include <chrono>

#include <wx/thread.h>

class TrainingThread : public wxThread {
  public:
    TrainingThread();
    ~TrainingThread() override;

    // Creates and runs a new detached training thread; false when the system refused one.
    static bool start();

    // Training threads that exist: created and not yet deleted after their body returned.
    static int runningCount();

    // Waits until no training thread is left, asking the driver to stop every `pollInterval`
    // (a training that was still starting up had no fitness function to stop at the first
    // request). False when threads were still running after `timeout`.
    static bool stopAndWait(std::chrono::milliseconds timeout,
                            std::chrono::milliseconds pollInterval);

  protected:
    ExitCode Entry() override;
};

#endif

// The worker thread of one training. It runs the whole training through the training driver, tells
// the listeners when it starts and ends, and deletes itself. The GUI thread never joins it; the
// process waits for it only at exit (see stopAndWait).
#ifndef TARVO_APP_TRAININGTHREAD_H
#define TARVO_APP_TRAININGTHREAD_H

#include <chrono>

class TrainingThread {
  public:
    TrainingThread();
    ~TrainingThread();

    TrainingThread(const TrainingThread&) = delete;
    TrainingThread& operator=(const TrainingThread&) = delete;

    // Starts a new detached training thread, which owns and deletes its TrainingThread once the
    // body has returned; false when the system refused a thread.
    static bool start();

    // Training threads that exist: started and not yet deleted after their body returned.
    static int runningCount();

    // Waits until no training thread is left, asking the driver to stop every `pollInterval`
    // (a training that was still starting up had no fitness function to stop at the first
    // request). False when threads were still running after `timeout`.
    static bool stopAndWait(std::chrono::milliseconds timeout,
                            std::chrono::milliseconds pollInterval);

  private:
    // The thread body; always 0.
    int Entry();
};

#endif

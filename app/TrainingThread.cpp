#include "app/TrainingThread.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "training/EvolutionController.h"
#include "training/EvolutionListener.h"

namespace {

std::mutex gRunningMutex;
std::condition_variable gNoneRunning;
int gRunning = 0;

void finishOne() {
    std::lock_guard<std::mutex> lock(gRunningMutex);
    --gRunning;
    gNoneRunning.notify_all();
}

}  // namespace

// Counted from construction to destruction: the toolkit deletes a detached thread's object on that
// thread once its body has returned, which is as late as the count can follow it.
TrainingThread::TrainingThread() : wxThread(wxTHREAD_DETACHED) {
    std::lock_guard<std::mutex> lock(gRunningMutex);
    ++gRunning;
}

TrainingThread::~TrainingThread() {
    finishOne();
}

bool TrainingThread::start() {
    auto* thread = new TrainingThread;
    // A detached thread that never ran is not deleted by the toolkit.
    if (thread->Create(0) != wxTHREAD_NO_ERROR || thread->Run() != wxTHREAD_NO_ERROR) {
        delete thread;
        return false;
    }
    return true;
}

int TrainingThread::runningCount() {
    std::lock_guard<std::mutex> lock(gRunningMutex);
    return gRunning;
}

bool TrainingThread::stopAndWait(std::chrono::milliseconds timeout,
                                 std::chrono::milliseconds pollInterval) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock<std::mutex> lock(gRunningMutex);
    while (gRunning > 0) {
        lock.unlock();
        EvolutionController::getInstance()->requestStop();
        lock.lock();
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return false;
        }
        gNoneRunning.wait_for(
            lock, std::min<std::chrono::steady_clock::duration>(pollInterval, deadline - now));
    }
    return true;
}

wxThread::ExitCode TrainingThread::Entry() {
    EvolutionController::getInstance()->setTraining(1);
    EvolutionController::getInstance()->notifyListeners(NOTIFY_STARTED, MODE_TRAINING);
    EvolutionController::getInstance()->runExperiment();
    EvolutionController::getInstance()->setTraining(0);
    EvolutionController::getInstance()->notifyListeners(NOTIFY_FINISHED, MODE_TRAINING);
    return 0;
}

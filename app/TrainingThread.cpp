/*
 * Keeps a mutex-guarded count of live training threads: each TrainingThread raises it in its
 * constructor and lowers it in its destructor, which wakes every waiter. start gives a new
 * instance to a detached thread that runs Entry and then deletes it, so the count falls only after
 * the body returns. stopAndWait asks the driver to stop again and again until the count reaches
 * zero or its deadline passes.
 */
#include "app/TrainingThread.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "training/EvolutionController.h"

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

// Counted from construction to destruction, which the thread itself does after its body.
TrainingThread::TrainingThread() {
    std::lock_guard<std::mutex> lock(gRunningMutex);
    ++gRunning;
}

TrainingThread::~TrainingThread() {
    finishOne();
}

bool TrainingThread::start() {
    // Made before the thread, so the count rises at once; if the thread constructor throws, the
    // lambda holding this pointer is destroyed, and the destructor takes the count back down.
    auto training = std::make_unique<TrainingThread>();
    try {
        // The training touches nothing of the toolkit, so a plain thread serves; the library
        // reports a refused thread only by throwing.
        std::thread worker([training = std::move(training)]() mutable {
            training->Entry();
            training.reset();
        });
        worker.detach();
    } catch (const std::system_error&) {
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
        // Released around requestStop, so a finishing thread can take the lock in its destructor
        // meanwhile.
        lock.unlock();
        EvolutionController::getInstance()->requestStop();
        lock.lock();
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return false;
        }
        // Each wait lasts at most one interval and never past the deadline: with a 1000 ms timeout
        // and a 100 ms interval, the stop is asked for about ten times.
        gNoneRunning.wait_for(
            lock, std::min<std::chrono::steady_clock::duration>(pollInterval, deadline - now));
    }
    return true;
}

int TrainingThread::Entry() {
    EvolutionController::getInstance()->runAnnouncedExperiment();
    return 0;
}

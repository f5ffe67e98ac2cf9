// Runs whole trainings the way the application's training thread does, on a thread of their own,
// and records what they print and notify.
#ifndef TARVO_TESTS_TRAINING_TRAINING_TEST_SUPPORT_H
#define TARVO_TESTS_TRAINING_TRAINING_TEST_SUPPORT_H

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "training/ExperimentParameters.h"

namespace training_test {

struct TrainingRecord {
    std::string output;
    // (type, value) in delivery order.
    std::vector<std::pair<int, int>> notifications;

    std::vector<std::string> lines() const;
    std::vector<int> progressValues() const;
};

// Called for every notification on the delivering thread, after it was recorded.
using NotificationHook = std::function<void(int type, int value)>;

// A scratch folder that is removed again with the object.
class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return mPath; }
    // Copies the repository's default parameter file and start genome into the folder.
    void copyDefaults() const;
    void copyFile(const std::string& from, const std::string& relativeTo) const;
    void writeFile(const std::string& relativePath, const std::string& text) const;

  private:
    std::string mPath;
};

ExperimentParameters smallTraining(int numRuns, int generationsPerRun, int populationSize);

// Sets the training flag, announces the start, runs the experiment, clears the flag and announces
// the end, on a new thread, with the controller looking for its files in workingDirectory.
TrainingRecord runTraining(const ExperimentParameters& parameters,
                           const std::string& workingDirectory, NotificationHook hook = {});

// Lines that start with prefix.
std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines,
                                           const std::string& prefix);

}  // namespace training_test

#endif

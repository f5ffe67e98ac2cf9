/*
 * Gives training tests a scratch folder, made with mkdtemp and given a genes subfolder, that is
 * deleted with its object, and a way to run a whole experiment on the singleton controller.
 * runTraining attaches a recording listener, sends std::cout into a string, runs the experiment on
 * a worker thread and joins it, then restores std::cout and detaches the listener. The returned
 * record can be split into output lines or filtered for progress values.
 */
#include "training_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "training/EvolutionController.h"
#include "training/EvolutionListener.h"

namespace training_test {

namespace fs = std::filesystem;

std::vector<std::string> TrainingRecord::lines() const {
    std::vector<std::string> result;
    std::istringstream in(output);
    std::string line;
    // getline strips each newline, so output ending in a newline adds no empty last line.
    while (std::getline(in, line)) {
        result.push_back(line);
    }
    return result;
}

std::vector<int> TrainingRecord::progressValues() const {
    std::vector<int> values;
    for (const auto& [type, value] : notifications) {
        if (type == NOTIFY_PROGRESS) {
            values.push_back(value);
        }
    }
    return values;
}

ScratchDirectory::ScratchDirectory() {
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs the writable buffer of pattern.
    std::string pattern = (fs::temp_directory_path() / "tarvo-training-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    // On failure EXPECT only records the error, and construction goes on with the unreplaced
    // pattern as the path.
    EXPECT_NE(made, nullptr);
    mPath = pattern;
    fs::create_directories(fs::path(mPath) / "genes");
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(mPath, ignored);
}

void ScratchDirectory::copyDefaults() const {
    copyFile(std::string(TARVO_SOURCE_DIR) + "/tarvo_params.ne", "tarvo_params.ne");
    copyFile(std::string(TARVO_SOURCE_DIR) + "/genes/tarvo_start_genes", "genes/tarvo_start_genes");
}

void ScratchDirectory::copyFile(const std::string& from, const std::string& relativeTo) const {
    fs::copy_file(from, fs::path(mPath) / relativeTo, fs::copy_options::overwrite_existing);
}

void ScratchDirectory::writeFile(const std::string& relativePath, const std::string& text) const {
    std::ofstream out(fs::path(mPath) / relativePath, std::ios::trunc);
    out << text;
}

ExperimentParameters smallTraining(int numRuns, int generationsPerRun, int populationSize) {
    ExperimentParameters parameters;
    parameters.fitnessType = FITNESS_STANDING;
    parameters.numRuns = numRuns;
    parameters.generationsPerRun = generationsPerRun;
    parameters.populationSize = populationSize;
    return parameters;
}

namespace {

class RecordingListener : public EvolutionListener {
  public:
    RecordingListener(TrainingRecord& record, NotificationHook hook)
        : mRecord(record), mHook(std::move(hook)) {}

    void onNotification(int type, int value) override {
        {
            std::lock_guard<std::mutex> guard(mLock);
            mRecord.notifications.emplace_back(type, value);
        }
        // The hook runs outside the lock, after the pair is stored.
        if (mHook) {
            mHook(type, value);
        }
    }

  private:
    TrainingRecord& mRecord;
    NotificationHook mHook;
    std::mutex mLock;
};

}  // namespace

TrainingRecord runTraining(const ExperimentParameters& parameters,
                           const std::string& workingDirectory, NotificationHook hook) {
    TrainingRecord record;
    RecordingListener listener(record, std::move(hook));
    EvolutionController* controller = EvolutionController::getInstance();
    controller->setWorkingDirectory(workingDirectory);
    controller->setExperimentParameters(parameters);
    controller->addListener(&listener);

    std::ostringstream captured;
    // Output from every thread goes to captured until the join, and only then is the original
    // buffer restored.
    std::streambuf* original = std::cout.rdbuf(captured.rdbuf());
    std::thread worker([controller] { controller->runAnnouncedExperiment(); });
    worker.join();
    std::cout.rdbuf(original);

    // The listener is a local, so it is taken off the shared controller before it is destroyed;
    // the empty working directory resets the singleton for later tests.
    controller->removeListener(&listener);
    controller->setWorkingDirectory("");
    record.output = captured.str();
    return record;
}

std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines,
                                           const std::string& prefix) {
    std::vector<std::string> result;
    for (const std::string& line : lines) {
        // rfind starting at 0 matches only at the line's start; an empty prefix matches every
        // line.
        if (line.rfind(prefix, 0) == 0) {
            result.push_back(line);
        }
    }
    return result;
}

}  // namespace training_test

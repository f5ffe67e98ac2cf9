// The parameter file is read once: the engine takes the text that was checked, so an edit saved
// after the check cannot train values that no check has seen.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "neat/neat_params.h"
#include "training/EvolutionController.h"
#include "training_test_support.h"

namespace {

using training_test::ScratchDirectory;
using training_test::smallTraining;

const char kReadingLine[] = "Reading NEAT parameters from file: ";

// Collects what is written to it; once the engine has printed that it reads the parameter file,
// which it prints after its open and before its first read, the file is saved with other text.
class EditingOutput : public std::stringbuf {
  public:
    EditingOutput(std::string path, std::string edited)
        : mPath(std::move(path)), mEdited(std::move(edited)) {}
    bool edited() const { return mDone; }

  protected:
    int sync() override {
        if (!mDone && str().find(kReadingLine) != std::string::npos) {
            // In place, as an editor that saves over the file does.
            std::ofstream file(mPath, std::ios::trunc);
            file << mEdited;
            mDone = true;
        }
        return 0;
    }

  private:
    std::string mPath;
    std::string mEdited;
    bool mDone = false;
};

std::string defaultParameters() {
    std::ifstream file(std::string(TARVO_SOURCE_DIR) + "/tarvo_params.ne");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(ParameterFileReadOnce, AnEditSavedAfterTheCheckIsNotTrained) {
    ScratchDirectory directory;
    directory.copyDefaults();
    // Values that nothing uses, so that the training is the default one.
    const std::string checked =
        replaced(replaced(defaultParameters(), "reserved_param_3 0.0", "reserved_param_3 0.125"),
                 "reserved_param_6 0.0", "reserved_param_6 0.5");
    // A number the check would take, then a word it would refuse, after which the engine's
    // reader would keep every later value as it was.
    const std::string edited =
        replaced(replaced(checked, "reserved_param_3 0.125", "reserved_param_3 7.0"),
                 "reserved_param_6 0.5", "reserved_param_6 unchecked");
    directory.writeFile("tarvo_params.ne", checked);
    const std::string path = directory.path() + "/tarvo_params.ne";
    // Made first: its making resets the parameters.
    EvolutionController* controller = EvolutionController::getInstance();
    reserved_param_3 = -1.0;
    reserved_param_6 = -1.0;
    stagnation_age = -1;

    controller->setWorkingDirectory(directory.path());
    controller->setExperimentParameters(smallTraining(1, 0, 2));
    EditingOutput output(path, edited);
    std::streambuf* original = std::cout.rdbuf(&output);
    std::thread worker([controller] { controller->runAnnouncedExperiment(); });
    worker.join();
    std::cout.rdbuf(original);
    controller->setWorkingDirectory("");

    ASSERT_TRUE(output.edited()) << output.str();
    EXPECT_NE(output.str().find(std::string("\n") + kReadingLine + path + "\n"), std::string::npos)
        << output.str();
    EXPECT_EQ(reserved_param_3, 0.125);
    EXPECT_EQ(reserved_param_6, 0.5);
    EXPECT_EQ(stagnation_age, 15);
}

}  // namespace

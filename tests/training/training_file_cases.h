// The fixtures and start-genome edits that the training files' tests share: broken files named by
// their fixture, and the repository's start genome with whole lines replaced. The parameterised
// tests stand each in one file and are instantiated in the files of the jobs they check.
#ifndef TARVO_TESTS_TRAINING_TRAINING_FILE_CASES_H
#define TARVO_TESTS_TRAINING_TRAINING_FILE_CASES_H

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

#include "training_test_support.h"

namespace training_files_test {

using training_test::linesStartingWith;
using training_test::NotificationHook;
using training_test::runTraining;
using training_test::ScratchDirectory;
using training_test::smallTraining;
using training_test::TrainingRecord;

inline const std::string DATA = std::string(TARVO_TEST_DATA) + "/training/";

// The default files in directory, with the fixtures named in their place (null: the default).
inline void copyFilesWith(ScratchDirectory& directory, const char* parameterFixture,
                          const char* genomeFixture) {
    directory.copyDefaults();
    if (parameterFixture != nullptr) {
        directory.copyFile(DATA + parameterFixture, "tarvo_params.ne");
    }
    if (genomeFixture != nullptr) {
        directory.copyFile(DATA + genomeFixture, "genes/tarvo_start_genes");
    }
}

struct BrokenFileCase {
    const char* name;
    const char* parameterFixture;  // null: the default file; "": no file at all
    const char* genomeFixture;
    const char* expectedError;
};

inline void PrintTo(const BrokenFileCase& c, std::ostream* out) {
    *out << c.name;
}

class BrokenFileTest : public ::testing::TestWithParam<BrokenFileCase> {};

// The repository's start genome with whole lines replaced, by their numbers; an empty
// replacement deletes the line.
inline std::string editedStartGenome(const std::map<int, std::string>& replacements) {
    std::ifstream file(std::string(TARVO_SOURCE_DIR) + "/genes/tarvo_start_genes");
    std::ostringstream text;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        const auto replacement = replacements.find(number);
        if (replacement == replacements.end()) {
            text << line << "\n";
        } else if (!replacement->second.empty()) {
            text << replacement->second << "\n";
        }
    }
    return text.str();
}

// Replacements that delete the lines from first to last, every step-th.
inline std::map<int, std::string> deletedLines(int first, int last, int step) {
    std::map<int, std::string> deleted;
    for (int line = first; line <= last; line += step) {
        deleted[line] = "";
    }
    return deleted;
}

// The repository's start genome has the trait on line 2, node k (1 to 15 sensors, 16 to 26
// outputs) on line k + 2, and the gene with innovation number i (from sensor (i - 1) % 15 + 1 to
// output (i - 1) / 15 + 16) on line i + 28.
constexpr int kFirstGeneLine = 29;
constexpr int kLastGeneLine = 193;

struct EditedGenomeCase {
    const char* name;
    std::map<int, std::string> replacements;
    std::string expectedError;
};

inline void PrintTo(const EditedGenomeCase& c, std::ostream* out) {
    *out << c.name;
}

class EditedStartGenomeTest : public ::testing::TestWithParam<EditedGenomeCase> {};

}  // namespace training_files_test

#endif

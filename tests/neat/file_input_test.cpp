// The engine's file readers given no file (a directory or a FIFO where the file should be),
// files of control bytes and broken UTF-8, and paths of control bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "neat/Genome.h"
#include "neat/Organism.h"
#include "neat/Population.h"
#include "neat/neat_params.h"
#include "neat_test_support.h"
#include "tests/support/printable_output.h"
#include "tests/support/special_files.h"

namespace {

using special_files::Kind;
using special_files::SpecialFile;

std::vector<double> parameterValues() {
    std::vector<double> values;
    for (const double* p : neat_double_params)
        values.push_back(*p);
    for (const int* p : neat_int_params)
        values.push_back(*p);
    return values;
}

class NoFile : public ::testing::TestWithParam<Kind> {
  protected:
    std::string scratch(const std::string& name) const {
        return special_files::scratchFolder() + "/no_file_" + name + "_" +
               special_files::kindName(GetParam());
    }
};

// The reader prints its line and changes nothing, as for a missing file, instead of waiting for a
// writer of the FIFO.
TEST_P(NoFile, ParameterFileChangesNothing) {
    reset_neat_parameters();
    const std::string full = neat_test::data_path("params_full.ne");
    {
        neat_test::CoutCapture quiet;
        read_neat_parameters(full.c_str());
    }
    const std::vector<double> before = parameterValues();
    const SpecialFile special(GetParam(), scratch("params"));
    ASSERT_TRUE(special.made());

    neat_test::CoutCapture capture;
    read_neat_parameters(special.path().c_str());

    EXPECT_EQ(capture.text(), "Reading NEAT parameters from file: " + special.path() + "\n");
    EXPECT_EQ(parameterValues(), before);
    EXPECT_FALSE(special.readerWasReleased());
    reset_neat_parameters();
}

TEST_P(NoFile, PopulationFileCannotBeOpened) {
    const SpecialFile special(GetParam(), scratch("population"));
    ASSERT_TRUE(special.made());

    testing::internal::CaptureStderr();
    Population population(special.path().c_str());

    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Can't open " + special.path() + " for input\n");
    EXPECT_TRUE(population.organisms.empty());
    EXPECT_FALSE(special.readerWasReleased());
}

INSTANTIATE_TEST_SUITE_P(Kinds, NoFile, ::testing::Values(Kind::kDirectory, Kind::kFifo),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return special_files::kindName(info.param);
                         });

const char kBetweenGenomes[] = "between \\x1b[2J genomes \\xff \n";
const char kInsideGenome[] = "inside \\x07\\x7f K\xc3\xa4rki \\xc0\\xaf \n";

// Comment words are echoed escaped: control bytes, DEL and ill-formed UTF-8 as \xNN, printable
// UTF-8 as it is.
TEST(ControlBytes, CommentsOfAPopulationFileAreEscaped) {
    neat_test::CoutCapture capture;
    Population population(neat_test::data_path("control_bytes_comments.pop").c_str());

    EXPECT_EQ(capture.text(), std::string(kBetweenGenomes) + kInsideGenome);
    EXPECT_EQ(printable_output::problemIn(capture.text()), "");
    EXPECT_EQ(population.organisms.size(), 1u);
}

TEST(ControlBytes, CommentsOfAGenomeAreEscaped) {
    std::ifstream in(neat_test::data_path("control_bytes_comments.pop"));
    std::string word;
    while (in >> word && word != "genomestart") {
    }
    int id = 0;
    ASSERT_TRUE(in >> id);

    neat_test::CoutCapture capture;
    const Genome genome(id, in);

    EXPECT_EQ(capture.text(), kInsideGenome);
    EXPECT_TRUE(genome.is_complete());
}

// A folder name may hold any byte; the messages that name a file show it escaped, as the text of
// files is.
TEST(ControlBytes, PathsInMessagesAreEscaped) {
    const std::string raw = "\x1b[2J\x07\xff";
    const std::string shown = "\\x1b[2J\\x07\\xff";
    const std::string scratch = special_files::scratchFolder() + "/path_messages_";
    // A folder that does not exist, a file that cannot take what is written to it, and a
    // population file whose only genome ends early.
    const std::string missing = scratch + "gone" + raw + "/file";
    const std::string full = scratch + "full" + raw;
    const std::string truncated = scratch + "truncated" + raw;
    std::remove(full.c_str());
    ASSERT_EQ(symlink("/dev/full", full.c_str()), 0);
    std::ofstream(truncated) << "genomestart 1\ntrait 1 0 0 0 0 0 0 0 0\n";
    Population* one = nullptr;
    {
        neat_test::CoutCapture quiet;
        one = new Population(neat_test::data_path("control_bytes_comments.pop").c_str());
    }
    ASSERT_EQ(one->organisms.size(), 1u);

    struct Case {
        const char* what;
        std::function<void()> act;
        std::string line;
    };
    const Case cases[] = {
        {"parameter file", [&] { read_neat_parameters(missing.c_str()); },
         "Reading NEAT parameters from file: " + scratch + "gone" + shown + "/file"},
        {"population file", [&] { Population population(missing.c_str()); },
         "Can't open " + scratch + "gone" + shown + "/file for input"},
        {"incomplete genome", [&] { Population population(truncated.c_str()); },
         "Skipping incomplete genome 1 in " + scratch + "truncated" + shown},
        {"genomes file", [&] { one->write_genomes(missing.c_str()); },
         "Can't open " + scratch + "gone" + shown + "/file for output"},
        {"species file", [&] { one->write_species(missing.c_str()); },
         "Can't open " + scratch + "gone" + shown + "/file for output"},
        {"full disk", [&] { one->write_genomes(full.c_str()); },
         "ERROR: could not write " + scratch + "full" + shown},
        {"genome file", [&] { one->organisms[0]->genome->write_to_file(missing.c_str()); },
         "ERROR: cannot open " + scratch + "gone" + shown + "/file for writing"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        std::string said;
        {
            neat_test::CoutCapture capture;
            c.act();
            said = capture.text();
        }
        said += testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.line + "\n"), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(printable_output::problemIn(said), "") << c.what;
    }
    delete one;
    reset_neat_parameters();
    std::remove(full.c_str());
    std::remove(truncated.c_str());
}

}  // namespace

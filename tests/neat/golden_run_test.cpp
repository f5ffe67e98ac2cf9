// Whole trainings from a fixed seed compared with the record of an earlier build: the console
// report, every organism's fitness and the genomes written after the last epoch. Any change to the
// order of the random draws, to an operator or to the report shows up here, so speed work on the
// engine can be checked against the behaviour it must keep.
//
// After a deliberate change of behaviour, rewrite the records with TARVO_WRITE_GOLDEN=1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "evolution_test_support.h"
#include "neat/Population.h"
#include "neat_test_support.h"

namespace {

struct GoldenCase {
    const char* name;
    void (*configure)();
    int sensors;
    int outputs;
    int size;
    int epochs;
};

void growing() {
    evolution_test::use_training_parameters(80);
    p_add_node = 0.06;
    p_add_link = 0.12;
    p_recurrent_only = 0.2;
}

void stealing() {
    evolution_test::use_training_parameters(96);
    p_add_node = 0.04;
    p_add_link = 0.1;
    p_mate_single_point = 0.3;
    p_interspecies_mate = 0.05;
    babies_stolen = 12;
    stagnation_age = 4;
    compat_thresh = 1.5;
}

// The outputs' activations for fixed inputs, scored against fixed targets.
double fitness_of(Organism& organism) {
    Network* network = organism.network;
    std::vector<double> inputs(network->inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i)
        inputs[i] = (static_cast<int>(i) % 3 - 1) * 0.5;
    network->load_sensor_values(inputs.data());
    network->activate();
    double error = 0.0;
    for (std::size_t i = 0; i < network->outputs.size(); ++i) {
        const double d = network->outputs[i]->activation - (i % 2 ? 0.5 : -0.5);
        error += d * d;
    }
    return 100.0 / (1.0 + error);
}

std::string run(const GoldenCase& c, const evolution_test::ScratchFile& file) {
    c.configure();
    evolution_test::restart_random(1);
    std::unique_ptr<Genome> start(evolution_test::fully_connected(0, c.sensors, c.outputs));
    std::ostringstream fitnesses;
    fitnesses << std::setprecision(17);
    std::string console;
    {
        neat_test::CoutCapture capture;
        Population population(start.get(), c.size);
        for (int generation = 1; generation <= c.epochs; ++generation) {
            fitnesses << "generation " << generation << ":";
            for (Organism* organism : population.organisms) {
                organism->fitness = fitness_of(*organism);
                fitnesses << ' ' << organism->fitness;
            }
            fitnesses << '\n';
            population.epoch(generation);
        }
        population.write_genomes(file.path());
        console = capture.text();
    }
    return "--- console\n" + console + "--- fitness\n" + fitnesses.str() + "--- genomes\n" +
           neat_test::file_contents(file.path());
}

class GoldenRun : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenRun, MatchesTheRecordedTraining) {
    const GoldenCase& c = GetParam();
    evolution_test::ScratchFile file(std::string("golden_") + c.name);
    const std::string actual = run(c, file);
    const std::string record = neat_test::data_path(std::string("golden/") + c.name + ".txt");
    if (std::getenv("TARVO_WRITE_GOLDEN") != nullptr) {
        std::ofstream(record, std::ios::binary) << actual;
        GTEST_SKIP() << "record rewritten: " << record;
    }
    const std::string expected = neat_test::file_contents(record);
    ASSERT_FALSE(expected.empty()) << "no record at " << record;
    if (actual == expected)
        return;
    // Point at the first difference; the whole text is too long for the log.
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    const std::size_t line = std::count(expected.begin(), expected.begin() + at, '\n') + 1;
    const std::size_t from =
        expected.rfind('\n', at) == std::string::npos ? 0 : expected.rfind('\n', at) + 1;
    ADD_FAILURE() << "differs from " << record << " at line " << line
                  << "\nexpected: " << expected.substr(from, expected.find('\n', at) - from)
                  << "\nactual:   " << actual.substr(from, actual.find('\n', at) - from);
}

INSTANTIATE_TEST_SUITE_P(Trainings, GoldenRun,
                         ::testing::Values(GoldenCase{"growing", growing, 6, 4, 80, 30},
                                           GoldenCase{"stealing", stealing, 6, 3, 96, 30}),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

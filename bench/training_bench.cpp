// Fast-mode evaluation speed against the bare simulation it drives, and a default training that
// shows the learning: the best fitness of a 64-organism population over its first 20 generations.
//
//   BM_BareOdeStep            ODE world step alone (the figure without brain), steps per second
//   BM_BareEvaluationSteps    the same steps an evaluation takes, with the brain, without the loop
//   BM_FastModeEvaluation     StandingFitnessFunction::evaluate: organisms and steps per second
//   BM_DefaultTrainingLearns  best fitness of generations 0 and 19 of the default training
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/first_generation.h"
#include "common/Ode/ODEHuman.h"
#include "common/Ode/Scene.h"
#include "neat/Genome.h"
#include "neat/Organism.h"
#include "neat/Population.h"
#include "training/EvolutionController.h"
#include "training/StandingFitnessFunction.h"

namespace {

const Vector3 START(0.0f, 6.11f, 0.0f);

void BM_BareOdeStep(benchmark::State& state) {
    StandingFitnessFunction fitness;
    Scene* scene = Scene::getInstance();
    int step = 0;
    for (auto _ : state) {
        scene->step();
        if (++step == 528) {
            step = 0;
            fitness.getHuman()->resetPose(START);
        }
    }
    state.counters["steps_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareOdeStep);

// Replays exactly the steps the evaluation of each organism takes, without passes, fall tests,
// window updates or yields: the floor the evaluation loop is measured against.
void BM_BareEvaluationSteps(benchmark::State& state) {
    StandingFitnessFunction fitness;
    auto population = defaultFirstGeneration(8);
    std::vector<int> steps;
    for (Organism* organism : population->organisms) {
        fitness.evaluate(organism);
        steps.push_back(fitness.getLastEvaluation().stepsTaken);
    }
    Scene* scene = Scene::getInstance();
    ODEHuman* human = fitness.getHuman();
    size_t next = 0;
    long long totalSteps = 0;
    for (auto _ : state) {
        human->resetPose(START);
        human->setBrain(population->organisms[next]->network);
        for (int s = 0; s < steps[next]; ++s) {
            scene->step();
            human->updateBrain();
            benchmark::DoNotOptimize(human->getHeadPosition().y);
        }
        totalSteps += steps[next];
        next = (next + 1) % steps.size();
    }
    state.counters["organisms_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["steps_per_second"] =
        benchmark::Counter(static_cast<double>(totalSteps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareEvaluationSteps)->Unit(benchmark::kMillisecond);

void BM_FastModeEvaluation(benchmark::State& state) {
    StandingFitnessFunction fitness;
    auto population = defaultFirstGeneration(8);
    size_t next = 0;
    long long totalSteps = 0;
    for (auto _ : state) {
        fitness.evaluate(population->organisms[next]);
        totalSteps += fitness.getLastEvaluation().stepsTaken;
        next = (next + 1) % population->organisms.size();
    }
    state.counters["organisms_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["steps_per_second"] =
        benchmark::Counter(static_cast<double>(totalSteps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FastModeEvaluation)->Unit(benchmark::kMillisecond);

// The best raw fitness of each generation is the first "orig fitness of Species" line of its
// epoch, which lists the species best first.
std::vector<double> bestPerGeneration(const std::string& output) {
    std::vector<double> best;
    std::istringstream in(output);
    std::string line;
    bool seenThisGeneration = false;
    const std::string marker = "orig fitness of Species ";
    while (std::getline(in, line)) {
        if (line.rfind("Beginning of Generation ", 0) == 0) {
            seenThisGeneration = false;
        } else if (!seenThisGeneration && line.rfind(marker, 0) == 0) {
            const size_t colon = line.find("): ");
            best.push_back(std::strtod(line.c_str() + colon + 3, nullptr));
            seenThisGeneration = true;
        }
    }
    return best;
}

void BM_DefaultTrainingLearns(benchmark::State& state) {
    EvolutionController* controller = EvolutionController::getInstance();
    ExperimentParameters parameters;
    parameters.numRuns = 1;
    parameters.generationsPerRun = 20;
    parameters.populationSize = 64;
    controller->setExperimentParameters(parameters);
    controller->setWorkingDirectory(TARVO_BENCH_SOURCE_DIR);
    std::vector<double> best;
    for (auto _ : state) {
        std::ostringstream captured;
        std::streambuf* out = std::cout.rdbuf(captured.rdbuf());
        std::thread worker([controller] { controller->runExperiment(); });
        worker.join();
        std::cout.rdbuf(out);
        best = bestPerGeneration(captured.str());
    }
    controller->setWorkingDirectory("");
    if (best.size() != 20) {
        state.SkipWithError("the training did not run 20 generations");
        return;
    }
    state.counters["best_gen0"] = best.front();
    state.counters["best_gen9"] = best[9];
    state.counters["best_gen19"] = best.back();
    state.counters["best_overall"] = *std::max_element(best.begin(), best.end());
}
BENCHMARK(BM_DefaultTrainingLearns)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

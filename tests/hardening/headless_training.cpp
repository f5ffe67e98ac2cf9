// A whole training without a window, as the training thread runs it: for the soak, leak and
// reproducibility checks of scripts/hardening.sh.
//
//   headless_training DIR POPULATION GENERATIONS [RUNS] [--memory]
//
// The counts are whole decimal numbers within an int; anything else, a misspelt option too, ends
// it with the usage line and status 2, before any training.
//
// DIR holds "tarvo_params.ne" and "genes/tarvo_start_genes". The training's own output goes to
// the standard output stream unchanged, so that two runs can be compared byte for byte. With
// --memory the resident set size before every generation and at the end goes to the standard
// error stream, one "memory GENERATION KIB GENES" line each ("end" for the last), GENES being the
// node and connection genes of the whole population (left out in the layered build and at the end).
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "training/EvolutionController.h"
#include "training/EvolutionListener.h"

namespace {

long resident_kib() {
    long pages = 0;
    long resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) {
        return -1;
    }
    const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// Progress is sent once before every generation, and once (0) when the training ends.
// Direct delivery calls it on the training thread, where the population may be read.
class MemoryProbe : public EvolutionListener {
  public:
    void onNotification(int type, int value) override {
        (void)value;
        if (type == NOTIFY_PROGRESS && mGeneration < mGenerations) {
            std::fprintf(stderr, "memory %lld %ld", mGeneration++, resident_kib());
#ifndef TARVO_LAYERED_BUILD
            std::fprintf(stderr, " %ld",
                         EvolutionController::getInstance()->countPopulationGenes());
#endif
            std::fprintf(stderr, "\n");
        }
    }
    void setGenerations(long long generations) {
        mGenerations = generations;
    }

  private:
    // Generations of all runs, which may be beyond an int.
    long long mGeneration = 0;
    long long mGenerations = 0;
};

// Whether word is a whole decimal number within an int, and nothing else: "4x" is no population
// and "--memry" no count of runs.
bool readCount(const char* word, int& value) {
    errno = 0;
    char* end = nullptr;
    const long read = std::strtol(word, &end, 10);
    if (end == word || *end != '\0' || errno == ERANGE || read < INT_MIN || read > INT_MAX) {
        return false;
    }
    value = static_cast<int>(read);
    return true;
}

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s DIR POPULATION GENERATIONS [RUNS] [--memory]\n", program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        return usage(argv[0]);
    }
    bool memory = false;
    int runs = 1;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--memory") == 0) {
            memory = true;
        } else if (!readCount(argv[i], runs)) {
            return usage(argv[0]);
        }
    }
    ExperimentParameters parameters;
    parameters.fitnessType = FITNESS_STANDING;
    if (!readCount(argv[2], parameters.populationSize) ||
        !readCount(argv[3], parameters.generationsPerRun)) {
        return usage(argv[0]);
    }
    parameters.numRuns = runs;
    if (parameters.populationSize <= 0 || parameters.generationsPerRun < 0 || runs < 0) {
        return usage(argv[0]);
    }

    EvolutionController* controller = EvolutionController::getInstance();
    controller->setWorkingDirectory(argv[1]);
    controller->setExperimentParameters(parameters);
    MemoryProbe probe;
    probe.setGenerations(static_cast<long long>(parameters.generationsPerRun) * runs);
    if (memory) {
        controller->addListener(&probe);
    }
    // A thread of its own, like every training of the application.
    std::thread worker([controller] { controller->runAnnouncedExperiment(); });
    worker.join();
    if (memory) {
        controller->removeListener(&probe);
        std::fprintf(stderr, "memory end %ld\n", resident_kib());
    }
    std::fflush(stdout);
    return 0;
}

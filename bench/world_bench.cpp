// Physics steps per second of the standing evaluation's world: the bare world (ODE alone) against
// the full sense-think-act cycle with a fully connected 15x11 network. Both reset the human every
// 500 steps, as an evaluation does, so that they cover standing, falling and lying.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "common/Ode/ODEBox.h"
#include "common/Ode/ODEHuman.h"
#include "common/Ode/ODESimulator.h"
#include "common/Ode/Scene.h"
#include "neat/Network.h"
#include "neat/Node.h"

namespace {

constexpr int kStepsPerEvaluation = 500;
const Vector3 kStart(0.0f, 6.11f, 0.0f);

struct World {
    std::unique_ptr<ODESimulator> simulator =
        std::make_unique<ODESimulator>(Scene::GRAVITY_Y, false);
    std::unique_ptr<ODEBox> ground = std::make_unique<ODEBox>(
        simulator.get(), false, false, "", "", 0.0f, -1.0f, 0.0f, 40.0f, 2.0f, 40.0f);
    std::unique_ptr<ODEHuman> human =
        std::make_unique<ODEHuman>(simulator.get(), false, kStart.x, kStart.y, kStart.z, 1.3f);
};

// Every sensor feeds every output; small fixed weights keep the torques within what the body takes.
std::unique_ptr<Network> makeFullyConnectedNetwork(double scale) {
    std::vector<Node*> inputs, outputs, all;
    for (int i = 0; i < 15; ++i) {
        inputs.push_back(new Node(SENSOR, i + 1, INPUT));
        all.push_back(inputs.back());
    }
    for (int k = 0; k < 11; ++k) {
        Node* out = new Node(NEURON, 100 + k, OUTPUT);
        for (int i = 0; i < 15; ++i) {
            out->add_incoming(inputs[i], scale * std::sin(7.0 * i + 3.0 * k));
        }
        outputs.push_back(out);
        all.push_back(out);
    }
    return std::make_unique<Network>(inputs, outputs, all, 1);
}

void reportRate(benchmark::State& state) {
    state.counters["steps_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BareWorldStep(benchmark::State& state) {
    World world;
    int step = 0;
    for (auto _ : state) {
        world.simulator->step(Scene::STEP_SIZE);
        if (++step == kStepsPerEvaluation) {
            step = 0;
            world.human->resetPose(kStart);
        }
    }
    reportRate(state);
}

// Zero weights give zero outputs, so the figure moves exactly as in the bare world and the
// difference in rate is the cost of the cycle alone; any other brain changes the trajectory, and
// with it the number of contacts that dominates the cost of a step.
void BM_SenseThinkActCycle(benchmark::State& state) {
    World world;
    auto network = makeFullyConnectedNetwork(0.0);
    world.human->setBrain(network.get());
    int step = 0;
    for (auto _ : state) {
        world.simulator->step(Scene::STEP_SIZE);
        world.human->updateBrain();
        if (++step == kStepsPerEvaluation) {
            step = 0;
            world.human->resetPose(kStart);
        }
    }
    reportRate(state);
}

// The brain's share on its own: sensors, a 15x11 activation with non-zero weights, torques.
void BM_BrainUpdateOnly(benchmark::State& state) {
    World world;
    auto network = makeFullyConnectedNetwork(0.2);
    world.human->setBrain(network.get());
    for (auto _ : state) {
        world.human->updateBrain();
    }
    reportRate(state);
}

}  // namespace

BENCHMARK(BM_BareWorldStep)->MinTime(2.0);
BENCHMARK(BM_SenseThinkActCycle)->MinTime(2.0);
BENCHMARK(BM_BrainUpdateOnly);

// Everything that differs between the two programs built from these sources. The main build
// (`tarvo`) trains NEAT networks; the layered-network build (`tarvo-ga`, compiled with
// TARVO_LAYERED_BUILD) trains fixed layered networks with a genetic algorithm. Code asks this header
// instead of testing the definition itself.
#ifndef TARVO_COMMON_BUILDCONFIG_H
#define TARVO_COMMON_BUILDCONFIG_H

#include <cmath>

class Network;
class LayeredNet;
class Organism;

namespace build {

#ifdef TARVO_LAYERED_BUILD
inline constexpr bool kLayeredBuild = true;
#else
inline constexpr bool kLayeredBuild = false;
#endif

// The human's brain: the network it feeds its sensor values to and whose outputs drive its hinges.
// BrainValue is the precision of those values. MAX_JOINT_TORQUE is the base torque of one unit of
// output. The layered build skips the update of a human without brain.
#ifdef TARVO_LAYERED_BUILD
using Brain = LayeredNet;
using BrainValue = float;
inline constexpr float MAX_JOINT_TORQUE = 1200.0f;
inline constexpr bool kSkipMissingBrain = true;
#else
using Brain = Network;
using BrainValue = double;
inline constexpr float MAX_JOINT_TORQUE = 200.0f;
inline constexpr bool kSkipMissingBrain = false;
#endif

// What the training evaluates and scores, and the width of the start and end banners.
#ifdef TARVO_LAYERED_BUILD
using Individual = LayeredNet;
inline constexpr int TRAINING_BANNER_WIDTH = 39;
#else
using Individual = Organism;
inline constexpr int TRAINING_BANNER_WIDTH = 51;
#endif

// Output of a NEAT network node for its weighted input sum: a bipolar sigmoid (-1..1) in the main
// build, the logistic curve (0..1) in the layered-network build.
inline double neat_node_activation(double active_sum) {
    const double e = std::exp(-4.924273 * active_sum);
    if constexpr (kLayeredBuild) {
        return 1.0 / (1.0 + e);
    } else {
        return 2.0 / (1.0 + e) - 1.0;
    }
}

}  // namespace build

#endif

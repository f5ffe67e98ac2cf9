// Everything that differs between the two programs built from these sources. The main build
// (`tarvo`) trains NEAT networks; the layered-network build (`tarvo-ga`, compiled with
// TARVO_LAYERED_BUILD) trains fixed layered networks with a genetic algorithm. Code asks this header
// instead of testing the definition itself.
#ifndef TARVO_COMMON_BUILDCONFIG_H
#define TARVO_COMMON_BUILDCONFIG_H

class Network;
class LayeredNet;

namespace build {

#ifdef TARVO_LAYERED_BUILD
inline constexpr bool kLayeredBuild = true;
#else
inline constexpr bool kLayeredBuild = false;
#endif

}  // namespace build

#endif

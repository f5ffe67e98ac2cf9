// How many values the human's body hands its brain and how many it takes back, one for each
// sensor and one for each hinge, in both programs alike: the body, the start genome's check and
// the layered networks size themselves from these.
#ifndef TARVO_COMMON_BRAINSHAPE_H
#define TARVO_COMMON_BRAINSHAPE_H

namespace brain {

inline constexpr int NUM_INPUTS = 15;
inline constexpr int NUM_OUTPUTS = 11;

}  // namespace brain

#endif

// How far node ids and innovation numbers can count on. A new node takes the node-id counter and
// moves it on by 1; a new link or split takes one or two innovation numbers and moves the
// innovation counter on by as many. Where a counter has no room left, the operators add nothing:
// an int must not wrap, and a double must not hand out one number twice.
#ifndef TARVO_NEAT_ID_ROOM_H
#define TARVO_NEAT_ID_ROOM_H

#include <limits>
#include <string>

namespace id_room {

// The counter moves past every id it hands out, so the largest int itself is never handed out.
constexpr int NODE_ID_LIMIT = std::numeric_limits<int>::max();

// 2^52. Within plus or minus this, neighbouring doubles are at most 0.5 apart, so a counter that
// adds 1 always lands at least 0.5 higher, on a number it never handed out, whole or not.
constexpr double INNOVATION_LIMIT = 4503599627370496.0;

inline bool node_id_left(int counter) {
    return counter < NODE_ID_LIMIT;
}

// Whether count new numbers can be taken from the counter; false for NaN as well.
inline bool innovations_left(double counter, double count) {
    return counter >= -INNOVATION_LIMIT && counter + count <= INNOVATION_LIMIT;
}

// For messages: a number with every digit a double holds (the default six show 2^52 - 1 and 2^52
// alike), and the range in which innovation numbers count on.
std::string exactly(double value);
std::string innovation_range();

}  // namespace id_room

#endif

/*
 * Formats doubles for messages with max_digits10 digits, enough that the printed text reads back
 * as the same double, and builds the innovation range message from it.
 */
#include "neat/id_room.h"

#include <iomanip>
#include <sstream>

namespace id_room {

std::string exactly(double value) {
    std::ostringstream text;
    text << std::setprecision(std::numeric_limits<double>::max_digits10) << value;
    return text.str();
}

std::string innovation_range() {
    return exactly(-INNOVATION_LIMIT) + " to " + exactly(INNOVATION_LIMIT) +
           ", where adding 1 is exact";
}

}  // namespace id_room

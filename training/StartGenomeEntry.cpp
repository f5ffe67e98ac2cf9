#include "training/StartGenomeEntry.h"

namespace filecheck {

std::string EntryPlace::named() const {
    const std::string numbered = number == 0 ? "" : " " + std::to_string(number);
    return std::string(kind) + " entry" + numbered + ", on line " + std::to_string(line);
}

std::string invalidEntry(const EntryPlace& place, const std::string& why) {
    return "has no valid " + place.named() + ": " + why;
}

}  // namespace filecheck

#include "training/StartGenomeEntry.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace filecheck {

bool spellsNonFinite(const std::string& word) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(word.c_str(), &end);
    return !word.empty() && *end == '\0' && !std::isfinite(value) && errno != ERANGE;
}

}  // namespace filecheck

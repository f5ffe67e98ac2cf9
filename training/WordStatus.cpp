#include "training/WordStatus.h"

#include <limits>
#include <sstream>

namespace filecheck {

template <typename T>
ValueStatus wordStatus(const std::string& word) {
    std::istringstream field(word);
    T value{};
    if (!(field >> value)) {
        // The extraction stores the nearest limit when the number lies beyond the type's range,
        // and 0 when it is no number at all.
        const bool beyond =
            value == std::numeric_limits<T>::max() || value == std::numeric_limits<T>::lowest();
        return beyond ? ValueStatus::kOutOfRange : ValueStatus::kMalformed;
    }
    return field.peek() == std::char_traits<char>::eof() ? ValueStatus::kValid
                                                         : ValueStatus::kMalformed;
}

template ValueStatus wordStatus<int>(const std::string&);
template ValueStatus wordStatus<double>(const std::string&);

}  // namespace filecheck

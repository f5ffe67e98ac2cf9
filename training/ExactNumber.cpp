/*
 * Writes numbers for the checks' messages so that they read back as the same value: a double is
 * written at rising precision until reading it back gives the value, and valueText sends
 * floating-point types that way and other types through plain stream output.
 */
#include "training/ExactNumber.h"

#include <limits>
#include <sstream>
#include <type_traits>

namespace filecheck {

std::string exactNumber(double value) {
    std::ostringstream text;
    for (int digits = 6; digits <= std::numeric_limits<double>::max_digits10; ++digits) {
        text.str("");
        text.precision(digits);
        text << value;
        // A number written beyond the largest double does not read back at all.
        std::istringstream written(text.str());
        double back = 0.0;
        // A NaN never compares equal to itself, so it runs through every precision and keeps the
        // max_digits10 text.
        if ((written >> back) && back == value) {
            break;
        }
    }
    return text.str();
}

template <typename T>
std::string valueText(T value) {
    if constexpr (std::is_floating_point<T>::value) {
        return exactNumber(static_cast<double>(value));
    }
    std::ostringstream text;
    text << value;
    return text.str();
}

// Only these three types are instantiated, so a call with any other type has no definition to link
// against.
template std::string valueText<bool>(bool);
template std::string valueText<int>(int);
template std::string valueText<double>(double);

}  // namespace filecheck

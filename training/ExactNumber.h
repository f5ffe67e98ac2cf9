// Numbers in the checks' messages, written so that they read back as the value they show.
#ifndef TARVO_TRAINING_EXACTNUMBER_H
#define TARVO_TRAINING_EXACTNUMBER_H

#include <string>

namespace filecheck {

// value as the stream writes it by default, with as many more digits as it takes to read back as
// value: the largest double shows as 1.7976931348623157e+308, not as 1.79769e+308, which a reader
// would take for a smaller number.
std::string exactNumber(double value);

// A value for a message: a whole number as it is, a number with the digits it takes to read back
// as it. Given for bool, int and double.
template <typename T>
std::string valueText(T value);

}  // namespace filecheck

#endif

// Whether a word of a training file is one value the engine's reader takes whole.
#ifndef TARVO_TRAINING_WORDSTATUS_H
#define TARVO_TRAINING_WORDSTATUS_H

#include <string>

namespace filecheck {

enum class ValueStatus { kValid, kMalformed, kOutOfRange };

// Whether word is one value of type T that fills it whole: "20.5" is no whole number, and the
// engine's reader would take its ".5" for the next name and shift every later value. Given for
// int and double.
template <typename T>
ValueStatus wordStatus(const std::string& word);

}  // namespace filecheck

#endif

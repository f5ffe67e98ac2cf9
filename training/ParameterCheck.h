// The check of the NEAT parameter file's text: the 33 name/value pairs of the engine's reader, 27
// numbers and then 6 whole numbers.
#ifndef TARVO_TRAINING_PARAMETERCHECK_H
#define TARVO_TRAINING_PARAMETERCHECK_H

#include <string>

namespace filecheck {

// What is wrong with the parameter file's text, or the empty string when nothing is.
std::string findParameterProblem(const std::string& text);

}  // namespace filecheck

#endif

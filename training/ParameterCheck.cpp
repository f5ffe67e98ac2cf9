#include "training/ParameterCheck.h"

#include <limits>
#include <sstream>
#include <string>

#include "common/files/PrintableText.h"
#include "neat/neat_params.h"
#include "training/ByteOrderMarks.h"
#include "training/ExactNumber.h"
#include "training/HeldText.h"
#include "training/LineCounter.h"
#include "training/WordStatus.h"

namespace filecheck {

namespace {

// What a value of type T must be, for the reasons the parameter check gives; empty when word is
// one. The word found is quoted: a value left out shows as the name after it.
template <typename T>
std::string expectedValue(const std::string& word, const char* kind) {
    const ValueStatus status = wordStatus<T>(word);
    if (status == ValueStatus::kValid) {
        return "";
    }
    if (status == ValueStatus::kOutOfRange) {
        std::ostringstream text;
        text << "the " << kind << " is out of range ("
             << valueText(std::numeric_limits<T>::lowest()) << " to "
             << valueText(std::numeric_limits<T>::max()) << ")";
        return text.str();
    }
    return std::string("a ") + kind + " is expected, not \"" + PrintableText::escape(word) + "\"";
}

// "ends after 20 of 33 values: value 21 (p_add_node) is missing"
std::string missingParameter(int index) {
    return "ends after " + std::to_string(index) + " of " + std::to_string(NUM_NEAT_PARAMS) +
           " values: value " + std::to_string(index + 1) + " (" + neat_param_names[index] +
           ") is missing";
}

}  // namespace

std::string findParameterProblem(const std::string& text) {
    const std::string utf16 = utf16Problem(text);
    if (!utf16.empty()) {
        return utf16;
    }
    TextStream in(text);
    LineCounter lines(text);
    for (int index = 0; index < NUM_NEAT_PARAMS; ++index) {
        std::string name;
        std::string value;
        if (!(in >> name)) {
            return index == 0 ? "is empty" : missingParameter(index);
        }
        // Glued to the first name, the mark is skipped with it; alone, it takes the name's place.
        if (index == 0 && name == kByteOrderMark) {
            return "begins with a UTF-8 byte order mark as a word of its own, which the parameter "
                   "reader takes for the first name; save the file without it";
        }
        if (!(in >> value)) {
            return missingParameter(index);
        }
        const std::string expected = index < NUM_NEAT_DOUBLE_PARAMS
                                         ? expectedValue<double>(value, "number")
                                         : expectedValue<int>(value, "whole number");
        if (!expected.empty()) {
            return "has no valid value " + std::to_string(index + 1) + " (" +
                   PrintableText::escape(name) + "), on line " +
                   std::to_string(lines.lineOfWord(in, value)) + ": " + expected;
        }
    }
    return "";
}

}  // namespace filecheck

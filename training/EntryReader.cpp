#include "training/EntryReader.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <type_traits>

#include "common/files/PrintableText.h"
#include "training/ExactNumber.h"
#include "training/HeldText.h"

namespace filecheck {

namespace {

// What a word that is no value of type T is not, for the messages.
template <typename T>
const char* notAValue() {
    if (std::is_same<T, bool>::value) {
        return "is not 0 or 1";
    }
    return std::is_integral<T>::value ? "is not a whole number" : "is not a number";
}

// True when word spells NaN or an infinity, which the stream's extraction does not read.
bool spellsNonFinite(const std::string& word) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(word.c_str(), &end);
    return !word.empty() && *end == '\0' && !std::isfinite(value) && errno != ERANGE;
}

}  // namespace

template <typename T>
bool EntryReader::read(T& value, const std::string& field, const Range<T>& range) {
    value = T{};
    const std::streamoff start = readOffset(mIn);
    const bool extracted = static_cast<bool>(mIn >> value);
    // The engine's reader would take "1.5" for 1 and read ".5" as what comes next.
    if (extracted && !endsAWord()) {
        describeMalformed<T>(field, wordAt(start));
        return false;
    }
    if (extracted && value >= range.lowest && value <= range.highest) {
        return true;
    }
    // A failed extraction stores 0 when the word is missing or no number, and the nearest
    // limit when the number lies beyond the type.
    if (!extracted && value == T{}) {
        describeMalformed<T>(field, wordAt(start));
        return false;
    }
    std::ostringstream text;
    text << "the " << field << " is out of range (";
    if (range.named != nullptr) {
        text << range.named;
    } else {
        text << valueText(range.lowest) << " to " << valueText(range.highest);
    }
    if (range.why != nullptr) {
        text << ", " << range.why;
    }
    text << ")";
    invalid(text.str());
    return false;
}

template bool EntryReader::read<bool>(bool&, const std::string&, const Range<bool>&);
template bool EntryReader::read<int>(int&, const std::string&, const Range<int>&);
template bool EntryReader::read<double>(double&, const std::string&, const Range<double>&);

const std::string& EntryReader::invalid(const std::string& why) {
    mProblem = invalidEntry(mPlace, why);
    return mProblem;
}

bool EntryReader::endsAWord() {
    if (mIn.eof()) {
        return true;
    }
    const int next = mIn.peek();
    return next == std::char_traits<char>::eof() || std::isspace(next) != 0;
}

std::string EntryReader::wordAt(std::streamoff offset) {
    std::string word;
    mIn.clear();
    if (offset >= 0 && mIn.seekg(offset)) {
        mIn >> word;
    }
    return word;
}

template <typename T>
void EntryReader::describeMalformed(const std::string& field, const std::string& word) {
    if (std::is_floating_point<T>::value && spellsNonFinite(word)) {
        invalid("the " + field + " is not a finite number");
        return;
    }
    mProblem = "has a malformed " + mPlace.named() + ": the " + field + " ";
    // Quoted, a field left out shows as the word after it, and an invisible character as
    // what keeps the word from being a number.
    mProblem += word.empty()
                    ? std::string("is missing")
                    : std::string(notAValue<T>()) + ": \"" + PrintableText::escape(word) + "\"";
}

}  // namespace filecheck

// One entry of a start genome's text read number by number, as the engine's reader reads it, with
// where the entry stands in the file, for messages that name the entry, its line and its field.
#ifndef TARVO_TRAINING_STARTGENOMEENTRY_H
#define TARVO_TRAINING_STARTGENOMEENTRY_H

#include <cctype>
#include <istream>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>

#include "common/files/PrintableText.h"
#include "training/FileText.h"

namespace filecheck {

// The values one number of an entry may take, and why when narrower than its type's. A field
// whose values each have a name lists them in place of its bounds.
template <typename T>
struct Range {
    T lowest = std::numeric_limits<T>::lowest();
    T highest = std::numeric_limits<T>::max();
    const char* why = nullptr;
    const char* named = nullptr;
};

// What a word that is no value of type T is not, for the messages.
template <typename T>
const char* notAValue() {
    if (std::is_same<T, bool>::value) {
        return "is not 0 or 1";
    }
    return std::is_integral<T>::value ? "is not a whole number" : "is not a number";
}

// True when word spells NaN or an infinity, which the stream's extraction does not read.
bool spellsNonFinite(const std::string& word);

// Where an entry stands in the start genome's file: its kind, its number among the entries of that
// kind (from 1, or 0 for the genomestart and genomeend entries, which need none), and the line it
// begins on. The line tells which entry is meant where the number could be taken for an id.
struct EntryPlace {
    const char* kind;
    int number;
    int line;

    std::string named() const {
        const std::string numbered = number == 0 ? "" : " " + std::to_string(number);
        return std::string(kind) + " entry" + numbered + ", on line " + std::to_string(line);
    }
};

// "has no valid node entry 3, on line 5: " and why, as an entry's fault is reported.
inline std::string invalidEntry(const EntryPlace& place, const std::string& why) {
    return "has no valid " + place.named() + ": " + why;
}

// Reads the numbers of one entry in turn, as the engine's reader does, and describes the first one
// that is missing, malformed or out of range.
class EntryReader {
  public:
    EntryReader(std::istream& in, const EntryPlace& place) : mIn(in), mPlace(place) {}

    template <typename T>
    bool read(T& value, const std::string& field, const Range<T>& range = Range<T>()) {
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

    // Records why the entry is not valid, naming it by its place.
    const std::string& invalid(const std::string& why) {
        mProblem = invalidEntry(mPlace, why);
        return mProblem;
    }

    const std::string& problem() const { return mProblem; }

  private:
    // Whether the number just read ends where its word does.
    bool endsAWord() {
        if (mIn.eof()) {
            return true;
        }
        const int next = mIn.peek();
        return next == std::char_traits<char>::eof() || std::isspace(next) != 0;
    }

    // The word that begins at offset, or the empty string when the text ends before one.
    std::string wordAt(std::streamoff offset) {
        std::string word;
        mIn.clear();
        if (offset >= 0 && mIn.seekg(offset)) {
            mIn >> word;
        }
        return word;
    }

    template <typename T>
    void describeMalformed(const std::string& field, const std::string& word) {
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

    std::istream& mIn;
    EntryPlace mPlace;
    std::string mProblem;
};

}  // namespace filecheck

#endif

// One entry of a start genome's text read number by number, as the engine's reader reads it.
#ifndef TARVO_TRAINING_ENTRYREADER_H
#define TARVO_TRAINING_ENTRYREADER_H

#include <istream>
#include <string>

#include "training/StartGenomeEntry.h"

namespace filecheck {

// Reads the numbers of one entry in turn, as the engine's reader does, and describes the first one
// that is missing, malformed or out of range.
class EntryReader {
  public:
    EntryReader(std::istream& in, const EntryPlace& place) : mIn(in), mPlace(place) {}

    // Given for bool, int and double.
    template <typename T>
    bool read(T& value, const std::string& field, const Range<T>& range = Range<T>());

    // Records why the entry is not valid, naming it by its place.
    const std::string& invalid(const std::string& why);

    const std::string& problem() const { return mProblem; }

  private:
    // Whether the number just read ends where its word does.
    bool endsAWord();

    // The word that begins at offset, or the empty string when the text ends before one.
    std::string wordAt(std::streamoff offset);

    template <typename T>
    void describeMalformed(const std::string& field, const std::string& word);

    std::istream& mIn;
    EntryPlace mPlace;
    std::string mProblem;
};

}  // namespace filecheck

#endif

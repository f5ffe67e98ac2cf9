// Where one entry of a start genome's text stands in the file, for messages that name the entry,
// its line and its field, and the values one of its numbers may take.
#ifndef TARVO_TRAINING_STARTGENOMEENTRY_H
#define TARVO_TRAINING_STARTGENOMEENTRY_H

#include <limits>
#include <string>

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

// Where an entry stands in the start genome's file: its kind, its number among the entries of that
// kind (from 1, or 0 for the genomestart and genomeend entries, which need none), and the line it
// begins on. The line tells which entry is meant where the number could be taken for an id.
struct EntryPlace {
    const char* kind;
    int number;
    int line;

    std::string named() const;
};

// "has no valid node entry 3, on line 5: " and why, as an entry's fault is reported.
std::string invalidEntry(const EntryPlace& place, const std::string& why);

}  // namespace filecheck

#endif

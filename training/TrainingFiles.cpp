#include "training/TrainingFiles.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <type_traits>

#include "common/files/InputFile.h"
#include "common/files/PrintableText.h"
#include "neat/Gene.h"
#include "neat/Genome.h"
#include "neat/Node.h"
#include "neat/neat_params.h"

namespace {

constexpr int NUM_DOUBLE_PARAMS = 27;
constexpr int TRAIT_PARAMS_PER_ENTRY = 8;
// No file, no permission, or a directory, FIFO or device where the file should be.
const char kCannotOpen[] = "cannot be opened as a file";

// The folder that name, a path relative to it, was looked for in: absolute, since a user who
// started the program elsewhere would not know where a relative name leads.
std::string searchedFolder(const std::string& path, const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code noWorkingDirectory;
    fs::path folder = fs::absolute(path, noWorkingDirectory);
    folder = (noWorkingDirectory ? fs::path(path) : folder).lexically_normal();
    const fs::path relative(name);
    for (auto part = relative.begin(); part != relative.end(); ++part) {
        folder = folder.parent_path();
    }
    return folder.empty() ? "." : folder.string();
}

std::string cannotOpen(const std::string& path, const std::string& name,
                       const InputFile::OpenResult& result) {
    return std::string(kCannotOpen) + " in " + PrintableText::escape(searchedFolder(path, name)) +
           ": " + result.reason();
}

// Reads count values of type T; false when one is missing or malformed.
template <typename T>
bool readValues(std::istream& in, int count) {
    T value{};
    for (int i = 0; i < count; ++i) {
        if (!(in >> value)) {
            return false;
        }
    }
    return true;
}

enum class ValueStatus { kValid, kMalformed, kOutOfRange };

// One value of type T that fills its whole word: "20.5" is no whole number, and the engine's reader
// would take its ".5" for the next name and shift every later value.
template <typename T>
ValueStatus readWholeWord(std::istream& in) {
    std::string word;
    if (!(in >> word)) {
        return ValueStatus::kMalformed;
    }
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

// What a value of type T must be, for the reasons the parameter check gives.
template <typename T>
std::string expectedValue(ValueStatus status, const char* kind) {
    if (status == ValueStatus::kOutOfRange) {
        std::ostringstream text;
        text << "the " << kind << " is out of range (" << std::numeric_limits<T>::lowest() << " to "
             << std::numeric_limits<T>::max() << ")";
        return text.str();
    }
    return std::string("a ") + kind + " is expected";
}

// Bounds that leave room for what evolution adds to the start genome. The engine counts node ids
// on in an int and innovation numbers in a double, which stays exact up to 2^52 (neat/id_room.h).
// A run adds at most one node and two innovation numbers per offspring and generation: at most
// 4e7 nodes and 8e7 numbers at the panel's largest population (10000) and length (4000
// generations). These bounds leave room for over 1.1e9 more nodes and 4.5e15 more numbers, and no
// genome written by hand comes near them.
constexpr int MAX_START_NODE_ID = 1000000000;
constexpr double MAX_START_INNOVATION = 1e12;

// The values one number of an entry may take, and why when narrower than its type's.
template <typename T>
struct Range {
    T lowest = std::numeric_limits<T>::lowest();
    T highest = std::numeric_limits<T>::max();
    const char* why = nullptr;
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
bool spellsNonFinite(const std::string& word) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(word.c_str(), &end);
    return !word.empty() && *end == '\0' && !std::isfinite(value) && errno != ERANGE;
}

// Reads the numbers of one entry in turn, as the engine's reader does, and describes the first one
// that is missing, malformed or out of range. Entries are numbered per kind from 1, and the line
// tells which one is meant where the number could be taken for an id.
class EntryReader {
  public:
    EntryReader(std::istream& in, const char* kind, int number, int line)
        : mIn(in), mKind(kind), mNumber(number), mLine(line) {}

    template <typename T>
    bool read(T& value, const std::string& field, const Range<T>& range = Range<T>()) {
        value = T{};
        const std::streamoff start = mIn.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
        const bool extracted = static_cast<bool>(mIn >> value);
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
        text << "the " << field << " is out of range (" << range.lowest << " to " << range.highest;
        if (range.why != nullptr) {
            text << ", " << range.why;
        }
        text << ")";
        invalid(text.str());
        return false;
    }

    // Records why the entry is not valid, naming it by its number and line.
    const std::string& invalid(const std::string& why) {
        mProblem = "has no valid " + entry() + ": " + why;
        return mProblem;
    }

    const std::string& problem() const { return mProblem; }

  private:
    std::string entry() const {
        return std::string(mKind) + " entry " + std::to_string(mNumber) + ", on line " +
               std::to_string(mLine);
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
        mProblem = "has a malformed " + entry() + ": the " + field + " " +
                   (word.empty() ? "is missing" : notAValue<T>());
    }

    std::istream& mIn;
    const char* mKind;
    int mNumber;
    int mLine;
    std::string mProblem;
};

// The line that each offset of a text lies on, for offsets asked in increasing order.
class LineCounter {
  public:
    explicit LineCounter(const std::string& text) : mText(text) {}

    int lineAt(std::streamoff offset) {
        const std::size_t end = offset < 0 ? mText.size() : static_cast<std::size_t>(offset);
        for (; mCounted < end && mCounted < mText.size(); ++mCounted) {
            mLine += mText[mCounted] == '\n' ? 1 : 0;
        }
        return mLine;
    }

  private:
    const std::string& mText;
    std::size_t mCounted = 0;
    int mLine = 1;
};

// "its out node 99 is not defined by a node entry before it", or "" when ids holds id.
std::string undefinedId(const std::set<int>& ids, int id, const char* field, const char* kind) {
    if (ids.count(id) != 0) {
        return "";
    }
    return std::string("its ") + field + " " + std::to_string(id) + " is not defined by a " + kind +
           " entry before it";
}

const Range<int> kStartNodeIds{std::numeric_limits<int>::lowest(), MAX_START_NODE_ID,
                               "to leave room for the nodes that evolution adds"};
const Range<double> kStartInnovations{-MAX_START_INNOVATION, MAX_START_INNOVATION,
                                      "to leave room for the genes that evolution adds"};

}  // namespace

void TrainingFiles::printError(const std::string& displayName, const std::string& problem) {
    std::cout << "ERROR: " << PrintableText::escape(displayName) << " " << problem << std::endl;
}

bool TrainingFiles::checkParameterFile(const std::string& path, const std::string& displayName) {
    std::ifstream in;
    const InputFile::OpenResult opened = InputFile::openFile(in, path);
    if (!opened.opened()) {
        printError(displayName, cannotOpen(path, displayName, opened));
        return false;
    }
    for (int entry = 0; entry < NUM_NEAT_PARAMS; ++entry) {
        std::string name;
        if (!(in >> name)) {
            printError(displayName, entry == 0 ? "is empty"
                                               : "ends after " + std::to_string(entry) + " of " +
                                                     std::to_string(NUM_NEAT_PARAMS) + " values");
            return false;
        }
        const bool wantsDouble = entry < NUM_DOUBLE_PARAMS;
        const ValueStatus status = wantsDouble ? readWholeWord<double>(in) : readWholeWord<int>(in);
        if (status != ValueStatus::kValid) {
            printError(displayName, "has no valid value " + std::to_string(entry + 1) + " (" +
                                        PrintableText::escape(name) + "): " +
                                        (wantsDouble ? expectedValue<double>(status, "number")
                                                     : expectedValue<int>(status, "whole number")));
            return false;
        }
    }
    return true;
}

std::string TrainingFiles::findGenomeProblem(const std::string& text, std::size_t bodyStart,
                                             std::vector<int>& geneLines) {
    std::istringstream in(text);
    in.seekg(static_cast<std::streamoff>(bodyStart));
    LineCounter lines(text);
    // A trait id of 0 names no trait, so it is always defined.
    std::set<int> traits{0};
    std::set<int> nodes;
    int traitEntries = 0;
    int nodeEntries = 0;
    std::string word;
    while (in >> word) {
        const auto line = [&] {
            const std::streamoff end = in.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
            return lines.lineAt(end - static_cast<std::streamoff>(word.size()));
        };
        if (word == "genomeend") {
            return readValues<int>(in, 1) ? "" : "ends inside its genomeend entry";
        }
        if (word == "/*") {
            while ((in >> word) && word != "*/") {
            }
            if (!in) {
                return "ends inside a comment";
            }
        } else if (word == "trait") {
            EntryReader entry(in, "trait", ++traitEntries, line());
            int id = 0;
            if (!entry.read(id, "trait id")) {
                return entry.problem();
            }
            for (int k = 1; k <= TRAIT_PARAMS_PER_ENTRY; ++k) {
                double parameter = 0.0;
                if (!entry.read(parameter, "parameter " + std::to_string(k))) {
                    return entry.problem();
                }
            }
            traits.insert(id);
        } else if (word == "node") {
            EntryReader entry(in, "node", ++nodeEntries, line());
            int id = 0;
            int trait = 0;
            int type = 0;
            int placement = 0;
            if (!entry.read(id, "node id", kStartNodeIds) || !entry.read(trait, "trait id") ||
                !entry.read(type, "type") || !entry.read(placement, "placement")) {
                return entry.problem();
            }
            const std::string undefined = undefinedId(traits, trait, "trait", "trait");
            if (!undefined.empty()) {
                return entry.invalid(undefined);
            }
            nodes.insert(id);
        } else if (word == "gene") {
            geneLines.push_back(line());
            EntryReader entry(in, "gene", static_cast<int>(geneLines.size()), geneLines.back());
            int trait = 0;
            int from = 0;
            int to = 0;
            double weight = 0.0;
            int recurrent = 0;
            double innovation = 0.0;
            double mutation = 0.0;
            bool enabled = false;
            if (!entry.read(trait, "trait id") || !entry.read(from, "in node id") ||
                !entry.read(to, "out node id") || !entry.read(weight, "weight") ||
                !entry.read(recurrent, "recurrent flag") ||
                !entry.read(innovation, "innovation number", kStartInnovations) ||
                !entry.read(mutation, "mutation number") || !entry.read(enabled, "enabled flag")) {
                return entry.problem();
            }
            for (const std::string& undefined : {undefinedId(traits, trait, "trait", "trait"),
                                                 undefinedId(nodes, from, "in node", "node"),
                                                 undefinedId(nodes, to, "out node", "node")}) {
                if (!undefined.empty()) {
                    return entry.invalid(undefined);
                }
            }
        }
    }
    return "ends before genomeend";
}

Genome* TrainingFiles::readStartGenome(const std::string& path, const std::string& displayName) {
    std::ifstream file;
    const InputFile::OpenResult opened = InputFile::openFile(file, path);
    if (!opened.opened()) {
        printError(displayName, cannotOpen(path, displayName, opened));
        return nullptr;
    }
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    std::istringstream in(text);
    std::string keyword;
    int id = 0;
    if (!(in >> keyword)) {
        printError(displayName, "is empty");
        return nullptr;
    }
    if (keyword != "genomestart" || !(in >> id)) {
        printError(displayName, "does not begin with genomestart and a genome id");
        return nullptr;
    }
    const std::streamoff bodyStart = in.tellg();
    std::vector<int> geneLines;
    const std::string problem =
        bodyStart < 0 ? "ends before genomeend"
                      : findGenomeProblem(text, static_cast<std::size_t>(bodyStart), geneLines);
    if (!problem.empty()) {
        printError(displayName, problem);
        return nullptr;
    }

    Genome* genome = new Genome(id, in);
    const std::string misfit = findMisfit(*genome, geneLines);
    if (!misfit.empty()) {
        printError(displayName, misfit);
        delete genome;
        return nullptr;
    }
    return genome;
}

std::string TrainingFiles::findMisfit(const Genome& genome, const std::vector<int>& geneLines) {
    if (!genome.is_complete()) {
        return "holds a genome that could not be read completely";
    }
    const std::string duplicate = findDuplicateLinks(genome, geneLines);
    if (!duplicate.empty()) {
        return duplicate;
    }
    int sensors = 0;
    int outputs = 0;
    for (const Node* node : genome.nodes) {
        sensors += node->type == SENSOR ? 1 : 0;
        outputs += node->placement == OUTPUT ? 1 : 0;
    }
    if (sensors > MAX_START_SENSORS) {
        return "has " + std::to_string(sensors) + " sensor nodes; the body supplies only " +
               std::to_string(MAX_START_SENSORS);
    }
    if (outputs != REQUIRED_START_OUTPUTS) {
        return "has " + std::to_string(outputs) + " output nodes; the body needs exactly " +
               std::to_string(REQUIRED_START_OUTPUTS);
    }
    return "";
}

std::string TrainingFiles::findDuplicateLinks(const Genome& genome,
                                              const std::vector<int>& geneLines) {
    // Every copy of the start genome would report each pair of such links, with a print of the
    // whole genome: output that grows with the square of the duplicates, times the population.
    using LinkKey = std::tuple<int, int, bool>;
    std::map<LinkKey, std::size_t> firstGene;
    for (std::size_t k = 0; k < genome.genes.size(); ++k) {
        const Link* link = genome.genes[k]->link;
        const LinkKey key(link->in_node->node_id, link->out_node->node_id, link->is_recurrent);
        const auto inserted = firstGene.emplace(key, k);
        if (!inserted.second) {
            return describeDuplicate(genome, geneLines, inserted.first->second, k);
        }
    }
    return "";
}

std::string TrainingFiles::describeDuplicate(const Genome& genome,
                                             const std::vector<int>& geneLines, std::size_t first,
                                             std::size_t second) {
    const Link* link = genome.genes[second]->link;
    std::ostringstream text;
    text << "has gene entries " << first + 1 << " and " << second + 1;
    // The reader keeps the genes in file order, one for each gene entry.
    if (second < geneLines.size()) {
        text << ", on lines " << geneLines[first] << " and " << geneLines[second] << ",";
    }
    text << " (innovation numbers " << genome.genes[first]->innovation_number << " and "
         << genome.genes[second]->innovation_number << ") that both join node "
         << link->in_node->node_id << " to node " << link->out_node->node_id << " as "
         << (link->is_recurrent ? "recurrent" : "non-recurrent") << " links";
    return text.str();
}

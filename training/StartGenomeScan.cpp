#include "training/StartGenomeScan.h"

#include <cstring>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include "common/files/PrintableText.h"
#include "neat/Node.h"
#include "training/ByteOrderMarks.h"
#include "training/EntryReader.h"
#include "training/ExactNumber.h"
#include "training/HeldText.h"
#include "training/LineCounter.h"
#include "training/WordStatus.h"

namespace filecheck {

namespace {

constexpr int TRAIT_PARAMS_PER_ENTRY = 8;

// Bounds that leave room for what evolution adds to the start genome. The engine counts node ids
// on in an int and innovation numbers in a double, which stays exact up to 2^52 (neat/id_room.h).
// A run adds at most one node and two innovation numbers per offspring and generation: at most
// 4e7 nodes and 8e7 numbers at the panel's largest population (10000) and length (4000
// generations). These bounds leave room for over 1.1e9 more nodes and 4.5e15 more numbers, and no
// genome written by hand comes near them.
constexpr int MAX_START_NODE_ID = 1000000000;
constexpr double MAX_START_INNOVATION = 1e12;

// "its out node 99 is not defined by a node entry before it", or "" when it is.
std::string undefinedId(bool defined, int id, const char* field, const char* kind) {
    if (defined) {
        return "";
    }
    return std::string("its ") + field + " " + std::to_string(id) + " is not defined by a " + kind +
           " entry before it";
}

const Range<int> kStartNodeIds{std::numeric_limits<int>::lowest(), MAX_START_NODE_ID,
                               "to leave room for the nodes that evolution adds"};
const Range<double> kStartInnovations{-MAX_START_INNOVATION, MAX_START_INNOVATION,
                                      "to leave room for the genes that evolution adds"};
// The engine's NodeType and NodePlacement: it gives any other value no meaning.
const Range<int> kNodeTypes{NEURON, SENSOR, nullptr, "0 NEURON or 1 SENSOR"};
const Range<int> kNodePlacements{HIDDEN, BIAS, nullptr, "0 HIDDEN, 1 INPUT, 2 OUTPUT or 3 BIAS"};

// A network takes the body's values into the nodes placed as inputs and biases, and only a sensor
// can be loaded with one: a sensor placed elsewhere, or a neuron placed there, would shift every
// later sensor value onto the wrong input.
std::string misplacement(int type, int placement) {
    const bool input = placement == INPUT || placement == BIAS;
    if ((type == SENSOR) == input) {
        return "";
    }
    static const char* const kPlacements[] = {"0 HIDDEN", "1 INPUT", "2 OUTPUT", "3 BIAS"};
    return std::string("the placement ") + kPlacements[placement] + " does not fit the type " +
           (type == SENSOR ? "1 SENSOR, which is placed as 1 INPUT or 3 BIAS"
                           : "0 NEURON, which is placed as 0 HIDDEN or 2 OUTPUT");
}

// "its node id 5 is already defined by node entry 3, on line 5", or "" when no entry before
// holds key. Every id names one entry: the engine's reader takes the first of two traits or
// nodes with an id, and it numbers new nodes and genes on as if none repeated.
template <typename Key>
std::string repeatedId(const std::map<Key, EntryPlace>& seen, Key key, const char* field,
                       const char* verb) {
    const auto before = seen.find(key);
    if (before == seen.end()) {
        return "";
    }
    return std::string("its ") + field + " " + valueText(key) + " is already " + verb + " by " +
           before->second.named();
}

// The first of an entry's faults that is not empty, recorded as why the entry is not valid; empty
// when none is.
std::string firstFault(EntryReader& entry, std::initializer_list<std::string> faults) {
    for (const std::string& fault : faults) {
        if (!fault.empty()) {
            return entry.invalid(fault);
        }
    }
    return "";
}

// Walks the genome text from just after its id the way the engine's reader does, and keeps the
// place of each node and gene entry, for what is found wrong only once the engine has read the
// genome.
class GenomeScan {
  public:
    GenomeScan(const std::string& text, std::streamoff bodyStart) : mIn(text), mLines(text) {
        mIn.seekg(bodyStart);
    }

    // The empty string when the text holds a complete genome, otherwise what is wrong.
    std::string problem() {
        std::string word;
        // The word before, when the engine's reader skipped it as one it does not know.
        std::string skippedWord;
        int skippedLine = 0;
        while (mIn >> word) {
            const int line = mLines.lineOfWord(mIn, word);
            if (word == "genomeend") {
                return readGenomeEnd({"genomeend", 0, line});
            }
            if (isNumber(word)) {
                return strayNumbers(word, line, skippedWord, skippedLine);
            }
            if (!opensEntry(word)) {
                skippedWord = word;
                skippedLine = line;
                continue;
            }
            skippedWord.clear();
            const std::string entryProblem = readEntry(word, line);
            if (!entryProblem.empty()) {
                return entryProblem;
            }
        }
        return "ends before genomeend";
    }

    // In file order, one for each node or gene entry read.
    const std::vector<EntryPlace>& nodes() const { return mNodePlaces; }
    const std::vector<EntryPlace>& genes() const { return mGenes; }

  private:
    // The words the engine's reader acts on before genomeend; it skips every other one.
    static bool opensEntry(const std::string& word) {
        return word == "/*" || word == "trait" || word == "node" || word == "gene";
    }

    static bool isNumber(const std::string& word) {
        return wordStatus<double>(word) != ValueStatus::kMalformed;
    }

    // Reads what follows word, which opens an entry or a comment on line.
    std::string readEntry(const std::string& word, int line) {
        if (word == "/*") {
            return skipComment();
        }
        if (word == "trait") {
            return readTrait({"trait", ++mTraitEntries, line});
        }
        if (word == "node") {
            const int number = static_cast<int>(mNodePlaces.size()) + 1;
            mNodePlaces.push_back({"node", number, line});
            return readNode(mNodePlaces.back());
        }
        const int number = static_cast<int>(mGenes.size()) + 1;
        mGenes.push_back({"gene", number, line});
        return readGene(mGenes.back());
    }

    // Numbers from first on, where the engine's reader expects an entry word: it would skip them
    // one by one, and with them the entry they were meant for. skippedWord is the word before
    // them, if the reader skipped it too, and skippedLine its line.
    std::string strayNumbers(const std::string& first, int line, const std::string& skippedWord,
                             int skippedLine) {
        static const char kEntryWords[] = "(genomeend, trait, node, gene or /* ... */)";
        std::string next;
        const bool several = (mIn >> next) && isNumber(next);
        const std::string numbers = several ? "numbers" : "a number";
        if (!skippedWord.empty()) {
            return "has " + numbers + " after \"" + PrintableText::escape(skippedWord) +
                   "\", on line " + std::to_string(skippedLine) + ", which is no entry word " +
                   kEntryWords;
        }
        const std::string quoted = "\"" + PrintableText::escape(first) + "\"";
        return "has " + numbers + " without an entry word " + kEntryWords +
               (several ? " before them" : " before it") + ", on line " + std::to_string(line) +
               (several ? ", from " + quoted + " on" : ": " + quoted);
    }

    std::string readGenomeEnd(const EntryPlace& place) {
        if ((mIn >> std::ws).eof()) {
            return "ends inside its genomeend entry";
        }
        EntryReader entry(mIn, place);
        int id = 0;
        return entry.read(id, "genome id") ? "" : entry.problem();
    }

    std::string skipComment() {
        std::string word;
        while ((mIn >> word) && word != "*/") {
        }
        return mIn ? "" : "ends inside a comment";
    }

    std::string readTrait(const EntryPlace& place) {
        EntryReader entry(mIn, place);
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
        const std::string repeated = repeatedId(mTraits, id, "trait id", "defined");
        if (!repeated.empty()) {
            return entry.invalid(repeated);
        }
        mTraits.emplace(id, place);
        return "";
    }

    std::string readNode(const EntryPlace& place) {
        EntryReader entry(mIn, place);
        int id = 0;
        int trait = 0;
        int type = 0;
        int placement = 0;
        if (!entry.read(id, "node id", kStartNodeIds) || !entry.read(trait, "trait id") ||
            !entry.read(type, "type", kNodeTypes) ||
            !entry.read(placement, "placement", kNodePlacements)) {
            return entry.problem();
        }
        const std::string fault = firstFault(
            entry, {undefinedId(traitDefined(trait), trait, "trait", "trait"),
                    repeatedId(mNodes, id, "node id", "defined"), misplacement(type, placement)});
        if (!fault.empty()) {
            return fault;
        }
        mNodes.emplace(id, place);
        if (type == SENSOR) {
            mSensors.insert(id);
        }
        return "";
    }

    std::string readGene(const EntryPlace& place) {
        EntryReader entry(mIn, place);
        int trait = 0;
        int from = 0;
        int to = 0;
        double weight = 0.0;
        bool recurrent = false;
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
        // The undefined ids first, in the order the engine's reader looks them up.
        const std::string fault = firstFault(
            entry, {undefinedId(traitDefined(trait), trait, "trait", "trait"),
                    undefinedId(mNodes.count(from) != 0, from, "in node", "node"),
                    undefinedId(mNodes.count(to) != 0, to, "out node", "node"), intoSensor(to),
                    repeatedId(mInnovations, innovation, "innovation number", "held")});
        if (!fault.empty()) {
            return fault;
        }
        mInnovations.emplace(innovation, place);
        return "";
    }

    // A trait id of 0 names no trait, so it is always defined.
    bool traitDefined(int id) const { return id == 0 || mTraits.count(id) != 0; }

    // A sensor's value is loaded from the body: a link into it would carry nothing.
    std::string intoSensor(int to) const {
        if (mSensors.count(to) == 0) {
            return "";
        }
        return "its out node " + std::to_string(to) + " is a sensor, which no link leads into";
    }

    TextStream mIn;
    LineCounter mLines;
    std::map<int, EntryPlace> mTraits;
    std::map<int, EntryPlace> mNodes;
    std::set<int> mSensors;
    std::map<double, EntryPlace> mInnovations;
    int mTraitEntries = 0;
    std::vector<EntryPlace> mNodePlaces;
    std::vector<EntryPlace> mGenes;
};

// What is wrong with the start genome's opening, before its body; empty when nothing.
std::string findOpeningProblem(const std::string& text, std::istream& in, int& id) {
    const std::string utf16 = utf16Problem(text);
    if (!utf16.empty()) {
        return utf16;
    }
    // Glued to the first word, the mark would read as no genomestart.
    if (text.compare(0, std::strlen(kByteOrderMark), kByteOrderMark) == 0) {
        return "begins with a UTF-8 byte order mark, which the genome reader does not take; save "
               "the file without it";
    }
    std::string keyword;
    if (!(in >> keyword)) {
        return "is empty";
    }
    if (keyword != "genomestart") {
        return "does not begin with genomestart and a genome id";
    }
    LineCounter lines(text);
    EntryReader entry(in, {"genomestart", 0, lines.lineOfWord(in, keyword)});
    return entry.read(id, "genome id") ? "" : entry.problem();
}

}  // namespace

StartGenomeScan scanStartGenome(const std::string& text) {
    StartGenomeScan scan;
    TextStream in(text);
    scan.problem = findOpeningProblem(text, in, scan.id);
    scan.bodyStart = readOffset(in);
    GenomeScan body(text, scan.bodyStart);
    if (scan.problem.empty()) {
        scan.problem = body.problem();
        scan.nodes = body.nodes();
        scan.genes = body.genes();
    }
    return scan;
}

}  // namespace filecheck

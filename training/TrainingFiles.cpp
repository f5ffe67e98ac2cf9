#include "training/TrainingFiles.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/files/InputFile.h"
#include "common/files/PrintableText.h"
#include "neat/Gene.h"
#include "neat/Genome.h"
#include "neat/Node.h"
#include "neat/neat_params.h"

namespace {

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

// The saved form of a UTF-8 byte order mark, which no reader here skips.
const char kByteOrderMark[] = "\xef\xbb\xbf";

// "is UTF-16 text (...)" when text begins with a UTF-16 byte order mark, as some editors save
// "Unicode" text; empty otherwise. The readers here take bytes, and every other one would be 0.
std::string utf16Problem(const std::string& text) {
    static const char* const kMarks[][2] = {{"\xff\xfe", "FF FE"}, {"\xfe\xff", "FE FF"}};
    for (const auto& mark : kMarks) {
        if (text.compare(0, 2, mark[0]) == 0) {
            return std::string("is UTF-16 text (it begins with the byte order mark ") + mark[1] +
                   "); save it as UTF-8";
        }
    }
    return "";
}

std::string wholeText(std::istream& in) {
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The offset the stream reads next, also once an extraction has met the end of the text.
std::streamoff readOffset(std::istream& in) {
    return in.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
}

// The line that each offset of a text lies on, for offsets asked in increasing order. As in an
// editor, LF, CRLF and a lone CR (old Mac files) each end one line.
class LineCounter {
  public:
    explicit LineCounter(const std::string& text) : mText(text) {}

    int lineAt(std::streamoff offset) {
        const std::size_t end = offset < 0 ? mText.size() : static_cast<std::size_t>(offset);
        for (; mCounted < end && mCounted < mText.size(); ++mCounted) {
            const char c = mText[mCounted];
            const bool afterCr = mCounted > 0 && mText[mCounted - 1] == '\r';
            mLine += c == '\r' || (c == '\n' && !afterCr) ? 1 : 0;
        }
        return mLine;
    }

    // The line of the word just extracted from in, which reads this text.
    int lineOfWord(std::istream& in, const std::string& word) {
        return lineAt(readOffset(in) - static_cast<std::streamoff>(word.size()));
    }

  private:
    const std::string& mText;
    std::size_t mCounted = 0;
    int mLine = 1;
};

enum class ValueStatus { kValid, kMalformed, kOutOfRange };

// Whether word is one value of type T that fills it whole: "20.5" is no whole number, and the
// engine's reader would take its ".5" for the next name and shift every later value.
template <typename T>
ValueStatus wordStatus(const std::string& word) {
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
        text << "the " << kind << " is out of range (" << std::numeric_limits<T>::lowest() << " to "
             << std::numeric_limits<T>::max() << ")";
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

// What is wrong with the parameter file's text, or the empty string when nothing is.
std::string findParameterProblem(const std::string& text) {
    const std::string utf16 = utf16Problem(text);
    if (!utf16.empty()) {
        return utf16;
    }
    std::istringstream in(text);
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

// Bounds that leave room for what evolution adds to the start genome. The engine counts node ids
// on in an int and innovation numbers in a double, which stays exact up to 2^52 (neat/id_room.h).
// A run adds at most one node and two innovation numbers per offspring and generation: at most
// 4e7 nodes and 8e7 numbers at the panel's largest population (10000) and length (4000
// generations). These bounds leave room for over 1.1e9 more nodes and 4.5e15 more numbers, and no
// genome written by hand comes near them.
constexpr int MAX_START_NODE_ID = 1000000000;
constexpr double MAX_START_INNOVATION = 1e12;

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
bool spellsNonFinite(const std::string& word) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(word.c_str(), &end);
    return !word.empty() && *end == '\0' && !std::isfinite(value) && errno != ERANGE;
}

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
            text << range.lowest << " to " << range.highest;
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
        mProblem = "has no valid " + mPlace.named() + ": " + why;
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
// The engine's NodeType and NodePlacement: it gives any other value no meaning.
const Range<int> kNodeTypes{NEURON, SENSOR, nullptr, "0 NEURON or 1 SENSOR"};
const Range<int> kNodePlacements{HIDDEN, BIAS, nullptr, "0 HIDDEN, 1 INPUT, 2 OUTPUT or 3 BIAS"};

// Walks the genome text from just after its id the way the engine's reader does, and keeps the
// place of each gene entry, for what is found wrong only once the engine has read the genome.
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

    // In file order, one for each gene entry read.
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
            return readNode({"node", ++mNodeEntries, line});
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
        mTraits.insert(id);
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
        const std::string undefined = undefinedId(mTraits, trait, "trait", "trait");
        if (!undefined.empty()) {
            return entry.invalid(undefined);
        }
        mNodes.insert(id);
        return "";
    }

    std::string readGene(const EntryPlace& place) {
        EntryReader entry(mIn, place);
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
        // In the order the engine's reader looks them up.
        for (const std::string& undefined : {undefinedId(mTraits, trait, "trait", "trait"),
                                             undefinedId(mNodes, from, "in node", "node"),
                                             undefinedId(mNodes, to, "out node", "node")}) {
            if (!undefined.empty()) {
                return entry.invalid(undefined);
            }
        }
        return "";
    }

    std::istringstream mIn;
    LineCounter mLines;
    // A trait id of 0 names no trait, so it is always defined.
    std::set<int> mTraits{0};
    std::set<int> mNodes;
    int mTraitEntries = 0;
    int mNodeEntries = 0;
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

// The first two genes in file order whose links join the same in node and out node with the same
// recurrent flag, by their index, if any.
std::optional<std::pair<std::size_t, std::size_t>> findDuplicateLinks(const Genome& genome) {
    using LinkKey = std::tuple<int, int, bool>;
    std::map<LinkKey, std::size_t> firstGene;
    for (std::size_t k = 0; k < genome.genes.size(); ++k) {
        const Link* link = genome.genes[k]->link;
        const LinkKey key(link->in_node->node_id, link->out_node->node_id, link->is_recurrent);
        const auto inserted = firstGene.emplace(key, k);
        if (!inserted.second) {
            return std::make_pair(inserted.first->second, k);
        }
    }
    return std::nullopt;
}

// "has gene entries 3 and 14, on lines 18 and 29 (innovation numbers 3 and 14) that both join ..."
std::string describeDuplicate(const Genome& genome, const std::vector<EntryPlace>& genes,
                              std::size_t first, std::size_t second) {
    const Link* link = genome.genes[second]->link;
    std::ostringstream text;
    text << "has gene entries " << first + 1 << " and " << second + 1;
    // The reader keeps the genes in file order, one for each gene entry.
    if (second < genes.size()) {
        text << ", on lines " << genes[first].line << " and " << genes[second].line;
    }
    text << " (innovation numbers " << genome.genes[first]->innovation_number << " and "
         << genome.genes[second]->innovation_number << ") that both join node "
         << link->in_node->node_id << " to node " << link->out_node->node_id << " as "
         << (link->is_recurrent ? "recurrent" : "non-recurrent") << " links";
    return text.str();
}

// What keeps a genome that was read from serving as the start genome; empty when nothing. genes
// are the places of its gene entries.
std::string findMisfit(const Genome& genome, const std::vector<EntryPlace>& genes) {
    if (!genome.is_complete()) {
        return "holds a genome that could not be read completely";
    }
    // Every copy of the start genome would report each pair of such links, with a print of the
    // whole genome: output that grows with the square of the duplicates, times the population.
    if (const auto duplicate = findDuplicateLinks(genome)) {
        return describeDuplicate(genome, genes, duplicate->first, duplicate->second);
    }
    int sensors = 0;
    int outputs = 0;
    for (const Node* node : genome.nodes) {
        sensors += node->type == SENSOR ? 1 : 0;
        outputs += node->placement == OUTPUT ? 1 : 0;
    }
    if (sensors > TrainingFiles::MAX_START_SENSORS) {
        return "has " + std::to_string(sensors) + " sensor nodes; the body supplies only " +
               std::to_string(TrainingFiles::MAX_START_SENSORS);
    }
    if (outputs != TrainingFiles::REQUIRED_START_OUTPUTS) {
        return "has " + std::to_string(outputs) + " output nodes; the body needs exactly " +
               std::to_string(TrainingFiles::REQUIRED_START_OUTPUTS);
    }
    return "";
}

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
    const std::string problem = findParameterProblem(wholeText(in));
    if (!problem.empty()) {
        printError(displayName, problem);
        return false;
    }
    return true;
}

Genome* TrainingFiles::readStartGenome(const std::string& path, const std::string& displayName) {
    std::ifstream file;
    const InputFile::OpenResult opened = InputFile::openFile(file, path);
    if (!opened.opened()) {
        printError(displayName, cannotOpen(path, displayName, opened));
        return nullptr;
    }
    const std::string text = wholeText(file);
    std::istringstream in(text);
    int id = 0;
    std::string problem = findOpeningProblem(text, in, id);
    GenomeScan scan(text, readOffset(in));
    if (problem.empty()) {
        problem = scan.problem();
    }
    if (!problem.empty()) {
        printError(displayName, problem);
        return nullptr;
    }
    Genome* genome = new Genome(id, in);
    const std::string misfit = findMisfit(*genome, scan.genes());
    if (!misfit.empty()) {
        printError(displayName, misfit);
        delete genome;
        return nullptr;
    }
    return genome;
}

// The two input files of a NEAT training, checked before the engine reads them: the engine's
// readers take what the stream gives, and a training on a half-read file would run on zeros. Every
// problem is reported as one "ERROR: " line naming the file, on the standard output stream; a file
// that cannot be opened is reported with the folder it was looked for in and why.
#ifndef TARVO_TRAINING_TRAININGFILES_H
#define TARVO_TRAINING_TRAININGFILES_H

#include <cstddef>
#include <string>
#include <vector>

class Genome;

class TrainingFiles {
  public:
    // What the body supplies to and reads from its brain.
    static constexpr int MAX_START_SENSORS = 15;
    static constexpr int REQUIRED_START_OUTPUTS = 11;

    // Both report under displayName, the file's path relative to the folder it is looked for in
    // (the name a user knows it by), and tell that folder when the file cannot be opened.

    // True when the file at path holds the 33 name/value pairs of the engine's reader (27 numbers,
    // then 6 whole numbers). Reports otherwise.
    static bool checkParameterFile(const std::string& path, const std::string& displayName);

    // The start genome at path, or null when the file is missing, malformed, holds a number out
    // of range (node ids above 1,000,000,000 and innovation numbers beyond 1e12 either way leave
    // too little room to count new ones on), holds two links that join the same nodes the same
    // way, or does not fit the body (more than 15 sensors, not exactly 11 outputs). The caller
    // owns the genome.
    static Genome* readStartGenome(const std::string& path, const std::string& displayName);

  private:
    // Walks the genome text from bodyStart, just after its id, the way the engine's reader does;
    // the empty string when it holds a complete genome, otherwise what is wrong. geneLines
    // receives the line of each gene entry read.
    static std::string findGenomeProblem(const std::string& text, std::size_t bodyStart,
                                         std::vector<int>& geneLines);
    // What keeps a genome that was read from serving as the start genome; empty when nothing.
    static std::string findMisfit(const Genome& genome, const std::vector<int>& geneLines);
    // Two genes whose links join the same in node and out node with the same recurrent flag: the
    // first such pair in file order, described with their lines, or the empty string.
    static std::string findDuplicateLinks(const Genome& genome, const std::vector<int>& geneLines);
    static std::string describeDuplicate(const Genome& genome, const std::vector<int>& geneLines,
                                         std::size_t first, std::size_t second);
    static void printError(const std::string& displayName, const std::string& problem);
};

#endif

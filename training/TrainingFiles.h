// The two input files of a NEAT training, checked before the engine reads them: the engine's
// readers take what the stream gives, and a training on a half-read file would run on zeros. Every
// problem is reported as one "ERROR: " line naming the file, on the standard output stream; a file
// that cannot be opened is reported with the folder it was looked for in and why.
#ifndef TARVO_TRAINING_TRAININGFILES_H
#define TARVO_TRAINING_TRAININGFILES_H

#include <string>

class Genome;

class TrainingFiles {
  public:
    // Both report under displayName, the file's path relative to the folder it is looked for in
    // (the name a user knows it by), and tell that folder when the file cannot be opened.

    // True when the file at path holds the 33 name/value pairs of the engine's reader (27 numbers,
    // then 6 whole numbers). Reports otherwise, with the line of the value at fault. text holds
    // the file's text as it was read: the engine reads that, not the file again, which may have
    // been edited since.
    static bool checkParameterFile(const std::string& path, const std::string& displayName,
                                   std::string& text);

    // The start genome at path, or null when the file is missing, malformed, holds a number out
    // of range (node ids above 1,000,000,000 and innovation numbers beyond 1e12 either way leave
    // too little room to count new ones on), holds two links that join the same nodes the same
    // way, or does not fit the body (more than 15 sensors, not exactly 11 outputs). Refused too,
    // as they would corrupt what evolution makes of the genome: a trait, node id or innovation
    // number given twice, a last node or gene entry that does not hold the largest id or number,
    // a sensor or output that no gene joins, sensors or outputs out of id order, a sensor not
    // placed as an input or bias or a neuron placed so, a gene into a sensor, and a recurrent
    // flag other than 0 or 1. The caller owns the genome.
    static Genome* readStartGenome(const std::string& path, const std::string& displayName);

  private:
    static void printError(const std::string& displayName, const std::string& problem);
    // The whole text of the file at path; false, after reporting why, when it cannot be opened or
    // held.
    static bool readText(const std::string& path, const std::string& displayName,
                         std::string& text);
};

#endif

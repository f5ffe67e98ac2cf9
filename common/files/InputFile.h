// Opening the files that readers take from outside. Only a regular file, or a link to one, is
// opened: a directory opens as a stream that reads as empty, and a FIFO blocks its reader until
// some writer comes, so neither may reach a reader that takes what the stream gives.
#ifndef TARVO_COMMON_FILES_INPUTFILE_H
#define TARVO_COMMON_FILES_INPUTFILE_H

#include <fstream>
#include <string>

class InputFile {
  public:
    // Why a path was not opened.
    enum class Problem { kNone, kNotFound, kDirectory, kNotRegularFile, kRefused };

    struct OpenResult {
        Problem problem = Problem::kNone;
        int error = 0;  // the system's error number when it refused the open or the lookup

        bool opened() const { return problem == Problem::kNone; }
        // For a message: "not found", "is a directory", "is not a regular file", or the system's
        // own words for what it refused ("Permission denied"); empty when the file opened.
        std::string reason() const;
    };

    // True when path names a regular file, following links. Nothing is opened.
    static bool isRegularFile(const std::string& path);

    // Opens in on path for reading when path names a regular file that can be read. False, with in
    // left closed, for anything else: no file, a directory, FIFO, socket or device, no permission.
    static bool open(std::ifstream& in, const std::string& path,
                     std::ios_base::openmode mode = std::ios_base::in);
    // As open, and says why the path was not opened. A missing folder on the way counts as not
    // found; a FIFO or device is never opened, not even to find out what it is.
    static OpenResult openFile(std::ifstream& in, const std::string& path,
                               std::ios_base::openmode mode = std::ios_base::in);
};

#endif

// Opening the files that readers take from outside. Only a regular file, or a link to one, is
// opened: a directory opens as a stream that reads as empty, and a FIFO blocks its reader until
// some writer comes, so neither may reach a reader that takes what the stream gives.
#ifndef TARVO_COMMON_FILES_INPUTFILE_H
#define TARVO_COMMON_FILES_INPUTFILE_H

#include <fstream>
#include <string>

class InputFile {
  public:
    // True when path names a regular file, following links. Nothing is opened.
    static bool isRegularFile(const std::string& path);

    // Opens in on path for reading when path names a regular file that can be read. False, with in
    // left closed, for anything else: no file, a directory, FIFO, socket or device, no permission.
    static bool open(std::ifstream& in, const std::string& path,
                     std::ios_base::openmode mode = std::ios_base::in);
};

#endif

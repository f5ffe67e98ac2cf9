#include "common/files/InputFile.h"

#include <sys/stat.h>

bool InputFile::isRegularFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool InputFile::open(std::ifstream& in, const std::string& path, std::ios_base::openmode mode) {
    if (in.is_open()) {
        in.close();
    }
    // Checked before opening: the open of a FIFO would not return before a writer came.
    if (!isRegularFile(path)) {
        return false;
    }
    in.open(path, mode | std::ios_base::in);
    return in.is_open();
}

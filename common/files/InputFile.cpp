#include "common/files/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {

// The stream does not say why it failed; a plain open of the same path does. Non-blocking, in
// case a FIFO took the file's place since it was looked at.
int whyNotReadable(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    // It opens now: the file changed between the two opens.
    ::close(fd);
    return EIO;
}

}  // namespace

std::string InputFile::OpenResult::reason() const {
    switch (problem) {
        case Problem::kNone:
            return "";
        case Problem::kNotFound:
            return "not found";
        case Problem::kDirectory:
            return "is a directory";
        case Problem::kNotRegularFile:
            return "is not a regular file";
        case Problem::kRefused:
            break;
    }
    return std::generic_category().message(error);
}

bool InputFile::isRegularFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool InputFile::open(std::ifstream& in, const std::string& path, std::ios_base::openmode mode) {
    return openFile(in, path, mode).opened();
}

InputFile::OpenResult InputFile::openFile(std::ifstream& in, const std::string& path,
                                          std::ios_base::openmode mode) {
    if (in.is_open()) {
        in.close();
    }
    if (path.empty()) {
        return {Problem::kNotFound, ENOENT};
    }
    // Looked at before opening: the open of a FIFO would not return before a writer came.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        const bool missing = error == ENOENT || error == ENOTDIR;
        return {missing ? Problem::kNotFound : Problem::kRefused, error};
    }
    if (S_ISDIR(info.st_mode)) {
        return {Problem::kDirectory, EISDIR};
    }
    if (!S_ISREG(info.st_mode)) {
        return {Problem::kNotRegularFile, 0};
    }
    in.open(path, mode | std::ios_base::in);
    if (in.is_open()) {
        return {};
    }
    return {Problem::kRefused, whyNotReadable(path)};
}

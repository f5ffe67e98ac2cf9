/*
 * Makes one scratch directory per process on first use, under TMPDIR or /tmp, and writes fuzz
 * inputs into it as files. An atexit handler removes the directory with everything in it. A
 * failure to create the directory or to write a file aborts the process, so a harness never runs
 * on a missing input.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzz {

namespace {

std::string make_scratch_dir() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR falls back to /tmp as well; mkdtemp fills in the XXXXXX within the string's
    // own buffer.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvo-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

void remove_scratch_dir() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_dir(), ignored);
}

// Never destroyed: the exit handler that removes the directory still needs its name.
const std::string* make_scratch_dir_once() {
    const std::string* made = new std::string(make_scratch_dir());
    return made;
}

}  // namespace

const std::string& scratch_dir() {
    static const std::string* dir = [] {
        const std::string* made = make_scratch_dir_once();
        // Registered only after the name exists, so when the handler calls scratch_dir at exit it
        // gets the finished name instead of starting the initialisation again.
        std::atexit(remove_scratch_dir);
        return made;
    }();
    return *dir;
}

std::string write_scratch_file(const std::string& name, const std::uint8_t* data,
                               std::size_t size) {
    std::string path = scratch_dir() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        std::abort();
    }
    // A size of 0 skips the write and leaves an empty file.
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        std::perror(path.c_str());
        std::abort();
    }
    std::fclose(file);
    return path;
}

}  // namespace fuzz

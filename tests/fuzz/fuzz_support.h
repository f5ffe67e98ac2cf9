// Helpers shared by the fuzz harnesses: a scratch directory for readers that take a file name.
#ifndef TARVO_TESTS_FUZZ_FUZZ_SUPPORT_H
#define TARVO_TESTS_FUZZ_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// A directory of this process's own, removed at exit. Parallel fuzzer processes never share files.
const std::string& scratch_dir();

// Writes the bytes to scratch_dir()/name, replacing the file, and returns its path.
std::string write_scratch_file(const std::string& name, const std::uint8_t* data, std::size_t size);

}  // namespace fuzz

#endif

// Helpers shared by the fuzz harnesses: a scratch directory for readers that take a file name, and
// an input that never blocks the engine's debug pauses.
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

// Detaches the standard input from any terminal and fails the C++ input stream, once, so that the
// engine's debug pauses (which read one integer) return at once instead of waiting on a terminal.
void disable_debug_pauses();

}  // namespace fuzz

#endif

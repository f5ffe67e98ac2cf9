// libFuzzer entry point; TARVO_FUZZ_FUNCTION names the harness this executable drives.
#include <cstddef>
#include <cstdint>

int TARVO_FUZZ_FUNCTION(const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return TARVO_FUZZ_FUNCTION(data, size);
}

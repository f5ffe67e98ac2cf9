// Replays every input the fuzzers keep (their seed corpus and each input that once broke a reader)
// through the same harness the fuzzer runs. Under the sanitizer build a reader fault that comes
// back fails here, without a fuzzer.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Each entry of fuzz_targets.inc, read with this definition, declares one harness entry point
// fuzz_NAME; the same list is read again below to fill kTargets, so a target added to that file is
// both declared and replayed.
#define TARVO_FUZZ_TARGET(name) int fuzz_##name(const std::uint8_t* data, std::size_t size);
#include "fuzz_targets.inc"
#undef TARVO_FUZZ_TARGET

namespace {

// One harness: name picks the input directories and names the test, and run gets each kept file's
// bytes.
struct FuzzTarget {
    const char* name;
    int (*run)(const std::uint8_t* data, std::size_t size);
};

const FuzzTarget kTargets[] = {
#define TARVO_FUZZ_TARGET(name) {#name, &fuzz_##name},
#include "fuzz_targets.inc"
#undef TARVO_FUZZ_TARGET
};

// Gathers the regular files of corpus/TARGET and regressions/TARGET under TARVO_FUZZ_INPUTS; a
// missing directory adds nothing, and files come in directory-iteration order, which is
// unspecified.
std::vector<std::filesystem::path> kept_inputs(const std::string& target) {
    std::vector<std::filesystem::path> files;
    for (const char* kind : {"corpus", "regressions"}) {
        const std::filesystem::path dir = std::filesystem::path(TARVO_FUZZ_INPUTS) / kind / target;
        if (!std::filesystem::is_directory(dir)) {
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
    }
    return files;
}

std::vector<std::uint8_t> bytes_of(const std::filesystem::path& file) {
    // Binary mode, so CR, NUL or any other byte reaches the harness as the fuzzer kept it.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class KeptFuzzInputs : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(KeptFuzzInputs, ReaderSurvivesEveryKeptInput) {
    const std::vector<std::filesystem::path> files = kept_inputs(GetParam().name);
    // A target with no kept input fails instead of passing on nothing.
    ASSERT_FALSE(files.empty()) << "no seed inputs for " << GetParam().name;
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::vector<std::uint8_t> bytes = bytes_of(file);
        // The scoped trace above names the file in any failure here.
        EXPECT_EQ(0, GetParam().run(bytes.data(), bytes.size()));
    }
}

// Each test is named after its target, so a failing reader shows as
// Readers/KeptFuzzInputs.ReaderSurvivesEveryKeptInput/NAME.
INSTANTIATE_TEST_SUITE_P(Readers, KeptFuzzInputs, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

#!/usr/bin/env bash
# Installs what is missing, builds both programs and all tests, and runs the tests; GUI tests run
# under Xvfb. Extra arguments go to cmake's configure step. BUILD_DIR picks the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

build=${BUILD_DIR:-build}
# Tests and benchmark on, whatever an earlier configure of the folder (scripts/run.sh uses build/
# too) stored; the caller's arguments come last and may turn them off again.
cmake -S . -B "$build" -DTARVO_BUILD_TESTS=ON -DTARVO_BUILD_BENCH=ON "$@"
cmake --build "$build" -j"$(nproc)"

# GTK, fontconfig and Mesa keep allocations until exit; leak checks stay on for our own code.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp"

cd "$build"
# -noreset: Xvfb otherwise resets whenever its last client leaves, as between two GUI tests or
# between SDL's two connections of one opening, and drops every connection still in set-up.
xvfb-run -a -s '-screen 0 1024x768x24 -noreset' \
  ctest --output-on-failure --no-tests=error -j"$(nproc)" ${CTEST_ARGS:-}

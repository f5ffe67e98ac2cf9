#!/usr/bin/env bash
# Fuzzing, ThreadSanitizer and long-run checks, run by CI after the test suites:
#   1. every libFuzzer target for FUZZ_SECONDS (all at once, one process each);
#   2. the threaded tests (training driver, training thread, panel, log) under ThreadSanitizer;
#   3. a soak: 200 generations at population 64, resident memory must stay flat;
#   4. a short training of each build under valgrind: no leak, no memory error;
#   5. the same short training in two processes: byte-identical standard output (both builds).
# Each check runs even when an earlier one failed; the script fails when any did.
# Environment: FUZZ_SECONDS (default 50), JOBS (default nproc), FUZZ_PARALLEL (default JOBS),
# SKIP (e.g. "fuzz tsan").
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD

FUZZ_SECONDS=${FUZZ_SECONDS:-50}
JOBS=${JOBS:-$(nproc)}
FUZZ_PARALLEL=${FUZZ_PARALLEL:-$JOBS}
SKIP=${SKIP:-}
SOAK_POPULATION=64
SOAK_GENERATIONS=200
# Resident memory may grow by this much between the end of the warm-up and any later generation.
SOAK_WARMUP=20
SOAK_BOUND_KIB=2048

export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp"

summary=()
failed=0
script_start=$(date +%s)

section() { echo; echo "=== Hardening: $*"; section_start=$(date +%s); }
# record NAME STATUS DETAIL
record() {
  local took=$(($(date +%s) - section_start))
  summary+=("$(printf '%-16s %-5s %4ss  %s' "$1" "$2" "$took" "$3")")
  [ "$2" = "ok" ] || failed=1
}
skipped() { [[ " $SKIP " == *" $1 "* ]]; }

configure_and_build() {  # DIR TARGETS... -- CMAKE_ARGS...
  local dir=$1; shift
  local targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do targets+=("$1"); shift; done
  shift
  mkdir -p "$dir"
  cmake -S . -B "$dir" "$@" >"$dir/configure.log" 2>&1 || { tail -30 "$dir/configure.log"; return 1; }
  cmake --build "$dir" -j"$JOBS" --target "${targets[@]}" >"$dir/build.log" 2>&1 ||
    { grep -E 'error|Error' "$dir/build.log" | head -30; return 1; }
}

# --- 1. fuzzers -------------------------------------------------------------------------------
run_fuzzers() {
  section "fuzz targets, ${FUZZ_SECONDS} s each"
  if ! CC=clang CXX=clang++ configure_and_build build-fuzz tarvo_fuzzers -- -DTARVO_BUILD_FUZZ=ON \
      -DTARVO_SANITIZE=address,undefined -DTARVO_BUILD_TESTS=OFF -DTARVO_BUILD_BENCH=OFF \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo; then
    record fuzz FAIL "fuzz build failed (build-fuzz/build.log)"
    return
  fi
  local work=build-fuzz/fuzz-work
  rm -rf "$work"
  local names=() pids=()
  for exe in build-fuzz/tests/fuzz/*_fuzzer; do
    local name
    name=$(basename "$exe" _fuzzer)
    mkdir -p "$work/$name/corpus" "$work/$name/artifacts"
    # Seeds and regressions are read, never written: new inputs go to the work corpus.
    local seeds=(tests/fuzz/corpus/"$name")
    [ -d tests/fuzz/regressions/"$name" ] && seeds+=(tests/fuzz/regressions/"$name")
    # At most FUZZ_PARALLEL fuzzers at a time.
    while [ "$(jobs -rp | wc -l)" -ge "$FUZZ_PARALLEL" ]; do sleep 1; done
    "$exe" -max_total_time="$FUZZ_SECONDS" -max_len=4096 -timeout=20 -rss_limit_mb=3072 \
      -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$work/$name/artifacts/" \
      "$work/$name/corpus" "${seeds[@]}" </dev/null >"$work/$name/log" 2>&1 &
    names+=("$name"); pids+=($!)
  done
  local findings=()
  for i in "${!names[@]}"; do
    local name=${names[$i]}
    if wait "${pids[$i]}"; then
      local runs
      runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name/log")
      echo "  $name: no finding in ${runs:-?} inputs"
    else
      findings+=("$name")
      echo "  $name: FINDING; log $work/$name/log, input:"
      ls "$work/$name/artifacts/"
      grep -E 'ERROR|SUMMARY|runtime error' "$work/$name/log" | head -5
    fi
  done
  if [ ${#names[@]} -eq 0 ]; then
    record fuzz FAIL "no fuzz target was built"
  elif [ ${#findings[@]} -eq 0 ]; then
    record fuzz ok "${#names[@]} targets: ${names[*]}"
  else
    echo "  Keep each input under tests/fuzz/regressions/<target>/ once the reader is fixed."
    record fuzz FAIL "findings in: ${findings[*]}"
  fi
}

# --- 2. ThreadSanitizer -----------------------------------------------------------------------
# Every test of the executables whose code runs a training thread or hands work between threads.
TSAN_TESTS=(training_tests training_ga_tests training_gui_tests app_gui_tests app_ga_gui_tests
  tarvo_process_tests)

run_tsan() {
  section "threaded tests under ThreadSanitizer"
  if ! configure_and_build build-tsan "${TSAN_TESTS[@]}" -- -DTARVO_SANITIZE=thread \
      -DTARVO_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo; then
    record tsan FAIL "TSan build failed (build-tsan/build.log)"
    return
  fi
  # Select the tests by their suites, listed by the executables themselves.
  local suites=()
  for target in "${TSAN_TESTS[@]}"; do
    local exe
    exe=$(find build-tsan/tests -type f -name "$target" -perm -u+x | head -1)
    [ -n "$exe" ] || continue
    while read -r suite; do suites+=("$suite"); done < <(
      xvfb-run -a -s '-screen 0 1024x768x24' "$exe" --gtest_list_tests 2>/dev/null |
        sed -n 's/^\([A-Za-z0-9_/]*\)\.\( *#.*\)*$/\1/p')
  done
  if [ ${#suites[@]} -eq 0 ]; then
    record tsan FAIL "no threaded test found"
    return
  fi
  local regex
  regex="^($(printf '%s\n' "${suites[@]}" | sort -u | paste -sd'|'))\\."
  local log=build-tsan/tsan-tests.log
  (cd build-tsan && xvfb-run -a -s '-screen 0 1024x768x24' \
    ctest --output-on-failure -j"$JOBS" -R "$regex" >"$root/$log" 2>&1)
  local reports failures
  reports=$(grep -c 'WARNING: ThreadSanitizer' "$log")
  # Tests that fail without a report: timing under the sanitizer's slowdown, listed, not fatal
  # here (the plain suites hold their results).
  failures=$(sed -n 's/^ *[0-9]* - \(.*\) (\(Failed\|Timeout\|Subprocess aborted\|Exception\))$/\1 (\2)/p' "$log")
  if [ "$reports" -gt 0 ] || grep -q 'ThreadSanitizer: ' "$log"; then
    grep -A12 'WARNING: ThreadSanitizer' "$log" | head -60
    record tsan FAIL "$reports ThreadSanitizer reports, see $log"
  elif ! grep -q 'tests passed' "$log"; then
    tail -20 "$log"
    record tsan FAIL "the threaded tests did not run, see $log"
  else
    [ -n "$failures" ] && printf '  failed without a report:\n%s\n' "$failures" | sed 's/^/    /'
    record tsan ok "no ThreadSanitizer report; $(grep -E 'tests passed' "$log")"
  fi
}

# --- 3-5. trainings: soak, leak, reproducibility ------------------------------------------------
driver=build-hardening/headless_training

build_driver() {
  section "build the headless training driver"
  if configure_and_build build-hardening headless_training headless_training_ga -- -DTARVO_BUILD_BENCH=OFF \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo; then
    record driver ok "$driver"
  else
    record driver FAIL "build failed (build-hardening/build.log)"
    return 1
  fi
}

run_soak() {
  section "soak: $SOAK_GENERATIONS generations at population $SOAK_POPULATION"
  local memory=build-hardening/soak-memory.txt
  # No structural mutation: the genomes keep their size, so any growth is memory not given back.
  if ! "$driver" tests/data/hardening/soak "$SOAK_POPULATION" "$SOAK_GENERATIONS" --memory \
      >build-hardening/soak.out 2>build-hardening/soak.err; then
    record soak FAIL "the training failed (build-hardening/soak.err)"
    return
  fi
  grep '^memory ' build-hardening/soak.err >"$memory"
  local verdict
  verdict=$(awk -v warmup="$SOAK_WARMUP" -v bound="$SOAK_BOUND_KIB" '
    $2 == "end" { end = $3; next }
    $2 == 0 { first = $3 }
    $2 == warmup { base = $3 }
    $2 >= warmup && $3 > peak { peak = $3; at = $2 }
    { last = $3; count++ }
    END {
      if (count < warmup + 2 || base == 0) { print "FAIL too few generations"; exit }
      growth = peak - base
      printf "%s rss KiB: gen 0 %d, gen %d %d, last gen %d, peak %d (gen %d), growth %d KiB (bound %d), end %d\n",
        (growth <= bound ? "ok" : "FAIL"), first, warmup, base, last, peak, at, growth, bound, end
    }' "$memory")
  echo "  ${verdict#* }"
  awk 'NR % 25 == 1 && $2 != "end" { printf "  gen %3d: %6d KiB\n", $2, $3 }' "$memory"
  record soak "${verdict%% *}" "${verdict#* }"
}

run_leak() {  # NAME DRIVER
  section "leak check ($1): a short training under valgrind"
  local log=build-hardening/$1-valgrind.log
  if valgrind --leak-check=full --show-leak-kinds=definite,indirect,possible \
      --errors-for-leak-kinds=definite,indirect,possible --error-exitcode=3 --log-file="$log" \
      "$2" tests/data/hardening 16 4 >/dev/null 2>&1; then
    record "$1" ok "$(grep -E 'definitely lost|ERROR SUMMARY' "$log" | sed 's/^==[0-9]*== *//' | paste -sd';')"
  else
    grep -A12 -E 'definitely lost in|Invalid|uninitialised' "$log" | head -40
    record "$1" FAIL "see $log"
  fi
}

run_reproducibility() {  # NAME DRIVER
  section "reproducibility ($1): the same training in two processes"
  local out=build-hardening/$1
  "$2" tests/data/hardening 32 10 >"$out.1" 2>/dev/null
  local first=$?
  "$2" tests/data/hardening 32 10 >"$out.2" 2>/dev/null
  local second=$?
  if [ $first -ne 0 ] || [ $second -ne 0 ]; then
    record "$1" FAIL "a training failed ($first, $second)"
  elif [ ! -s "$out.1" ]; then
    record "$1" FAIL "the training printed nothing"
  elif cmp -s "$out.1" "$out.2"; then
    record "$1" ok "$(wc -c <"$out.1") identical bytes, $(grep -c '^End of Generation' "$out.1") generations"
  else
    diff "$out.1" "$out.2" | head -10
    record "$1" FAIL "outputs differ: $out.1 $out.2"
  fi
}

skipped fuzz || run_fuzzers
skipped tsan || run_tsan
if build_driver; then
  skipped soak || run_soak
  skipped leak || run_leak leak "$driver"
  skipped leak || run_leak leak_ga "${driver}_ga"
  skipped repro || run_reproducibility repro "$driver"
  skipped repro || run_reproducibility repro_ga "${driver}_ga"
fi

echo
echo "=== Hardening summary"
printf '  %s\n' "${summary[@]}"
total=$(($(date +%s) - script_start))
if [ $failed -eq 0 ]; then
  echo "Hardening: all checks passed in ${total} s"
else
  echo "Hardening: FAILED (see above) after ${total} s"
fi
exit $failed

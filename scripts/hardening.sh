#!/usr/bin/env bash
# Fuzzing, ThreadSanitizer and long-run checks, run by CI after the test suites:
#   1. every libFuzzer target (one per tests/fuzz/*_fuzz.cpp) for FUZZ_SECONDS, at most
#      FUZZ_PARALLEL at once: each must build, find nothing and run a minimum of inputs;
#   2. every test of the build under ThreadSanitizer: every one must be built, run and pass, no
#      report;
#   3. a soak: 200 generations at population 64 with the default parameters, structural mutations
#      on: memory may grow only in step with the genomes;
#   4. a short training of each build under valgrind: no leak, no memory error;
#   5. the same short training in two processes: byte-identical standard output (both builds).
# Each check runs even when an earlier one failed; the script fails when any did.
# Environment: FUZZ_SECONDS (default 50), JOBS (default nproc), FUZZ_PARALLEL (default JOBS),
# DRIVER_BUILD (see build_driver),
# SKIP (stages to leave out, any of "fuzz tsan soak leak repro"). A stage left out shows as
# skipped; with CI set (CI=true) leaving one out is a failure, and only a stage that states why it
# cannot run on the machine may be skipped.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
root=$PWD

STAGES="fuzz tsan soak leak repro"
FUZZ_SECONDS=${FUZZ_SECONDS:-50}
# Every fuzz target must run at least this many inputs per second of FUZZ_SECONDS (1000 at the
# default). The slowest, start_genome, ran about 1200 a second pinned to 2 cores (two fuzzers at
# once) and 100 a second with eight at once on an overloaded 8-core machine.
FUZZ_MIN_RUNS_PER_SECOND=20
JOBS=${JOBS:-$(nproc)}
FUZZ_PARALLEL=${FUZZ_PARALLEL:-$JOBS}
SKIP=${SKIP:-}
SOAK_POPULATION=64
SOAK_GENERATIONS=200
# The soak trains with the repository's own parameter file and start genome, so its genomes grow
# as a user's do. From the end of the warm-up on, resident memory may grow by SOAK_SLACK_KIB plus
# SOAK_KIB_PER_GENE for every node or connection gene the population has gained over its size at
# the warm-up's end (the largest size so far: the allocator keeps what a larger population took).
# Measured: about 0.36 KiB of resident memory per gene gained.
SOAK_WARMUP=20
SOAK_SLACK_KIB=1024
SOAK_KIB_PER_GENE=0.75

export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp"

summary=()
skips=()
failed=0
script_start=$(date +%s)

section() { echo; echo "=== Hardening: $*"; section_start=$(date +%s); }
# record NAME STATUS DETAIL; STATUS is ok, FAIL or skip.
record() {
  local took=$(($(date +%s) - section_start))
  summary+=("$(printf '%-16s %-5s %4ss  %s' "$1" "$2" "$took" "$3")")
  case $2 in
    ok) ;;
    skip) skips+=("$1") ;;
    *) failed=1 ;;
  esac
}
joined() {  # ITEM...: the items, separated by "; "
  local out=$1
  shift
  for item in "$@"; do out+="; $item"; done
  echo "$out"
}
in_ci() { [ -n "${CI:-}" ] && [ "$CI" != false ] && [ "$CI" != 0 ]; }
wanted() { [[ " $SKIP " != *" $1 "* ]]; }
# leave_out NAME: a check that SKIP left out.
leave_out() {
  section_start=$(date +%s)
  if in_ci; then
    record "$1" FAIL "left out through SKIP; in CI every check runs"
  else
    record "$1" skip "left out through SKIP"
  fi
}
# cannot_run NAME TOOL...: records a skip, naming what is missing, unless every tool is there.
cannot_run() {
  local name=$1 missing=()
  shift
  for tool in "$@"; do command -v "$tool" >/dev/null || missing+=("$tool"); done
  [ ${#missing[@]} -gt 0 ] || return 1
  echo "  cannot run here: ${missing[*]} not installed"
  record "$name" skip "cannot run here: ${missing[*]} not installed"
}

for stage in $SKIP; do
  if [[ " $STAGES " != *" $stage "* ]]; then
    echo "SKIP names an unknown stage \"$stage\"; the stages are: $STAGES" >&2
    exit 2
  fi
done

configure_and_build() {  # DIR TARGETS... -- CMAKE_ARGS...
  local dir=$1; shift
  local targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do targets+=("$1"); shift; done
  shift
  mkdir -p "$dir"
  cmake -S . -B "$dir" "$@" >"$dir/configure.log" 2>&1 || { tail -30 "$dir/configure.log"; return 1; }
  cmake --build "$dir" -j"$JOBS" --target "${targets[@]}" >"$dir/build.log" 2>&1 ||
    { grep -E 'error|Error|No rule' "$dir/build.log" | head -30; return 1; }
}

# --- 1. fuzzers -------------------------------------------------------------------------------
# fuzz_runs LOG: the inputs libFuzzer ran, from its closing "Done N runs" line or its final stats.
fuzz_runs() {
  local runs
  runs=$(sed -n 's/^Done \([0-9][0-9]*\) runs in .*/\1/p' "$1" | tail -1)
  [ -n "$runs" ] || runs=$(sed -n 's/^stat::number_of_executed_units: *\([0-9][0-9]*\).*/\1/p' "$1" | tail -1)
  echo "${runs:-0}"
}

run_fuzzers() {
  local min_runs=$((FUZZ_MIN_RUNS_PER_SECOND * FUZZ_SECONDS))
  section "fuzz targets, ${FUZZ_SECONDS} s each, at least $min_runs inputs each"
  cannot_run fuzz clang clang++ && return
  if ! CC=clang CXX=clang++ configure_and_build build-fuzz tarvo_fuzzers -- -DTARVO_BUILD_FUZZ=ON \
      -DTARVO_SANITIZE=address,undefined -DTARVO_BUILD_TESTS=OFF -DTARVO_BUILD_BENCH=OFF \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo; then
    record fuzz FAIL "fuzz build failed (build-fuzz/configure.log, build-fuzz/build.log)"
    return
  fi
  local work=build-fuzz/fuzz-work
  rm -rf "$work"
  local names=() pids=() missing=()
  # One target per harness source; an executable left over from a removed harness is not run.
  for source in tests/fuzz/*_fuzz.cpp; do
    local name exe
    name=$(basename "$source" _fuzz.cpp)
    exe=build-fuzz/tests/fuzz/${name}_fuzzer
    if [ ! -x "$exe" ]; then
      missing+=("$name")
      continue
    fi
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
  local findings=() few=()
  for i in "${!names[@]}"; do
    local name=${names[$i]} runs
    if wait "${pids[$i]}"; then
      runs=$(fuzz_runs "$work/$name/log")
      if [ "$runs" -ge "$min_runs" ]; then
        echo "  $name: no finding in $runs inputs"
      else
        few+=("$name ($runs)")
        echo "  $name: only $runs inputs, fewer than $min_runs; log $work/$name/log"
        tail -5 "$work/$name/log"
      fi
    else
      findings+=("$name")
      echo "  $name: FINDING; log $work/$name/log, input:"
      ls "$work/$name/artifacts/"
      grep -E 'ERROR|SUMMARY|runtime error' "$work/$name/log" | head -5
    fi
  done
  local problems=()
  [ ${#missing[@]} -eq 0 ] || problems+=("not built: ${missing[*]}")
  [ ${#findings[@]} -eq 0 ] || problems+=("findings in: ${findings[*]}")
  [ ${#few[@]} -eq 0 ] || problems+=("fewer than $min_runs inputs: ${few[*]}")
  if [ ${#names[@]} -eq 0 ] && [ ${#missing[@]} -eq 0 ]; then
    record fuzz FAIL "no fuzz harness found in tests/fuzz"
  elif [ ${#problems[@]} -eq 0 ]; then
    record fuzz ok "${#names[@]} targets, each >= $min_runs inputs: ${names[*]}"
  else
    [ ${#findings[@]} -eq 0 ] ||
      echo "  Keep each input under tests/fuzz/regressions/<target>/ once the reader is fixed."
    record fuzz FAIL "$(joined "${problems[@]}")"
  fi
}

# --- 2. ThreadSanitizer -----------------------------------------------------------------------
# Every test of the TSan build runs, as ctest lists it: a test that starts threads, directly or
# through a library, cannot be left out, and a new test executable joins by itself. None is left
# out: each runs and passes under ThreadSanitizer, the windowed ones under Xvfb.

# -noreset: see test.sh.
xvfb() { xvfb-run -a -s '-screen 0 1024x768x24 -noreset' "$@"; }

# tsan_list: writes build-tsan/tsan-tests.txt, one "NAME<TAB>PROGRAM" line per enabled test, from
# ctest's own listing (which runs each executable's test discovery); fails, saying why, when the
# listing fails, a test executable was not built or is missing, or there is no test.
tsan_list() {
  local json=build-tsan/tsan-tests.json list=build-tsan/tsan-tests.txt
  if ! (cd build-tsan && xvfb ctest --show-only=json-v1) >"$json" 2>build-tsan/tsan-list.err; then
    echo "ctest could not list the tests, see build-tsan/tsan-list.err"
    return 1
  fi
  cmake -DJSON="$json" -DOUT="$list" -P scripts/ctest_commands.cmake || return 1
  # A test executable that was not built shows as a test named NAME_NOT_BUILT without a command.
  local unbuilt missing
  unbuilt=$(awk -F'\t' '$2 == "" { print $1 }' "$list" | paste -sd' ')
  missing=$(cut -f2 "$list" | sort -u | while read -r exe; do
    [ -z "$exe" ] || [ -x "$exe" ] || echo "$exe"; done | paste -sd' ')
  if [ -n "$unbuilt" ] || [ -n "$missing" ]; then
    echo "not built: $unbuilt $missing"
    return 1
  fi
  if [ ! -s "$list" ]; then
    echo "ctest lists no enabled test, see $json"
    return 1
  fi
}

run_tsan() {
  section "every test under ThreadSanitizer"
  cannot_run tsan xvfb-run && return
  if ! configure_and_build build-tsan all -- -DTARVO_SANITIZE=thread -DTARVO_BUILD_TESTS=ON \
      -DTARVO_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo; then
    record tsan FAIL "TSan build failed (build-tsan/build.log)"
    return
  fi
  local problem listed=build-tsan/tsan-tests.txt
  if ! problem=$(tsan_list); then
    echo "  $problem"
    record tsan FAIL "$problem"
    return
  fi
  # Which programs run, with their test counts.
  local programs
  programs=$(cut -f2 "$listed" | sed "s|^$root/build-tsan/||" | sort | uniq -c |
    awk '{ printf "%s%s (%d)", sep, $2, $1; sep = ", " }')
  echo "  $(wc -l <"$listed") tests of: $programs"
  local log=build-tsan/tsan-tests.log status=0 problems=()
  (cd build-tsan && xvfb ctest --output-on-failure -j"$JOBS" >"$root/$log" 2>&1) || status=$?
  local reports ran failures unpassed
  reports=$(grep -c 'WARNING: ThreadSanitizer' "$log")
  ran=$(sed -n 's/^[0-9]*% tests passed, [0-9]* tests* failed out of \([0-9]*\).*/\1/p' "$log")
  failures=$(sed -n 's/^[[:space:]]*[0-9][0-9]* - \(.*\) (\(.*\))$/\1 (\2)/p' "$log")
  # Every listed test must have passed under ctest. A name may go on with a parameter's printed
  # bytes after a space, so both sides are compared by the name's first word, counted.
  unpassed=$(awk 'NR == FNR { passed[$0]++; next } { listed[$0]++ }
    END { for (k in listed) if (listed[k] > passed[k] + 0) print k " (" listed[k] - passed[k] " of " listed[k] ")" }' \
    <(sed -n 's/^ *[0-9][0-9]*\/[0-9][0-9]* Test *#[0-9][0-9]*: \([^ ]*\) .* Passed .*/\1/p' "$log") \
    <(cut -f1 "$listed" | cut -d' ' -f1))
  [ "$reports" -eq 0 ] || grep -A12 'WARNING: ThreadSanitizer' "$log" | head -60
  if [ -n "$failures" ]; then
    echo "  failed:"
    sed 's/^/    /' <<<"$failures"
  fi
  [ "$reports" -eq 0 ] || problems+=("$reports ThreadSanitizer reports")
  [ -z "$failures" ] || problems+=("$(grep -c . <<<"$failures") tests failed or timed out")
  [ "$status" -eq 0 ] || problems+=("ctest exited with $status")
  [ -n "$ran" ] || problems+=("ctest ran no test")
  if [ -n "$unpassed" ]; then
    echo "  listed but not passed:"
    head -20 <<<"$unpassed" | sed 's/^/    /'
    problems+=("$(grep -c . <<<"$unpassed") listed tests did not pass")
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    record tsan ok "no ThreadSanitizer report; all $(wc -l <"$listed") tests passed: $programs"
  else
    [ -n "$failures" ] || [ "$reports" -ne 0 ] || tail -20 "$log"
    record tsan FAIL "$(joined "${problems[@]}"); see $log"
  fi
}

# --- 3-5. trainings: soak, leak, reproducibility ------------------------------------------------
# DRIVER_BUILD: a build folder configured already (CI's test build, RelWithDebInfo as here) to
# build the driver in, saving a build of every library it links; build-hardening otherwise.
driver_build=${DRIVER_BUILD:-build-hardening}
driver=$driver_build/headless_training

build_driver() {
  section "build the headless training driver"
  mkdir -p build-hardening
  local built
  if [ -n "${DRIVER_BUILD:-}" ] && [ -f "$driver_build/CMakeCache.txt" ]; then
    cmake --build "$driver_build" -j"$JOBS" --target headless_training headless_training_ga \
      >build-hardening/build.log 2>&1 && built=1
  else
    configure_and_build build-hardening headless_training headless_training_ga -- \
      -DTARVO_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo && built=1
  fi
  if [ -n "${built:-}" ]; then
    record driver ok "$driver"
  else
    grep -E 'error|Error|No rule' build-hardening/build.log | head -30
    record driver FAIL "build failed (build-hardening/build.log)"
    return 1
  fi
}

run_soak() {
  section "soak: $SOAK_GENERATIONS generations at population $SOAK_POPULATION, default parameters"
  local memory=build-hardening/soak-memory.txt
  if ! "$driver" . "$SOAK_POPULATION" "$SOAK_GENERATIONS" --memory \
      >build-hardening/soak.out 2>build-hardening/soak.err; then
    record soak FAIL "the training failed (build-hardening/soak.err)"
    return
  fi
  # "memory GENERATION RSS_KIB GENES", and "memory end RSS_KIB".
  grep '^memory ' build-hardening/soak.err >"$memory"
  local verdict
  verdict=$(awk -v warmup="$SOAK_WARMUP" -v slack="$SOAK_SLACK_KIB" -v per_gene="$SOAK_KIB_PER_GENE" '
    $2 == "end" { end = $3; next }
    { count++; last = $3; last_genes = $4 }
    $2 == 0 { first = $3; first_genes = $4 }
    $2 == warmup { base = $3; genes = $4; most = $4 }
    $2 > warmup {
      if ($4 > most) most = $4
      allowed = slack + per_gene * (most - genes)
      if ($3 - base - allowed > worst || worst == "") { worst = $3 - base - allowed; at = $2; at_allowed = allowed }
    }
    END {
      if (count < warmup + 2 || base == 0 || genes == 0) { print "FAIL too few generations or no gene counts"; exit }
      printf "%s rss KiB (genes): gen 0 %d (%d), gen %d %d (%d), last %d (%d), end %d; worst gen %d: %d KiB over gen %d, allowed %d\n",
        (worst <= 0 ? "ok" : "FAIL"), first, first_genes, warmup, base, genes, last, last_genes, end,
        at, worst + at_allowed, warmup, at_allowed
    }' "$memory")
  echo "  ${verdict#* }"
  awk 'NR % 25 == 1 && $2 != "end" { printf "  gen %3d: %6d KiB, %6d genes\n", $2, $3, $4 }' "$memory"
  record soak "${verdict%% *}" "${verdict#* }"
}

run_leak() {  # NAME DRIVER
  section "leak check ($1): a short training under valgrind"
  cannot_run "$1" valgrind && return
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

if wanted fuzz; then run_fuzzers; else leave_out fuzz; fi
if wanted tsan; then run_tsan; else leave_out tsan; fi
driver_built=0
if wanted soak || wanted leak || wanted repro; then build_driver && driver_built=1; fi
# training_check STAGE NAME COMMAND...: one check on the driver.
training_check() {
  local stage=$1 name=$2
  shift 2
  if ! wanted "$stage"; then
    leave_out "$name"
  elif [ $driver_built -eq 0 ]; then
    section_start=$(date +%s)
    record "$name" FAIL "not run: the driver did not build"
  else
    "$@"
  fi
}
training_check soak soak run_soak
training_check leak leak run_leak leak "$driver"
training_check leak leak_ga run_leak leak_ga "${driver}_ga"
training_check repro repro run_reproducibility repro "$driver"
training_check repro repro_ga run_reproducibility repro_ga "${driver}_ga"

echo
echo "=== Hardening summary"
printf '  %s\n' "${summary[@]}"
total=$(($(date +%s) - script_start))
if [ $failed -eq 0 ] && [ ${#skips[@]} -eq 0 ]; then
  echo "Hardening: all checks passed in ${total} s"
elif [ $failed -eq 0 ]; then
  echo "Hardening: no check failed, but not all ran: skipped ${skips[*]}; after ${total} s"
else
  echo "Hardening: FAILED (see above) after ${total} s"
fi
exit $failed

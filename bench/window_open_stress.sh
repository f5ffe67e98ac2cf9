#!/usr/bin/env bash
# Runs PROGRAMS (8) window_open_stress processes at once, each opening the window OPENINGS (400)
# times, beside LOAD (8) busy loops that keep every core busy, and sums what they report. Run it
# under the X server to measure, e.g.
#   xvfb-run -a -s '-screen 0 1024x768x24' bench/window_open_stress.sh build/window_open_stress
# Extra arguments (--sphere) go to every program. Prints the failed openings, the programs that
# ended without their summary and the bytes the programs wrote to the standard output (a
# text-terminal video driver writes there).
set -euo pipefail
exe=${1:?usage: window_open_stress.sh PATH_TO_window_open_stress [--sphere]}
shift
programs=${PROGRAMS:-8}
openings=${OPENINGS:-400}
out=$(mktemp -d)

load_pids=()
for _ in $(seq "${LOAD:-8}"); do
  yes >/dev/null &
  load_pids+=($!)
done
stop_load() { for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap stop_load EXIT

pids=()
for i in $(seq "$programs"); do
  "$exe" "$openings" "$@" >"$out/stdout.$i" 2>"$out/stderr.$i" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done

grep -h '^window_open_stress:' "$out"/stderr.* | head -8 || true
summaries=$(cat "$out"/stderr.* | grep -c '^window_open_stress:' || true)
echo "programs: $programs, ended without a summary: $((programs - summaries))"
awk '/^window_open_stress:/ { failed += $2; total += $5 }
     END { printf "failed openings: %d of %d\n", failed, total }' "$out"/stderr.*
echo "bytes on standard output: $(cat "$out"/stdout.* | wc -c)"
echo "other error lines: $(grep -hv '^window_open_stress:' "$out"/stderr.* | sort | uniq -c || true)"
rm -rf "$out"

#!/bin/bash
# Every benchmark in one run, for docs/benchmarks.md: the instruction counts, the
# timed benchmarks in interleaved rounds (median and spread, each beside its
# floor), start-up in turns with the bare window, the long session and the
# idle check, with the machine's load before each. Runs on a built tree.
# Usage: bench/report.sh [build-dir]     (default build)
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0

# Runs a benchmark, shows the lines of its output that match the pattern.
run() {
  local title="$1" pattern="$2"
  shift 2
  printf '\n== %s (load average %s)\n' "$title" "$(cut -d' ' -f1-3 /proc/loadavg)"
  local code=0
  "$@" >"$output" 2>&1 || code=$?
  grep -E "$pattern" "$output"
  [ "$code" -eq 0 ] || { status=1; echo "(failed: exit status $code; its last lines:)"; tail -n 3 "$output"; }
}

echo "commit $(git -C "$ROOT" rev-parse --short HEAD), $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores"
run "bench/instructions.sh" '.' bash "$ROOT/bench/instructions.sh" "$BUILD"
for bench in input_latency_bench palette_step_bench load_artwork_bench export_bench; do
  run "build/bench/$bench" 'median|load average after|:.*(skipped|error)' "$BUILD/bench/$bench"
done
run "bench/startup.sh" 'ratio' bash "$ROOT/bench/startup.sh" "$BUILD"
run "build/bench/stay_flat" '^[a-z]|last block|not judged' "$BUILD/bench/stay_flat"
run "bench/idle_wakeups.sh" 'wake-ups' bash "$ROOT/bench/idle_wakeups.sh" "$BUILD"
exit $status

#!/bin/bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a bounded time from the
# committed seeds. Fails on any finding, a slow input or running out of memory
# included. Usage: fuzz.sh [seconds per target] [workers]
set -euo pipefail
source "$(dirname "$0")/setup.sh"
ensure_packages clang libclang-rt-14-dev
SECONDS_PER_TARGET="${1:-30}"
WORKERS="${2:-1}"

build_project "$ROOT/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DQPM_FUZZ=ON -DBUILD_TESTING=OFF -DQPM_BENCHMARKS=OFF
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"

# More than one worker runs libFuzzer's fork mode, which shares one corpus
# between the workers; it would pass over slow inputs and running out of memory
# unless told not to.
parallel=()
[ "$WORKERS" -gt 1 ] && parallel=(-fork="$WORKERS" -ignore_timeouts=0 -ignore_ooms=0 -ignore_crashes=0)

for target in decode_png_fuzzer load_pattern_fuzzer; do
  # New inputs go to a scratch copy so the committed seeds stay as they are.
  corpus=$(mktemp -d)
  cp "$ROOT/tests/fuzz/corpus/$target/"* "$corpus/"
  log=$(mktemp)
  # The Load target writes each input to a temporary file: give it a directory that is removed afterwards.
  scratch=$(mktemp -d)
  echo "== $target for ${SECONDS_PER_TARGET}s with $WORKERS worker(s)"
  if ! TMPDIR="$scratch" "$ROOT/build-fuzz/tests/fuzz/$target" -max_total_time="$SECONDS_PER_TARGET" -print_final_stats=1 \
      "${parallel[@]}" -artifact_prefix="$corpus/" "$corpus" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$target found a fault; the input is kept in $corpus"
    exit 1
  fi
  # The last progress line gives the executions and coverage of the whole run.
  grep -E "^#[0-9]+" "$log" | tail -n 1
  grep -E "stat::number_of_executed_units|INFO: exiting" "$log" || true
  rm -rf "$corpus" "$log" "$scratch"
done

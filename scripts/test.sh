#!/bin/bash
# Installs what is missing, builds and runs every test; non-zero on any failure.
# --sanitize builds a second tree with AddressSanitizer and UndefinedBehaviorSanitizer.
# --clang builds a second tree, benchmarks included, with clang++ instead of g++.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
ensure_packages

if [ "${1:-}" = "--sanitize" ]; then
  build_project "$ROOT/build-sanitize" -DQPM_SANITIZE=ON -DQPM_BENCHMARKS=OFF
  export ASAN_OPTIONS="abort_on_error=0:halt_on_error=1:detect_leaks=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
  ctest --test-dir "$ROOT/build-sanitize" --output-on-failure -j "$(nproc)"
elif [ "${1:-}" = "--clang" ]; then
  ensure_packages clang
  build_project "$ROOT/build-clang" -DCMAKE_CXX_COMPILER=clang++
  ctest --test-dir "$ROOT/build-clang" --output-on-failure -j "$(nproc)"
else
  build_project "$ROOT/build"
  ctest --test-dir "$ROOT/build" --output-on-failure -j "$(nproc)"
fi

#!/bin/bash
# Instructions the editor runs up to its first shown window, against the bare
# Qt window of bench/bare_window.cpp, counted by callgrind: every thread, from
# the first instruction to the end of the window's first paint and flush to
# the screen. Counts barely move from run to run, unlike start-up times, so
# this shows the editor's own start-up cost where startup.sh cannot.
# Usage: bench/startup_instructions.sh [build-dir]     (default build)
#
# Both programs run unchanged on Qt's offscreen platform; callgrind writes a
# profile when the first paint-and-flush returns, and the program is then
# stopped.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/setup.sh"

BUILD="${1:-$ROOT/build}"
EDITOR_BINARY="$BUILD/app/quillmere-pattern-maker"
BARE_BINARY="$BUILD/bench/bare_window"
GOAL=1.05
# Qt's widget painter, called once for each frame a window puts on the screen.
FIRST_FRAME='QWidgetRepaintManager::paintAndFlush*'

for binary in "$EDITOR_BINARY" "$BARE_BINARY"; do
  [ -x "$binary" ] || { echo "startup_instructions.sh: no $binary; build the project first (bash scripts/test.sh)" >&2; exit 1; }
done
ensure_packages valgrind

work=$(mktemp -d)
valgrind_pid=""
cleanup() {
  [ -n "$valgrind_pid" ] && kill "$valgrind_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Prints the instructions of one program up to the end of its first frame.
instructions_to_first_frame() {
  local binary="$1" name="$2" profile
  valgrind --tool=callgrind --dump-after="$FIRST_FRAME" --callgrind-out-file="$work/$name.%p" \
    "$binary" >"$work/$name.log" 2>&1 &
  valgrind_pid=$!
  for _ in $(seq 1200); do
    profile=$(find "$work" -name "$name.*.1" | head -n 1)
    [ -n "$profile" ] && break
    kill -0 "$valgrind_pid" 2>/dev/null || { cat "$work/$name.log" >&2; echo "startup_instructions.sh: $name ended before its first frame" >&2; exit 1; }
    sleep 0.1
  done
  [ -n "$profile" ] || { echo "startup_instructions.sh: no first frame from $name in 120 s" >&2; exit 1; }
  kill "$valgrind_pid" 2>/dev/null || true
  wait "$valgrind_pid" 2>/dev/null || true
  valgrind_pid=""
  # The profile is complete once its totals line is written.
  for _ in $(seq 100); do grep -q '^totals:' "$profile" && break; sleep 0.1; done
  awk '/^totals:/ { print $2 }' "$profile"
}

editor=$(instructions_to_first_frame "$EDITOR_BINARY" editor)
bare=$(instructions_to_first_frame "$BARE_BINARY" bare)
awk -v e="$editor" -v b="$bare" -v goal="$GOAL" 'BEGIN {
  printf "instructions to the first shown window: editor %.1f M, bare %.1f M, ratio %.3f (goal at most %s)\n",
         e / 1e6, b / 1e6, e / b, goal
}'

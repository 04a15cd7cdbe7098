#!/bin/bash
# Instructions, counted by callgrind, that the editor spends where a bare Qt
# window spends the least: start-up to the first shown frame, one palette
# step and one click on the sheet, each to its flushed frame; and the first
# visit to a palette (its strip decoded then) against a later step. Counts
# barely move from run to run and do not depend on the machine's load, so
# they show the editor's own cost where timed benchmarks cannot.
# Usage: bench/instructions.sh [build-dir]     (default build)
#
# Fails when a ratio is more than 2 % above the figure that
# bench/instruction_figures.txt states, or when the README does not quote
# that figure: lower both together as the editor gets faster.
#
# Start-up: both programs run unchanged on Qt's offscreen platform, every
# thread counted from the first instruction; callgrind writes a profile when
# the first paint-and-flush returns, and the program is then stopped. Inputs:
# build/bench/input_instructions drives them through Qt's whole input path
# in the editor's window and in bench/input_windows.h's bare window, and only
# its measuredInputs() is counted.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/setup.sh"

BUILD="${1:-$ROOT/build}"
EDITOR_BINARY="$BUILD/app/quillmere-pattern-maker"
BARE_BINARY="$BUILD/bench/bare_window"
INPUT_BINARY="$BUILD/bench/input_instructions"
FIGURES="$ROOT/bench/instruction_figures.txt"
README="$ROOT/README.md"
TOLERANCE=1.02
STEPS=100
CLICKS=200
# Qt's widget painter, called once for each frame a window puts on the screen.
FIRST_FRAME='QWidgetRepaintManager::paintAndFlush*'

for binary in "$EDITOR_BINARY" "$BARE_BINARY" "$INPUT_BINARY"; do
  [ -x "$binary" ] || { echo "instructions.sh: no $binary; build the project first (bash scripts/test.sh)" >&2; exit 1; }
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

totals() { awk '/^totals:/ { print $2 }' "$1"; }

# Prints the instructions of one program up to the end of its first frame.
instructions_to_first_frame() {
  local binary="$1" name="$2" profile
  valgrind --tool=callgrind --dump-after="$FIRST_FRAME" --callgrind-out-file="$work/$name.%p" \
    "$binary" >"$work/$name.log" 2>&1 &
  valgrind_pid=$!
  for _ in $(seq 1200); do
    profile=$(find "$work" -name "$name.*.1" | head -n 1)
    [ -n "$profile" ] && break
    kill -0 "$valgrind_pid" 2>/dev/null || { cat "$work/$name.log" >&2; echo "instructions.sh: $name ended before its first frame" >&2; exit 1; }
    sleep 0.1
  done
  [ -n "$profile" ] || { echo "instructions.sh: no first frame from $name in 120 s" >&2; exit 1; }
  kill "$valgrind_pid" 2>/dev/null || true
  wait "$valgrind_pid" 2>/dev/null || true
  valgrind_pid=""
  # The profile is complete once its totals line is written.
  for _ in $(seq 100); do grep -q '^totals:' "$profile" && break; sleep 0.1; done
  totals "$profile"
}

# Prints the instructions of one input: window, kind, number of inputs.
instructions_per_input() {
  local window="$1" kind="$2" count="$3" profile="$work/$1-$2.out"
  valgrind --tool=callgrind --toggle-collect='*measuredInputs*' --callgrind-out-file="$profile" \
    "$INPUT_BINARY" "$window" "$kind" "$count" >"$work/$window-$kind.log" 2>&1 ||
    { cat "$work/$window-$kind.log" >&2; echo "instructions.sh: $window $kind failed" >&2; exit 1; }
  awk -v total="$(totals "$profile")" -v count="$count" 'BEGIN { printf "%.0f\n", total / count }'
}

# The six programs are independent: run them side by side.
instructions_to_first_frame "$EDITOR_BINARY" editor >"$work/startup.editor" &
instructions_to_first_frame "$BARE_BINARY" bare >"$work/startup.bare" &
wait
instructions_per_input editor step "$STEPS" >"$work/step.editor" &
instructions_per_input bare step "$STEPS" >"$work/step.bare" &
instructions_per_input editor click "$CLICKS" >"$work/click.editor" &
instructions_per_input bare click "$CLICKS" >"$work/click.bare" &
instructions_per_input editor first-step 1 >"$work/first.editor" &
wait
for file in startup.editor startup.bare step.editor step.bare click.editor click.bare first.editor; do
  [ -s "$work/$file" ] || { echo "instructions.sh: no count for $file" >&2; exit 1; }
done

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) (counts do not depend on it)"
# name, editor count, floor count, what the floor is
{
  echo "startup $(cat "$work/startup.editor") $(cat "$work/startup.bare") bare-window"
  echo "palette_step $(cat "$work/step.editor") $(cat "$work/step.bare") bare-window"
  echo "click $(cat "$work/click.editor") $(cat "$work/click.bare") bare-window"
  echo "first_visit $(cat "$work/first.editor") $(cat "$work/step.editor") later-step"
} >"$work/ratios"

status=0
while read -r name goal floor against; do
  stated=$(awk -v n="$name" '$1 == n { print $2 }' "$FIGURES")
  [ -n "$stated" ] || { echo "instructions.sh: no figure for $name in $FIGURES" >&2; status=1; continue; }
  verdict=$(awk -v g="$goal" -v f="$floor" -v s="$stated" -v t="$TOLERANCE" \
    'BEGIN { printf "%.3f %s", g / f, (g / f > s * t) ? "ABOVE" : "ok" }')
  printf '%-13s editor %10.3f M, %-11s %10.3f M, ratio %s (stated %sx)\n' "$name" \
    "$(awk -v v="$goal" 'BEGIN { print v / 1e6 }')" "$against" "$(awk -v v="$floor" 'BEGIN { print v / 1e6 }')" \
    "${verdict% *}" "$stated"
  if [ "${verdict#* }" = ABOVE ]; then
    echo "instructions.sh: $name rose more than 2 % above its stated ${stated}x" >&2
    status=1
  fi
  # The README's table quotes the same figure, so the two cannot drift apart.
  grep -qF "| \`$name\` | ${stated}x |" "$README" ||
    { echo "instructions.sh: README.md does not state ${stated}x for \`$name\`" >&2; status=1; }
done <"$work/ratios"
exit $status

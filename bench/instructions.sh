#!/bin/bash
# Instructions, counted by callgrind, that the editor spends where a bare Qt
# window spends the least: start-up to the first shown frame, one palette
# step and one click on the sheet, each to its flushed frame, and the first
# visit to a palette. Counts barely move from run to run and do not depend on
# the machine's load, so they show the editor's own cost where timed
# benchmarks cannot.
# Usage: bench/instructions.sh [build-dir]     (default build)
#
# Every figure is the editor's count against the bare window's for the same
# work (the first visit against the bare window's step, like a later step,
# so that a slower step cannot make it look better). Fails when a ratio is
# above its goal below (or, for a goal not reached yet, when it meets it), when a ratio or the editor's own count is more than
# 1 % above the figure bench/instruction_figures.txt states (the figure this
# script printed), or when the table of docs/benchmarks.md does not quote the stated
# ratio: lower both together as the editor gets faster.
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
BENCHMARKS_DOC="$ROOT/docs/benchmarks.md"
# A figure may rise by this much over its stated one: counts move by up to
# 0.5 % between runs, a real slowdown of 2 % does not pass.
TOLERANCE=1.01
# The most each ratio may be, whatever is stated.
declare -A GOALS=([startup]=1.05 [palette_step]=1.20 [click]=1.05 [first_visit]=1.50)
# Goals the editor has not reached yet (docs/benchmarks.md says what remains):
# until then such a ratio is held to its stated figure alone, and the day it
# meets its goal the script fails until it is taken off this list.
declare -A NOT_REACHED=([startup]=1)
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
# Qt seeds its hash tables at random in each process, which moves the
# counts by up to 1 % from run to run; a fixed seed keeps them still.
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" QT_HASH_SEED=0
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
# name, editor count, floor count
{
  echo "startup $(cat "$work/startup.editor") $(cat "$work/startup.bare")"
  echo "palette_step $(cat "$work/step.editor") $(cat "$work/step.bare")"
  echo "click $(cat "$work/click.editor") $(cat "$work/click.bare")"
  echo "first_visit $(cat "$work/first.editor") $(cat "$work/step.bare")"
} >"$work/ratios"

status=0
fail() {
  echo "instructions.sh: $*" >&2
  status=1
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
while read -r name count floor; do
  goal=${GOALS[$name]}
  read -r stated_ratio stated_count < <(awk -v n="$name" '$1 == n { print $2, $3 }' "$FIGURES") || true
  [ -n "$stated_count" ] || { fail "no figures for $name in $FIGURES"; continue; }
  ratio=$(awk -v c="$count" -v f="$floor" 'BEGIN { printf "%.3f", c / f }')
  printf '%-13s editor %9d (stated %9d), bare window %9d, ratio %sx (stated %sx, goal %sx)\n' \
    "$name" "$count" "$stated_count" "$floor" "$ratio" "$stated_ratio" "$goal"
  if [ -n "${NOT_REACHED[$name]:-}" ]; then
    above "$ratio" "$goal" || fail "$name: ratio ${ratio}x meets its goal of ${goal}x: take it off NOT_REACHED"
    above "$ratio" "$goal" && echo "$name: ratio ${ratio}x is above its goal of ${goal}x, not reached yet"
  else
    above "$ratio" "$goal" && fail "$name: ratio ${ratio}x is above its goal of ${goal}x"
    above "$stated_ratio" "$goal" && fail "$name: the stated ${stated_ratio}x is above its goal of ${goal}x"
  fi
  above "$ratio" "$(awk -v s="$stated_ratio" -v t="$TOLERANCE" 'BEGIN { print s * t }')" &&
    fail "$name: ratio ${ratio}x is more than 1 % above the stated ${stated_ratio}x"
  above "$count" "$(awk -v s="$stated_count" -v t="$TOLERANCE" 'BEGIN { print s * t }')" &&
    fail "$name: the editor's $count instructions are more than 1 % above the stated $stated_count"
  # docs/benchmarks.md quotes the same figure, so the two cannot drift apart.
  grep -qF "| \`$name\` | ${goal}x | ${stated_ratio}x |" "$BENCHMARKS_DOC" ||
    fail "docs/benchmarks.md does not state goal ${goal}x and ${stated_ratio}x for \`$name\`"
done <"$work/ratios"
# For docs/benchmarks.md: the first visit against the editor's own later step.
awk -v f="$(cat "$work/first.editor")" -v s="$(cat "$work/step.editor")" \
  'BEGIN { printf "first visit against a later step of the editor: %.3fx\n", f / s }'
exit $status

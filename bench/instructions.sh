#!/bin/bash
# Instructions, counted by callgrind, that the editor spends where a bare Qt
# window spends the least: start-up to the first shown frame, one palette
# step and one click on the sheet, each to its flushed frame, and the first
# visit to a palette; and the work the editor leaves until after its first
# frame, which has no floor. Counts do not depend on the machine's load, so
# they show the editor's own cost where timed benchmarks cannot.
# Usage: bench/instructions.sh [build-dir]     (default build)
#
# Every figure is the editor's count against the bare window's for the same
# work (the first visit against the bare window's step, like a later step,
# so that a slower step cannot make it look better), each the lowest of
# three runs. Fails when a ratio is above its goal below (or, for a goal not
# reached yet, when it meets it); when the editor's own work, its count less
# the floor's, rises above the figure bench/instruction_figures.txt states
# (the figure this script printed) by more than ALLOWED_RISE of the editor's
# count; or when the table of docs/benchmarks.md does not quote the stated
# figures. Lower both together as the editor gets faster.
#
# Every program runs in the same environment on any machine (see
# set_up_environment): the machine's other fonts and Qt plugins, its locale
# and its environment variables would otherwise change both counts.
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
FIGURES="$ROOT/bench/instruction_figures.txt"
BENCHMARKS_DOC="$ROOT/docs/benchmarks.md"
# The editor's own work may rise by this share of its whole count over the
# stated figure: the lowest of three runs moves by far less than that between
# runs (docs/benchmarks.md), and a slowdown of 1 % does not pass.
ALLOWED_RISE=0.002
RUNS=3
# The most each ratio may be, whatever is stated.
declare -A GOALS=([startup]=1.05 [palette_step]=1.20 [click]=1.05 [first_visit]=1.50)
# Goals the editor has not reached yet (docs/benchmarks.md says what remains):
# until then such a ratio is held to its stated own work alone, and the day it
# meets its goal the script fails until it is taken off this list.
declare -A NOT_REACHED=([startup]=1)
STEPS=100
CLICKS=200
# Qt's widget painter, called once for each frame a window puts on the screen.
FIRST_FRAME='QWidgetRepaintManager::paintAndFlush*'
# What the editor does once its first frame is shown; named twice, as callgrind
# takes one option of a pattern alone.
AFTER_FIRST_FRAME='EditorWindow::afterFirstFrame*'
AFTER_FIRST_FRAME_END='*::afterFirstFrame()'
# The one font the programs draw with, and how Debian's default configuration
# renders it: slight hinting, grey anti-aliasing, no hinting below 7.5 pixels.
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
FONT_RULES='<match target="pattern"><edit name="hintstyle" mode="append"><const>hintslight</const></edit></match>
<match target="pattern"><edit name="antialias" mode="append"><bool>true</bool></edit></match>
<match target="pattern"><edit name="lcdfilter" mode="append"><const>lcddefault</const></edit></match>
<match target="font"><test name="family"><string>DejaVu Sans</string></test>
<test compare="less" name="pixelsize"><double>7.5</double></test><edit name="hinting"><bool>false</bool></edit></match>'

for binary in app/quillmere-pattern-maker bench/bare_window bench/input_instructions; do
  [ -x "$BUILD/$binary" ] || { echo "instructions.sh: no $BUILD/$binary; build the project first (bash scripts/test.sh)" >&2; exit 1; }
done
ensure_packages valgrind fontconfig

# A name of fixed length, so that no path in the counted programs depends on the machine.
work=$(mktemp -d /tmp/qpm-count.XXXXXXXX)
cleanup() {
  jobs -p | xargs -r kill 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The programs run from copies beside a qt.conf that gives Qt a plugin
# directory holding the offscreen platform alone (QT_PLUGIN_PATH would only add
# to the installed ones, and the menu bar's icon aside, no image plugin is
# needed); with a fontconfig configuration that holds DejaVu Sans alone, in a
# fontconfig root of its own (else fontconfig parses every file of Debian's
# conf.avail at start, each under a random hash salt of its own, work that
# moves from run to run); with an empty home and no environment variable but
# those set here. Qt's hash seed is fixed, as Qt's random seed would move the
# counts from run to run too.
set_up_environment() {
  local fonts="$work/fontconfig"
  mkdir -p "$work/bin" "$work/plugins/platforms" "$work/home" "$fonts$(dirname "$FONT")"
  mkdir -m 700 "$work/runtime"
  cp "$BUILD/app/quillmere-pattern-maker" "$BUILD/bench/bare_window" "$BUILD/bench/input_instructions" "$work/bin/"
  ln -s "$(qtpaths6 --query QT_INSTALL_PLUGINS)/platforms/libqoffscreen.so" "$work/plugins/platforms/"
  printf '[Paths]\nPrefix=/usr\nPlugins=%s\n' "$work/plugins" >"$work/bin/qt.conf"
  # fontconfig lists the font in its root and records, and Qt opens, the font's own path.
  ln -s "$FONT" "$fonts$FONT"
  {
    echo '<?xml version="1.0"?>'
    echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
    echo "<fontconfig><dir>$(dirname "$FONT")</dir><cachedir>/cache</cachedir>"
    echo "$FONT_RULES"
    echo '</fontconfig>'
  } >"$fonts/fonts.conf"
  ENVIRONMENT=(PATH=/usr/bin:/bin HOME="$work/home" LC_ALL=C.UTF-8 TZ=UTC XDG_RUNTIME_DIR="$work/runtime"
    FONTCONFIG_SYSROOT="$fonts" FONTCONFIG_FILE=/fonts.conf QT_QPA_PLATFORM=offscreen QT_HASH_SEED=0)
  # The font cache is made once, before any count.
  env -i "${ENVIRONMENT[@]}" fc-cache
  [ "$(env -i "${ENVIRONMENT[@]}" fc-list --format '%{file}')" = "$FONT" ] ||
    { echo "instructions.sh: fontconfig does not find $FONT alone" >&2; exit 1; }
}

# Runs valgrind's callgrind with these options and program in the environment.
counted() { cd "$work" && exec env -i "${ENVIRONMENT[@]}" valgrind --tool=callgrind "$@"; }

totals() { awk '/^totals:/ { print $2 }' "$1"; }

# Prints the instructions of one program up to the end of the function that
# --dump-after names among the options, then stops it: name, options, program.
instructions_to_dump() {
  local name="$1" profile pid
  shift
  counted --callgrind-out-file="$work/$name.%p" "$@" >"$work/$name.log" 2>&1 &
  pid=$!
  for _ in $(seq 1200); do
    profile=$(find "$work" -name "$name.*.1" | head -n 1)
    [ -n "$profile" ] && break
    kill -0 "$pid" 2>/dev/null || { cat "$work/$name.log" >&2; echo "instructions.sh: $name ended before its profile" >&2; exit 1; }
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$profile" ] || { echo "instructions.sh: no profile from $name in 120 s" >&2; exit 1; }
  # The profile is complete once its totals line is written.
  for _ in $(seq 100); do grep -q '^totals:' "$profile" && break; sleep 0.1; done
  totals "$profile"
}

# Prints the instructions of one input: name, window, kind, number of inputs.
instructions_per_input() {
  local name="$1" window="$2" kind="$3" count="$4" profile="$work/$1.out"
  (counted --toggle-collect='*measuredInputs*' --callgrind-out-file="$profile" \
    "$work/bin/input_instructions" "$window" "$kind" "$count") >"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log" >&2; echo "instructions.sh: $window $kind failed" >&2; exit 1; }
  awk -v total="$(totals "$profile")" -v count="$count" 'BEGIN { printf "%.0f\n", total / count }'
}

# One run of every program, side by side, each count in counts/<figure>.<program>.<run>.
count_all() {
  local run="$1" c="$work/counts"
  instructions_to_dump "startup-editor-$run" --dump-after="$FIRST_FRAME" "$work/bin/quillmere-pattern-maker" \
    >"$c/startup.editor.$run" &
  instructions_to_dump "startup-bare-$run" --dump-after="$FIRST_FRAME" "$work/bin/bare_window" >"$c/startup.bare.$run" &
  instructions_to_dump "after-$run" --collect-atstart=no --toggle-collect="$AFTER_FIRST_FRAME" \
    --dump-after="$AFTER_FIRST_FRAME_END" "$work/bin/quillmere-pattern-maker" >"$c/after_first_frame.editor.$run" &
  instructions_per_input "step-editor-$run" editor step "$STEPS" >"$c/palette_step.editor.$run" &
  instructions_per_input "step-bare-$run" bare step "$STEPS" >"$c/palette_step.bare.$run" &
  instructions_per_input "click-editor-$run" editor click "$CLICKS" >"$c/click.editor.$run" &
  instructions_per_input "click-bare-$run" bare click "$CLICKS" >"$c/click.bare.$run" &
  instructions_per_input "first-editor-$run" editor first-step 1 >"$c/first_visit.editor.$run" &
  wait
}

# Every count of a figure's program, one a run.
runs() { cat "$work/counts/$1.$2".* | tr '\n' ' '; }

# The lowest count of a figure's program over the runs.
lowest() {
  local file best=""
  for file in "$work/counts/$1.$2".*; do
    [ -s "$file" ] || { echo "instructions.sh: no count in $file" >&2; exit 1; }
    [ -z "$best" ] || [ "$(cat "$file")" -lt "$best" ] && best=$(cat "$file")
  done
  echo "$best"
}

set_up_environment
mkdir "$work/counts"
for run in $(seq "$RUNS"); do count_all "$run"; done
# The first visit is measured against the bare window's later step.
for run in $(seq "$RUNS"); do cp "$work/counts/palette_step.bare.$run" "$work/counts/first_visit.bare.$run"; done

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) (counts do not depend on it)"
status=0
fail() {
  echo "instructions.sh: $*" >&2
  status=1
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
for name in startup palette_step click first_visit after_first_frame; do
  count=$(lowest "$name" editor)
  floor=0
  [ "$name" = after_first_frame ] || floor=$(lowest "$name" bare)
  own=$((count - floor))
  read -r stated_ratio stated_own < <(awk -v n="$name" '$1 == n { print $2, $3 }' "$FIGURES") || true
  [ -n "$stated_own" ] || { fail "no figures for $name in $FIGURES"; continue; }
  allowed=$(awk -v c="$count" -v r="$ALLOWED_RISE" 'BEGIN { printf "%.0f", c * r }')
  if [ "$name" = after_first_frame ]; then
    goal=none
    ratio=-
    printf '%-17s editor %9d, no floor; its own %9d (stated %9d)\n' "$name" "$count" "$own" "$stated_own"
  else
    goal="${GOALS[$name]}x"
    ratio=$(awk -v c="$count" -v f="$floor" 'BEGIN { printf "%.3f", c / f }')
    printf '%-17s editor %9d, bare window %9d: ratio %sx (goal %s); its own %9d (stated %9d)\n' \
      "$name" "$count" "$floor" "$ratio" "$goal" "$own" "$stated_own"
    if [ -n "${NOT_REACHED[$name]:-}" ]; then
      above "$ratio" "${GOALS[$name]}" || fail "$name: ratio ${ratio}x meets its goal of $goal: take it off NOT_REACHED"
      above "$ratio" "${GOALS[$name]}" && echo "$name: ratio ${ratio}x is above its goal of $goal, not reached yet"
    else
      above "$ratio" "${GOALS[$name]}" && fail "$name: ratio ${ratio}x is above its goal of $goal"
      above "$stated_ratio" "${GOALS[$name]}" && fail "$name: the stated ${stated_ratio}x is above its goal of $goal"
    fi
    stated_ratio="${stated_ratio}x"
  fi
  echo "  runs: editor $(runs "$name" editor)$([ "$floor" = 0 ] || echo "; bare window $(runs "$name" bare)")"
  [ "$own" -gt $((stated_own + allowed)) ] &&
    fail "$name: the editor's own $own instructions are more than $allowed above the stated $stated_own"
  [ "$own" -lt $((stated_own - allowed)) ] &&
    echo "$name: the editor's own $own instructions are more than $allowed below the stated $stated_own: state them"
  # docs/benchmarks.md quotes the same figures, so the two cannot drift apart.
  grep -qF "| \`$name\` | $goal | $stated_ratio | $stated_own |" "$BENCHMARKS_DOC" ||
    fail "docs/benchmarks.md does not state goal $goal, $stated_ratio and $stated_own for \`$name\`"
done
# For docs/benchmarks.md: the first visit against the editor's own later step.
awk -v f="$(lowest first_visit editor)" -v s="$(lowest palette_step editor)" \
  'BEGIN { printf "first visit against a later step of the editor: %.3fx\n", f / s }'
exit $status

#!/bin/bash
# Start-up of the editor against a bare Qt window of the same make-up
# (bench/bare_window.cpp), on one virtual screen, taken in turns so that drift
# hits both alike: the time from starting the process to its window being
# mapped, and the peak resident memory. Prints the medians and editor/bare.
# Usage: bench/startup.sh [build-dir]     (default build)
# QPM_STARTUP_RUNS sets the runs of each program (default 15, at least 10).
#
# Both programs are measured from outside and run unchanged: the map comes
# from the X server (xev on the root window), the peak from GNU time.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/setup.sh"

BUILD="${1:-$ROOT/build}"
RUNS="${QPM_STARTUP_RUNS:-15}"
# Long enough after the map for the first paint and the fonts, so that each
# program has reached the peak it keeps while idle.
SETTLE_US=300000
EDITOR_BINARY="$BUILD/app/quillmere-pattern-maker"
BARE_BINARY="$BUILD/bench/bare_window"
EDITOR_TITLE="Quillmere Pattern Maker"
BARE_TITLE="Bare Qt Window"

[ "$RUNS" -ge 10 ] 2>/dev/null || { echo "startup.sh: QPM_STARTUP_RUNS must be 10 or more" >&2; exit 1; }
for binary in "$EDITOR_BINARY" "$BARE_BINARY"; do
  [ -x "$binary" ] || { echo "startup.sh: no $binary; build the project first (bash scripts/test.sh)" >&2; exit 1; }
done

# time is GNU time for %M; x11-utils brings xev.
ensure_packages time xvfb xauth xdotool x11-utils

work=$(mktemp -d)
# The same session for both: no desktop to talk to, no Wayland to prefer.
unset WAYLAND_DISPLAY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

XVFB_PID=""
watcher_pid=""
time_pid=""
cleanup() {
  [ -n "$time_pid" ] && kill "$time_pid" 2>/dev/null || true
  [ -n "$watcher_pid" ] && kill "$watcher_pid" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb

# One line per top-level window mapped: "<seconds> <window id>", the time
# taken as the server's notice arrives. With no window manager on the screen
# a program's window is a child of the root, so this is the moment it shows.
maps="$work/maps"
: >"$maps"
stamp_maps() {
  local line detail stamp
  while IFS= read -r line; do
    case "$line" in
      MapNotify*)
        stamp=$EPOCHREALTIME
        IFS= read -r detail
        detail=${detail#*window }
        echo "$stamp ${detail%%,*}" >>"$maps"
        ;;
    esac
  done
}
stdbuf -oL xev -root -event substructure 2>/dev/null | stamp_maps &
watcher_pid=$!
sleep 0.3  # xev has selected the events before the first program starts

# Microseconds of an $EPOCHREALTIME stamp, to count in integers.
micros() { local s=${1/./}; echo $((10#$s)); }

# Waits without starting a process, so polling stays light beside the program
# being measured: a read from a pipe no one writes to, given up after a while.
mkfifo "$work/never"
exec 4<>"$work/never"
pause() { read -r -t "$1" -u 4 || true; }

exec 3<"$maps"  # read on from where the last run left off
# One run of a program; sets run_ms (start to map) and run_kb (peak resident).
measure() {
  local binary="$1" title="$2"
  local start stamp window mapped="" deadline pid left
  start=$(micros "$EPOCHREALTIME")
  /usr/bin/time -f %M -o "$work/rss" "$binary" >/dev/null 2>&1 &
  time_pid=$!
  deadline=$((start + 20000000))
  while [ -z "$mapped" ]; do
    if read -r stamp window <&3; then
      [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$title" ] && mapped=$(micros "$stamp")
    else
      [ "$(micros "$EPOCHREALTIME")" -lt "$deadline" ] || { echo "startup.sh: no window \"$title\"" >&2; exit 1; }
      pause 0.002
    fi
  done
  left=$((mapped + SETTLE_US - $(micros "$EPOCHREALTIME")))
  [ "$left" -gt 0 ] && pause "$(printf '%d.%06d' $((left / 1000000)) $((left % 1000000)))"
  pid=$(xdotool getwindowpid "$window")
  kill "$pid"
  wait "$time_pid" || true
  time_pid=""
  run_kb=$(tail -n 1 "$work/rss")
  run_ms=$(awk -v t=$((mapped - start)) 'BEGIN { printf "%.1f", t / 1000 }')
  # The next program starts on an empty screen.
  while xdotool search --name "^$title\$" >/dev/null 2>&1; do pause 0.01; done
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One of each first, not counted: fills the file caches and the font cache.
measure "$EDITOR_BINARY" "$EDITOR_TITLE"
measure "$BARE_BINARY" "$BARE_TITLE"

printf '%4s  %12s %10s  %12s %10s\n' run "editor ms" "editor KB" "bare ms" "bare KB"
: >"$work/editor"
: >"$work/bare"
for run in $(seq "$RUNS"); do
  measure "$EDITOR_BINARY" "$EDITOR_TITLE"
  editor_ms=$run_ms editor_kb=$run_kb
  measure "$BARE_BINARY" "$BARE_TITLE"
  bare_ms=$run_ms bare_kb=$run_kb
  echo "$editor_ms $editor_kb" >>"$work/editor"
  echo "$bare_ms $bare_kb" >>"$work/bare"
  printf '%4d  %12s %10s  %12s %10s\n' "$run" "$editor_ms" "$editor_kb" "$bare_ms" "$bare_kb"
done

editor_ms=$(cut -d' ' -f1 "$work/editor" | median)
editor_kb=$(cut -d' ' -f2 "$work/editor" | median)
bare_ms=$(cut -d' ' -f1 "$work/bare" | median)
bare_kb=$(cut -d' ' -f2 "$work/bare" | median)
echo
echo "medians of $RUNS runs each"
awk -v em="$editor_ms" -v bm="$bare_ms" -v ek="$editor_kb" -v bk="$bare_kb" 'BEGIN {
  printf "start-up to window shown: editor %.1f ms, bare %.1f ms, ratio %.2f (goal at most 1.25)\n", em, bm, em / bm
  printf "peak resident memory:     editor %d KB, bare %d KB, ratio %.2f (goal at most 1.15)\n", ek, bk, ek / bk
}'

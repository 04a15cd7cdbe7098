#!/bin/bash
# Start-up of the editor against a bare Qt window of the same make-up
# (bench/bare_window.cpp), on one virtual screen, taken in turns so that drift
# hits both alike: the time from starting the process to its window being
# mapped, and the peak resident memory. Prints the medians, and the median
# and spread of the runs' ratios editor/bare; fails when a median ratio is
# above its goal.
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
  local start line="" partial="" window mapped="" deadline pid left
  start=$(micros "$EPOCHREALTIME")
  /usr/bin/time -f %M -o "$work/rss" "$binary" >/dev/null 2>&1 &
  time_pid=$!
  deadline=$((start + 20000000))
  while [ -z "$mapped" ]; do
    # A line the watcher is still writing is read in parts: kept until whole.
    if IFS= read -r line <&3; then
      line="$partial$line" partial=""
      window=${line#* }
      [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$title" ] && mapped=$(micros "${line%% *}")
    else
      partial="$partial$line"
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

paste -d' ' "$work/editor" "$work/bare" >"$work/pairs"
echo
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "medians of $RUNS runs each, and of the $RUNS runs' ratios with their spread (lowest-highest)"
# Per run: editor ms, editor KB, bare ms, bare KB.
awk -v goal_ms=1.25 -v goal_kb=1.05 '
  function sort(a, n,   i, j, t) { for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t } }
  function median(a, n) { return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
  { n++; em[n] = $1; ek[n] = $2; bm[n] = $3; bk[n] = $4; rm[n] = $1 / $3; rk[n] = $2 / $4 }
  END {
    sort(em, n); sort(ek, n); sort(bm, n); sort(bk, n); sort(rm, n); sort(rk, n)
    printf "start-up to window shown: editor %.1f ms, bare %.1f ms, ratio %.3f, spread %.3f-%.3f (goal at most %s)\n",
           median(em, n), median(bm, n), median(rm, n), rm[1], rm[n], goal_ms
    printf "peak resident memory:     editor %d KB, bare %d KB, ratio %.3f, spread %.3f-%.3f (goal at most %s)\n",
           median(ek, n), median(bk, n), median(rk, n), rk[1], rk[n], goal_kb
    if (median(rm, n) > goal_ms) { print "startup.sh: start-up above its goal" > "/dev/stderr"; exit 1 }
    if (median(rk, n) > goal_kb) { print "startup.sh: peak memory above its goal" > "/dev/stderr"; exit 1 }
  }' "$work/pairs"

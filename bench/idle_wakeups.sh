#!/bin/bash
# Whether the editor sleeps while nothing happens: starts it on a virtual X
# screen, lets it settle, then counts the context switches of each of its
# threads over a quiet stretch. A thread that wakes up on a timer or polls
# shows as switches; an idle editor has none. Exits 1 if any thread woke.
# Usage: bench/idle_wakeups.sh [build-dir] [seconds]     (default build, 10 s)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/setup.sh"

BUILD="${1:-$ROOT/build}"
SECONDS_IDLE="${2:-10}"
EDITOR_BINARY="$BUILD/app/quillmere-pattern-maker"
[ -x "$EDITOR_BINARY" ] || { echo "idle_wakeups.sh: no $EDITOR_BINARY; build the project first (bash scripts/test.sh)" >&2; exit 1; }
ensure_packages xvfb xauth xdotool

work=$(mktemp -d)
XVFB_PID=""
editor_pid=""
cleanup() {
  stop_editor_and_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
unset WAYLAND_DISPLAY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_xvfb

"$EDITOR_BINARY" >"$work/editor.log" 2>&1 &
editor_pid=$!
for _ in $(seq 100); do
  xdotool search --name '^Quillmere Pattern Maker$' >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 2  # the first paint, the fonts and the window manager's absence settle

# "<thread id> <name> <switches>" for every thread of the editor.
switches() {
  local task
  for task in /proc/"$editor_pid"/task/*; do
    awk -v id="${task##*/}" -v name="$(cat "$task/comm")" \
      '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print id, name, n }' "$task/status"
  done
}
switches >"$work/before"
sleep "$SECONDS_IDLE"
switches >"$work/after"

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "context switches of the idle editor over $SECONDS_IDLE s, by thread:"
join "$work/before" "$work/after" | awk '{ printf "  %-8s %-16s %d\n", $1, $2, $5 - $3; total += $5 - $3 }
  END { printf "wake-ups while idle: %d\n", total; exit total > 0 }'

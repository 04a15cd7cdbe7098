#!/bin/bash
# Starts the built editor on a virtual screen, saves a screenshot of that
# screen and stops both again.
# Usage: scripts/screenshot.sh [output.png] [xdotool command...]
#   output.png        defaults to build/screenshot.png
#   xdotool command   run against the editor's window before the shot, with
#                     the window as %1, e.g.
#                     mousemove --window %1 50 80 click 1
# QPM_EDITOR names another build of the editor (default build/app/quillmere-pattern-maker).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/setup.sh"

OUTPUT="${1:-$ROOT/build/screenshot.png}"
[ $# -gt 0 ] && shift
EDITOR_BINARY="${QPM_EDITOR:-$ROOT/build/app/quillmere-pattern-maker}"
[ -x "$EDITOR_BINARY" ] || { echo "screenshot.sh: no editor at $EDITOR_BINARY; build it first" >&2; exit 1; }

ensure_packages xvfb xauth xdotool imagemagick

XVFB_PID=""
editor_pid=""
cleanup() {
  stop_editor_and_xvfb
}
trap cleanup EXIT
start_xvfb

"$EDITOR_BINARY" &
editor_pid=$!
if ! timeout 20 xdotool search --sync --onlyvisible --name '^Quillmere Pattern Maker$' >/dev/null; then
  echo "screenshot.sh: the editor's window did not appear" >&2
  exit 1
fi
sleep 0.5  # let the first paint finish
if [ $# -gt 0 ]; then
  xdotool search --onlyvisible --name '^Quillmere Pattern Maker$' "$@"
  sleep 0.5
fi

mkdir -p "$(dirname "$OUTPUT")"
import -window root "$OUTPUT"
echo "$OUTPUT"

#!/bin/bash
# Starts the built editor under a real window manager (openbox on Xvfb) and
# checks what only a window manager shows: the outer rectangle, frame
# included, is centred on the screen within 1 pixel, and the window offers
# neither resizing nor maximising. Runs once per screen size below.
# Usage: scripts/window_manager_check.sh [editor-binary]
#   editor-binary  defaults to build/app/quillmere-pattern-maker
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/setup.sh"

EDITOR_BINARY="${1:-$ROOT/build/app/quillmere-pattern-maker}"
[ -x "$EDITOR_BINARY" ] || { echo "window_manager_check.sh: no editor at $EDITOR_BINARY; build it first" >&2; exit 1; }

ensure_packages xvfb xauth openbox x11-utils xdotool

# Odd sizes too, so that both halves are truncated.
SCREENS=(1024x768 1279x1023)

work=$(mktemp -d)
xvfb_pid="" wm_pid="" editor_pid=""
stop_all() {
  local pid
  for pid in "$editor_pid" "$wm_pid" "$xvfb_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  xvfb_pid="" wm_pid="" editor_pid=""
}
trap 'stop_all; rm -rf "$work"' EXIT

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
frame_known() { xprop -id "$1" _NET_FRAME_EXTENTS | grep -q '='; }

# Prints the problems found with the window on a screen of the given size.
check_window() {
  local window="$1" screen_width="$2" screen_height="$3"
  local extents left right top bottom info x y width height
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  read -r left right top bottom <<<"$extents"
  info=$(xwininfo -id "$window")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  width=$(sed -n 's/.*Width: *//p' <<<"$info")
  height=$(sed -n 's/.*Height: *//p' <<<"$info")

  local outer_x=$((x - left)) outer_y=$((y - top))
  local outer_width=$((width + left + right)) outer_height=$((height + top + bottom))
  local want_x=$((screen_width / 2 - (outer_width < screen_width ? outer_width : screen_width) / 2))
  local want_y=$((screen_height / 2 - (outer_height < screen_height ? outer_height : screen_height) / 2))
  echo "  frame $left,$right,$top,$bottom; outer ${outer_width}x$outer_height at $outer_x,$outer_y; centred at $want_x,$want_y" >&2
  local dx=$((outer_x - want_x)) dy=$((outer_y - want_y))
  if [ "${dx#-}" -gt 1 ] || [ "${dy#-}" -gt 1 ]; then
    echo "outer rectangle at $outer_x,$outer_y, not centred at $want_x,$want_y"
  fi
  [ "$width" = 350 ] && [ "$height" = 400 ] || echo "client area ${width}x$height, not 350x400"

  local actions
  actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
  for action in _NET_WM_ACTION_MAXIMIZE_HORZ _NET_WM_ACTION_MAXIMIZE_VERT _NET_WM_ACTION_RESIZE; do
    grep -q "$action" <<<"$actions" && echo "the window manager offers $action"
  done
  for action in _NET_WM_ACTION_MINIMIZE _NET_WM_ACTION_CLOSE; do
    grep -q "$action" <<<"$actions" || echo "the window manager does not offer $action"
  done
  return 0
}

failures=0
for screen in "${SCREENS[@]}"; do
  echo "screen $screen:" >&2
  # Xvfb picks a free display itself, so that other X servers started at the
  # same time cannot take the same number.
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  wait_for test -s "$work/display" || { echo "window_manager_check.sh: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(cat "$work/display")"
  wait_for xprop -root || { echo "window_manager_check.sh: Xvfb does not answer on $DISPLAY" >&2; exit 1; }
  openbox >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  if ! wait_for wm_running; then
    echo "window_manager_check.sh: openbox did not start on $DISPLAY:" >&2
    cat "$work/openbox.log" "$work/xvfb.log" >&2
    exit 1
  fi

  "$EDITOR_BINARY" &
  editor_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillmere Pattern Maker$' | head -n 1) || true
  [ -n "$window" ] || { echo "window_manager_check.sh: the editor's window did not appear" >&2; exit 1; }
  wait_for frame_known "$window" || { echo "window_manager_check.sh: openbox gave no frame" >&2; exit 1; }
  sleep 1  # the editor places itself once it knows its frame

  problems=$(check_window "$window" "${screen%x*}" "${screen#*x}")
  if [ -n "$problems" ]; then
    echo "$problems" | sed "s/^/window_manager_check.sh: $screen: /" >&2
    failures=$((failures + 1))
  fi
  stop_all
done

[ "$failures" -eq 0 ] && echo "window_manager_check.sh: the window is centred and fixed under openbox"
exit "$failures"

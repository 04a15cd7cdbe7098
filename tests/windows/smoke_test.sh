#!/bin/bash
# Runs the packed Windows program under Wine on a virtual screen, as a user
# would: its window must be centred as Windows measures it, show the
# start-up sheet pixel for pixel, paint a cell on a click, step the palette
# with ">", and end with status 0 after File > Close answered Yes.
# Usage: smoke_test.sh <package.zip> <sheet_on_screen.exe> <window_rect.exe>
# Wine's settings (WINEPREFIX, WINEPATH for the two helpers) come from the caller.
set -euo pipefail
PACKAGE="$1"
FINDER="$2"
RULER="$3"

source "$(dirname "$0")/../../scripts/setup.sh"
source "$(dirname "$0")/packed_program.sh"

work="$(mktemp -d)"
XVFB_PID=""
editor_pid=""
cleanup() {
  stop_editor_and_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "smoke test: $*" >&2
  import -window root "$work/failure.png" 2>/dev/null && cp "$work/failure.png" "$(dirname "$PACKAGE")/smoke-failure.png"
  exit 1
}
start_xvfb

# Unpacked where users put things, in a folder named with a space and an accent.
unpack_program "$PACKAGE" "$work/Mes Modèles"
# Only the package's own DLLs: what the package lacks must make this fail.
# Wine's trace of the DLLs it loads shows where each came from.
started=$(date +%s%N)
WINEPATH='' WINEDEBUG=+loaddll wine "$exe" 2>"$work/loaddll.log" &
editor_pid=$!
wait_for_window 'Quillmere Pattern Maker' || fail "the window did not appear"
echo "window shown after $((($(date +%s%N) - started) / 1000000)) ms"
# The shipped zlib1.dll, not Wine's own: loaded as native, from the
# package's folder. Wine's own programs started with it load Wine's.
zlib_loaded="$(grep -a 'Loaded L".*zlib1\.dll"' "$work/loaddll.log" | tr -d '\r' || true)"
shipped="$(grep -a 'Mes Mod.*zlib1\.dll".*: native' <<<"$zlib_loaded" || true)"
[ -n "$shipped" ] ||
  fail "the package's zlib1.dll was not loaded; Wine's trace says:"$'\n'"${zlib_loaded:-nothing of zlib1.dll}"
echo "zlib1.dll loaded from the package: $(sed 's/.*Loaded //' <<<"$shipped")"

# Waits until the sheet after the given steps is on the screen; prints
# where it is and where the cell to click is.
sheet_after() {
  local found
  for _ in $(seq 50); do
    import -window root "$work/shot.png"
    if found="$(wine "$FINDER" "$(winepath -w "$work/shot.png")" "$@" 2>/dev/null)"; then
      echo "$found" | tr -d '\r'
      return 0
    fi
    sleep 0.2
  done
  return 1
}

read -r sheet_x sheet_y cell_x cell_y < <(sheet_after) || fail "the start-up sheet is not on the screen"
echo "start-up sheet shown at $sheet_x,$sheet_y"

# Centred: each start is half the screen less half the outer length, the
# halves truncated on their own.
read -r left top width height screen_width screen_height < <(wine "$RULER" 'Quillmere Pattern Maker' | tr -d '\r') ||
  fail "Windows knows no window of that title"
centred="$((screen_width / 2 - width / 2)) $((screen_height / 2 - height / 2))"
[ "$left $top" = "$centred" ] || fail "the ${width}x$height window lies at $left,$top, not at $centred"
echo "window centred at $left,$top"

xdotool mousemove "$cell_x" "$cell_y" click 1
sheet_after cell >/dev/null || fail "the click did not paint the cell"
echo "cell painted"

# ">" lies 120 right of and 302 below the sheet's corner, 20 x 20.
xdotool mousemove $((sheet_x + 130)) $((sheet_y + 312)) click 1
sheet_after cell next >/dev/null || fail "\">\" did not step to the next palette"
echo "palette stepped"

# Alt alone puts the keys on the menu bar; File opens first, Close is its
# fourth item, then the question is answered by its Yes button's letter.
xdotool key alt
sleep 0.5
xdotool key Return
sleep 0.5
xdotool key Down Down Down Return
wait_for_window Closing shown 20 || fail "File > Close asked nothing"
xdotool key y
status=0
timeout 30 tail --pid="$editor_pid" -f /dev/null || fail "the program did not end after File > Close answered Yes"
wait "$editor_pid" || status=$?
editor_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "closed with status 0"

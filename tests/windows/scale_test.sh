#!/bin/bash
# Runs the packed program under Wine on a virtual screen at 144 dots per
# inch (150 %), where each logical pixel is 1.5 device pixels, and fails on
# any device pixel of a picture control's frame, or of a swatch, that nothing
# painted. Windows leaves a new window's unpainted pixels black, a colour no
# frame and no swatch at start-up has.
# Usage: scale_test.sh <package.zip>
# Wine's settings (WINEPREFIX) come from the caller; its LogPixels setting
# is put back afterwards.
set -euo pipefail
PACKAGE="$1"

source "$(dirname "$0")/../../scripts/setup.sh"
source "$(dirname "$0")/packed_program.sh"

XVFB_PID=""
editor_pid=""
work="$(mktemp -d)"
desktop='HKCU\Control Panel\Desktop'
cleanup() {
  stop_editor_and_xvfb
  wine reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1 || true
  wineserver --wait
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "scale test: $*" >&2
  [ -f "$work/shot.png" ] && cp "$work/shot.png" "$(dirname "$PACKAGE")/scale-failure.png"
  exit 1
}
wine reg add "$desktop" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 || fail "cannot set LogPixels"
wineserver --wait
start_xvfb

unpack_program "$PACKAGE" "$work/program"
WINEPATH='' wine "$exe" &
editor_pid=$!
wait_for_window 'Quillmere Pattern Maker' || fail "the window did not appear"

# Logical client rectangles (x y width height) of the picture controls,
# frames included, and the white swatch's picture, whose top-left corner
# on the screen places them all.
controls=("5 28 331 261" "5 290 54 34" "60 290 54 34")
white="62 292 50 30"
found=""
for _ in $(seq 50); do
  sleep 0.2
  import -window root "$work/shot.png"
  # "x y red green blue", one device pixel a line.
  convert "$work/shot.png" -depth 8 txt:- |
    sed -nE 's/^([0-9]+),([0-9]+): \(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3 \4 \5/p' >"$work/pixels"
  # The white swatch: a block of white 75 x 45 device pixels, its left and
  # upper neighbours not white, its rows and columns that long exactly.
  found="$(awk -v w=75 -v h=45 '
    { white[$1 " " $2] = ($3 == 255 && $4 == 255 && $5 == 255) }
    function run(x, y, dx, dy,   n) { n = 0; while (white[(x + n * dx) " " (y + n * dy)]) ++n; return n }
    END {
      for (key in white) {
        if (!white[key]) continue
        split(key, at, " "); x = at[1] + 0; y = at[2] + 0
        if (white[(x - 1) " " y] || white[x " " (y - 1)]) continue
        if (run(x, y, 1, 0) == w && run(x, y, 0, 1) == h && run(x, y + h - 1, 1, 0) == w && run(x + w - 1, y, 0, 1) == h) {
          print x, y
          exit
        }
      }
    }' "$work/pixels")"
  [ -n "$found" ] && break
done
[ -n "$found" ] || fail "no white swatch of 75 x 45 device pixels on the screen"
read -r white_x white_y <<<"$found"
echo "white swatch at $white_x,$white_y"

# Device edge of a logical coordinate: rounded, from the client's corner.
edge() { awk -v v="$1" 'BEGIN { printf "%d", int(1.5 * v + 0.5) }'; }
read -r wx wy _ <<<"$white"
origin_x=$((white_x - $(edge "$wx")))
origin_y=$((white_y - $(edge "$wy")))
# Each control as "left top right bottom" of its frame's outer and inner
# edges in device pixels; every device pixel of the frame's two rings, and
# of a swatch altogether, must be painted: none black.
boxes=""
for control in "${controls[@]}"; do
  read -r x y w h <<<"$control"
  ring=2
  [ "$w" -lt 100 ] && ring=$((h / 2))  # a swatch: all of it
  boxes+="$((origin_x + $(edge "$x"))) $((origin_y + $(edge "$y")))"
  boxes+=" $((origin_x + $(edge $((x + w))))) $((origin_y + $(edge $((y + h)))))"
  boxes+=" $((origin_x + $(edge $((x + ring))))) $((origin_y + $(edge $((y + ring)))))"
  boxes+=" $((origin_x + $(edge $((x + w - ring))))) $((origin_y + $(edge $((y + h - ring))))) "
done
unpainted="$(awk -v boxes="$boxes" '
  BEGIN { n = split(boxes, b, " ") }
  $3 == 0 && $4 == 0 && $5 == 0 {
    for (i = 1; i <= n; i += 8) {
      if ($1 < b[i] || $2 < b[i + 1] || $1 >= b[i + 2] || $2 >= b[i + 3]) continue
      if ($1 >= b[i + 4] && $2 >= b[i + 5] && $1 < b[i + 6] && $2 < b[i + 7]) continue
      print $1 "," $2
      if (++shown == 20) exit
      break
    }
  }' "$work/pixels")"
[ -z "$unpainted" ] || fail "unpainted (black) device pixels in the controls' frames or swatches:"$'\n'"$unpainted"
echo "every device pixel of the frames and swatches is painted at 144 dpi"

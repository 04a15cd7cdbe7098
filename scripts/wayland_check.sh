#!/bin/bash
# Runs the built editor on Wayland, through Qt's wayland platform under a
# weston of its own (the headless back end at scale 2, in a runtime folder
# of its own), and drives it as a user would, with keys and the pointer of a
# seat that the module tests/wayland/weston_drive.c adds. Fails unless
# - its first frame is, pixel for pixel, the frame it shows on X11 (xcb on
#   Xvfb, at the same scale), and so is the frame after Tab and two Spaces
#   have stepped the palette from 1 to 3;
# - with a colour picked and a cell painted by the pointer, File > Save, a
#   typed name and Return write the 1025-byte file of palette 3 and that cell;
# - each question, the second Save's "File already exists!", New's
#   "Resetting" and Close's "Closing", shows its whole title: around the
#   middle of its title bar is what the same title shows as in a window with
#   room to spare (tests/wayland/titled_window.cpp), pixel for pixel;
# - the second Save, answered No, leaves the file as it was, and Close,
#   answered Yes, ends the editor with status 0.
# Ends only what it started. On a failure the pictures it compared are left
# in build/wayland_check/.
# Usage: scripts/wayland_check.sh [editor-binary]
#   editor-binary  defaults to build/app/quillmere-pattern-maker
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/setup.sh"

EDITOR_BINARY="$(realpath -m "${1:-$ROOT/build/app/quillmere-pattern-maker}")"
[ -x "$EDITOR_BINARY" ] || { echo "wayland_check.sh: no editor at $EDITOR_BINARY; build it first" >&2; exit 1; }

ensure_packages weston qt6-wayland libweston-10-dev xkb-data imagemagick xvfb xdotool

SCALE=2
SCREEN_WIDTH=1024 SCREEN_HEIGHT=768
CLIENT_WIDTH=350 CLIENT_HEIGHT=400
# titled_window's client area, and the middle of its title bar that keeps clear of the buttons.
SAMPLE_WIDTH=800 SAMPLE_HEIGHT=40 SAMPLE_MIDDLE=600
QUESTIONS=("File already exists!" "Resetting" "Closing")

work=$(mktemp -d)
failures="$ROOT/build/wayland_check"
rm -rf "$failures"
XVFB_PID="" editor_pid="" weston_pid="" sample_pid=""
stop_all() {
  local pid
  for pid in "$sample_pid" "$editor_pid" "$weston_pid" "$XVFB_PID"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
}
trap 'stop_all; rm -rf "$work"' EXIT
fail() {
  echo "wayland_check.sh: $*" >&2
  mkdir -p "$failures"
  cp "$work"/*.png "$work"/*.log "$failures"/ 2>/dev/null || true
  echo "wayland_check.sh: the pictures and logs are in $failures" >&2
  exit 1
}

export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME" "$work/files" "$work/shots"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The seat's module, built for the weston installed.
# shellcheck disable=SC2046
gcc -std=c11 -Wall -Wextra -Wno-unused-parameter -Werror -shared -fPIC -o "$work/weston_drive.so" \
  $(pkg-config --cflags libweston-10 libweston-desktop-10 weston) "$ROOT/tests/wayland/weston_drive.c" \
  $(pkg-config --libs libweston-10 libweston-desktop-10)
# shellcheck disable=SC2046
g++ -std=c++17 -fPIC -o "$work/titled_window" "$ROOT/tests/wayland/titled_window.cpp" \
  $(pkg-config --cflags --libs Qt6Widgets)

# Whether two pictures are the same size and every pixel the same.
same_picture() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }

# --- The X11 frames: xcb on Xvfb, at the same scale.

start_xvfb "$((SCREEN_WIDTH * SCALE))x$((SCREEN_HEIGHT * SCALE))x24"
(cd "$work/files" && QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$SCALE exec "$EDITOR_BINARY") >"$work/xcb.log" 2>&1 &
editor_pid=$!
x_window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillmere Pattern Maker$' | head -n 1) || true
[ -n "$x_window" ] || fail "the editor's window did not appear on Xvfb"
# The client area once it stays as it is and differs from the picture given.
x_frame() {
  local out="$1" other="${2:-}" _
  for _ in $(seq 100); do
    import -window "$x_window" "$work/x-before.png"
    sleep 0.2
    import -window "$x_window" "$out"
    same_picture "$work/x-before.png" "$out" && { [ -z "$other" ] || ! same_picture "$out" "$other"; } && return 0
  done
  fail "the editor's window on Xvfb did not settle into $(basename "$out")"
}
x_frame "$work/x-first.png"
xdotool windowfocus --sync "$x_window" key Tab space space
x_frame "$work/x-stepped.png" "$work/x-first.png"
stop_all
XVFB_PID="" editor_pid=""
unset DISPLAY

# --- A weston of its own, and the module's seat.

drive_fifo="$work/drive"
mkfifo "$drive_fifo"
# Held open for reading too, so that no write waits for weston, gone or not.
exec {drive_fd}<>"$drive_fifo"
cat >"$work/weston.ini" <<EOF
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff303030
close-animation=none
startup-animation=none
[input-method]
path=
EOF
QPM_WESTON_DRIVE="$drive_fifo" weston --config="$work/weston.ini" --backend=headless-backend.so --use-pixman \
  --width=$SCREEN_WIDTH --height=$SCREEN_HEIGHT --scale=$SCALE --socket=wayland-qpm --debug \
  --modules="$work/weston_drive.so" --log="$work/weston.log" >/dev/null 2>&1 &
weston_pid=$!
export WAYLAND_DISPLAY=wayland-qpm QT_QPA_PLATFORM=wayland
wait_for test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || fail "weston did not start"

# Commands to the seat, one an argument.
drive() { printf '%s\n' "$@" >&"$drive_fd"; }
# Evdev key codes of the characters typed.
key_code() {
  local rows=(qwertyuiop asdfghjkl zxcvbnm) starts=(16 30 44) row
  for row in 0 1 2; do
    local before="${rows[row]%%"$1"*}"
    [ "$before" != "${rows[row]}" ] && { echo $((starts[row] + ${#before})); return; }
  done
  [ "$1" = . ] && echo 52
}
type_text() {
  local i keys=()
  for ((i = 0; i < ${#1}; i++)); do keys+=("key $(key_code "${1:i:1}")"); done
  drive "${keys[@]}"
}
ENTER=28 TAB=15 SPACE=57 DOWN=108 CTRL=29 KEY_A=30 KEY_Y=21 LEFT_BUTTON=272

# "x y width height" of the shown window of exactly this title (the empty
# title: an open menu), or with "gone" nothing once none is shown; fails
# after 20 s.
window_rect() {
  local title="$1" state="${2:-shown}" _ x y width height name found
  for _ in $(seq 400); do
    rm -f "$work/windows"
    drive "windows $work/windows"
    wait_for test -e "$work/windows" || fail "weston's seat module does not answer"
    found=""
    while read -r x y width height name; do
      [ "$name" = "$title" ] && found="$x $y $width $height" && break
    done <"$work/windows"
    if [ "$state" = shown ] && [ -n "$found" ]; then echo "$found"; return; fi
    [ "$state" = gone ] && [ -z "$found" ] && return
    sleep 0.05
  done
  fail "the window \"$title\" is $([ "$state" = shown ] && echo "not shown" || echo "still shown")"
}

# The screen, in device pixels, with the pointer on the other half of it
# from the window at x y width height, where no cursor covers the window.
shoot() {
  local x="$1" width="$3"
  drive "move $([ $((x + width / 2)) -lt $((SCREEN_WIDTH / 2)) ] && echo $((SCREEN_WIDTH - 8)) || echo 8) 8"
  rm -f "$work"/shots/*
  XDG_PICTURES_DIR="$work/shots" weston-screenshooter || fail "weston took no screenshot"
  mv "$work"/shots/*.png "$work/screen.png"
}
# Cuts the rectangle x y width height, in logical pixels, out of the screen.
cut() {
  convert "$work/screen.png" -crop "$(($4 * SCALE))x$(($5 * SCALE))+$(($2 * SCALE))+$(($3 * SCALE))" +repage "$1"
}

# --- The titles as they show with room to spare: the middle of a wide title
# bar, clear of its buttons, cut down to the title's own pixels.

for title in "${QUESTIONS[@]}"; do
  "$work/titled_window" "$title" >"$work/titled.log" 2>&1 &
  sample_pid=$!
  rect=$(window_rect "$title")
  read -r x y width height <<<"$rect"
  sample="$work/title-${title//[^A-Za-z]/}.png"
  for _ in $(seq 50); do
    shoot "$x" "$y" "$width" "$height"
    cut "$work/sample-bar.png" $((x + (width - SAMPLE_MIDDLE) / 2)) "$y" "$SAMPLE_MIDDLE" \
      $((height - SAMPLE_HEIGHT - (width - SAMPLE_WIDTH) / 2))
    convert "$work/sample-bar.png" -trim +repage "$sample"
    [ "$(identify -format %w "$sample")" -gt 1 ] && break
    sleep 0.1
  done
  [ "$(identify -format %w "$sample")" -gt 1 ] || fail "no title on the title bar of \"$title\""
  kill "$sample_pid"
  wait "$sample_pid" 2>/dev/null || true
  sample_pid=""
  window_rect "$title" gone
done

# --- The editor on Wayland.

(cd "$work/files" && exec "$EDITOR_BINARY") >"$work/editor.log" 2>&1 &
editor_pid=$!
rect=$(window_rect "Quillmere Pattern Maker")
read -r x y width height <<<"$rect"
# The decoration around the client area: sides and bottom alike, the title bar on top.
side=$(((width - CLIENT_WIDTH) / 2)) top=$((height - CLIENT_HEIGHT - (width - CLIENT_WIDTH) / 2))
[ "$side" -ge 0 ] && [ "$top" -gt "$side" ] || fail "the editor's window is ${width}x$height, no frame around 350x400"
client_x=$((x + side)) client_y=$((y + top))
echo "wayland_check.sh: the editor's window is ${width}x$height at $x,$y, its client area at $client_x,$client_y" >&2

# Waits until the client area is the X11 frame given.
shows_frame() {
  local frame="$1" _
  for _ in $(seq 50); do
    shoot "$x" "$y" "$width" "$height"
    cut "$work/wayland-$(basename "$frame")" "$client_x" "$client_y" "$CLIENT_WIDTH" "$CLIENT_HEIGHT"
    same_picture "$work/wayland-$(basename "$frame")" "$frame" && return 0
    sleep 0.1
  done
  fail "the client area differs from X11's $(basename "$frame") in" \
    "$(compare -metric AE "$work/wayland-$(basename "$frame")" "$frame" null: 2>&1) pixels"
}
shows_frame "$work/x-first.png"
drive "key $TAB" "key $SPACE" "key $SPACE"
shows_frame "$work/x-stepped.png"

# The menu bar's height: the preview box's inside, at sheet (1, 1) and so at
# client (8, 31) below the menu bar, is the first white down column 24.
white_row=$(convert "$work/x-first.png" -crop "1x$((200 * SCALE))+$((24 * SCALE))+0" txt:- |
  awk -F'[,:]' '/#FFFFFF/ && !found { print $2; found = 1 }')
[ -n "$white_row" ] || fail "no white preview box on the window"
menu_height=$((white_row / SCALE - 31))

# A click at client coordinates.
click() { drive "move $((client_x + $1)) $((client_y + $2))" "click ${3:-$LEFT_BUTTON}"; }
# The sheet lies at client (7, 30) below the menu bar.
click_on_sheet() { click $(($1 + 7)) $(($2 + 30 + menu_height)); }
# The File menu's item this many Downs below its title.
file_menu_item() {
  local _ keys=()
  click 15 $((menu_height / 2))
  window_rect "" >/dev/null
  sleep 0.3
  for _ in $(seq "$1"); do keys+=("key $DOWN"); done
  drive "${keys[@]}" "key $ENTER"
}
NEW=1 SAVE=2 CLOSE=4

# Colour 9 picked with the left button, and cell (5, 6) painted with it.
click_on_sheet 308 $((90 + 11 * 8 + 5))
click_on_sheet $((34 + 8 * 5 + 4)) $((1 + 8 * 6 + 4))

# Saves under a name typed into the Save dialog.
save_as() {
  file_menu_item "$SAVE"
  window_rect "Choose file to save to" >/dev/null
  sleep 0.3
  drive "press $CTRL" "key $KEY_A" "release $CTRL"
  type_text "$1"
  drive "key $ENTER"
  window_rect "Choose file to save to" gone
}

# Fails unless the question of this title shows the title whole.
title_shown_whole() {
  local title="$1" box box_x box_y box_width box_height sample="$work/title-${1//[^A-Za-z]/}.png" band _
  box=$(window_rect "$title")
  read -r box_x box_y box_width box_height <<<"$box"
  band=$(($(identify -format %w "$sample") / SCALE + 8))
  for _ in $(seq 30); do
    shoot "$box_x" "$box_y" "$box_width" "$box_height"
    cut "$work/question-bar.png" $((box_x + box_width / 2 - band / 2)) "$box_y" "$band" "$top"
    convert "$work/question-bar.png" -trim +repage "$work/question-title.png"
    same_picture "$work/question-title.png" "$sample" && return 0
    sleep 0.1
  done
  cp "$sample" "$work/sample-title.png"
  fail "the question \"$title\", ${box_width}x$box_height, does not show its title whole"
}
answer() { drive "key $2"; window_rect "$1" gone; }

pattern="$work/files/drawn.qmpattern"
save_as drawn.qmpattern
wait_for test -s "$pattern" || fail "Save wrote nothing"
size=$(stat -c %s "$pattern")
[ "$size" = 1025 ] || fail "the saved file holds $size bytes, not 1025"
# Byte 0 holds the palette, byte 1 + 32 x + y cell (x, y); every other cell keeps 15.
expected="$work/expected.qmpattern"
/usr/bin/python3 -c 'import sys; cells = [15] * 1024; cells[32 * 5 + 6] = 9; open(sys.argv[1], "wb").write(bytes([3] + cells))' \
  "$expected"
cmp -s "$pattern" "$expected" || fail "the saved file is not palette 3 with cell (5, 6) in colour 9: $(cmp "$pattern" "$expected")"

save_as drawn.qmpattern
title_shown_whole "File already exists!"
answer "File already exists!" "$ENTER"
cmp -s "$pattern" "$expected" || fail "the file changed although Overwrite was answered No"

file_menu_item "$NEW"
title_shown_whole "Resetting"
answer "Resetting" "$ENTER"

file_menu_item "$CLOSE"
title_shown_whole "Closing"
answer "Closing" "$KEY_Y"
status=0
for _ in $(seq 100); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$editor_pid" 2>/dev/null && fail "the editor still runs after Close was answered Yes"
wait "$editor_pid" || status=$?
editor_pid=""
[ "$status" = 0 ] || fail "the editor ended with status $status"

echo "wayland_check.sh: on Wayland the frames are X11's, keys and the pointer work, Save writes the file, and the questions show their titles whole"

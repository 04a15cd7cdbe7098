#!/bin/bash
# Runs the AddressSanitizer and UndefinedBehaviorSanitizer build of the real
# editor on a real X server (Xvfb through Qt's xcb platform, under openbox, in
# a D-Bus session with the accessibility bus) and drives it with xdotool as a
# user would: colour picks and paints with both buttons, palette steps both
# ways, Save as a pattern and as a PNG, New, Load, About and Close. The
# offscreen platform of the tests never converts the window icon, talks to a
# window manager or to the accessibility bus; this does. Fails on any
# sanitizer report, on an exit status other than 0 and on files that do not
# hold what was drawn, and unless the window manager gets the built-in icon.
# Usage: scripts/sanitize_x_drive.sh
#   builds build-sanitize as `scripts/test.sh --sanitize` does, or reuses it.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/setup.sh"

ensure_packages dbus-daemon at-spi2-core xvfb openbox x11-utils xdotool imagemagick
build_project "$ROOT/build-sanitize" -DQPM_SANITIZE=ON -DQPM_BENCHMARKS=OFF
EDITOR_BINARY="$ROOT/build-sanitize/app/quillmere-pattern-maker"

work=$(mktemp -d)
DESKTOP_PIDS=()
trap 'stop_desktop; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME" "$work/files"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS="abort_on_error=0:halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"

editor_pid=""
fail() {
  echo "sanitize_x_drive.sh: $*" >&2
  [ -n "$editor_pid" ] && ! kill -0 "$editor_pid" 2>/dev/null && echo "sanitize_x_drive.sh: the editor has ended" >&2
  [ -s "$work/editor.log" ] && { echo "--- the editor's output:" >&2; cat "$work/editor.log" >&2; }
  exit 1
}

start_desktop "$work"
QT_QPA_PLATFORM=xcb "$EDITOR_BINARY" >"$work/editor.log" 2>&1 &
editor_pid=$!
DESKTOP_PIDS+=("$editor_pid")

# The window by its exact title; fails when none appears within 30 s.
window_named() {
  timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}
editor=$(window_named "Quillmere Pattern Maker") || true
[ -n "$editor" ] || fail "the editor's window did not appear"
xdotool windowactivate --sync "$editor"
# The window is placed again once the window manager has framed it, and
# presses go by where it is: the drive starts once it has kept its place.
settled() {
  local before
  before=$(xdotool getwindowgeometry "$editor")
  sleep 0.5
  [ "$(xdotool getwindowgeometry "$editor")" = "$before" ]
}
wait_for settled || fail "the window does not keep its place"

# The icon as the window manager gets it, _NET_WM_ICON's width, height and
# ARGB words for each size, against the built-in pictures with their alpha
# dropped, as the editor decodes them. Sanitizers see only the editor's own
# code, not Qt converting the icon, so the words themselves are compared.
icon_words() {
  xprop -id "$editor" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON | sed 's/^_NET_WM_ICON=//' | tr -d ' ' | tr ',' '\n'
}
picture_words() {
  echo "$1"
  echo "$1"
  convert "$ROOT/art/png/icon_$1.png" -alpha off -depth 8 rgb:- | od -An -v -tu1 | tr -s ' ' '\n' | grep -v '^$' |
    paste - - - | awk '{ printf "%.0f\n", 4278190080 + $1 * 65536 + $2 * 256 + $3 }'
}
cmp -s <(icon_words) <(for size in 16 20 24 32 48; do picture_words "$size"; done) ||
  fail "the window's icon is not the built-in 16 to 48 px icon"

# Client coordinates start below the menu bar, whose height depends on the
# font. The preview box's inside, at sheet (1, 1) and so at client (8, 31),
# is the only white on the window: its first white row gives the menu's height.
import -window "$editor" "$work/start.png"
white_row=$(convert "$work/start.png" -crop "1x200+24+0" txt:- |
  awk -F'[,:]' '/#FFFFFF/ && !found { print $2; found = 1 }')
[ -n "$white_row" ] || fail "no white preview box on the window"
menu_height=$((white_row - 31))

# A press at sheet coordinates, which lie 7, 30 inside the client area.
press_on_sheet() {
  local button="$1" xs="$2" ys="$3"
  xdotool mousemove --window "$editor" $((xs + 7)) $((ys + 30 + menu_height)) click "$button"
  sleep 0.2
}
cell_centre() { echo $((34 + 8 * $1 + 4)) $((1 + 8 * $2 + 4)); }
colour_centre() { echo 308 $((90 + 11 * ($1 - 1) + 5)); }
press_palette_button() {
  xdotool mousemove --window "$editor" "$1" $((330 + 10 + menu_height)) click 1
  sleep 0.2
}
down_button=95 up_button=135

# Whether a window of the editor's besides its main window is shown: an open menu.
menu_open() { xdotool search --onlyvisible --class quillmere-pattern-maker | grep -qvx "$editor"; }
# The menus have no mnemonics: the File title is clicked, Right moves on to
# Help, and the item is reached with Down.
menu_item() {
  local rights="$1" downs="$2"
  xdotool mousemove --window "$editor" 15 $((menu_height / 2)) click 1
  wait_for menu_open || fail "the File menu did not open"
  # The menu takes keys only once it holds the keyboard; keys typed faster
  # than the sanitized build handles them may be lost.
  sleep 0.3
  local keys=() _
  for _ in $(seq "$rights"); do keys+=(Right); done
  for _ in $(seq "$downs"); do keys+=(Down); done
  xdotool key --delay 200 "${keys[@]}" Return
}
file_menu=0 help_menu=1

# Keys go through the X server to the window with the focus (xdotool's
# --window would send them straight to a window, past the focus and in an
# order of their own), so each step waits for its window to come and go.
wait_for_gone() { wait_for sh -c "! xdotool search --onlyvisible --name . | grep -qx $1"; }

# Waits for the window with this title and gives it the focus.
focus_window() {
  local window
  window=$(window_named "$1") || true
  [ -n "$window" ] || fail "no \"$1\" window"
  xdotool windowactivate --sync "$window"
  sleep 0.5
  focused="$window"
}

# Answers a message box with the key given: Return takes the default button
# (OK, or No in a question), y the Yes button by its letter.
answer_box() {
  focus_window "$1"
  xdotool key "$2"
  wait_for_gone "$focused" || fail "the \"$1\" box stayed open"
}

# Types a path into the file dialog that opens and accepts it.
choose_file() {
  focus_window "$1"
  xdotool key ctrl+a
  xdotool type --delay 20 "$2"
  xdotool key Return
  wait_for_gone "$focused" || fail "the \"$1\" dialog stayed open"
}
save_as() {
  menu_item "$file_menu" 2
  choose_file "Choose file to save to" "$1"
  wait_for test -s "$1" || fail "Save wrote nothing to $1"
}

# Left picks colour 3 and paints cell (2, 3); right picks 9 and paints (5, 6).
press_on_sheet 1 $(colour_centre 3)
press_on_sheet 1 $(cell_centre 2 3)
press_on_sheet 3 $(colour_centre 9)
press_on_sheet 3 $(cell_centre 5 6)
# Palette 1 -> 3 -> 2; "<" at palette 1 first, which changes nothing.
press_palette_button "$down_button"
press_palette_button "$up_button"
press_palette_button "$up_button"
press_palette_button "$down_button"

painted="$work/files/painted.qmpattern"
save_as "$painted"
save_as "$work/files/painted.png"
menu_item "$file_menu" 1
answer_box "Resetting" y
save_as "$work/files/new.qmpattern"
menu_item "$file_menu" 3
choose_file "Choose file to open" "$painted"
save_as "$work/files/loaded.qmpattern"
menu_item "$help_menu" 1
answer_box "About" Return
menu_item "$file_menu" 4
answer_box "Closing" y

status=0
for _ in $(seq 300); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$editor_pid" 2>/dev/null && fail "the editor still runs after Close was confirmed"
wait "$editor_pid" || status=$?
grep -E 'ERROR: (Address|Leak)Sanitizer|runtime error|SUMMARY: .*Sanitizer' "$work/editor.log" >/dev/null &&
  fail "a sanitizer reported a fault"
[ "$status" -eq 0 ] || fail "the editor ended with status $status"

# Byte 1 + 32 x + y holds cell (x, y): the pattern is stored column by column.
byte_at() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }
expect_pattern() {
  local file="$1" palette="$2" cell_2_3="$3" cell_5_6="$4" size
  size=$(stat -c %s "$file")
  [ "$size" = 1025 ] || fail "$(basename "$file") holds $size bytes, not 1025"
  [ "$(byte_at "$file" 0)" = "$palette" ] || fail "$(basename "$file"): palette $(byte_at "$file" 0), not $palette"
  [ "$(byte_at "$file" $((1 + 32 * 2 + 3)))" = "$cell_2_3" ] || fail "$(basename "$file"): cell (2, 3) is not $cell_2_3"
  [ "$(byte_at "$file" $((1 + 32 * 5 + 6)))" = "$cell_5_6" ] || fail "$(basename "$file"): cell (5, 6) is not $cell_5_6"
  # Every other cell keeps the new pattern's 15.
  [ "$(od -An -v -tu1 -j1 "$file" | tr -s ' ' '\n' | grep -c -v -e '^15$' -e '^$')" = \
    "$(( (cell_2_3 != 15) + (cell_5_6 != 15) ))" ] || fail "$(basename "$file"): other cells changed"
}
expect_pattern "$painted" 2 3 9
expect_pattern "$work/files/new.qmpattern" 1 15 15
cmp -s "$painted" "$work/files/loaded.qmpattern" || fail "the loaded pattern saves differently from the one saved"
[ "$(identify -format '%m %w %h' "$work/files/painted.png")" = "PNG 327 297" ] || fail "painted.png is not a 327 x 297 PNG"

echo "sanitize_x_drive.sh: no sanitizer report; pictures, files and exit status as drawn and saved"

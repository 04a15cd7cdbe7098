#!/bin/bash
# Saves through the packed program's dialog and opens its Load dialog under
# Wine on a virtual screen, as a user does, and fails unless
# HKEY_CURRENT_USER\Software holds exactly the same keys and values
# afterwards: the program keeps no settings, and Qt's dialog would keep its
# history under HKEY_CURRENT_USER\Software\QtProject, shared with every Qt
# program.
# Usage: registry_test.sh <package.zip>
# Wine's settings (WINEPREFIX) come from the caller.
set -euo pipefail
PACKAGE="$1"

source "$(dirname "$0")/../../scripts/setup.sh"
source "$(dirname "$0")/packed_program.sh"

XVFB_PID=""
editor_pid=""
work="$(mktemp -d)"
cleanup() {
  stop_editor_and_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "registry test: $*" >&2
  import -window root "$work/failure.png" 2>/dev/null && cp "$work/failure.png" "$(dirname "$PACKAGE")/registry-failure.png"
  exit 1
}
start_xvfb

unpack_program "$PACKAGE" "$work/program"
saved="$(winepath -w "$work")\\kept.qmpattern"

# The keys, each followed by its values, as reg prints them: no times.
software_keys() {
  wineserver --wait
  wine reg export 'HKCU\Software' "$(winepath -w "$work/$1.reg")" /y >/dev/null 2>&1 ||
    fail "reg could not export HKCU\\Software"
  iconv -f UTF-16LE -t UTF-8 "$work/$1.reg" | tr -d '\r' | sed '1s/^\xEF\xBB\xBF//' >"$work/$1.txt"
}
software_keys before

(cd "$(dirname "$exe")" && WINEPATH='' exec wine "$exe") &
editor_pid=$!
wait_for_window 'Quillmere Pattern Maker' || fail "the window did not appear"

# Types the full path into the dialog of that title and takes it.
answer_dialog() {
  wait_for_window "$1" shown 30 || fail "no \"$1\" dialog"
  focus_window "$1"
  xdotool key alt+n ctrl+a
  xdotool type --delay 30 -- "$saved"
  sleep 0.5
  xdotool key Return
  wait_for_window "$1" gone 20 || fail "the \"$1\" dialog stayed open"
}
# Opens the dialog of that title and closes it again with Escape. Qt's
# dialog reads its settings when it is made and writes them when it is
# destroyed, whatever the answer.
open_and_close() {
  wait_for_window "$1" shown 30 || fail "no \"$1\" dialog"
  focus_window "$1"
  sleep 1
  xdotool key Escape
  wait_for_window "$1" gone 20 || fail "the \"$1\" dialog stayed open"
}

menu_item 1
answer_dialog 'Choose file to save to'
for _ in $(seq 50); do
  [ "$(stat -c %s "$work/kept.qmpattern" 2>/dev/null)" = 1025 ] && break
  sleep 0.1
done
[ "$(stat -c %s "$work/kept.qmpattern" 2>/dev/null)" = 1025 ] || fail "Save wrote no pattern file"
menu_item 2
open_and_close 'Choose file to open'
menu_item 3
wait_for_window Closing shown 20 || fail "File > Close asked nothing"
xdotool key y
timeout 30 tail --pid="$editor_pid" -f /dev/null || fail "the program did not end after File > Close"
editor_pid=""

software_keys after
echo "keys under HKCU\\Software before a Save and a Load:"
grep '^\[' "$work/before.txt" | sed 's/^/  /'
if ! diff -u "$work/before.txt" "$work/after.txt" >"$work/changes"; then
  cat "$work/changes" >&2
  fail "Save and Load changed HKCU\\Software"
fi
echo "HKCU\\Software is the same after a Save and a Load"

#!/bin/bash
# Saves through the packed program's Save dialog under Wine on a virtual
# screen, typing as a user does, and checks the file on disk each time: the
# name typed is the name written, whatever the type list shows and in
# whichever order the name and the type are chosen. The program starts in
# its own folder, as from its Start-menu entry, so the first dialog must open
# in Documents, which the user has moved to another drive; the next ones open
# where the last file went, and its sidebar's Documents leads there too. A
# name in a missing folder or on a share that does not answer gets a message
# over the dialog, which stays open. Alt+T closes the name's completion list.
# Usage: save_dialog_test.sh <package.zip>
# Wine's settings (WINEPREFIX) come from the caller.
set -euo pipefail
PACKAGE="$1"

source "$(dirname "$0")/../../scripts/setup.sh"
source "$(dirname "$0")/packed_program.sh"

XVFB_PID=""
editor_pid=""
work="$(mktemp -d)"
shell_folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
resolved_folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders'
documents_drive="$WINEPREFIX/dosdevices/q:"
cleanup() {
  stop_editor_and_xvfb
  # Documents back where the prefix had it, and the copy Windows keeps of
  # the resolved path ("Shell Folders"), which the lookups rewrote.
  if [ -n "${old_documents:-}" ]; then
    wine reg add "$shell_folders" /v Personal /t REG_EXPAND_SZ /d "$old_documents" /f >/dev/null 2>&1 || true
    [ -z "${old_resolved:-}" ] ||
      wine reg add "$resolved_folders" /v Personal /t REG_SZ /d "$old_resolved" /f >/dev/null 2>&1 || true
    rm -f "$documents_drive"
  fi
  rm -rf "$work" "${folder:-}"
}
trap cleanup EXIT
fail() {
  echo "save dialog test: $*" >&2
  import -window root "$work/failure.png" 2>/dev/null && cp "$work/failure.png" "$(dirname "$PACKAGE")/save-dialog-failure.png"
  exit 1
}
start_xvfb

# The user's Documents moved to another drive, Q:, as Windows lets a user
# move it: the dialog must open there, not in the profile's Documents.
old_documents="$(wine reg query "$shell_folders" /v Personal 2>/dev/null | tr -d '\r' |
  awk -F '    ' '$2 == "Personal" { print $4 }')"
[ -n "$old_documents" ] || fail "the prefix has no Documents folder"
old_resolved="$(wine reg query "$resolved_folders" /v Personal 2>/dev/null | tr -d '\r' |
  awk -F '    ' '$2 == "Personal" { print $4 }')"
[ ! -e "$documents_drive" ] || fail "the prefix has a drive Q: already"
ln -s "$work" "$documents_drive"
wine reg add "$shell_folders" /v Personal /t REG_EXPAND_SZ /d 'Q:\My Documents' /f >/dev/null 2>&1
documents="$work/My Documents"
mkdir -p "$documents"
# A folder as users name them, with a space and an accent.
folder_windows='C:\users\Public\Mes Modèles'
folder="$(winepath -u "$folder_windows")"
rm -rf "$folder" && mkdir -p "$folder"

unpack_program "$PACKAGE" "$folder/program"
(cd "$(dirname "$exe")" && WINEPATH='' exec wine "$exe") &
editor_pid=$!
wait_for_window 'Quillmere Pattern Maker' || fail "the window did not appear"

# What the user does in the dialog, one step each:
#   name <text>  replaces the name field's text by <text>, typed key by key;
#   type <n>     picks entry n of the type list with the keyboard (Alt+T).
dialog_step() {
  case "$1" in
    name)
      # Alt+N is the name field's key ("File name:").
      xdotool key alt+n ctrl+a
      xdotool type --delay 30 -- "$2"
      ;;
    type)
      # Alt+T is the type list's key ("Files of type:"), as in Windows' own
      # dialog; it must type no "t" into the name. Down steps through the list.
      xdotool key alt+t Home
      for _ in $(seq "$2"); do xdotool key Down; done
      xdotool key alt+n
      ;;
  esac
  sleep 0.3
}

# Waits up to $1 tenths of a second until $2 windows are on the screen that
# xdotool search finds with the options after them; a search that an X
# error ends counts as none found.
until_windows() {
  local tries="$1" wanted="$2" count _
  shift 2
  for _ in $(seq "$tries"); do
    count="$(xdotool search --onlyvisible "$@" 2>/dev/null | wc -l)" || true
    [ "$count" -eq "$wanted" ] && return 0
    sleep 0.1
  done
  return 1
}

# File > Save.
open_save_dialog() {
  menu_item 1
  wait_for_window 'Choose file to save to' shown 30 || fail "File > Save showed no dialog"
  focus_window 'Choose file to save to'
}

save_through_dialog() {
  open_save_dialog
  sleep 0.5
  local steps step
  IFS=';' read -ra steps <<<"$1"
  for step in "${steps[@]}"; do dialog_step "${step%% *}" "${step#* }"; done
  sleep 0.5
  xdotool key Return
  # A name that begins like a listed one opens the completion list, which
  # takes the first Return; a user presses it again, once the dialog is seen
  # to stay (a Return meant for it must not answer the question after it).
  if ! wait_for_window 'Choose file to save to' gone 10 && ! wait_for_window 'File already exists!' shown 0; then
    xdotool key Return
  fi
}

# "<folder>: <name> <size>", every file in the two folders.
listing() {
  find "$documents" -maxdepth 1 -type f -printf 'Documents: %f %s\n'
  find "$folder" -maxdepth 1 -type f -printf 'Mes Modeles: %f %s\n'
}
# The listing without the row's file.
others() { listing | grep -v -F "$1: $2 " || true; }

# Each row: where the file must go and its name there, what it must be, an
# existing file there first or not, and the user's steps in the dialog,
# separated by ";". The first dialog opens in Documents; a typed full path
# moves the later ones.
rows=(
  "Documents|picture.png|png|new|name picture.png"
  "Mes Modeles|picture.qmpattern|pattern|new|type 1;name $folder_windows\\picture.qmpattern"
  "Mes Modeles|picture.QmPattern|pattern|new|name picture.QmPattern"
  "Mes Modeles|x.png|png|new|name x.png;type 1"
  "Mes Modeles|picture|png|new|name picture;type 2"
  "Mes Modeles|drawing.png|png|new|name drawing;type 1"
  "Mes Modeles|drawing.qmpattern|pattern|new|type 1;name drawing;type 0"
  "Mes Modeles|x.png|png|existing|name x.png;type 1"
)
for row in "${rows[@]}"; do
  IFS='|' read -r where name format existing steps <<<"$row"
  echo "row: $steps"
  dir="$documents"
  [ "$where" = Documents ] || dir="$folder"
  if [ "$existing" = existing ]; then printf 'old' >"$dir/$name"; else rm -f "$dir/$name"; fi
  before="$(others "$where" "$name")"
  save_through_dialog "$steps"
  if [ "$existing" = existing ]; then
    wait_for_window 'File already exists!' shown 20 || fail "$steps: no question before replacing $name"
    focus_window 'File already exists!'
    xdotool key y
  fi
  wait_for_window 'Choose file to save to' gone 20 || fail "$steps: the dialog stayed open"
  for _ in $(seq 50); do
    [ -s "$dir/$name" ] && [ "$(head -c 3 "$dir/$name")" != old ] && break
    sleep 0.1
  done
  [ -f "$dir/$name" ] || fail "$steps: no $name in $where; there are:"$'\n'"$(listing)"
  [ "$(others "$where" "$name")" = "$before" ] ||
    fail "$steps: other files were written:"$'\n'"$(listing)"
  case "$format" in
    pattern) [ "$(stat -c %s "$dir/$name")" -eq 1025 ] || fail "$steps: $name is no pattern file" ;;
    png) [ "$(head -c 8 "$dir/$name" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$steps: $name is no PNG" ;;
  esac
  echo "  wrote $where\\$name as $format"
  # Names differ only in case on Windows: each row starts without the last one's file.
  rm -f "$dir/$name"
done
echo "every typed name was written as typed"

# Alt+T while the name's completion list is open closes the list, keeps the
# name as typed and moves to the type list, whose first entry after Home and
# Down is PNG: the file is pic.png. Had the list stayed open, Down would have
# picked the listed name; had Alt+T typed a "t" or left the keys with the
# name field, the name or the type would differ. The list is a window of the
# program's own, beside the editor's and the dialog's.
program_windows=(--class quillmere-pattern-maker)
: >"$folder/picture.qmpattern"
before="$(others "Mes Modeles" pic.png)"
open_save_dialog
until_windows 50 2 "${program_windows[@]}" || fail "the program shows more than its window and the Save dialog"
dialog_step name pic
until_windows 100 3 "${program_windows[@]}" || fail "typing pic beside picture.qmpattern opened no completion list"
xdotool key alt+t
until_windows 50 2 "${program_windows[@]}" || fail "Alt+T left the completion list open"
xdotool key Home Down
sleep 0.3
xdotool key Return
wait_for_window 'Choose file to save to' gone 20 || fail "Alt+T in the completion list: the dialog stayed open"
wait_for [ -s "$folder/pic.png" ] || fail "Alt+T in the completion list: no pic.png; there are:"$'\n'"$(listing)"
[ "$(head -c 8 "$folder/pic.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "pic.png is no PNG"
[ "$(others "Mes Modeles" pic.png)" = "$before" ] || fail "Alt+T in the completion list: other files were written:"$'\n'"$(listing)"
rm -f "$folder/pic.png" "$folder/picture.qmpattern"
echo "Alt+T closed the completion list and kept the name pic for a PNG"

# A name in a missing folder, and on a share that does not answer: a message
# over the dialog (titled as the dialog, as Windows' own does), which stays
# open once the message is answered; nothing is made, and the editor goes on.
for missing in "$folder_windows\\missing\\picture.png" '\\qpm-nowhere\share\picture.png'; do
  echo "missing folder: $missing"
  open_save_dialog
  sleep 0.5
  dialog_step name "$missing"
  xdotool key Return
  until_windows 200 2 --name '^Choose file to save to$' || fail "$missing: no message over the dialog"
  xdotool key Return
  until_windows 100 1 --name '^Choose file to save to$' || fail "$missing: the message did not close, or the dialog with it"
  focus_window 'Choose file to save to'
  xdotool key Escape
  wait_for_window 'Choose file to save to' gone 10 || fail "$missing: the dialog did not close on Escape"
  [ ! -e "$folder/missing" ] || fail "$missing: the missing folder was made"
  wait_for_window 'Saving failed' gone 0 || fail "$missing: the save went on after the dialog was cancelled"
done
echo "a name in a missing folder or on an unreachable share was refused with a message"

# The sidebar's Documents leads to the moved Documents: the dialog opens
# where the last file went, and a click on the sidebar's fourth place (after
# Qt's computer and home, and Desktop), where this screen's fonts put it,
# moves it there.
rm -f "$documents/sidebar.png"
open_save_dialog
sleep 0.5
dialog_window="$(window_titled 'Choose file to save to')" || fail "the Save dialog is gone"
xdotool mousemove --window "$dialog_window" 74 138 click 1
sleep 1
# Then a click into the name field, which closes any list left open there.
xdotool mousemove --window "$dialog_window" 300 356 click 1
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 30 -- sidebar.png
sleep 0.5
xdotool key Return
wait_for_window 'Choose file to save to' gone 20 || fail "the dialog stayed open after the sidebar's Documents"
wait_for [ -s "$documents/sidebar.png" ] || fail "the sidebar's Documents led elsewhere:"$'\n'"$(listing)"
echo "the sidebar's Documents leads to the moved Documents"

# Sourced by the tests that run the packed program under Wine.

# Wine has DLLs of its own under some names a package ships (zlib1 among
# them) and prefers them: the program would run with Wine's zlib, not the one
# it ships. Every DLL the package holds at $1 is taken as native first, so
# the program loads it from the package; Wine's own programs, which the
# program's start may start too and which find no native one, keep Wine's
# ("n,b"). Wine's Mono and Gecko installers stay away.
package_dll_overrides() {
  local names
  names="$(find "$1" -iname '*.dll' -printf '%f\n' | sed 's/\.dll$//I' | sort -u | paste -sd, -)"
  [ -n "$names" ] || return 1
  echo "$names=n,b;mscoree,mshtml="
}

# Unpacks the package $1 into the folder $2, sets exe to the program there
# and has Wine load the package's own DLLs.
unpack_program() {
  unzip -q "$1" -d "$2"
  exe="$(find "$2" -name quillmere-pattern-maker.exe)"
  WINEDLLOVERRIDES="$(package_dll_overrides "$(dirname "$exe")")"
  export WINEDLLOVERRIDES
}

# The first window shown with the title $1, looked for for up to 5 s. Right
# after a dialog closes a search can fail though the window is there: a
# window that vanishes while xdotool looks at it ends the search with an X
# error. Under set -e a failed search must not end the calling test.
window_titled() {
  local window _
  for _ in $(seq 50); do
    window="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)" || true
    [ -n "$window" ] && echo "$window" && return 0
    sleep 0.1
  done
  return 1
}

# Keys go to the focused window; with no window manager on the screen the
# test gives the focus to the window of title $1, as a user's click would.
focus_window() {
  local window
  window="$(window_titled "$1")" && xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.2
}

# File > item $1 of the program's window: Alt reaches the menu bar, File
# opens on New; Save is one step down, Load two, Close three (past the
# separator).
menu_item() {
  focus_window 'Quillmere Pattern Maker'
  xdotool key alt
  sleep 0.5
  xdotool key Return
  sleep 0.5
  for _ in $(seq "$1"); do xdotool key Down; done
  sleep 0.2
  xdotool key Return
}

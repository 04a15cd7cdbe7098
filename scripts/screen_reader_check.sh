#!/bin/bash
# Runs the built editor with the Orca screen reader on Xvfb and checks what a
# blind user hears. Speech goes through speech-dispatcher to an output module
# that writes each utterance to a file, so no sound device is needed. The
# editor starts before Orca, as when the screen reader is turned on later.
#
# Everything runs in a session of its own, in a process namespace of its
# own: its own D-Bus session bus (on which the accessibility bus starts),
# HOME and XDG_RUNTIME_DIR, X server and speech-dispatcher. Orca refuses to
# start beside another Orca of the same user and would end every one with
# --replace; in the namespace it sees no other, and no other sees it. The
# check ends only what it started: the namespace ends with it.
#
# Then, as a user does: Tab to ">", Space twice, where-am-I (keypad Enter),
# flat review of the current line (keypad 8) and of the line above it
# (keypad 7), the swatches' line; New and Close from the menu, each question
# answered; the Load dialog's type list by Alt+T and Down; and two Loads in a
# row, each followed by where-am-I and Tab. Fails unless each step is heard
# as it must be (the steps' expectations below), and the accessibility bus
# lists the program by its name. Runs on Debian 12 and, through
# `scripts/debian13.sh run`, in the Debian 13 root, with the same capture.
# Usage: scripts/screen_reader_check.sh [editor-binary]
#   editor-binary  defaults to build/app/quillmere-pattern-maker
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/setup.sh"

EDITOR_BINARY="$(realpath -m "${1:-$ROOT/build/app/quillmere-pattern-maker}")"
[ -x "$EDITOR_BINARY" ] || { echo "screen_reader_check.sh: no editor at $EDITOR_BINARY; build it first" >&2; exit 1; }

if [ -z "${QPM_SCREEN_READER_SESSION:-}" ]; then
  ensure_packages orca speech-dispatcher python3-speechd at-spi2-core python3-gi gir1.2-atspi-2.0 dbus-daemon xvfb \
    openbox x11-utils xdotool util-linux procps
  # PID 1 of the namespace is the check itself: when it ends, whatever is
  # left inside is ended with it. Without root, a user namespace gives the
  # right to make one. The namespace's own /proc, which is what Orca looks
  # for other Orcas in, is mounted over a private copy of /proc: a chroot's
  # root is no mount point whose propagation unshare could change.
  user_namespace=()
  [ "$(id -u)" -eq 0 ] || user_namespace=(--user --map-root-user)
  QPM_SCREEN_READER_SESSION=1 exec unshare "${user_namespace[@]}" --pid --fork --mount --propagation unchanged \
    --kill-child -- /bin/bash -c 'mount --make-rprivate /proc && mount -t proc proc /proc && exec "$@"' _ \
    /bin/bash "${BASH_SOURCE[0]}" "$EDITOR_BINARY"
fi

work=$(mktemp -d)
DESKTOP_PIDS=()
trap 'stop_desktop; rm -rf "$work"' EXIT

# A home of its own: settings, sockets and the speech file stay in $work.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config"
export XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" GSETTINGS_BACKEND=memory
unset AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS SPEECHD_ADDRESS
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher/modules" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
speech="$work/speech.txt"
: >"$speech"

# The capture module: the generic module runs this command for each utterance.
# Modules open a sound device even so: ALSA's null device swallows sound.
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<EOF
AddModule "capture" "sd_generic" "capture.conf"
DefaultModule capture
LanguageDefaultModule "en" "capture"
AudioOutputMethod "alsa"
AudioALSADevice "null"
EOF
cat >"$XDG_CONFIG_HOME/speech-dispatcher/modules/capture.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> $speech"
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "capture"
EOF

# The patterns the two Loads open: palettes 7 and 11.
patterns="$work/patterns"
mkdir -p "$patterns"
for palette in 7 11; do
  /usr/bin/python3 -c 'import sys; open(sys.argv[1], "wb").write(bytes([int(sys.argv[2])]) + bytes([4]) * 1024)' \
    "$patterns/palette$palette.qmpattern" "$palette"
done

start_desktop "$work"
speech-dispatcher --run-daemon --timeout 0 --pid-file "$work/speechd.pid" >"$work/speechd.log" 2>&1 ||
  { cat "$work/speechd.log" >&2; echo "screen_reader_check.sh: speech-dispatcher did not start" >&2; exit 1; }
wait_for test -s "$work/speechd.pid"
DESKTOP_PIDS+=("$(cat "$work/speechd.pid")")

QT_QPA_PLATFORM=xcb "$EDITOR_BINARY" >"$work/editor.log" 2>&1 &
DESKTOP_PIDS+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillmere Pattern Maker$' | head -n 1) || true
[ -n "$window" ] || { echo "screen_reader_check.sh: the editor's window did not appear" >&2; exit 1; }

orca --debug-file="$work/orca.debug" >"$work/orca.log" 2>&1 &
DESKTOP_PIDS+=($!)
# Orca greets the user once it is ready for keys.
wait_for grep -q . "$speech" || { cat "$work/orca.log" >&2; echo "screen_reader_check.sh: Orca said nothing" >&2; exit 1; }

# Each step: the keys, then a pause longer than Orca's double-press time, so
# that every key counts once; the speech of each step goes under its title.
# A step of several keys runs them one xdotool call apart, each a moment
# after the last, as a user types them.
step() {
  local title="$1"
  shift
  echo "== $title" >>"$speech"
  local keys
  for keys in "$@"; do
    # shellcheck disable=SC2086
    xdotool $keys
    sleep 0.4
  done
  sleep 1.5
}
xdotool windowactivate --sync "$window"
sleep 1
: >"$speech"
step "Tab" "key Tab"
step "Space" "key space"
step "Space again" "key space"
step "where am I" "key KP_Enter"
step "flat review, current line" "key KP_Up"
step "flat review, line above" "key KP_Home"
# The File menu opened by a click on its title (Alt alone, passed through
# the screen reader's key listener, does not always reach the menu bar);
# then the keys: Down reaches New, Save, Load and, past the separator, Close.
file_menu="mousemove --window $window 15 10 click 1"
step "New" "$file_menu" "key Down" "key Return"
step "New, Yes" "key y"
step "Close" "$file_menu" "key Down" "key Down" "key Down" "key Down" "key Return"
step "Close, No" "key Return"
step "Load dialog" "$file_menu" "key Down" "key Down" "key Down" "key Return"
step "Load, type list" "key alt+t"
step "type list, Down" "key Down"
step "type list, Escape" "key Escape"
load() {
  step "Load $1" "$file_menu" "key Down" "key Down" "key Down" "key Return" "key ctrl+a" \
    "type --delay 20 $patterns/palette$1.qmpattern" "key Return"
  step "Load $1, where am I" "key KP_Enter"
  step "Load $1, Tab" "key Tab"
}
load 7
load 11

echo "screen_reader_check.sh: what Orca said:"
sed 's/^/  /' "$speech"

# What Orca said after one step's keys, before the next step's.
said_after() { awk -v title="== $1" '/^== / { inside = ($0 == title); next } inside' "$speech"; }
# Fails unless Orca said the text exactly this often after the step's keys.
failures=0
expect() {
  local title="$1" heard="$2" times="$3" count
  count=$(said_after "$title" | { grep -oi -- "$heard" || true; } | wc -l)
  [ "$count" -eq "$times" ] && return 0
  echo "screen_reader_check.sh: after \"$title\" Orca said \"$heard\" $count times, not $times" >&2
  failures=$((failures + 1))
}

# The window gives "<" the focus, so Tab reaches ">" and each Space steps
# up: palette 2, then 3. Flat review reads the number as its digit between
# the buttons. Palette 1's brushes are colours 14 and 15.
expect "Tab" "Palette 1 of 16" 1
expect "Space" "Palette 2 of 16" 1
expect "Space again" "Palette 3 of 16" 1
expect "where am I" "Palette 3 of 16" 1
expect "flat review, current line" "Previous palette 3 Next palette" 1
expect "flat review, line above" "colour 14" 1
expect "flat review, line above" "colour 15" 1
# Each question once, and the palette New resets to once, by the button.
expect "New" "Are you sure?" 1
expect "New, Yes" "Palette 1 of 16" 1
expect "Close" "Are you sure you want to quit?" 1
# The type list with its label and its entry, each once; then the next entry.
expect "Load, type list" "Files of type" 1
expect "Load, type list" "&" 0
expect "Load, type list" "Quillmere Pattern" 1
expect "type list, Down" "All files" 1
# After each Load the window is Orca's again: where-am-I gives the loaded
# palette, and Tab the button it reaches.
for palette in 7 11; do
  expect "Load $palette, where am I" "Palette $palette of 16" 1
  expect "Load $palette, Tab" "palette button\|palette push button" 1
done
# The application as the accessibility bus lists it to screen readers.
applications=$(/usr/bin/python3 -c '
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi
desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    application = desktop.get_child_at_index(i)
    if application:
        print(application.get_name())')
grep -qx "Quillmere Pattern Maker" <<<"$applications" ||
  { echo "screen_reader_check.sh: no application \"Quillmere Pattern Maker\" on the bus, only:" $applications >&2; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] && echo "screen_reader_check.sh: Orca hears each step, question and type once, and the window after each Load"
exit "$failures"
